// The real program as a process, over the stand-in hidapi library that
// LD_LIBRARY_PATH puts in place of the system's.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <ostream>
#include <string>
#include <thread>

#include "tests/support/ChildProcess.h"
#include "tests/support/Files.h"

namespace apptest {
namespace {

using testsupport::ChildProcess;
using testsupport::ReadFile;
using testsupport::TempFolder;
using testsupport::WaitFor;

// Sanitizer builds: the leak checker keeps its suppressions but does not list
// them on standard error, which the start-up failure line owns.
// Under AddressSanitizer the summary is governed by ASAN_OPTIONS.
std::string QuietSanitizer(const char* Variable) {
  const char* Options = std::getenv(Variable);
  return (Options != nullptr && *Options != '\0' ? std::string(Options) + ":" : std::string()) + "print_suppressions=0";
}

struct ProgramRun {
  TempFolder Home{"vessmorin-app"};
  std::string Script = (Home.Path() / "standin-script").string();
  std::string Log = (Home.Path() / "standin-log").string();

  std::unique_ptr<ChildProcess> Start(const std::string& StandinDir, const std::string& ScriptText) {
    std::ofstream(Script) << ScriptText;
    return std::make_unique<ChildProcess>(VESSMORIN_PROGRAM, std::vector<std::string>{},
                                          std::map<std::string, std::string>{
                                              {"HOME", Home.Path().string()},
                                              {"XDG_RUNTIME_DIR", Home.Path().string()},
                                              {"QT_QPA_PLATFORM", "offscreen"},
                                              {"LD_LIBRARY_PATH", StandinDir},
                                              {"VESSMORIN_STANDIN_SCRIPT", Script},
                                              {"VESSMORIN_STANDIN_LOG", Log},
                                              {"LSAN_OPTIONS", QuietSanitizer("LSAN_OPTIONS")},
                                              {"ASAN_OPTIONS", QuietSanitizer("ASAN_OPTIONS")},
                                          });
  }
  std::string CallLog() const { return ReadFile(Log); }
  bool Logged(const std::string& EntryPoint) const {
    std::istringstream In(CallLog());
    for (std::string Line; std::getline(In, Line);) {
      if (Line == EntryPoint || Line.rfind(EntryPoint + " ", 0) == 0) return true;
    }
    return false;
  }
};

// Whether the process has a handler of its own installed for SIGTERM: the
// program installs it as its event loop starts.
bool CatchesSigterm(pid_t Pid) {
  std::istringstream In(ReadFile("/proc/" + std::to_string(Pid) + "/status"));
  for (std::string Line; std::getline(In, Line);) {
    if (Line.rfind("SigCgt:", 0) == 0) {
      const std::uint64_t Mask = std::stoull(Line.substr(7), nullptr, 16);
      return (Mask & (std::uint64_t{1} << (SIGTERM - 1))) != 0;
    }
  }
  return false;
}

struct StartupFailureCase {
  const char* Name;
  const char* StandinDir;
  const char* Script;
  const char* Prefix;
  const char* Suffix;
};
void PrintTo(const StartupFailureCase& C, std::ostream* Out) { *Out << C.Name; }

class StartupFailure : public ::testing::TestWithParam<StartupFailureCase> {};

// One line on standard error, naming the exception's class and carrying its
// message, and exit status 1, before any window is shown.
TEST_P(StartupFailure, WritesOneLineAndExitsWithStatusOne) {
  const StartupFailureCase& C = GetParam();
  ProgramRun R;
  auto Child = R.Start(C.StandinDir, C.Script);
  const int Status = Child->Finish();
  const std::string& Error = Child->StandardError();

  ASSERT_TRUE(WIFEXITED(Status)) << Status;
  EXPECT_EQ(WEXITSTATUS(Status), 1);
  ASSERT_GE(Error.size(), std::string(C.Prefix).size() + std::string(C.Suffix).size()) << Error;
  EXPECT_EQ(Error.substr(0, std::string(C.Prefix).size()), C.Prefix) << Error;
  EXPECT_EQ(Error.substr(Error.size() - std::string(C.Suffix).size()), C.Suffix) << Error;
  EXPECT_EQ(Error.find('\n'), Error.size() - 1) << Error;
  EXPECT_FALSE(R.Logged("hid_enumerate"));
}

INSTANTIATE_TEST_SUITE_P(
    Program, StartupFailure,
    ::testing::Values(
        // The library lacks one entry point: the loader's message names it.
        StartupFailureCase{"EntryPointMissing", STANDIN_NO_ERROR_DIR, "", "Exception EHidError: ", ": hid_error\n"},
        StartupFailureCase{"InitialisationFails", STANDIN_FULL_DIR, "result hid_init -1\n",
                           "Exception EHidError: Can't initialize HIDAPI library\n", ""}),
    [](const ::testing::TestParamInfo<StartupFailureCase>& Info) { return std::string(Info.param.Name); });

struct RunningCase {
  const char* Name;
  const char* Script;
  bool Station;
};
void PrintTo(const RunningCase& C, std::ostream* Out) { *Out << C.Name; }

class RunsUntilTerminated : public ::testing::TestWithParam<RunningCase> {};

// The program runs its event loop until the platform asks it to quit, then
// ends with status 0 without closing the device or finishing the library.
TEST_P(RunsUntilTerminated, EndsWithStatusZeroAndReleasesNothing) {
  const RunningCase& C = GetParam();
  ProgramRun R;
  auto Child = R.Start(STANDIN_FULL_DIR, C.Script);

  ASSERT_TRUE(WaitFor([&] { return R.Logged("hid_enumerate") && CatchesSigterm(Child->Pid()); }))
      << R.CallLog();
  if (C.Station) {
    // The read timer ticks only inside the event loop.
    ASSERT_TRUE(WaitFor([&] { return R.Logged("hid_read_timeout"); })) << R.CallLog();
  } else {
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  }
  ASSERT_TRUE(Child->Running());

  Child->Signal(SIGTERM);
  const int Status = Child->Finish();

  ASSERT_TRUE(WIFEXITED(Status)) << Status << " " << Child->StandardError();
  EXPECT_EQ(WEXITSTATUS(Status), 0);
  EXPECT_FALSE(R.Logged("hid_close")) << R.CallLog();
  EXPECT_FALSE(R.Logged("hid_exit")) << R.CallLog();
  EXPECT_EQ(R.Logged("hid_write"), C.Station) << R.CallLog();
  EXPECT_EQ(R.Logged("hid_open"), C.Station) << R.CallLog();
}

INSTANTIATE_TEST_SUITE_P(
    Program, RunsUntilTerminated,
    ::testing::Values(RunningCase{"NoStation", "", false},
                      RunningCase{"StationPresent", "device 4062 51713 /dev/hidraw0\n", true}),
    [](const ::testing::TestParamInfo<RunningCase>& Info) { return std::string(Info.param.Name); });

} // namespace
} // namespace apptest
