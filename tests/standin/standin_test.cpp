// The stand-in library as a separate program meets it: loaded by file name
// from LD_LIBRARY_PATH, set up by a script file and writing a log file.
// Each case runs standin_driver as a child process.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "tests/support/ChildProcess.h"
#include "tests/support/Files.h"

namespace {

namespace fs = std::filesystem;

// Runs standin_driver once per case, with a fresh script file and log path in a temporary folder,
// and compares its exit code, standard output and standard error with fixed text.
// StandinProcess::run writes the script, builds the environment and argument list, and collects an
// Outcome. The parameterised suites feed it script lines and driver commands and list the exact
// output each command must print. The start command makes three 9-byte writes, whose output
// StartOut is reused wherever a case needs the input stream opened.
const std::string Start = "start";
const std::string StartOut = "write 9\nwrite 9\nwrite 9\n";

struct Outcome {
  int status = -1;
  std::string out;
  std::string err;
};

class StandinProcess : public ::testing::Test {
 protected:
  // Lies in the per-test folder, so every run within one test appends to the same file and no test
  // sees another test's log.
  fs::path logPath() const { return dir_ / "calls.log"; }

  // Runs the driver with `script` (none when empty) against the library in
  // `libraryDir`, making `commands` in order.
  Outcome run(const std::string& script, const std::vector<std::string>& commands,
          const std::string& libraryDir = STANDIN_FULL_DIR) {
    // Of the stand-in's own variables only the ones set here reach it.
    std::map<std::string, std::string> set = {{"LD_LIBRARY_PATH", libraryDir},
                                              {"VESSMORIN_STANDIN_LOG", logPath().string()}};
    if (!script.empty()) {
      fs::path scriptPath = dir_ / "station.script";
      // The temporary stream is flushed and closed at the end of this statement, so the script is
      // complete before the driver starts.
      std::ofstream(scriptPath) << script;
      set["VESSMORIN_STANDIN_SCRIPT"] = scriptPath.string();
    }
    // The driver's first argument is the library file name, which it loads through the
    // LD_LIBRARY_PATH set above; the commands follow in order.
    std::vector<std::string> args = {STANDIN_FILE_NAME};
    args.insert(args.end(), commands.begin(), commands.end());

    testsupport::ChildProcess driver(STANDIN_DRIVER, args, set, {"VESSMORIN_STANDIN_SCRIPT"});
    const int status = driver.Finish();
    Outcome result;
    // Finish returns a wait status; a run ended by a signal gets -1, which never equals an
    // expected 0.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.out = driver.StandardOutput();
    result.err = driver.StandardError();
    return result;
  }

  // folder_ must stay declared before dir_: members are built in declaration order, and dir_ reads
  // the folder's path.
  testsupport::TempFolder folder_{"standin-test"};
  const fs::path dir_ = folder_.Path();
};

// ---- script: devices, forced results, malformed lines -----------------------

struct ScriptCase {
  const char* name;
  std::string script;
  std::vector<std::string> commands;
  std::string out;
  std::string errContains;  // empty: nothing on stderr
};

// Lets gtest print a failing parameter by its name instead of dumping the struct's bytes.
void PrintTo(const ScriptCase& c, std::ostream* os) { *os << c.name; }

class ScriptParsing : public StandinProcess, public ::testing::WithParamInterface<ScriptCase> {};

TEST_P(ScriptParsing, GivesTheListedDevicesAndResults) {
  const ScriptCase& c = GetParam();
  Outcome r = run(c.script, c.commands);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, c.out);
  // The expected text only has to appear somewhere in stderr, so a case can check one message,
  // such as the file and line of a malformed line, without fixing the rest.
  if (c.errContains.empty())
    EXPECT_EQ(r.err, "");
  else
    EXPECT_NE(r.err.find(c.errContains), std::string::npos) << r.err;
}

// Each device prints as path, vendor, product, serial, manufacturer, product, release, usage page
// and usage, in decimal, so 0x0FDE prints as 4062 and 0x0302 as 770. A dash stands for null text
// and an absent key for 0, and each non-ASCII character prints as one question mark. An id of 0 in
// enumerate matches any id. A forced result replaces the return value: a forced read of 3 still
// takes the whole report, cutting 00 D7 01 02 03 04 to three bytes and padding 00 D9 with 00.
INSTANTIATE_TEST_SUITE_P(
    Standin, ScriptParsing,
    ::testing::Values(
        ScriptCase{"DeviceWithEveryKey",
                   "device 0x0FDE 51713 /dev/hidraw3 serial=AB12 manufacturer=Oregon product=WMR200 "
                   "release=0x0302 usage_page=65280 usage=1\n",
                   {"enumerate 0 0"},
                   "device /dev/hidraw3 4062 51713 AB12 Oregon WMR200 770 65280 1\nend\n",
                   ""},
        ScriptCase{"DashIsANullTextAndKeysDefault",
                   "device 1 2 - serial=- product=-\n",
                   {"enumerate 0 0"},
                   "device - 1 2 - - - 0 0 0\nend\n",
                   ""},
        ScriptCase{"Utf8TextsAreDecoded",
                   "device 1 2 /p manufacturer=Z\xC3\xBCrich product=\xF0\x9F\x98\x80x\n",
                   {"enumerate 0 0"},
                   "device /p 1 2 - Z?rich ?x 0 0 0\nend\n",
                   ""},
        ScriptCase{"EnumerateFiltersByIds",
                   "# two devices and a comment\ndevice 1 2 /a\n\ndevice 4062 51713 /b   # the station\n",
                   {"enumerate 4062 0", "enumerate 0 2", "enumerate 7 7"},
                   "device /b 4062 51713 - - - 0 0 0\nend\ndevice /a 1 2 - - - 0 0 0\nend\nend\n",
                   ""},
        ScriptCase{"OpenMatchesIdsAndSerial",
                   "device 5 6 /a serial=one\ndevice 5 6 /b serial=two\n",
                   {"open 5 6 two", "open 5 6", "open 5 6 three", "open 6 5"},
                   "open ok\nopen ok\nopen null\nopen null\n",
                   ""},
        ScriptCase{"ForcedResults",
                   "device 4062 51713 /s\nresult hid_init -7\nresult hid_enumerate 0\nresult hid_open 0\n",
                   {"init", "enumerate 0 0", "open 4062 51713"},
                   "init -7\nend\nopen null\n",
                   ""},
        ScriptCase{"ForcedReadResultStillTakesTheReport",
                   "device 1 1 /s\nresult hid_read_timeout 3\nreport 00 D7 01 02 03 04\nreport 00 D9\n",
                   {"open 1 1", Start, "read_timeout 1", "read_timeout 1"},
                   "open ok\n" + StartOut + "read 3 00 D7 01\nread 3 00 D9 00\n",
                   ""},
        ScriptCase{"MalformedLinesAreNamedAndIgnored",
                   "device 1 1 /s\nreport 00 G1\nbogus\ndevice 70000 1 /x\nidle -1\nresult hid_nothing 1\n"
                   "report 00 D3\n",
                   {"open 1 1", Start, "read_timeout 1", "enumerate 0 0"},
                   "open ok\n" + StartOut + "read 2 00 D3\ndevice /s 1 1 - - - 0 0 0\nend\n",
                   "station.script:2:"},
        ScriptCase{"EachMalformedLineIsReported",
                   "bogus\nunplug now\n",
                   {"init"},
                   "init 0\n",
                   "station.script:2:"}),
    [](const auto& p) { return std::string(p.param.name); });

// ---- the input stream: start reports, idle, unplug ---------------------------

struct StreamCase {
  const char* name;
  std::string script;
  std::vector<std::string> commands;
  std::string out;
};

void PrintTo(const StreamCase& c, std::ostream* os) { *os << c.name; }

class ScriptedStream : public StandinProcess, public ::testing::WithParamInterface<StreamCase> {};

TEST_P(ScriptedStream, DeliversReportsInOrder) {
  const StreamCase& c = GetParam();
  // Every case starts with the station listed, so the first command, open 4062 51713, prints open
  // ok before the case's own output.
  Outcome r = run("device 4062 51713 /dev/hidraw0\n" + c.script, c.commands);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "open ok\n" + c.out);
  EXPECT_EQ(r.err, "");
}

// Four and two bytes long, so a read of each prints read 4 or read 2 before the bytes.
const std::string Report1 = "00 D7 11 22";
const std::string Report2 = "01 D3";

// Reports stay withheld until the three start reports are written in order; other writes may come
// between them, but too few, a wrong order or a forced failed write leave every read at 0. Idle n
// gives n empty reads before the next report, and reads past the last report give 0. Once the
// stream reaches unplug, every read and write returns -1.
INSTANTIATE_TEST_SUITE_P(
    Standin, ScriptedStream,
    ::testing::Values(
        StreamCase{"WithheldUntilTheStartReports",
                   "report " + Report1 + "\n",
                   {"open 4062 51713", "read_timeout 1", Start, "read_timeout 1", "read_timeout 1"},
                   "read 0\n" + StartOut + "read 4 00 D7 11 22\nread 0\n"},
        StreamCase{"TwoStartReportsAreNotEnough",
                   "report " + Report1 + "\n",
                   {"open 4062 51713", "write 00 20 00 08 01 00 00 00 00", "write 00 01 D0 08 01 00 00 00 00",
                    "read_timeout 1"},
                   "write 9\nwrite 9\nread 0\n"},
        StreamCase{"StartReportsOutOfOrderDoNotCount",
                   "report " + Report1 + "\n",
                   {"open 4062 51713", "write 00 01 D0 08 01 00 00 00 00", "write 00 20 00 08 01 00 00 00 00",
                    "write 00 D0 D0 08 01 00 00 00 00", "read_timeout 1"},
                   "write 9\nwrite 9\nwrite 9\nread 0\n"},
        StreamCase{"OtherWritesBetweenStartReports",
                   "report " + Report2 + "\n",
                   {"open 4062 51713", "write 00 20 00 08 01 00 00 00 00", "write 00 D0 00 00 00 00 00 00 00",
                    "write 00 01 D0 08 01 00 00 00 00", "write 00 D0 D0 08 01 00 00 00 00", "read"},
                   "write 9\nwrite 9\nwrite 9\nwrite 9\nread 2 01 D3\n"},
        StreamCase{"IdleReadsFindNothing",
                   "report " + Report1 + "\nidle 2\nreport " + Report2 + "\nidle 0\n",
                   {"open 4062 51713", Start, "read_timeout 1", "read_timeout 1", "read_timeout 1", "read_timeout 1",
                    "read_timeout 1"},
                   StartOut + "read 4 00 D7 11 22\nread 0\nread 0\nread 2 01 D3\nread 0\n"},
        StreamCase{"UnplugWhenTheStreamReachesIt",
                   "report " + Report1 + "\nunplug\nreport " + Report2 + "\n",
                   {"open 4062 51713", "write 00 D0 00 00 00 00 00 00 00", Start, "read_timeout 1", "read_timeout 1",
                    "read", "write 00 D0 00 00 00 00 00 00 00"},
                   "write 9\n" + StartOut + "read 4 00 D7 11 22\nread -1\nread -1\nwrite -1\n"},
        StreamCase{"ForcedWriteFailureIsNoStartReport",
                   "result hid_write -1\nreport " + Report1 + "\n",
                   {"open 4062 51713", Start, "read_timeout 1"},
                   "write -1\nwrite -1\nwrite -1\nread 0\n"}),
    [](const auto& p) { return std::string(p.param.name); });

// ---- the log file -----------------------------------------------------------

TEST_F(StandinProcess, LogFileHoldsEveryCallAndIsAppendedTo) {
  // The device at hidraw1 is second in the list and its calls log handle 2; the second run opens
  // the first device, logged as handle 1.
  const std::string script =
      "device 4062 51713 /dev/hidraw0 serial=X1\n"
      "device 1 2 /dev/hidraw1 serial=Y2\n"
      "report 00 D1 FF\n";
  Outcome first = run(script, {"init", "enumerate 0 0", "open 1 2 Y2", Start, "read_timeout 100", "read", "close"});
  ASSERT_EQ(first.status, 0) << first.err;
  // Runs again on the same log path; the expected text holds both runs in order, so the log is
  // appended to rather than replaced.
  Outcome second = run(script, {"open 4062 51713", "read_timeout 1"});
  ASSERT_EQ(second.status, 0) << second.err;

  // Enumeration is logged together with the freeing of its list, each read asks for 256 bytes, and
  // hid_open logs null when no serial is given.
  EXPECT_EQ(testsupport::ReadFile(logPath()),
            "hid_init\n"
            "hid_enumerate 0 0\n"
            "hid_free_enumeration\n"
            "hid_open 1 2 Y2\n"
            "hid_write 2 9 00 20 00 08 01 00 00 00 00\n"
            "hid_write 2 9 00 01 D0 08 01 00 00 00 00\n"
            "hid_write 2 9 00 D0 D0 08 01 00 00 00 00\n"
            "hid_read_timeout 2 256 100\n"
            "hid_read 2 256\n"
            "hid_close 2\n"
            "hid_open 4062 51713 null\n"
            "hid_read_timeout 1 256 1\n");
}

// ---- the library variants under the loader's file name ----------------------

struct VariantCase {
  const char* name;
  std::string dir;
  std::string out;
};

void PrintTo(const VariantCase& c, std::ostream* os) { *os << c.name; }

class LibraryVariants : public StandinProcess, public ::testing::WithParamInterface<VariantCase> {};

TEST_P(LibraryVariants, ExportTheirEntryPoints) {
  const VariantCase& c = GetParam();
  // An empty script leaves the script variable unset; the commands only ask whether each entry
  // point can be found in the loaded library.
  Outcome r = run("", {"has hid_init", "has hid_get_indexed_string", "has hid_error", "has hid_read", "has hid_close",
                   "has standin_reset"},
              c.dir);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, c.out);
}

// Each variant lies in its own folder under the same file name, so only the library directory
// decides which one the driver loads. NoError lacks hid_error, and NoReadClose lacks hid_read and
// hid_close.
INSTANTIATE_TEST_SUITE_P(
    Standin, LibraryVariants,
    ::testing::Values(
        VariantCase{"Full", STANDIN_FULL_DIR,
                    "has hid_init yes\nhas hid_get_indexed_string yes\nhas hid_error yes\nhas hid_read yes\n"
                    "has hid_close yes\nhas standin_reset yes\n"},
        VariantCase{"NoError", STANDIN_NO_ERROR_DIR,
                    "has hid_init yes\nhas hid_get_indexed_string yes\nhas hid_error no\nhas hid_read yes\n"
                    "has hid_close yes\nhas standin_reset yes\n"},
        VariantCase{"NoReadClose", STANDIN_NO_READ_CLOSE_DIR,
                    "has hid_init yes\nhas hid_get_indexed_string yes\nhas hid_error yes\nhas hid_read no\n"
                    "has hid_close no\nhas standin_reset yes\n"}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
