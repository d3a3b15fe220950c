#include "ReaderFixture.h"

#include <stdlib.h>

#include <algorithm>

#include "platform/Text.h"
#include "tests/standin/standin.h"
#include "tests/support/WindowUnit.h"

namespace readertest {

using namespace Unitvessmorinmac;
using testsupport::ResetUnitState;

void ReaderWindow::SetUp() {
  platform::Application->Initialize();
  ResetUnitState();
  standin_reset();
  // Set before ShowWindow creates and shows the forms.
  Hid::HidApiLibName = platform::Utf8ToUtf16(standin_path());

  std::filesystem::create_directories(Folder);
  ::setenv("HOME", Home.c_str(), 1);
}

void ReaderWindow::TearDown() {
  platform::Application->DestroyForms();
  ResetUnitState();
}

void ReaderWindow::ShowWindow(bool Station) {
  standin_add_device("/dev/hidraw0", 0x046D, 0xC52B, nullptr, 0x0100, L"Maker", L"Mouse", 1, 2);
  if (Station) standin_add_device("/dev/hidraw1", 4062, 51713, nullptr, 0x0100, L"Maker", L"WMR200", 0xFF00, 1);
  platform::Application->CreateForm(Form1);
  platform::Application->CreateForms();
  ASSERT_NE(Form1, nullptr);
  // Enumeration and open calls made while showing fall below this mark, so they never count as
  // writes.
  CallsAtShow = standin_call_count();
}

void ReaderWindow::Queue(const Bytes& Report) { standin_queue_report(Report.data(), Report.size()); }

std::vector<std::string> ReaderWindow::WritesSinceShown() const {
  std::vector<std::string> Result;
  for (std::size_t I = CallsAtShow; I < standin_call_count(); ++I) {
    std::string Call = standin_call(I);
    // rfind at 0 is a prefix test; the trailing space keeps other names that begin with hid_write
    // out.
    if (Call.rfind("hid_write ", 0) == 0) Result.push_back(Call);
  }
  return Result;
}

std::optional<std::string> ReaderWindow::FileText(const std::string& Name) const {
  return testsupport::TryReadFile(Folder / Name);
}

std::vector<std::string> ReaderWindow::FolderEntries() const {
  std::vector<std::string> Result;
  for (const auto& Entry : std::filesystem::directory_iterator(Folder)) Result.push_back(Entry.path().filename().string());
  // The directory gives no order; sorting matches the ordered names of a std::map.
  std::sort(Result.begin(), Result.end());
  return Result;
}

std::size_t Entries(const std::u16string& Record) {
  return static_cast<std::size_t>(std::count(Record.begin(), Record.end(), u' '));
}

std::string Narrow(const std::u16string& Text) { return platform::Utf16ToUtf8(Text); }

} // namespace readertest
