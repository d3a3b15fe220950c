// Shared set-up of the THid tests: the real THid over the stand-in hidapi
// library, which the test executable links, so that the control calls and
// the loader see one copy of it.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "hid/Hid.h"
#include "platform/Text.h"
#include "standin.h"

namespace Hid {

// Reaches the private parts that the tests observe.
struct THidTestAccess {
  static HidApi::hid_device* Device(const THid& Hid) { return Hid.FDevice; }
  static void Check(THid& Hid, int Result) { Hid.Check(Result); }
};

} // namespace Hid

namespace hidtest {

// Every test starts with the library not loaded, no object alive and a
// stand-in without devices, forced results or logged calls.
class HidTest : public testing::Test {
protected:
  void SetUp() override {
    ASSERT_EQ(Hid::HidApiRefCount, 0) << "an earlier test left a THid alive";
    Hid::UnloadLibrary();
    standin_reset();
    SavedLibName = Hid::HidApiLibName;
    Hid::HidApiLibName = platform::Utf8ToUtf16(standin_path());
  }
  void TearDown() override {
    EXPECT_EQ(Hid::HidApiRefCount, 0) << "the test left a THid alive";
    Hid::HidApiLibName = SavedLibName;
  }

private:
  std::u16string SavedLibName;
};

inline std::vector<std::string> Calls() {
  std::vector<std::string> Result;
  for (std::size_t I = 0; I < standin_call_count(); ++I) Result.emplace_back(standin_call(I));
  return Result;
}

// Calls made since the log held Mark entries.
inline std::vector<std::string> CallsSince(std::size_t Mark) {
  std::vector<std::string> All = Calls();
  return {All.begin() + static_cast<std::ptrdiff_t>(Mark), All.end()};
}

// The message of the EHidError that Action raises, or a note that it raised
// none.
inline std::u16string ErrorOf(const std::function<void()>& Action) {
  try {
    Action();
  } catch (const Hid::EHidError& E) {
    return E.Message();
  }
  return u"(nothing raised)";
}

// The address an entry-point variable holds, as an object pointer.
template <typename TEntry>
void* AddressOf(TEntry Entry) {
  static_assert(sizeof(TEntry) == sizeof(void*));
  void* Address = nullptr;
  std::memcpy(&Address, &Entry, sizeof Address);
  return Address;
}

inline const std::u16string Inactive = u"Can't perform this operation on an inactive HID device";
inline const std::u16string ActiveMessage = u"Can't perform this operation on an active HID device";

} // namespace hidtest
