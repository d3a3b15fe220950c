// Loading and binding the library, and the reference-counted initialisation
// that THid objects drive.
#include <dlfcn.h>

#include <memory>
#include <optional>
#include <ostream>

#include "HidTestSupport.h"

namespace {

using namespace hidtest;
using Hid::THid;

struct TEntryPoint {
  const char* Name;
  void* Address;
};

std::vector<TEntryPoint> BoundEntryPoints() {
  return {
      {"hid_init", AddressOf(Hid::hid_init)},
      {"hid_exit", AddressOf(Hid::hid_exit)},
      {"hid_enumerate", AddressOf(Hid::hid_enumerate)},
      {"hid_free_enumeration", AddressOf(Hid::hid_free_enumeration)},
      {"hid_open", AddressOf(Hid::hid_open)},
      {"hid_open_path", AddressOf(Hid::hid_open_path)},
      {"hid_write", AddressOf(Hid::hid_write)},
      {"hid_read_timeout", AddressOf(Hid::hid_read_timeout)},
      {"hid_read", AddressOf(Hid::hid_read)},
      {"hid_set_nonblocking", AddressOf(Hid::hid_set_nonblocking)},
      {"hid_send_feature_report", AddressOf(Hid::hid_send_feature_report)},
      {"hid_get_feature_report", AddressOf(Hid::hid_get_feature_report)},
      {"hid_close", AddressOf(Hid::hid_close)},
      {"hid_get_manufacturer_string", AddressOf(Hid::hid_get_manufacturer_string)},
      {"hid_get_product_string", AddressOf(Hid::hid_get_product_string)},
      {"hid_get_serial_number_string", AddressOf(Hid::hid_get_serial_number_string)},
      {"hid_get_indexed_string", AddressOf(Hid::hid_get_indexed_string)},
      {"hid_error", AddressOf(Hid::hid_error)},
  };
}

// --- Binding ------------------------------------------------------------------

class LoaderTest : public HidTest {};

TEST_F(LoaderTest, FirstObjectLoadsAndBindsEachEntryPointToItsName) {
  ASSERT_FALSE(Hid::Loaded());
  THid Device;
  EXPECT_TRUE(Hid::Loaded());
  void* Library = dlopen(standin_path(), RTLD_LAZY | RTLD_NOLOAD);
  ASSERT_NE(Library, nullptr);
  const std::vector<TEntryPoint> Bound = BoundEntryPoints();
  EXPECT_EQ(Bound.size(), 18u);
  for (const TEntryPoint& Entry : Bound) EXPECT_EQ(Entry.Address, dlsym(Library, Entry.Name)) << Entry.Name;
  dlclose(Library);
  EXPECT_EQ(Calls(), std::vector<std::string>{"hid_init"});
}

// A cleared entry-point variable shows whether a later object binds again.
TEST_F(LoaderTest, LaterObjectsNeitherOpenNorBindAgain) {
  auto First = std::make_unique<THid>();
  const platform::HMODULE Handle = Hid::HidApiHandle;
  Hid::hid_error = nullptr;
  {
    THid Second;
    EXPECT_EQ(Hid::HidApiRefCount, 2);
    EXPECT_EQ(Hid::HidApiHandle, Handle);
    EXPECT_EQ(Hid::hid_error, nullptr);
  }
  First.reset();
  // The count is back at 0: the next object initialises again without loading.
  THid Third;
  EXPECT_EQ(Hid::HidApiHandle, Handle);
  EXPECT_EQ(Hid::hid_error, nullptr);
  EXPECT_EQ(Calls(), (std::vector<std::string>{"hid_init", "hid_exit", "hid_init"}));
}

TEST_F(LoaderTest, LoadFailureNamesWhatFailedAndLeavesNothingLoaded) {
  struct TCase {
    const char* Name;
    std::u16string LibName;
    const char16_t* MessageEnd;
    const char16_t* Cause;  // glibc's loader leaves errno alone: its own reason stands in
    std::vector<const char*> KeptEarlierValue;  // variables the failed load must not write
    std::vector<const char*> Written;           // variables it binds before failing
  };
  const TCase Cases[] = {
      {"missing file by path", u"/nonexistent/vessmorin/libhidapi-hidraw.so.0",
       u": /nonexistent/vessmorin/libhidapi-hidraw.so.0", u"cannot open shared object file: No such file or directory",
       {"hid_init", "hid_error"}, {}},
      {"missing file by bare name", u"libhidapi-vessmorin-absent.so.0", u": libhidapi-vessmorin-absent.so.0",
       u"cannot open shared object file: No such file or directory", {"hid_init"}, {}},
      {"library without hid_error", platform::Utf8ToUtf16(STANDIN_NO_ERROR_PATH), u": hid_error", u"undefined symbol",
       {"hid_error"}, {"hid_init", "hid_get_indexed_string"}},
      // hid_close is missing too, but the lookup stops at the first gap.
      {"library without hid_read and hid_close", platform::Utf8ToUtf16(STANDIN_NO_READ_CLOSE_PATH), u": hid_read",
       u"undefined symbol", {"hid_read", "hid_set_nonblocking", "hid_close"}, {"hid_read_timeout"}},
  };
  // The stand-in keeps its state on the heap for the life of the process; the
  // variants stay open here to the end of the process, so that this state
  // stays reachable after the loader closes them again and leak checkers
  // stay quiet.
  void* const Pinned[] = {dlopen(STANDIN_NO_ERROR_PATH, RTLD_LAZY), dlopen(STANDIN_NO_READ_CLOSE_PATH, RTLD_LAZY)};
  for (void* Library : Pinned) ASSERT_NE(Library, nullptr) << dlerror();
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    Hid::HidApiLibName = C.LibName;
    // Mark every variable as unwritten.
    Hid::hid_init = nullptr;
    Hid::hid_read_timeout = nullptr;
    Hid::hid_read = nullptr;
    Hid::hid_set_nonblocking = nullptr;
    Hid::hid_close = nullptr;
    Hid::hid_get_indexed_string = nullptr;
    Hid::hid_error = nullptr;

    std::optional<std::u16string> Message;
    try {
      THid Device;
    } catch (const Hid::EHidError& E) {
      Message = E.Message();
    }
    ASSERT_TRUE(Message.has_value());
    const std::u16string End = C.MessageEnd;
    ASSERT_GT(Message->size(), End.size());
    EXPECT_EQ(Message->substr(Message->size() - End.size()), End);
    // The first part says why, without repeating the path or the name, and a
    // failure never reads "Success".
    const std::u16string Cause = Message->substr(0, Message->size() - End.size());
    EXPECT_EQ(Cause, std::u16string(C.Cause)) << platform::Utf16ToUtf8(*Message);

    EXPECT_FALSE(Hid::Loaded());
    EXPECT_EQ(Hid::HidApiHandle, platform::HMODULE{0});
    EXPECT_EQ(Hid::HidApiRefCount, 0);
    const std::vector<TEntryPoint> Bound = BoundEntryPoints();
    auto Find = [&Bound](const char* Name) {
      for (const TEntryPoint& Entry : Bound)
        if (std::string(Entry.Name) == Name) return Entry.Address;
      return static_cast<void*>(nullptr);
    };
    for (const char* Name : C.KeptEarlierValue) EXPECT_EQ(Find(Name), nullptr) << Name;
    for (const char* Name : C.Written) EXPECT_NE(Find(Name), nullptr) << Name;
  }
  // Nothing reached the linked stand-in, and a later load starts again.
  EXPECT_TRUE(Calls().empty());
  Hid::HidApiLibName = platform::Utf8ToUtf16(standin_path());
  THid Device;
  EXPECT_TRUE(Hid::Loaded());
  EXPECT_EQ(Calls(), std::vector<std::string>{"hid_init"});
}

// The loaded library's names stay its own: the loader does not put them into
// the process-wide namespace, where other code could bind to them.
TEST_F(LoaderTest, LoadedLibraryKeepsItsNamesOutOfTheProcessNamespace) {
  Hid::HidApiLibName = platform::Utf8ToUtf16(HIDAPI_FIRST_18);
  THid Device;
  void* Library = dlopen(HIDAPI_FIRST_18, RTLD_NOW | RTLD_NOLOAD);
  ASSERT_NE(Library, nullptr) << "the library is not loaded";
  EXPECT_NE(dlsym(Library, "hidapi_first_count"), nullptr);
  EXPECT_EQ(dlsym(RTLD_DEFAULT, "hidapi_first_count"), nullptr);
  dlclose(Library);
}

// --- Order of binding -------------------------------------------------------------

// A library that has the entry points of the table up to some row only: the
// load fails naming the first one it lacks, and the library is closed again.
// Each row holds its entry point ahead of every later one in the lookup, so
// the rows together allow the table's order only: any other order looks some
// entry point up before the one just above it in the table, and the row whose
// library ends between those two names the wrong one. A row can catch that
// for one neighbouring pair only, so the 17 pairs take 17 rows. A library that
// lacks hid_error alone is covered above.
struct TFirstMissingCase {
  const char* Name;     // the entry point the library lacks first
  const char* Library;  // has the entry points before it only
};

void PrintTo(const TFirstMissingCase& C, std::ostream* Out) { *Out << C.Name; }

const TFirstMissingCase FirstMissingCases[] = {
    {"hid_init", HIDAPI_FIRST_0},
    {"hid_exit", HIDAPI_FIRST_1},
    {"hid_enumerate", HIDAPI_FIRST_2},
    {"hid_free_enumeration", HIDAPI_FIRST_3},
    {"hid_open", HIDAPI_FIRST_4},
    {"hid_open_path", HIDAPI_FIRST_5},
    {"hid_write", HIDAPI_FIRST_6},
    {"hid_read_timeout", HIDAPI_FIRST_7},
    {"hid_read", HIDAPI_FIRST_8},
    {"hid_set_nonblocking", HIDAPI_FIRST_9},
    {"hid_send_feature_report", HIDAPI_FIRST_10},
    {"hid_get_feature_report", HIDAPI_FIRST_11},
    {"hid_close", HIDAPI_FIRST_12},
    {"hid_get_manufacturer_string", HIDAPI_FIRST_13},
    {"hid_get_product_string", HIDAPI_FIRST_14},
    {"hid_get_serial_number_string", HIDAPI_FIRST_15},
    {"hid_get_indexed_string", HIDAPI_FIRST_16},
};

class FirstMissingEntryPointTest : public HidTest, public testing::WithParamInterface<TFirstMissingCase> {};

TEST_P(FirstMissingEntryPointTest, LoadFailsNamingItAndClosesTheLibrary) {
  const TFirstMissingCase& C = GetParam();
  // Nothing else in the process holds the library, so it is gone from the
  // process once the loader has closed it.
  ASSERT_EQ(dlopen(C.Library, RTLD_NOW | RTLD_NOLOAD), nullptr) << "already loaded: " << C.Library;
  Hid::HidApiLibName = platform::Utf8ToUtf16(C.Library);
  const std::string Message = platform::Utf16ToUtf8(ErrorOf([] { THid Device; }));
  EXPECT_TRUE(Message.ends_with(std::string(": ") + C.Name)) << Message;
  EXPECT_FALSE(Hid::Loaded());
  EXPECT_EQ(dlopen(C.Library, RTLD_NOW | RTLD_NOLOAD), nullptr) << "still loaded";
}

INSTANTIATE_TEST_SUITE_P(Loader, FirstMissingEntryPointTest, testing::ValuesIn(FirstMissingCases),
                         [](const testing::TestParamInfo<TFirstMissingCase>& Info) { return std::string(Info.param.Name); });

TEST_F(LoaderTest, UnloadWithNothingLoadedDoesNothing) {
  Hid::UnloadLibrary();
  Hid::UnloadLibrary();
  EXPECT_FALSE(Hid::Loaded());
  EXPECT_EQ(Hid::HidApiHandle, platform::HMODULE{0});
}

TEST(LoaderDefaultsTest, LibraryFileNameStartsAsTheSystemsHidapi) {
#ifdef __APPLE__
  EXPECT_EQ(Hid::HidApiLibName, u"hidapi.dylib");
#else
  EXPECT_EQ(Hid::HidApiLibName, u"libhidapi-hidraw.so.0");
#endif
}

// --- Initialisation and release -----------------------------------------------

class LifetimeTest : public HidTest {};

TEST_F(LifetimeTest, CountsObjectsAndExitsWithTheLast) {
  standin_add_device("/dev/hidraw0", 4062, 51713, nullptr, 0, nullptr, nullptr, 0, 0);
  auto First = std::make_unique<THid>();
  auto Second = std::make_unique<THid>();
  EXPECT_EQ(Hid::HidApiRefCount, 2);
  First->Open(4062, 51713, u"");
  std::size_t Mark = standin_call_count();
  First.reset();
  EXPECT_EQ(CallsSince(Mark), std::vector<std::string>{"hid_close 1"});
  EXPECT_EQ(Hid::HidApiRefCount, 1);
  Mark = standin_call_count();
  Second.reset();
  EXPECT_EQ(CallsSince(Mark), std::vector<std::string>{"hid_exit"});
  EXPECT_EQ(Hid::HidApiRefCount, 0);
  EXPECT_TRUE(Hid::Loaded());
}

TEST_F(LifetimeTest, OnlyMinusOneFromHidInitFails) {
  struct TCase {
    int Result;
    bool Fails;
  };
  const TCase Cases[] = {{-1, true}, {-2, false}, {0, false}, {1, false}};
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Result);
    standin_reset();
    standin_set_result("hid_init", C.Result);
    if (C.Fails) {
      EXPECT_EQ(ErrorOf([] { THid Device; }), u"Can't initialize HIDAPI library");
      // No object: nothing closed or exited, the count stays 0, the library loaded.
      EXPECT_EQ(Calls(), std::vector<std::string>{"hid_init"});
      EXPECT_EQ(Hid::HidApiRefCount, 0);
      EXPECT_TRUE(Hid::Loaded());
      // The next object calls hid_init again without loading anew.
      const platform::HMODULE Handle = Hid::HidApiHandle;
      Hid::hid_error = nullptr;
      standin_clear_result("hid_init");
      THid Device;
      EXPECT_EQ(Hid::HidApiRefCount, 1);
      EXPECT_EQ(Hid::HidApiHandle, Handle);
      EXPECT_EQ(Hid::hid_error, nullptr);
      EXPECT_EQ(Calls(), (std::vector<std::string>{"hid_init", "hid_init"}));
    } else {
      THid Device;
      EXPECT_EQ(Hid::HidApiRefCount, 1);
    }
  }
}

TEST_F(LifetimeTest, ReleaseClosesThenExitsAndRaisesOnlyForMinusOne) {
  struct TCase {
    int ExitResult;
    std::u16string Raised;
  };
  const TCase Cases[] = {
      {-1, u"Can't uninitialize HIDAPI library"},
      {-2, u"(nothing raised)"},
      {0, u"(nothing raised)"},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.ExitResult);
    standin_reset();
    standin_add_device("/dev/hidraw0", 4062, 51713, nullptr, 0, nullptr, nullptr, 0, 0);
    standin_set_result("hid_exit", C.ExitResult);
    {
      THid Device;
      Device.Open(4062, 51713, u"");
      const std::size_t Mark = standin_call_count();
      EXPECT_EQ(ErrorOf([&Device] { Device.Release(); }), C.Raised);
      EXPECT_EQ(CallsSince(Mark), (std::vector<std::string>{"hid_close 1", "hid_exit"}));
      EXPECT_FALSE(Device.Active());
      EXPECT_EQ(Hid::HidApiRefCount, 0);
      // Released: a second Release and the destructor call nothing.
      Device.Release();
    }
    EXPECT_EQ(Calls().back(), "hid_exit");
    EXPECT_EQ(standin_count_calls("hid_exit"), 1);
    // Back at 0: the next object initialises the library again.
    THid Next;
    EXPECT_EQ(standin_count_calls("hid_init"), 2);
  }
}

TEST_F(LifetimeTest, DestructorRunsTheReleaseStepsAndSwallowsTheFailure) {
  standin_add_device("/dev/hidraw0", 4062, 51713, nullptr, 0, nullptr, nullptr, 0, 0);
  standin_set_result("hid_exit", -1);
  auto Device = std::make_unique<THid>();
  Device->Open(4062, 51713, u"");
  const std::size_t Mark = standin_call_count();
  EXPECT_NO_THROW(Device.reset());
  EXPECT_EQ(CallsSince(Mark), (std::vector<std::string>{"hid_close 1", "hid_exit"}));
  EXPECT_EQ(Hid::HidApiRefCount, 0);
}

// The object still owns a device opened after its release: destroying it
// closes that device, and the library's share is not given back twice.
TEST_F(LifetimeTest, DeviceOpenedAfterReleaseIsClosedByTheDestructor) {
  standin_add_device("/dev/hidraw0", 4062, 51713, nullptr, 0, nullptr, nullptr, 0, 0);
  THid Holder; // keeps the library initialised, as another live object would
  auto Device = std::make_unique<THid>();
  Device->Release();
  Device->Open(4062, 51713, u"");
  const std::size_t Mark = standin_call_count();
  Device.reset();
  EXPECT_EQ(CallsSince(Mark), (std::vector<std::string>{"hid_close 1"}));
  EXPECT_EQ(Hid::HidApiRefCount, 1);
}

} // namespace
