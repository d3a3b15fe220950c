// THid over the system's own hidapi library, loaded by its default name.
#include <gtest/gtest.h>

#include <cstring>

#include "hid/Hid.h"

namespace {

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
