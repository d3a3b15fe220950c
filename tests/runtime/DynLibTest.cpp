#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cerrno>
#include <cfenv>
#include <cstdint>
#include <string>

#include "platform/DynLib.h"
#include "platform/Text.h"

namespace {

using platform::HMODULE;

std::u16string U16(const char* Text) { return platform::Utf8ToUtf16(Text); }

// --- Error texts ---------------------------------------------------------------

TEST(SysErrorMessageTest, DescribesKnownNumbersAndFormatsUnknownOnes) {
  struct TCase {
    int Code;
    const char16_t* Text;
  };
  // Tests run in the C locale: the system's English texts.
  const TCase Cases[] = {
      {ENOENT, u"No such file or directory"},
      {EACCES, u"Permission denied"},
      // Numbers the system has no text for: "%4X" of the number.
      {200, u"System error:   C8"},
      {4095, u"System error:  FFF"},
      {100000, u"System error: 186A0"},
      {-1, u"System error: FFFFFFFF"},
  };
  for (const TCase& C : Cases) EXPECT_EQ(platform::SysErrorMessage(C.Code), C.Text) << C.Code;
}

// --- Library open and floating-point state --------------------------------------

// The whole floating-point control state as the processor holds it.
struct TFpState {
  int Rounding = 0;
  int Unmasked = 0;  // exceptions that trap
  int Raised = 0;    // pending exception flags
#if defined(__x86_64__) || defined(__i386__)
  std::uint16_t ControlWord = 0;
  std::uint32_t Mxcsr = 0;
#endif
};

TFpState ReadFpState() {
  TFpState State;
  State.Rounding = std::fegetround();
  State.Unmasked = fegetexcept();
  State.Raised = std::fetestexcept(FE_ALL_EXCEPT);
#if defined(__x86_64__) || defined(__i386__)
  __asm__ __volatile__("fnstcw %0" : "=m"(State.ControlWord));
  __asm__ __volatile__("stmxcsr %0" : "=m"(State.Mxcsr));
#endif
  return State;
}

// Sets a state unlike the default and unlike what the test library sets:
// another rounding, and overflow pending both from the x87 unit and from an
// SSE multiplication.
void SetDistinctFpState(int Rounding) {
  std::fesetenv(FE_DFL_ENV);
  std::fesetround(Rounding);
  std::feraiseexcept(FE_OVERFLOW);
  volatile double Big = 1e308;
  Big = Big * 10.0;
}

class SafeLoadLibraryTest : public testing::Test {
protected:
  void TearDown() override { std::fesetenv(FE_DFL_ENV); }
};

// Guards the test below: the library's constructor really changes the state
// when nothing restores it.
TEST_F(SafeLoadLibraryTest, TestLibraryChangesStateUnderPlainOpen) {
  SetDistinctFpState(FE_TOWARDZERO);
  void* Handle = dlopen(FPCHANGE_PLAIN_PATH, RTLD_LAZY);
  const TFpState After = ReadFpState();
  std::fesetenv(FE_DFL_ENV);
  ASSERT_NE(Handle, nullptr) << dlerror();
  EXPECT_EQ(After.Rounding, FE_UPWARD);
  EXPECT_NE(After.Unmasked & FE_DIVBYZERO, 0);
  EXPECT_NE(After.Raised & FE_INEXACT, 0);
}

TEST_F(SafeLoadLibraryTest, RestoresControlStateAndClearsFlags) {
  struct TCase {
    const char* Name;
    const char* Path;
    bool Opens;
    int Rounding;
  };
  const TCase Cases[] = {
      {"library whose constructor changes the state", FPCHANGE_SAFE_PATH, true, FE_TOWARDZERO},
      {"file that does not exist", "/nonexistent/vessmorin/libnothing.so.0", false, FE_DOWNWARD},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    SetDistinctFpState(C.Rounding);
    const TFpState Before = ReadFpState();
    ASSERT_NE(Before.Raised & FE_OVERFLOW, 0);
#if defined(__x86_64__) || defined(__i386__)
    ASSERT_NE(Before.Mxcsr & 0x3Fu, 0u);
#endif
    const HMODULE Module = platform::SafeLoadLibrary(U16(C.Path));
    const TFpState After = ReadFpState();
    std::fesetenv(FE_DFL_ENV);

    EXPECT_EQ(Module != 0, C.Opens);
    EXPECT_EQ(After.Rounding, C.Rounding);
    EXPECT_EQ(After.Unmasked, Before.Unmasked);
    EXPECT_EQ(After.Raised, 0);
#if defined(__x86_64__) || defined(__i386__)
    EXPECT_EQ(After.ControlWord, Before.ControlWord);
    EXPECT_EQ(After.Mxcsr, Before.Mxcsr & ~std::uint32_t{0x3F});
#endif
    platform::FreeLibrary(Module);
  }
}

// A failed open or lookup explains itself: an error number left over from
// before the call never stands in for the reason, and since glibc's loader
// leaves errno alone, its own reason is used without the name it repeats.
TEST(SafeLoadLibraryErrorTest, LoadErrorTextGivesTheReasonOfTheLastFailure) {
  errno = EBADF;
  EXPECT_EQ(platform::SafeLoadLibrary(u"/nonexistent/vessmorin/libnothing.so.0"), HMODULE{0});
  EXPECT_EQ(platform::LoadErrorText(), u"cannot open shared object file: No such file or directory");

  const HMODULE Module = platform::SafeLoadLibrary(U16(FPCHANGE_SAFE_PATH));
  std::fesetenv(FE_DFL_ENV);
  ASSERT_NE(Module, HMODULE{0});
  errno = EBADF;
  EXPECT_EQ(platform::GetProcAddress(Module, u"no_such_symbol"), nullptr);
  EXPECT_EQ(platform::LoadErrorText(), u"undefined symbol");
  platform::FreeLibrary(Module);

  // An error number that the failing call itself left still wins.
  errno = ENOENT;
  EXPECT_EQ(platform::LoadErrorText(), platform::SysErrorMessage(ENOENT));
}

// The library is opened with lazy binding: a reference that nothing defines
// does not stop the open, as it would if every reference were bound at once.
TEST(SafeLoadLibraryModeTest, BindsFunctionsLazily) {
  ASSERT_EQ(dlopen(LAZYREF_PATH, RTLD_NOW), nullptr);
  dlerror();
  const HMODULE Module = platform::SafeLoadLibrary(U16(LAZYREF_PATH));
  ASSERT_NE(Module, HMODULE{0});
  EXPECT_NE(platform::GetProcAddress(Module, u"vessmorin_lazyref_call"), nullptr);
  platform::FreeLibrary(Module);
}

// --- Symbol lookup ---------------------------------------------------------------

TEST(GetProcAddressTest, FindsExportedNamesOnly) {
  const HMODULE Module = platform::SafeLoadLibrary(U16(FPCHANGE_SAFE_PATH));
  std::fesetenv(FE_DFL_ENV);
  ASSERT_NE(Module, HMODULE{0});
  void* Raw = reinterpret_cast<void*>(Module);

  // A loader error left pending by an earlier lookup does not fail the next
  // good one: the error is cleared before the lookup.
  EXPECT_EQ(dlsym(Raw, "no_such_symbol"), nullptr);
  EXPECT_EQ(platform::GetProcAddress(Module, u"fpchange_marker"), dlsym(Raw, "fpchange_marker"));
  EXPECT_NE(platform::GetProcAddress(Module, u"fpchange_marker"), nullptr);

  struct TCase {
    const char16_t* Name;
  };
  const TCase Missing[] = {{u"no_such_symbol"}, {u"FPCHANGE_MARKER"}, {u"fpchange_marke"}, {u""}};
  for (const TCase& C : Missing) EXPECT_EQ(platform::GetProcAddress(Module, C.Name), nullptr);

  platform::FreeLibrary(Module);
  platform::FreeLibrary(0);
}

} // namespace
