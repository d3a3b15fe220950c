// The interface of the hidapi library as this system uses it, declared from
// hidapi's documented ABI (version 0.13): the device-info node and the types
// of the 18 entry points that the loader binds by name. Nothing here is
// linked; the library is opened at run time.
#pragma once

#include <cstddef>

namespace HidApi {

extern "C" {

// Opaque device handle of the library.
struct hid_device_;
typedef struct hid_device_ hid_device;

// One node of the list that hid_enumerate returns. Field order is the
// library's; the system reads every field up to usage.
struct hid_device_info {
  char* path;                       // platform path, 8-bit, 0-terminated
  unsigned short vendor_id;
  unsigned short product_id;
  wchar_t* serial_number;           // may be null
  unsigned short release_number;    // BCD
  wchar_t* manufacturer_string;     // may be null
  wchar_t* product_string;          // may be null
  unsigned short usage_page;
  unsigned short usage;
  int interface_number;
  struct hid_device_info* next;     // null at the end of the list
  int bus_type;                     // enum hid_bus_type, since 0.13
};

typedef int (*Thid_init)(void);
typedef int (*Thid_exit)(void);
typedef struct hid_device_info* (*Thid_enumerate)(unsigned short vendor_id, unsigned short product_id);
typedef void (*Thid_free_enumeration)(struct hid_device_info* devs);
typedef hid_device* (*Thid_open)(unsigned short vendor_id, unsigned short product_id, const wchar_t* serial_number);
typedef hid_device* (*Thid_open_path)(const char* path);
typedef int (*Thid_write)(hid_device* dev, const unsigned char* data, size_t length);
typedef int (*Thid_read_timeout)(hid_device* dev, unsigned char* data, size_t length, int milliseconds);
typedef int (*Thid_read)(hid_device* dev, unsigned char* data, size_t length);
typedef int (*Thid_set_nonblocking)(hid_device* dev, int nonblock);
typedef int (*Thid_send_feature_report)(hid_device* dev, const unsigned char* data, size_t length);
typedef int (*Thid_get_feature_report)(hid_device* dev, unsigned char* data, size_t length);
typedef void (*Thid_close)(hid_device* dev);
typedef int (*Thid_get_manufacturer_string)(hid_device* dev, wchar_t* string, size_t maxlen);
typedef int (*Thid_get_product_string)(hid_device* dev, wchar_t* string, size_t maxlen);
typedef int (*Thid_get_serial_number_string)(hid_device* dev, wchar_t* string, size_t maxlen);
typedef int (*Thid_get_indexed_string)(hid_device* dev, int string_index, wchar_t* string, size_t maxlen);
typedef const wchar_t* (*Thid_error)(hid_device* dev);

} // extern "C"

static_assert(sizeof(wchar_t) == 4, "hidapi's wide strings are 32-bit units on this platform");

} // namespace HidApi
