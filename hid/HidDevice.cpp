// THid: construction and destruction with the reference-counted library
// initialisation, the device guards, enumeration, opening and the device's
// strings.
#include "hid/Hid.h"

#include <cstdint>

#include "platform/Text.h"

namespace Hid {

namespace {

constexpr std::size_t MaxStringLength = 256;  // wide characters, without the final 0

unsigned short LowWord(int Value) { return static_cast<unsigned short>(static_cast<std::uint32_t>(Value) & 0xFFFFu); }

} // namespace

// Library wide string to UTF-16: at most 256 units are read, each keeps its
// low 16 bits (no surrogate pairs are formed), and null gives empty text.
std::u16string ToWString(const wchar_t* Source) {
  std::u16string Result;
  if (Source == nullptr) return Result;
  std::size_t Count = 0;
  while (Count < MaxStringLength && Source[Count] != 0) ++Count;
  Result.resize(Count);
  for (std::size_t I = 0; I < Count; ++I) Result[I] = static_cast<char16_t>(static_cast<std::uint32_t>(Source[I]) & 0xFFFFu);
  return Result;
}

// --- Lifetime ----------------------------------------------------------------

THid::THid() { InitializeLibrary(); }

// Destruction may not throw: a failing hid_exit is swallowed here. Callers
// that want to see it call Release first.
THid::~THid() {
  try {
    Release();
  } catch (...) {
  }
}

// The device is closed at every call, also one opened after an earlier
// Release; the object's share of the library is given back once.
void THid::Release() {
  Close();
  if (FReleased) return;
  FReleased = true;
  UninitializeLibrary();
}

// Loads the library on first use and calls hid_init when no object holds it.
// Raises the loader's message, or "Can't initialize HIDAPI library" when
// hid_init returns -1 (the count then stays 0 and the library stays loaded).
void THid::InitializeLibrary() {
  if (!Loaded()) LoadLibrary();
  if (HidApiRefCount == 0 && hid_init() == -1) throw EHidError(u"Can't initialize HIDAPI library");
  ++HidApiRefCount;
}

// Gives back one share; the last one calls hid_exit and raises "Can't
// uninitialize HIDAPI library" when it returns -1. The library stays loaded.
void THid::UninitializeLibrary() {
  if (HidApiRefCount <= 0) return;
  --HidApiRefCount;
  if (HidApiRefCount == 0 && hid_exit() == -1) throw EHidError(u"Can't uninitialize HIDAPI library");
}

void THid::Close() {
  if (FDevice == nullptr) return;
  hid_close(FDevice);
  FDevice = nullptr;
}

// --- Guards ------------------------------------------------------------------

bool THid::GetActive() const { return FDevice != nullptr; }

void THid::CheckActive() {
  if (!Active()) throw EHidError(u"Can't perform this operation on an inactive HID device");
}

void THid::CheckInactive() {
  if (Active()) throw EHidError(u"Can't perform this operation on an active HID device");
}

// Only -1 is a failure; other negative results pass.
void THid::Check(int Result) {
  if (Result == -1) throw EHidError(LastError());
}

// The library's own error text is never asked for.
std::u16string THid::LastError() {
  CheckActive();
  return u"Error";
}

// --- Enumeration and connection ------------------------------------------------

// Lists the devices with the low 16 bits of both ids (0 matches any id); no
// list from the library gives an empty array.
THidDevices THid::Enumerate(int Vendor, int Product) {
  THidDevices Result;
  HidApi::hid_device_info* Head = hid_enumerate(LowWord(Vendor), LowWord(Product));
  if (Head == nullptr) return Result;
  // The library's list goes back to it on every way out, a failing copy too.
  struct TFreeList {
    HidApi::hid_device_info* Head;
    ~TFreeList() { hid_free_enumeration(Head); }
  } FreeList{Head};
  for (const HidApi::hid_device_info* Node = Head; Node != nullptr; Node = Node->next) {
    THidDevice& Device = Result.emplace_back();
    if (Node->path != nullptr) Device.DevicePath = platform::FromAnsi(Node->path);
    Device.Vendor = Node->vendor_id;
    Device.Product = Node->product_id;
    Device.ReleaseNumber = Node->release_number;
    Device.SerialNumber = ToWString(Node->serial_number);
    Device.Manufacturer = ToWString(Node->manufacturer_string);
    Device.ProductName = ToWString(Node->product_string);
    Device.UsagePage = Node->usage_page;
    Device.Usage = Node->usage;
  }
  return Result;
}

// An empty serial number asks for the first device with the two ids.
void THid::Open(int Vendor, int Product, const std::u16string& SerialNumber) {
  CheckInactive();
  std::wstring Serial;
  if (!SerialNumber.empty()) {
    Serial.reserve(SerialNumber.size());
    for (char16_t Unit : SerialNumber) Serial.push_back(static_cast<wchar_t>(Unit));
  }
  FDevice = hid_open(LowWord(Vendor), LowWord(Product), Serial.empty() ? nullptr : Serial.c_str());
  if (FDevice == nullptr) throw EHidError(u"Can't open HID device");
}

// The path goes back through the 8-bit conversion that Enumerate used, so a
// listed path reaches the library byte for byte.
void THid::Open(const std::u16string& DevicePath) {
  CheckInactive();
  const std::string Path = platform::ToAnsi(DevicePath);
  FDevice = hid_open_path(Path.c_str());
  if (FDevice == nullptr) throw EHidError(u"Can't open HID device");
}

// --- Device strings ------------------------------------------------------------

// Each getter hands the library a buffer of 257 units and the maximum length
// 256. The buffer starts cleared, so a library that reports success without
// writing a terminated string yields text from known memory only.

std::u16string THid::GetManufacturer() {
  CheckActive();
  wchar_t Buffer[MaxStringLength + 1] = {};
  Check(hid_get_manufacturer_string(FDevice, Buffer, MaxStringLength));
  return ToWString(Buffer);
}

std::u16string THid::GetProductName() {
  CheckActive();
  wchar_t Buffer[MaxStringLength + 1] = {};
  Check(hid_get_product_string(FDevice, Buffer, MaxStringLength));
  return ToWString(Buffer);
}

std::u16string THid::GetSerialNumber() {
  CheckActive();
  wchar_t Buffer[MaxStringLength + 1] = {};
  Check(hid_get_serial_number_string(FDevice, Buffer, MaxStringLength));
  return ToWString(Buffer);
}

// The device's indexed strings are not read: every index reports none, and
// the library is not asked.
std::u16string THid::GetString(int Index) {
  (void)Index;
  CheckActive();
  return {};
}

bool THid::GetHasString(int Index) {
  (void)Index;
  CheckActive();
  return false;
}

} // namespace Hid
