// Fixture for the main window under offscreen Qt, over the stand-in hidapi
// library: every test starts with empty unit-level state, a fresh stand-in
// and the system clock, and ends with the window destroyed.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "hid/Hid.h"
#include "platform/Toolkit.h"
#include "station/Unitvessmorinmac.h"
#include "tests/support/WindowUnit.h"

namespace stationtest {

using Bytes = std::vector<std::uint8_t>;

// One listed device, as the stand-in's device list takes it.
struct DeviceEntry {
  const char* Path;
  std::uint16_t Vendor;
  std::uint16_t Product;
  const wchar_t* Serial = nullptr;
};

constexpr std::uint16_t StationVendor = 4062;
constexpr std::uint16_t StationProduct = 51713;

const Bytes StartReport1 = {0x00, 0x20, 0x00, 0x08, 0x01, 0x00, 0x00, 0x00, 0x00};
const Bytes StartReport2 = {0x00, 0x01, 0xD0, 0x08, 0x01, 0x00, 0x00, 0x00, 0x00};
const Bytes StartReport3 = {0x00, 0xD0, 0xD0, 0x08, 0x01, 0x00, 0x00, 0x00, 0x00};
const Bytes RequestReport = {0x00, 0xD0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};

class StationWindow : public ::testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;

  static void AddDevices(const std::vector<DeviceEntry>& Devices);
  // Creates the window through the application object and shows it, as Run
  // does before its event loop: FormCreate, then FormShow.
  static void ShowWindow();

  static Unitvessmorinmac::TForm1& Form() { return *Unitvessmorinmac::Form1; }
  static std::vector<std::u16string> Lines(const platform::TMemo* Memo) { return testsupport::MemoLines(Memo); }

  // The stand-in's call log.
  static std::vector<std::string> Calls(const std::string& EntryPoint);
  static int CallCount(const char* EntryPoint);
  // The bytes of every hid_write, in order.
  static std::vector<Bytes> Writes();
};

} // namespace stationtest
