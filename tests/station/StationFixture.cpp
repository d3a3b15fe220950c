#include "StationFixture.h"

#include <sstream>

#include "platform/SysUtils.h"
#include "platform/Text.h"
#include "tests/standin/standin.h"
#include "tests/support/WindowUnit.h"

namespace stationtest {

using namespace Unitvessmorinmac;
using testsupport::ResetUnitState;

void StationWindow::SetUp() {
  // The application is initialised once per test program, not once per test.
  static bool Initialized = false;
  if (!Initialized) {
    platform::Application->Initialize();
    Initialized = true;
  }
  ResetUnitState();
  standin_reset();
  platform::SetClock({});
  Hid::HidApiLibName = platform::Utf8ToUtf16(standin_path());
}

void StationWindow::TearDown() {
  platform::Application->DestroyForms();
  ResetUnitState();
  platform::SetClock({});
}

void StationWindow::AddDevices(const std::vector<DeviceEntry>& Devices) {
  for (const DeviceEntry& D : Devices) {
    standin_add_device(D.Path, D.Vendor, D.Product, D.Serial, 0x0100, L"Maker", L"Device", 0xFF00, 1);
  }
}

void StationWindow::ShowWindow() {
  platform::Application->CreateForm(Form1);
  platform::Application->CreateForms();
  ASSERT_NE(Form1, nullptr);
}

std::vector<std::string> StationWindow::Calls(const std::string& EntryPoint) {
  std::vector<std::string> Result;
  for (size_t I = 0; I < standin_call_count(); ++I) {
    std::string Call = standin_call(I);
    // Matches the bare name or the name followed by a space, so hid_read never picks up
    // hid_read_timeout 1 256 100.
    if (Call == EntryPoint || Call.rfind(EntryPoint + " ", 0) == 0) Result.push_back(Call);
  }
  return Result;
}

int StationWindow::CallCount(const char* EntryPoint) { return standin_count_calls(EntryPoint); }

std::vector<Bytes> StationWindow::Writes() {
  std::vector<Bytes> Result;
  for (const std::string& Call : Calls("hid_write")) {
    std::istringstream In(Call);
    std::string Name, Device, Length, Hex;
    // Skips the name, handle and length; each remaining word is one hex byte.
    In >> Name >> Device >> Length;
    Bytes Data;
    while (In >> Hex) Data.push_back(static_cast<std::uint8_t>(std::stoul(Hex, nullptr, 16)));
    Result.push_back(Data);
  }
  return Result;
}

} // namespace stationtest
