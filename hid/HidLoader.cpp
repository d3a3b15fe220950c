// Run-time binding of the hidapi library: its file name and handle, the 18
// entry points bound by name, and the routines that load and unload it.
#include "hid/Hid.h"

#include <cstring>

namespace Hid {

#ifdef __APPLE__
std::u16string HidApiLibName = u"hidapi.dylib";
#else
std::u16string HidApiLibName = u"libhidapi-hidraw.so.0";
#endif
platform::HMODULE HidApiHandle = 0;
int HidApiRefCount = 0;

HidApi::Thid_init hid_init = nullptr;
HidApi::Thid_exit hid_exit = nullptr;
HidApi::Thid_enumerate hid_enumerate = nullptr;
HidApi::Thid_free_enumeration hid_free_enumeration = nullptr;
HidApi::Thid_open hid_open = nullptr;
HidApi::Thid_open_path hid_open_path = nullptr;
HidApi::Thid_write hid_write = nullptr;
HidApi::Thid_read_timeout hid_read_timeout = nullptr;
HidApi::Thid_read hid_read = nullptr;
HidApi::Thid_set_nonblocking hid_set_nonblocking = nullptr;
HidApi::Thid_send_feature_report hid_send_feature_report = nullptr;
HidApi::Thid_get_feature_report hid_get_feature_report = nullptr;
HidApi::Thid_close hid_close = nullptr;
HidApi::Thid_get_manufacturer_string hid_get_manufacturer_string = nullptr;
HidApi::Thid_get_product_string hid_get_product_string = nullptr;
HidApi::Thid_get_serial_number_string hid_get_serial_number_string = nullptr;
HidApi::Thid_get_indexed_string hid_get_indexed_string = nullptr;
HidApi::Thid_error hid_error = nullptr;

namespace {

// Looks Name up and stores it in the entry-point variable. The address is
// copied bit for bit: object and function pointers have one size here.
template <typename TEntry>
void Bind(TEntry& Entry, const char16_t* Name) {
  static_assert(sizeof(TEntry) == sizeof(void*));
  void* Address = CheckGetProcAddress(Name);
  std::memcpy(&Entry, &Address, sizeof Address);
}

} // namespace

bool Loaded() { return HidApiHandle != 0; }

void LoadLibrary() {
  if (Loaded()) return;
  CheckLoadLibrary(HidApiLibName);
  // Order of resolution: the first missing entry point names the failure.
  Bind(hid_init, u"hid_init");
  Bind(hid_exit, u"hid_exit");
  Bind(hid_enumerate, u"hid_enumerate");
  Bind(hid_free_enumeration, u"hid_free_enumeration");
  Bind(hid_open, u"hid_open");
  Bind(hid_open_path, u"hid_open_path");
  Bind(hid_write, u"hid_write");
  Bind(hid_read_timeout, u"hid_read_timeout");
  Bind(hid_read, u"hid_read");
  Bind(hid_set_nonblocking, u"hid_set_nonblocking");
  Bind(hid_send_feature_report, u"hid_send_feature_report");
  Bind(hid_get_feature_report, u"hid_get_feature_report");
  Bind(hid_close, u"hid_close");
  Bind(hid_get_manufacturer_string, u"hid_get_manufacturer_string");
  Bind(hid_get_product_string, u"hid_get_product_string");
  Bind(hid_get_serial_number_string, u"hid_get_serial_number_string");
  Bind(hid_get_indexed_string, u"hid_get_indexed_string");
  Bind(hid_error, u"hid_error");
}

// Entry-point variables are left as they are: nothing calls through them
// while the library is not loaded, and the next load overwrites them all.
void UnloadLibrary() {
  if (!Loaded()) return;
  platform::FreeLibrary(HidApiHandle);
  HidApiHandle = 0;
}

// Raises "<system error text>: <file name>" when the open fails.
void CheckLoadLibrary(const std::u16string& FileName) {
  HidApiHandle = platform::SafeLoadLibrary(FileName);
  if (HidApiHandle == 0) throw EHidError(platform::LoadErrorText() + u": " + FileName);
}

// Raises "<system error text>: <entry point>" when the name is missing, after
// closing the library again; the message is taken before the close can touch
// errno.
void* CheckGetProcAddress(const std::u16string& Name) {
  void* Address = platform::GetProcAddress(HidApiHandle, Name);
  if (Address == nullptr) {
    std::u16string Message = platform::LoadErrorText() + u": " + Name;
    UnloadLibrary();
    throw EHidError(std::move(Message));
  }
  return Address;
}

} // namespace Hid
