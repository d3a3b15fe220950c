// THid over the system's own hidapi library, loaded by its default name.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>

#include "hid/Hid.h"

namespace {

// The device-info node as the library lays it out on 64-bit Linux. The
// stand-in is built from the same declaration, so only these offsets tie the
// declaration to the library's own layout.
#if defined(__LP64__)
using HidApi::hid_device_info;
static_assert(offsetof(hid_device_info, path) == 0);
static_assert(offsetof(hid_device_info, vendor_id) == 8);
static_assert(offsetof(hid_device_info, product_id) == 10);
static_assert(offsetof(hid_device_info, serial_number) == 16);
static_assert(offsetof(hid_device_info, release_number) == 24);
static_assert(offsetof(hid_device_info, manufacturer_string) == 32);
static_assert(offsetof(hid_device_info, product_string) == 40);
static_assert(offsetof(hid_device_info, usage_page) == 48);
static_assert(offsetof(hid_device_info, usage) == 50);
static_assert(offsetof(hid_device_info, interface_number) == 52);
static_assert(offsetof(hid_device_info, next) == 56);
static_assert(offsetof(hid_device_info, bus_type) == 64);
#endif

template <typename TEntry>
bool IsBound(TEntry Entry) {
  void* Address = nullptr;
  std::memcpy(&Address, &Entry, sizeof Address);
  return Address != nullptr;
}

TEST(RealLibraryTest, BindsInitialisesEnumeratesAndReleases) {
  Hid::THid Device;
  ASSERT_TRUE(Hid::Loaded());
  const bool Bound[] = {
      IsBound(Hid::hid_init),
      IsBound(Hid::hid_exit),
      IsBound(Hid::hid_enumerate),
      IsBound(Hid::hid_free_enumeration),
      IsBound(Hid::hid_open),
      IsBound(Hid::hid_open_path),
      IsBound(Hid::hid_write),
      IsBound(Hid::hid_read_timeout),
      IsBound(Hid::hid_read),
      IsBound(Hid::hid_set_nonblocking),
      IsBound(Hid::hid_send_feature_report),
      IsBound(Hid::hid_get_feature_report),
      IsBound(Hid::hid_close),
      IsBound(Hid::hid_get_manufacturer_string),
      IsBound(Hid::hid_get_product_string),
      IsBound(Hid::hid_get_serial_number_string),
      IsBound(Hid::hid_get_indexed_string),
      IsBound(Hid::hid_error),
  };
  for (std::size_t I = 0; I < std::size(Bound); ++I) EXPECT_TRUE(Bound[I]) << "entry point " << I + 1;
  EXPECT_EQ(Hid::HidApiRefCount, 1);
  // Whatever this machine has attached; only that listing works is checked.
  EXPECT_NO_THROW(Device.Enumerate(0, 0));
  EXPECT_NO_THROW(Device.Release());
  EXPECT_EQ(Hid::HidApiRefCount, 0);
}

} // namespace
