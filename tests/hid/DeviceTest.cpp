// The device guards, enumeration, opening and the device's strings.
#include <functional>

#include "HidTestSupport.h"

namespace {

using namespace hidtest;
using Hid::THid;
using Hid::THidTestAccess;

class DeviceTest : public HidTest {};

// --- Guards ---------------------------------------------------------------------

struct TGuardedOperation {
  // Streamed after a failed expectation, so the failing operation can be told apart.
  const char* Name;
  // Does one call on the device and discards any result; only whether it raises matters.
  std::function<void(THid&)> Run;
};

// Every operation whose first check is that a device is open.
std::vector<TGuardedOperation> GuardedOperations() {
  // Static, so the lambdas can use it without capturing anything and it outlives the returned
  // list. It is 9 bytes: report id 0, then 0xD0, then zeros.
  static std::uint8_t Bytes[9] = {0, 0xD0};
  return {
      {"LastError", [](THid& H) { H.LastError(); }},
      {"Manufacturer", [](THid& H) { H.Manufacturer(); }},
      {"ProductName", [](THid& H) { H.ProductName(); }},
      {"SerialNumber", [](THid& H) { H.SerialNumber(); }},
      {"Strings(0)", [](THid& H) { H.Strings(0); }},
      {"HasString(0)", [](THid& H) { H.HasString(0); }},
      {"SetBlockingMode", [](THid& H) { H.SetBlockingMode(true); }},
      {"Write(Data, Size)", [](THid& H) { H.Write(Bytes, 9); }},
      {"Write(array)", [](THid& H) { H.Write(Hid::TByteDynArray(Bytes, Bytes + 9)); }},
      {"Write(empty array)", [](THid& H) { H.Write(Hid::TByteDynArray{}); }},
      {"Read(Data, Size)", [](THid& H) { H.Read(Bytes, 9); }},
      {"Read(Data, Size, Timeout)", [](THid& H) { H.Read(Bytes, 9, 100); }},
      {"Read()", [](THid& H) { H.Read(); }},
      {"Read(Timeout)", [](THid& H) { H.Read(100); }},
      {"SendFeatureReport(Data, Size)", [](THid& H) { H.SendFeatureReport(Bytes, 9); }},
      {"SendFeatureReport(array)", [](THid& H) { H.SendFeatureReport(Hid::TByteDynArray(Bytes, Bytes + 9)); }},
      {"GetFeatureReport(Data, Size)", [](THid& H) { H.GetFeatureReport(Bytes, 9); }},
      {"GetFeatureReport(Report)", [](THid& H) { H.GetFeatureReport(std::uint8_t{7}); }},
  };
}

// The device is opened and then closed first, so this covers an object that was once active, not
// only a fresh one.
TEST_F(DeviceTest, ClosedObjectRefusesDeviceOperationsWithoutCallingTheLibrary) {
  standin_add_device("/dev/hidraw0", 4062, 51713, nullptr, 0, nullptr, nullptr, 0, 0);
  THid Device;
  Device.Open(4062, 51713, u"");
  Device.Close();
  // The log length now; any entry added after this means a guard let a library call through.
  const std::size_t Mark = standin_call_count();
  for (const TGuardedOperation& Operation : GuardedOperations())
    EXPECT_EQ(ErrorOf([&] { Operation.Run(Device); }), Inactive) << Operation.Name;
  EXPECT_TRUE(CallsSince(Mark).empty());
}

// Both overloads of Open are tried on an object that is already open.
TEST_F(DeviceTest, OpenObjectRefusesBothOpensAndKeepsItsDevice) {
  standin_add_device("/dev/hidraw0", 4062, 51713, nullptr, 0, nullptr, nullptr, 0, 0);
  standin_add_device("/dev/hidraw1", 4062, 51714, nullptr, 0, nullptr, nullptr, 0, 0);
  THid Device;
  Device.Open(4062, 51713, u"");
  // Kept so the test can show that a refused Open does not replace the handle.
  HidApi::hid_device* Opened = THidTestAccess::Device(Device);
  const std::size_t Mark = standin_call_count();
  EXPECT_EQ(ErrorOf([&] { Device.Open(4062, 51714, u""); }), ActiveMessage);
  EXPECT_EQ(ErrorOf([&] { Device.Open(u"/dev/hidraw1"); }), ActiveMessage);
  EXPECT_TRUE(CallsSince(Mark).empty());
  EXPECT_EQ(THidTestAccess::Device(Device), Opened);
}

// Check raises only for exactly -1. Other results, including other negatives such as -2, pass
// silently.
TEST_F(DeviceTest, CheckFailsOnlyOnMinusOne) {
  standin_add_device("/dev/hidraw0", 4062, 51713, nullptr, 0, nullptr, nullptr, 0, 0);
  THid Device;
  Device.Open(4062, 51713, u"");
  struct TCase {
    int Result;
    std::u16string Raised;
  };
  const TCase Cases[] = {{-1, u"Error"}, {0, u"(nothing raised)"}, {1, u"(nothing raised)"}, {-2, u"(nothing raised)"}};
  for (const TCase& C : Cases) EXPECT_EQ(ErrorOf([&] { THidTestAccess::Check(Device, C.Result); }), C.Raised) << C.Result;
  // The library's own error text is never asked for.
  EXPECT_EQ(Device.LastError(), u"Error");
  EXPECT_EQ(standin_count_calls("hid_error"), 0);
}

// Close on a never-opened object does nothing. Enumerate works whether or not a device is open.
TEST_F(DeviceTest, CloseIsSafeInEitherStateAndOpenMayFollow) {
  standin_add_device("/dev/hidraw0", 4062, 51713, nullptr, 0, nullptr, nullptr, 0, 0);
  THid Device;
  EXPECT_FALSE(Device.Active());
  EXPECT_NO_THROW(Device.Close());
  EXPECT_NO_THROW(Device.Enumerate(0, 0));
  Device.Open(4062, 51713, u"");
  EXPECT_TRUE(Device.Active());
  EXPECT_NO_THROW(Device.Enumerate(0, 0));
  Device.Close();
  // A second Close is a no-op: hid_close is counted once for the two calls.
  Device.Close();
  EXPECT_FALSE(Device.Active());
  EXPECT_EQ(standin_count_calls("hid_close"), 1);
  Device.Open(4062, 51713, u"");
  EXPECT_TRUE(Device.Active());
}

// --- Enumeration ----------------------------------------------------------------

TEST_F(DeviceTest, EnumerateWithoutDevicesFreesNothing) {
  THid Device;
  EXPECT_TRUE(Device.Enumerate(0, 0).empty());
  // The whole log is just these two calls: no hid_free_enumeration follows an empty list.
  EXPECT_EQ(Calls(), (std::vector<std::string>{"hid_init", "hid_enumerate 0 0"}));
}

TEST_F(DeviceTest, EnumerateWithoutAListFromTheLibraryIsEmpty) {
  standin_add_device("/dev/hidraw0", 4062, 51713, nullptr, 0, nullptr, nullptr, 0, 0);
  // Forcing the result of hid_enumerate to 0 makes the library hand back no list, even though a
  // device exists.
  standin_set_result("hid_enumerate", 0);
  THid Device;
  EXPECT_TRUE(Device.Enumerate(0, 0).empty());
  // There is nothing to free, so freeing is skipped.
  EXPECT_EQ(standin_count_calls("hid_free_enumeration"), 0);
}

TEST_F(DeviceTest, EnumerateCopiesEveryNodeInListOrder) {
  standin_add_device("/dev/hidraw0", 4062, 51713, L"S-1", 0x0102, L"Oregon", L"WMR200", 0xFF00, 1);
  standin_add_device("/dev/hidraw1", 0x046D, 0xC52B, L"", 0x1203, L"Logitech", L"Receiver", 0x0001, 6);
  standin_add_device("/dev/hidraw2", 1, 2, nullptr, 3, nullptr, nullptr, 4, 5);
  // A device with a null path.
  standin_add_device(nullptr, 6, 7, L"no path", 8, nullptr, nullptr, 9, 10);
  THid Device;
  const Hid::THidDevices List = Device.Enumerate(0, 0);
  ASSERT_EQ(List.size(), 4u);
  struct TExpected {
    std::u16string Path;
    std::uint16_t Vendor, Product, Release;
    std::u16string Serial, Manufacturer, Product_;
    std::uint16_t UsagePage, Usage;
  };
  // Null strings from the library come out as empty strings. Nothing is dropped, and the list
  // order is kept.
  const TExpected Expected[] = {
      {u"/dev/hidraw0", 4062, 51713, 0x0102, u"S-1", u"Oregon", u"WMR200", 0xFF00, 1},
      {u"/dev/hidraw1", 0x046D, 0xC52B, 0x1203, u"", u"Logitech", u"Receiver", 0x0001, 6},
      {u"/dev/hidraw2", 1, 2, 3, u"", u"", u"", 4, 5},
      // Listed without a path: the entry is kept, with an empty path.
      {u"", 6, 7, 8, u"no path", u"", u"", 9, 10},
  };
  for (std::size_t I = 0; I < std::size(Expected); ++I) {
    SCOPED_TRACE(I);
    const Hid::THidDevice& D = List[I];
    const TExpected& E = Expected[I];
    EXPECT_EQ(D.DevicePath, E.Path);
    EXPECT_EQ(D.Vendor, E.Vendor);
    EXPECT_EQ(D.Product, E.Product);
    EXPECT_EQ(D.ReleaseNumber, E.Release);
    EXPECT_EQ(D.SerialNumber, E.Serial);
    EXPECT_EQ(D.Manufacturer, E.Manufacturer);
    EXPECT_EQ(D.ProductName, E.Product_);
    EXPECT_EQ(D.UsagePage, E.UsagePage);
    EXPECT_EQ(D.Usage, E.Usage);
  }
  // The list is freed once, after all four nodes have been copied.
  EXPECT_EQ(standin_count_calls("hid_free_enumeration"), 1);
}

TEST_F(DeviceTest, EnumerateAsksForTheLow16BitsOfEachId) {
  struct TCase {
    int Vendor, Product;
    const char* Call;
  };
  // Each id is cut to its low 16 bits. For example, 4062+65536 gives 4062, -1 gives 65535, 0x12345
  // (74565) gives 0x2345 (9029), and -65536 gives 0.
  const TCase Cases[] = {
      {4062, 51713, "hid_enumerate 4062 51713"},
      {4062 + 65536, 51713, "hid_enumerate 4062 51713"},
      {-1, 0, "hid_enumerate 65535 0"},
      {0x12345, -65536, "hid_enumerate 9029 0"},
  };
  THid Device;
  for (const TCase& C : Cases) {
    const std::size_t Mark = standin_call_count();
    Device.Enumerate(C.Vendor, C.Product);
    EXPECT_EQ(CallsSince(Mark), std::vector<std::string>{C.Call});
  }
}

TEST_F(DeviceTest, EnumerateKeepsAtMost256UnitsOfTheirLow16Bits) {
  // 300 units, more than the 256 that are kept.
  const std::wstring Long(300, L'x');
  standin_add_device("/dev/hidraw0", 1, 1, Long.c_str(), 0, L"smile \U0001F600!", L"", 0, 0);
  THid Device;
  const Hid::THidDevices List = Device.Enumerate(0, 0);
  ASSERT_EQ(List.size(), 1u);
  EXPECT_EQ(List[0].SerialNumber, std::u16string(256, u'x'));
  // U+1F600 keeps only its low 16 bits, 0xF600. It is not split into a surrogate pair.
  EXPECT_EQ(List[0].Manufacturer, u"smile \xF600!");
  EXPECT_EQ(List[0].ProductName, u"");
}

TEST(ToWStringTest, ConvertsLibraryWideStrings) {
  const std::wstring Exact(256, L'y');
  const std::wstring Long = Exact + L"zzz";
  struct TCase {
    const char* Name;
    const wchar_t* Source;
    std::u16string Text;
  };
  // Each case goes straight to ToWString, without a device. A null source gives an empty string,
  // and exactly 256 units pass whole.
  const TCase Cases[] = {
      {"null", nullptr, u""},
      {"empty", L"", u""},
      {"bmp", L"Caf\u00E9", u"Caf\u00E9"},
      {"above bmp keeps low 16 bits", L"\U0001F600", u"\xF600"},
      {"256 units", Exact.c_str(), std::u16string(256, u'y')},
      {"longer than 256", Long.c_str(), std::u16string(256, u'y')},
  };
  for (const TCase& C : Cases) EXPECT_EQ(Hid::ToWString(C.Source), C.Text) << C.Name;
}

// --- Opening --------------------------------------------------------------------

TEST_F(DeviceTest, OpenByIdsPassesTheSerialNumberOrNull) {
  standin_add_device("/dev/hidraw0", 4062, 51713, L"A1", 0, L"first", nullptr, 0, 0);
  standin_add_device("/dev/hidraw1", 4062, 51713, L"B\u00E92", 0, L"second", nullptr, 0, 0);
  struct TCase {
    int Vendor, Product;
    std::u16string Serial;
    const char* Call;
    const char16_t* Manufacturer;
  };
  // An empty serial is passed to the library as null. A non-ASCII serial reaches it as UTF-8: é
  // becomes bytes C3 A9. In the third case, 51713-65536 (-13823) also cuts back to 51713.
  const TCase Cases[] = {
      {4062, 51713, u"", "hid_open 4062 51713 null", u"first"},
      {4062, 51713, u"B\u00E92", "hid_open 4062 51713 B\xC3\xA9" "2", u"second"},
      {4062 + 65536, 51713 - 65536, u"A1", "hid_open 4062 51713 A1", u"first"},
  };
  THid Device;
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Call);
    const std::size_t Mark = standin_call_count();
    Device.Open(C.Vendor, C.Product, C.Serial);
    EXPECT_EQ(CallsSince(Mark), std::vector<std::string>{C.Call});
    // The manufacturer string shows which of the two matching devices was actually opened.
    EXPECT_EQ(Device.Manufacturer(), C.Manufacturer);
    // Closing each time lets the next Open pass the active-device guard.
    Device.Close();
  }
}

TEST_F(DeviceTest, OpenWithAListedSerialNumberOpensThatDevice) {
  standin_add_device("/dev/hidraw0", 4062, 51713, L"", 0, nullptr, L"no serial", 0, 0);
  standin_add_device("/dev/hidraw1", 4062, 51713, L"XYZ", 0, nullptr, L"with serial", 0, 0);
  THid Device;
  const Hid::THidDevices List = Device.Enumerate(4062, 51713);
  ASSERT_EQ(List.size(), 2u);
  for (const Hid::THidDevice& Entry : List) {
    // Reopens by the listed ids and serial. Entries are taken in list order, so the serial-less
    // device comes first.
    Device.Open(Entry.Vendor, Entry.Product, Entry.SerialNumber);
    // An empty serial opens the first device with the ids.
    EXPECT_EQ(Device.ProductName(), Entry.SerialNumber.empty() ? u"no serial" : u"with serial");
    Device.Close();
  }
}

// Both the id and the path form of Open fail with the same message and leave the object inactive.
// A later valid Open then works.
TEST_F(DeviceTest, FailedOpenLeavesTheObjectClosedForTheNextOpen) {
  standin_add_device("/dev/hidraw0", 4062, 51713, nullptr, 0, nullptr, nullptr, 0, 0);
  THid Device;
  EXPECT_EQ(ErrorOf([&] { Device.Open(1, 2, u""); }), u"Can't open HID device");
  EXPECT_FALSE(Device.Active());
  EXPECT_EQ(ErrorOf([&] { Device.Open(u"/dev/nothing"); }), u"Can't open HID device");
  EXPECT_FALSE(Device.Active());
  Device.Open(4062, 51713, u"");
  EXPECT_TRUE(Device.Active());
}

TEST_F(DeviceTest, OpenByListedPathHandsTheLibraryTheSameBytes) {
  struct TCase {
    const char* Name;
    std::string Path;
  };
  // The third path is not valid UTF-8. Its bytes must still survive the trip into the UTF-16
  // DevicePath and back out unchanged.
  const TCase Cases[] = {
      {"ascii", "/dev/hidraw3"},
      {"utf-8", "/dev/hid-\xC3\xA9t\xC3\xA9"},
      {"not utf-8", std::string("/dev/hid\xE9\xFF\x80-7")},
      {"usb bus path", "1-1.4:1.0"},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    // A reset for each case, so the list holds only this case's device.
    standin_reset();
    standin_add_device(C.Path.c_str(), 4062, 51713, nullptr, 0, nullptr, nullptr, 0, 0);
    THid Device;
    const Hid::THidDevices List = Device.Enumerate(0, 0);
    ASSERT_EQ(List.size(), 1u);
    Device.Open(List[0].DevicePath);
    EXPECT_TRUE(Device.Active());
    std::size_t Length = 0;
    const char* Passed = standin_last_open_path(&Length);
    ASSERT_NE(Passed, nullptr);
    EXPECT_EQ(std::string(Passed, Length), C.Path);
  }
}

// Opening an empty path still fails, but the library receives a real pointer.
TEST_F(DeviceTest, OpenByEmptyPathPassesAnEmptyStringNotNull) {
  THid Device;
  EXPECT_EQ(ErrorOf([&] { Device.Open(u""); }), u"Can't open HID device");
  std::size_t Length = 1;
  EXPECT_NE(standin_last_open_path(&Length), nullptr);
  EXPECT_EQ(Length, 0u);
}

// --- Device strings ---------------------------------------------------------------

TEST_F(DeviceTest, StringPropertiesAskTheLibraryWith256AndCheckOnlyMinusOne) {
  standin_add_device("/dev/hidraw0", 4062, 51713, L"SN-9", 0, L"Oregon Scientific", L"WMR200", 0, 0);
  struct TCase {
    const char* EntryPoint;
    std::function<std::u16string(THid&)> Get;
    std::u16string Text;
  };
  const TCase Cases[] = {
      {"hid_get_manufacturer_string", [](THid& H) { return H.Manufacturer(); }, u"Oregon Scientific"},
      {"hid_get_product_string", [](THid& H) { return H.ProductName(); }, u"WMR200"},
      {"hid_get_serial_number_string", [](THid& H) { return H.SerialNumber(); }, u"SN-9"},
  };
  THid Device;
  Device.Open(4062, 51713, u"");
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.EntryPoint);
    std::size_t Mark = standin_call_count();
    EXPECT_EQ(C.Get(Device), C.Text);
    // Each property makes a single library call, whose logged arguments end with the 256-unit
    // buffer size.
    EXPECT_EQ(CallsSince(Mark), std::vector<std::string>{std::string(C.EntryPoint) + " 1 256"});
    // A result of -2 is not treated as an error; the text still comes back.
    standin_set_result(C.EntryPoint, -2);
    EXPECT_EQ(C.Get(Device), C.Text);
    standin_set_result(C.EntryPoint, -1);
    // A result of -1 raises "Error" but leaves the device open.
    EXPECT_EQ(ErrorOf([&] { C.Get(Device); }), u"Error");
    EXPECT_TRUE(Device.Active());
    // Clearing the forced result keeps it from affecting the later entry points.
    standin_clear_result(C.EntryPoint);
  }
}

TEST_F(DeviceTest, StringPropertyOfAboveBmpAndLongTexts) {
  standin_add_device("/dev/hidraw0", 4062, 51713, nullptr, 0, nullptr, nullptr, 0, 0);
  THid Device;
  Device.Open(4062, 51713, u"");
  // Sets the product string on the opened device, so the next ProductName reads the new text.
  standin_set_device_string("hid_get_product_string", L"\U0001F600 station");
  EXPECT_EQ(Device.ProductName(), u"\xF600 station");
  const std::wstring Long(300, L'w');
  standin_set_device_string("hid_get_manufacturer_string", Long.c_str());
  const std::u16string Text = Device.Manufacturer();
  // Only a bound of 256 is checked, and that the text is all 'w', so the exact length of the cut
  // is left open.
  EXPECT_LE(Text.size(), 256u);
  EXPECT_EQ(Text, std::u16string(Text.size(), u'w'));
}

TEST_F(DeviceTest, IndexedStringsAreNoneForEveryIndexWithoutAskingTheLibrary) {
  standin_add_device("/dev/hidraw0", 4062, 51713, nullptr, 0, nullptr, nullptr, 0, 0);
  THid Device;
  Device.Open(4062, 51713, u"");
  const std::size_t Mark = standin_call_count();
  // This covers negative, zero and large indexes; not one of them reaches the library.
  for (int Index : {-5, 0, 1, 255, 1000}) {
    EXPECT_FALSE(Device.HasString(Index)) << Index;
    EXPECT_EQ(Device.Strings(Index), u"") << Index;
  }
  EXPECT_TRUE(CallsSince(Mark).empty());
}

} // namespace
