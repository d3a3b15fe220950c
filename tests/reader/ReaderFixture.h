// The main window over the stand-in station, created as the program creates
// it (FormCreate, then FormShow, which opens the station), with HOME set to a
// temporary folder that holds Documents/merrowick. Every test starts from
// the unit-level state at its start values and a fresh stand-in.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "station/Unitvessmorinmac.h"
#include "tests/support/Files.h"
#include "tests/support/WindowUnit.h"

namespace readertest {

using Bytes = std::vector<std::uint8_t>;

class ReaderWindow : public ::testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;

  // Creates and shows the window; with Station false no station is listed.
  void ShowWindow(bool Station = true);

  static Unitvessmorinmac::TForm1& Form() { return *Unitvessmorinmac::Form1; }
  static void Queue(const Bytes& Report);
  // One tick of the reader.
  static void ReadData() { Form().readdataClick(nullptr); }

  static std::vector<std::u16string> Lines(const platform::TMemo* Memo) { return testsupport::MemoLines(Memo); }
  // hid_write calls since the window was shown.
  std::vector<std::string> WritesSinceShown() const;

  testsupport::TempFolder Temp{"vessmorin-reader"};
  const std::filesystem::path Home = Temp.Path();
  const std::filesystem::path Folder = Home / "Documents" / "merrowick";
  // The content of a file in Folder; nothing when it does not exist.
  std::optional<std::string> FileText(const std::string& Name) const;
  std::vector<std::string> FolderEntries() const;

private:
  std::size_t CallsAtShow = 0;
};

// The entry count of a record text ("D7 00 " has 2).
std::size_t Entries(const std::u16string& Record);

std::string Narrow(const std::u16string& Text);

} // namespace readertest
