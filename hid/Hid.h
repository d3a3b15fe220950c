// One HID device reached through the hidapi library, which is opened and
// bound at run time on first use. Every failure raises EHidError.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "HidApi.h"
#include "platform/DynLib.h"
#include "platform/Exception.h"

namespace Hid {

class EHidError : public platform::Exception {
public:
  using platform::Exception::Exception;
};

using TByteDynArray = std::vector<std::uint8_t>;
using PByte = std::uint8_t*;

// One device as the library listed it.
struct THidDevice {
  std::u16string DevicePath;
  std::uint16_t Vendor = 0;
  std::uint16_t Product = 0;
  std::uint16_t ReleaseNumber = 0;
  std::u16string SerialNumber;
  std::u16string Manufacturer;
  std::u16string ProductName;
  std::uint16_t UsagePage = 0;
  std::uint16_t Usage = 0;
};
using THidDevices = std::vector<THidDevice>;

// --- Run-time binding -------------------------------------------------------

// File name the loader opens; "libhidapi-hidraw.so.0" on Linux,
// "hidapi.dylib" on macOS. Tests point it at a library's path.
extern std::u16string HidApiLibName;
// Handle of the opened library; 0 while not loaded.
extern platform::HMODULE HidApiHandle;
// Live THid objects holding the initialised library.
extern int HidApiRefCount;

// The 18 entry points, in order of resolution.
extern HidApi::Thid_init hid_init;
extern HidApi::Thid_exit hid_exit;
extern HidApi::Thid_enumerate hid_enumerate;
extern HidApi::Thid_free_enumeration hid_free_enumeration;
extern HidApi::Thid_open hid_open;
extern HidApi::Thid_open_path hid_open_path;
extern HidApi::Thid_write hid_write;
extern HidApi::Thid_read_timeout hid_read_timeout;
extern HidApi::Thid_read hid_read;
extern HidApi::Thid_set_nonblocking hid_set_nonblocking;
extern HidApi::Thid_send_feature_report hid_send_feature_report;
extern HidApi::Thid_get_feature_report hid_get_feature_report;
extern HidApi::Thid_close hid_close;
extern HidApi::Thid_get_manufacturer_string hid_get_manufacturer_string;
extern HidApi::Thid_get_product_string hid_get_product_string;
extern HidApi::Thid_get_serial_number_string hid_get_serial_number_string;
extern HidApi::Thid_get_indexed_string hid_get_indexed_string;
extern HidApi::Thid_error hid_error;

bool Loaded();
// Opens HidApiLibName and binds the 18 entry points unless loaded; raises
// EHidError "<system error text>: <name>" at the first failure.
void LoadLibrary();
void UnloadLibrary();
void CheckLoadLibrary(const std::u16string& FileName);
void* CheckGetProcAddress(const std::u16string& Name);

// Library wide string (32-bit units) to UTF-16: at most 256 units read, the
// low 16 bits of each kept; a null pointer gives empty text.
std::u16string ToWString(const wchar_t* Source);

// --- Device object -----------------------------------------------------------

class THid {
public:
  // Loads and initialises the library when needed. Raises EHidError.
  THid();
  // Runs the release steps when Release has not; never throws.
  ~THid();
  THid(const THid&) = delete;
  THid& operator=(const THid&) = delete;

  // The destruction steps, which may raise: Close, then give back this
  // object's share of the library (hid_exit when it is the last). Raises
  // "Can't uninitialize HIDAPI library" when hid_exit fails; the object is
  // released either way and the destructor then does nothing more.
  void Release();

  THidDevices Enumerate(int Vendor, int Product);
  void Open(int Vendor, int Product, const std::u16string& SerialNumber);
  void Open(const std::u16string& DevicePath);
  void Close();

  void SetBlockingMode(bool Blocking);
  std::u16string LastError();

  int Write(const std::uint8_t* Data, int Size);
  int Write(const TByteDynArray& Data);
  int Read(PByte Data, int Size);
  int Read(PByte Data, int Size, int Timeout);
  TByteDynArray Read();
  TByteDynArray Read(int Timeout);
  int SendFeatureReport(const std::uint8_t* Data, int Size);
  int SendFeatureReport(const TByteDynArray& Data);
  int GetFeatureReport(PByte Data, int Size);
  TByteDynArray GetFeatureReport(std::uint8_t Report);

  // Read-only properties.
  bool Active() const { return GetActive(); }
  std::u16string Manufacturer() { return GetManufacturer(); }
  std::u16string ProductName() { return GetProductName(); }
  std::u16string SerialNumber() { return GetSerialNumber(); }
  std::u16string Strings(int Index) { return GetString(Index); }
  bool HasString(int Index) { return GetHasString(Index); }

private:
  friend struct THidTestAccess;

  bool GetActive() const;
  std::u16string GetManufacturer();
  std::u16string GetProductName();
  std::u16string GetSerialNumber();
  std::u16string GetString(int Index);
  bool GetHasString(int Index);

  void CheckActive();
  void CheckInactive();
  void Check(int Result);

  static void InitializeLibrary();
  static void UninitializeLibrary();

  HidApi::hid_device* FDevice = nullptr;
  bool FReleased = false;
};

} // namespace Hid
