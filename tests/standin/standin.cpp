// The stand-in hidapi library. It exports hidapi's 18 entry points over a
// list of pretend devices, keeps a log of every call, and plays a scripted
// WMR200 station for runs of the real program (see standin.h for the
// control interface and the script format).
//
// Built three times from this one file: complete, without hid_error
// (STANDIN_NO_ERROR) and without hid_read and hid_close
// (STANDIN_NO_READ_CLOSE), so that the loader's failures can be provoked.
//
// Single-threaded by design: every caller in this system talks to the
// library from one thread.
#include "standin.h"

#include "hid/HidApi.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

using HidApi::hid_device;
using HidApi::hid_device_info;

// The library's device handle: one static slot per position in the device
// list, so a handle stays valid memory even after the list is reset.
struct HidApi::hid_device_ {
  // Holds no data; only the slot's address matters, and deviceNumber turns it back into a list
  // position.
  unsigned char unused;
};

namespace {

// Caps the device list: standin_add_device and the script's device command both refuse a device
// past this count, so every list position has a slot.
constexpr size_t MaxDevices = 256;
// Slot i stands for devices[i]; hid_open and hid_open_path hand out its address, and hid_close
// releases nothing.
hid_device DeviceSlots[MaxDevices];

// The 18 entry points; results may be forced for any of them.
constexpr std::array<std::string_view, 18> EntryPoints = {
    "hid_init",
    "hid_exit",
    "hid_enumerate",
    "hid_free_enumeration",
    "hid_open",
    "hid_open_path",
    "hid_write",
    "hid_read_timeout",
    "hid_read",
    "hid_set_nonblocking",
    "hid_send_feature_report",
    "hid_get_feature_report",
    "hid_close",
    "hid_get_manufacturer_string",
    "hid_get_product_string",
    "hid_get_serial_number_string",
    "hid_get_indexed_string",
    "hid_error",
};

// The three reports that switch the station on, in the order it needs them.
constexpr unsigned char StartReports[3][9] = {
    {0x00, 0x20, 0x00, 0x08, 0x01, 0x00, 0x00, 0x00, 0x00},
    {0x00, 0x01, 0xD0, 0x08, 0x01, 0x00, 0x00, 0x00, 0x00},
    {0x00, 0xD0, 0xD0, 0x08, 0x01, 0x00, 0x00, 0x00, 0x00},
};

// An absent optional becomes a null pointer in the enumeration node rather than an empty string.
struct Device {
  std::optional<std::string> path;
  unsigned short vendor = 0;
  unsigned short product = 0;
  std::optional<std::wstring> serial;
  unsigned short release = 0;
  std::optional<std::wstring> manufacturer;
  std::optional<std::wstring> productName;
  unsigned short usagePage = 0;
  unsigned short usage = 0;
};

// One entry of the input stream that reads walk through.
struct StreamItem {
  // A Report gives its bytes to one read; an Idle answers reads with no data until idleReads is
  // spent; an Unplug makes that read and every later one fail.
  enum Kind { Report, Idle, Unplug } kind = Report;
  std::vector<unsigned char> bytes;  // Report
  long idleReads = 0;                // Idle: reads still to be spent
  bool needsStart = false;           // held back until the start reports came
};

// Reached only through state(). resetState clears every field except scriptMode, logFd and
// libraryPath, so a reset keeps the log file and the cached path.
struct State {
  std::vector<Device> devices;
  // Forced return values by entry-point name; std::less<> lets lookups take a string_view without
  // building a string.
  std::map<std::string, int, std::less<>> results;
  // Per-entry-point texts that take the place of the device's own field in copyString.
  std::map<std::string, std::wstring, std::less<>> deviceStrings;
  std::deque<StreamItem> stream;
  int readDelay = 0;
  bool unplugged = false;
  // Counts the StartReports that have arrived in order, from 0 to 3; items with needsStart wait
  // until it reaches 3.
  int startReportsSeen = 0;
  bool scriptMode = false;
  // Kept only to be handed back by standin_last_send_address; never dereferenced.
  const void* lastSendAddress = nullptr;
  std::vector<unsigned char> featureReply;
  std::optional<std::string> lastOpenPath;
  // One text line per entry-point call, in call order, read through standin_call and
  // standin_count_calls.
  std::vector<std::string> calls;
  // Stays -1 when no log file was asked for, and record then writes nothing.
  int logFd = -1;
  std::string libraryPath;
};

// Never destroyed: the program may call in while the process shuts down.
State& state() {
  // Built on first use, so the load-time constructor below already finds it.
  static State* s = new State;
  return *s;
}

void resetState(State& s) {
  s.devices.clear();
  s.results.clear();
  s.deviceStrings.clear();
  s.stream.clear();
  s.readDelay = 0;
  s.unplugged = false;
  s.startReportsSeen = 0;
  s.lastSendAddress = nullptr;
  s.featureReply.clear();
  s.lastOpenPath.reset();
  s.calls.clear();
}

// ---- log -------------------------------------------------------------------

void appendHex(std::string& line, const unsigned char* data, size_t length) {
  // Each byte becomes two upper-case hex digits, one space apart: 0x0A, 0xD3 gives " 0A D3"; a
  // null buffer gives " null".
  static const char Digits[] = "0123456789ABCDEF";
  line += ' ';
  if (data == nullptr) {
    line += "null";
    return;
  }
  for (size_t i = 0; i < length; ++i) {
    if (i > 0) line += ' ';
    line += Digits[data[i] >> 4];
    line += Digits[data[i] & 0x0F];
  }
  // An empty report leaves no dangling separator.
  if (length == 0) line.pop_back();
}

template <typename T>
void appendNumber(std::string& line, T value) {
  // 32 characters hold any 64-bit integer in decimal, at most 20 digits and a sign.
  char buffer[32];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  (void)ec;
  line += ' ';
  line.append(buffer, end);
}

void appendUtf8(std::string& out, wchar_t unit) {
  // Each wchar_t is taken as one code point in a 32-bit unit. Values past U+10FFFF become U+FFFD,
  // and surrogate values are written as three-byte forms.
  auto c = static_cast<unsigned long>(static_cast<std::make_unsigned_t<wchar_t>>(unit));
  if (c > 0x10FFFF) c = 0xFFFD;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// Each line goes to calls and, when a log file is open, to that file as well, with a newline.
void record(std::string line) {
  State& s = state();
  if (s.logFd >= 0) {
    // One write per line, so a program that exits without cleanup loses
    // nothing and lines never interleave.
    std::string withEnd = line + '\n';
    const char* p = withEnd.data();
    size_t left = withEnd.size();
    while (left > 0) {
      ssize_t n = ::write(s.logFd, p, left);
      // EINTR retries the write; any other error, or a write of zero bytes, gives up the rest of
      // the line in the file, though calls still gets it.
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      p += n;
      left -= static_cast<size_t>(n);
    }
  }
  s.calls.push_back(std::move(line));
}

// 1-based position of the device behind a handle, 0 for anything else.
size_t deviceNumber(const hid_device* dev) {
  // Compares against every slot, so any pointer outside the array, null included, gives 0.
  for (size_t i = 0; i < MaxDevices; ++i)
    if (dev == &DeviceSlots[i]) return i + 1;
  return 0;
}

const Device* deviceOf(const hid_device* dev) {
  size_t n = deviceNumber(dev);
  State& s = state();
  // A slot past the current list, such as a handle kept across standin_reset, gives null, and the
  // string getters then copy no device text.
  return n == 0 || n > s.devices.size() ? nullptr : &s.devices[n - 1];
}

// Starts each per-device log line with the name and the 1-based device number: the second listed
// device writing gives "hid_write 2".
std::string callLine(const char* entryPoint, const hid_device* dev) {
  std::string line = entryPoint;
  appendNumber(line, deviceNumber(dev));
  return line;
}

// nullopt when nothing was forced, so callers fall back through value_or to their natural result.
std::optional<int> forced(std::string_view entryPoint) {
  State& s = state();
  auto it = s.results.find(entryPoint);
  if (it == s.results.end()) return std::nullopt;
  return it->second;
}

void waitMilliseconds(int ms) {
  if (ms <= 0) return;
  // Splits ms into seconds and nanoseconds: 1500 gives {1, 500000000}.
  timespec t{ms / 1000, static_cast<long>(ms % 1000) * 1000000L};
  // nanosleep writes the time left back into t, so an interrupted sleep resumes for the remainder
  // only.
  while (nanosleep(&t, &t) != 0 && errno == EINTR) {
  }
}

std::optional<std::wstring> wideCopy(const wchar_t* text) {
  if (text == nullptr) return std::nullopt;
  return std::wstring(text);
}

// ---- reads -----------------------------------------------------------------

// One read: hands out the next due report, spends an idle read, or reaches
// an unplug. `timeout` is the caller's time-out, or -1 for a blocking read.
int readOne(const char* entryPoint, unsigned char* data, size_t length, int timeout) {
  State& s = state();
  // The delay comes before the unplug check, so failing reads take readDelay too; once unplugged,
  // reads return -1 and leave the stream as it is.
  waitMilliseconds(s.readDelay);
  if (s.unplugged) return -1;

  // A forced result changes only the return value; the item is still consumed and its bytes are
  // still copied.
  std::optional<int> result = forced(entryPoint);
  bool gateOpen = s.startReportsSeen >= 3;
  while (!s.stream.empty()) {
    StreamItem& item = s.stream.front();
    // This breaks rather than skips, so a held item also holds back everything queued after it.
    if (item.needsStart && !gateOpen) break;
    if (item.kind == StreamItem::Unplug) {
      s.stream.pop_front();
      s.unplugged = true;
      return -1;
    }
    if (item.kind == StreamItem::Idle) {
      // An idle count of 0 is dropped without spending the read, and the loop goes on to the next
      // item.
      if (item.idleReads <= 0) {
        s.stream.pop_front();
        continue;
      }
      // The read that spends the last count also removes the item. It sleeps for the caller's
      // time-out, which is nothing for hid_read's 0 or a blocking -1, because waitMilliseconds
      // ignores values of zero or less.
      --item.idleReads;
      if (item.idleReads == 0) s.stream.pop_front();
      waitMilliseconds(timeout);
      return result.value_or(0);
    }
    // A report longer than the buffer is cut to fit and its rest is lost: a 9-byte report read
    // into 5 bytes returns 5, and an empty report returns 0.
    size_t n = std::min(item.bytes.size(), length);
    if (data != nullptr && n > 0) std::memcpy(data, item.bytes.data(), n);
    s.stream.pop_front();
    return result.value_or(static_cast<int>(n));
  }
  // Nothing due. A scripted station paces the program's read loop the way a
  // quiet device would.
  if (s.scriptMode) waitMilliseconds(timeout);
  return result.value_or(0);
}

// ---- strings ---------------------------------------------------------------

int copyString(const char* entryPoint, const std::optional<std::wstring>& deviceText,
               wchar_t* buffer, size_t maxlen) {
  // Text comes from a standin_set_device_string override first, then from the device field; with
  // neither, the buffer gets an empty string.
  State& s = state();
  auto over = s.deviceStrings.find(std::string_view(entryPoint));
  const std::wstring* text = nullptr;
  if (over != s.deviceStrings.end())
    text = &over->second;
  else if (deviceText)
    text = &*deviceText;
  if (buffer != nullptr && maxlen > 0) {
    // Copies at most maxlen-1 units and always ends with L'\0'; maxlen 0 leaves the buffer
    // untouched. The return is 0 unless forced, whatever was copied.
    size_t n = text ? std::min(text->size(), maxlen - 1) : 0;
    if (n > 0) std::wmemcpy(buffer, text->data(), n);
    buffer[n] = L'\0';
  }
  return forced(entryPoint).value_or(0);
}

// field is a member pointer, so the three hidapi string getters share one body; the log line also
// carries maxlen.
int deviceString(const char* entryPoint, hid_device* dev, wchar_t* string, size_t maxlen,
                 std::optional<std::wstring> Device::*field) {
  std::string line = callLine(entryPoint, dev);
  appendNumber(line, maxlen);
  record(std::move(line));
  const Device* d = deviceOf(dev);
  return copyString(entryPoint, d ? d->*field : std::nullopt, string, maxlen);
}

// ---- script ----------------------------------------------------------------

std::vector<std::string_view> splitWords(std::string_view line) {
  std::vector<std::string_view> words;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
    if (i > start) words.push_back(line.substr(start, i - start));
  }
  return words;
}

template <typename T>
bool parseNumber(std::string_view text, T& value, bool allowHex) {
  int base = 10;
  // 0x or 0X switches to base 16 only when digits follow; "0x" alone stays base 10 and then fails
  // on the x.
  if (allowHex && text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    text.remove_prefix(2);
    base = 16;
  }
  if (text.empty()) return false;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  // The whole text must be digits, so "12a" fails, as does a value outside T's range; a leading
  // minus is taken for signed T only.
  return ec == std::errc() && end == text.data() + text.size();
}

bool parseId(std::string_view text, unsigned short& value) {
  unsigned long v = 0;
  // Ids are 16 bits: 0xFFFF passes and 0x10000 is refused.
  if (!parseNumber(text, v, true) || v > 0xFFFF) return false;
  value = static_cast<unsigned short>(v);
  return true;
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// UTF-8 to 32-bit units; a byte that starts no valid sequence becomes U+FFFD.
std::wstring fromUtf8(std::string_view text) {
  std::wstring out;
  size_t i = 0;
  while (i < text.size()) {
    auto b = static_cast<unsigned char>(text[i]);
    // extra is the number of continuation bytes that the lead byte announces; -1 marks a byte that
    // cannot start a sequence, such as 0x80.
    int extra = b < 0x80 ? 0 : (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : (b & 0xF8) == 0xF0 ? 3 : -1;
    unsigned long c = extra == 0 ? b : extra == 1 ? (b & 0x1Fu) : extra == 2 ? (b & 0x0Fu) : (b & 0x07u);
    // The sequence must fit in what is left. On failure only the lead byte is replaced and
    // skipped, so each following byte is tried again as a lead.
    bool ok = extra >= 0 && text.size() - i > static_cast<size_t>(extra);
    for (int k = 1; ok && k <= extra; ++k) {
      auto cont = static_cast<unsigned char>(text[i + static_cast<size_t>(k)]);
      if ((cont & 0xC0) != 0x80) ok = false;
      c = (c << 6) | (cont & 0x3Fu);
    }
    if (!ok) {
      out += static_cast<wchar_t>(0xFFFD);
      ++i;
      continue;
    }
    out += static_cast<wchar_t>(c);
    i += static_cast<size_t>(extra) + 1;
  }
  return out;
}

std::optional<std::wstring> scriptText(std::string_view value) {
  // A lone '-' makes the field absent, which is null in the enumeration, not the text "-".
  if (value == "-") return std::nullopt;
  return fromUtf8(value);
}

// Parses one script line into the state; returns an error text, empty when
// the line was taken.
std::string applyScriptLine(State& s, std::string_view line) {
  std::vector<std::string_view> w = splitWords(line);
  // Blank lines, and lines left empty once their comment is cut, are taken without error.
  if (w.empty()) return {};
  std::string_view cmd = w[0];

  if (cmd == "device") {
    // Form: device <vendor> <product> <path> [key=value ...]; a path of '-' leaves the path
    // absent.
    if (w.size() < 4) return "device needs <vendor> <product> <path>";
    Device d;
    if (!parseId(w[1], d.vendor)) return "bad vendor id";
    if (!parseId(w[2], d.product)) return "bad product id";
    if (w[3] != "-") d.path = std::string(w[3]);
    for (size_t i = 4; i < w.size(); ++i) {
      size_t eq = w[i].find('=');
      if (eq == std::string_view::npos) return "expected key=value";
      std::string_view key = w[i].substr(0, eq);
      std::string_view value = w[i].substr(eq + 1);
      if (key == "serial") d.serial = scriptText(value);
      else if (key == "manufacturer") d.manufacturer = scriptText(value);
      else if (key == "product") d.productName = scriptText(value);
      else if (key == "release") { if (!parseId(value, d.release)) return "bad release"; }
      else if (key == "usage_page") { if (!parseId(value, d.usagePage)) return "bad usage_page"; }
      else if (key == "usage") { if (!parseId(value, d.usage)) return "bad usage"; }
      else return "unknown key";
    }
    // Checked after all keys are parsed, so a bad key reports its own error first.
    if (s.devices.size() >= MaxDevices) return "too many devices";
    s.devices.push_back(std::move(d));
    return {};
  }
  if (cmd == "result") {
    // The name must be one of EntryPoints, and the value is decimal only, negative allowed, as in
    // "result hid_write -1"; a later line for the same name replaces an earlier one.
    if (w.size() != 3) return "result needs <entry_point> <int>";
    if (std::find(EntryPoints.begin(), EntryPoints.end(), w[1]) == EntryPoints.end())
      return "unknown entry point";
    int value = 0;
    if (!parseNumber(w[2], value, false)) return "bad result";
    s.results[std::string(w[1])] = value;
    return {};
  }
  if (cmd == "report") {
    if (w.size() < 2) return "report needs at least one byte";
    StreamItem item;
    item.kind = StreamItem::Report;
    // Script reports, idles and unplugs all wait for the start reports, while reports from
    // standin_queue_report are due at once.
    item.needsStart = true;
    for (size_t i = 1; i < w.size(); ++i) {
      // Each byte must be exactly two hex digits, as in "report 00 D3"; one bad byte drops the
      // whole line.
      if (w[i].size() != 2 || hexDigit(w[i][0]) < 0 || hexDigit(w[i][1]) < 0)
        return "bad hex byte";
      item.bytes.push_back(static_cast<unsigned char>(hexDigit(w[i][0]) * 16 + hexDigit(w[i][1])));
    }
    s.stream.push_back(std::move(item));
    return {};
  }
  if (cmd == "idle") {
    long n = 0;
    // "idle 0" is accepted, and readOne later drops it without spending a read.
    if (w.size() != 2 || !parseNumber(w[1], n, false) || n < 0) return "idle needs a count";
    StreamItem item;
    item.kind = StreamItem::Idle;
    item.idleReads = n;
    item.needsStart = true;
    s.stream.push_back(std::move(item));
    return {};
  }
  if (cmd == "unplug") {
    if (w.size() != 1) return "unplug takes nothing";
    StreamItem item;
    item.kind = StreamItem::Unplug;
    item.needsStart = true;
    s.stream.push_back(std::move(item));
    return {};
  }
  return "unknown command";
}

void loadScript(State& s, const char* path) {
  std::ifstream in(path);
  if (!in) {
    std::fprintf(stderr, "standin: cannot read script %s\n", path);
    return;
  }
  // Set only once the file opens; from then on, reads with nothing due sleep for their time-out
  // like a quiet device.
  s.scriptMode = true;
  std::string line;
  size_t number = 0;
  while (std::getline(in, line)) {
    ++number;
    std::string_view text = line;
    size_t hash = text.find('#');
    // Everything from '#' onward is a comment.
    if (hash != std::string_view::npos) text = text.substr(0, hash);
    std::string error = applyScriptLine(s, text);
    // A bad line goes to stderr with its number and is skipped; lines before it stay applied.
    if (!error.empty())
      std::fprintf(stderr, "standin: %s:%zu: %s, line ignored: %s\n", path, number, error.c_str(),
                   line.c_str());
  }
}

// Runs when the library loads, before any entry point is called; the two environment variables
// name a log file and a script, and empty values are ignored.
__attribute__((constructor)) void loadFromEnvironment() {
  State& s = state();
  if (const char* log = std::getenv("VESSMORIN_STANDIN_LOG"); log != nullptr && *log != '\0') {
    // O_APPEND lets several runs add to one log; O_CLOEXEC keeps the descriptor out of programs
    // started with exec.
    s.logFd = ::open(log, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (s.logFd < 0) std::fprintf(stderr, "standin: cannot open log %s\n", log);
  }
  if (const char* script = std::getenv("VESSMORIN_STANDIN_SCRIPT"); script != nullptr && *script != '\0')
    loadScript(s, script);
}

wchar_t* dupWide(const std::optional<std::wstring>& text) {
  if (!text) return nullptr;
  // The copy includes the terminator, and hid_free_enumeration frees it.
  auto* copy = static_cast<wchar_t*>(std::malloc((text->size() + 1) * sizeof(wchar_t)));
  std::wmemcpy(copy, text->c_str(), text->size() + 1);
  return copy;
}

char* dupPath(const std::optional<std::string>& text) {
  if (!text) return nullptr;
  auto* copy = static_cast<char*>(std::malloc(text->size() + 1));
  std::memcpy(copy, text->c_str(), text->size() + 1);
  return copy;
}

}  // namespace

// ---- hidapi's entry points ---------------------------------------------------

extern "C" {

int hid_init(void) {
  record("hid_init");
  return forced("hid_init").value_or(0);
}

int hid_exit(void) {
  record("hid_exit");
  return forced("hid_exit").value_or(0);
}

hid_device_info* hid_enumerate(unsigned short vendor_id, unsigned short product_id) {
  std::string line = "hid_enumerate";
  appendNumber(line, vendor_id);
  appendNumber(line, product_id);
  record(std::move(line));
  // The optional is compared with 0, so only an explicit forced 0 returns null; any other forced
  // value still lists the devices.
  if (forced("hid_enumerate") == 0) return nullptr;

  hid_device_info* head = nullptr;
  hid_device_info** tail = &head;
  for (const Device& d : state().devices) {
    // A vendor or product id of 0 matches every device.
    if ((vendor_id != 0 && d.vendor != vendor_id) || (product_id != 0 && d.product != product_id)) continue;
    // calloc zeroes every field not set below.
    auto* node = static_cast<hid_device_info*>(std::calloc(1, sizeof(hid_device_info)));
    node->path = dupPath(d.path);
    node->vendor_id = d.vendor;
    node->product_id = d.product;
    node->serial_number = dupWide(d.serial);
    node->release_number = d.release;
    node->manufacturer_string = dupWide(d.manufacturer);
    node->product_string = dupWide(d.productName);
    node->usage_page = d.usagePage;
    node->usage = d.usage;
    node->interface_number = 0;
    node->next = nullptr;
    node->bus_type = 1;  // USB
    *tail = node;
    tail = &node->next;
  }
  return head;
}

void hid_free_enumeration(hid_device_info* devs) {
  record("hid_free_enumeration");
  while (devs != nullptr) {
    hid_device_info* next = devs->next;
    std::free(devs->path);
    std::free(devs->serial_number);
    std::free(devs->manufacturer_string);
    std::free(devs->product_string);
    std::free(devs);
    devs = next;
  }
}

hid_device* hid_open(unsigned short vendor_id, unsigned short product_id, const wchar_t* serial_number) {
  std::string line = "hid_open";
  appendNumber(line, vendor_id);
  appendNumber(line, product_id);
  line += ' ';
  if (serial_number == nullptr) {
    line += "null";
  } else {
    for (const wchar_t* p = serial_number; *p != L'\0'; ++p) appendUtf8(line, *p);
  }
  record(std::move(line));
  // As in hid_enumerate, only a forced 0 makes the open fail outright.
  if (forced("hid_open") == 0) return nullptr;

  const std::vector<Device>& devices = state().devices;
  for (size_t i = 0; i < devices.size(); ++i) {
    const Device& d = devices[i];
    if (d.vendor != vendor_id || d.product != product_id) continue;
    // When a serial is asked for, a device without one never matches.
    if (serial_number != nullptr && (!d.serial || *d.serial != serial_number)) continue;
    // The first match in list order wins, and the handle is the slot at that device's index.
    return &DeviceSlots[i];
  }
  return nullptr;
}

hid_device* hid_open_path(const char* path) {
  State& s = state();
  std::string line = "hid_open_path ";
  line += path != nullptr ? path : "null";
  record(std::move(line));
  // Recorded before the forced-result check, so standin_last_open_path shows the path even for an
  // open made to fail.
  if (path != nullptr)
    s.lastOpenPath = std::string(path);
  else
    s.lastOpenPath.reset();
  if (forced("hid_open_path") == 0 || path == nullptr) return nullptr;

  for (size_t i = 0; i < s.devices.size(); ++i)
    if (s.devices[i].path && *s.devices[i].path == path) return &DeviceSlots[i];
  return nullptr;
}

int hid_write(hid_device* dev, const unsigned char* data, size_t length) {
  State& s = state();
  std::string line = callLine("hid_write", dev);
  appendNumber(line, length);
  appendHex(line, data, length);
  record(std::move(line));
  // Set before the unplug check, so a failing write still leaves its address and its log line.
  s.lastSendAddress = data;
  if (s.unplugged) return -1;

  // The natural result is the length, capped at INT_MAX: nine bytes return 9 unless a forced
  // value, such as -1, replaces it.
  int result = forced("hid_write").value_or(static_cast<int>(std::min<size_t>(length, INT_MAX)));
  // A write advances the start count only when it matches the next expected report byte for byte.
  // A write that does not match leaves the count as it is, and a forced -1 does not advance it.
  if (result != -1 && s.startReportsSeen < 3 && data != nullptr && length == 9 &&
      std::memcmp(data, StartReports[s.startReportsSeen], 9) == 0)
    ++s.startReportsSeen;
  return result;
}

int hid_read_timeout(hid_device* dev, unsigned char* data, size_t length, int milliseconds) {
  std::string line = callLine("hid_read_timeout", dev);
  appendNumber(line, length);
  appendNumber(line, milliseconds);
  record(std::move(line));
  // The caller's time-out reaches readOne, where idle reads and quiet script reads sleep for it.
  return readOne("hid_read_timeout", data, length, milliseconds);
}

#ifndef STANDIN_NO_READ_CLOSE
int hid_read(hid_device* dev, unsigned char* data, size_t length) {
  std::string line = callLine("hid_read", dev);
  appendNumber(line, length);
  record(std::move(line));
  return readOne("hid_read", data, length, 0);
}
#endif

int hid_set_nonblocking(hid_device* dev, int nonblock) {
  std::string line = callLine("hid_set_nonblocking", dev);
  appendNumber(line, nonblock);
  record(std::move(line));
  return forced("hid_set_nonblocking").value_or(0);
}

int hid_send_feature_report(hid_device* dev, const unsigned char* data, size_t length) {
  State& s = state();
  std::string line = callLine("hid_send_feature_report", dev);
  appendNumber(line, length);
  appendHex(line, data, length);
  record(std::move(line));
  s.lastSendAddress = data;
  if (s.unplugged) return -1;
  return forced("hid_send_feature_report").value_or(static_cast<int>(std::min<size_t>(length, INT_MAX)));
}

int hid_get_feature_report(hid_device* dev, unsigned char* data, size_t length) {
  State& s = state();
  std::string line = callLine("hid_get_feature_report", dev);
  appendNumber(line, length);
  // The log shows the buffer as the caller passed it, before the reply is copied in.
  appendHex(line, data, length);
  record(std::move(line));
  if (s.unplugged) return -1;
  // Copies at most length bytes of the reply. Without a reply the buffer is left untouched, yet
  // the result still gives length unless forced.
  if (data != nullptr && !s.featureReply.empty())
    std::memcpy(data, s.featureReply.data(), std::min(length, s.featureReply.size()));
  return forced("hid_get_feature_report").value_or(static_cast<int>(std::min<size_t>(length, INT_MAX)));
}

#ifndef STANDIN_NO_READ_CLOSE
void hid_close(hid_device* dev) {
  // Only logged: the slots are static, so there is nothing to release.
  record(callLine("hid_close", dev));
}
#endif

int hid_get_manufacturer_string(hid_device* dev, wchar_t* string, size_t maxlen) {
  return deviceString("hid_get_manufacturer_string", dev, string, maxlen, &Device::manufacturer);
}

int hid_get_product_string(hid_device* dev, wchar_t* string, size_t maxlen) {
  return deviceString("hid_get_product_string", dev, string, maxlen, &Device::productName);
}

int hid_get_serial_number_string(hid_device* dev, wchar_t* string, size_t maxlen) {
  return deviceString("hid_get_serial_number_string", dev, string, maxlen, &Device::serial);
}

int hid_get_indexed_string(hid_device* dev, int string_index, wchar_t* string, size_t maxlen) {
  std::string line = callLine("hid_get_indexed_string", dev);
  appendNumber(line, string_index);
  appendNumber(line, maxlen);
  record(std::move(line));
  // No device field backs this getter, so only an override gives it text.
  return copyString("hid_get_indexed_string", std::nullopt, string, maxlen);
}

#ifndef STANDIN_NO_ERROR
const wchar_t* hid_error(hid_device* dev) {
  record(callLine("hid_error", dev));
  return L"stand-in error";
}
#endif

// ---- control interface -------------------------------------------------------

void standin_reset(void) {
  // The script's queued items are cleared as well, but scriptMode, the log file and the cached
  // path stay.
  resetState(state());
}

const char* standin_path(void) {
  State& s = state();
  if (s.libraryPath.empty()) {
    Dl_info info{};
    // dladdr on one of the library's own functions finds the file it was loaded from; realpath
    // makes that absolute when it can, or else the loader's name is kept.
    if (dladdr(reinterpret_cast<void*>(&standin_path), &info) != 0 && info.dli_fname != nullptr) {
      char* resolved = realpath(info.dli_fname, nullptr);
      s.libraryPath = resolved != nullptr ? resolved : info.dli_fname;
      std::free(resolved);
    }
  }
  // Empty when dladdr fails; once set, the cached string never changes, so the pointer stays
  // valid.
  return s.libraryPath.c_str();
}

void standin_add_device(const char* path, unsigned short vendor_id, unsigned short product_id,
                        const wchar_t* serial_number, unsigned short release_number,
                        const wchar_t* manufacturer, const wchar_t* product, unsigned short usage_page,
                        unsigned short usage) {
  State& s = state();
  if (s.devices.size() >= MaxDevices) {
    std::fprintf(stderr, "standin: more than %zu devices; device ignored\n", MaxDevices);
    return;
  }
  Device d;
  if (path != nullptr) d.path = std::string(path);
  d.vendor = vendor_id;
  d.product = product_id;
  d.serial = wideCopy(serial_number);
  d.release = release_number;
  d.manufacturer = wideCopy(manufacturer);
  d.productName = wideCopy(product);
  d.usagePage = usage_page;
  d.usage = usage;
  s.devices.push_back(std::move(d));
}

// Any name is stored, even one outside EntryPoints, unlike the script's result command.
void standin_set_result(const char* entry_point, int result) {
  state().results[entry_point] = result;
}

void standin_clear_result(const char* entry_point) {
  State& s = state();
  auto it = s.results.find(std::string_view(entry_point));
  if (it != s.results.end()) s.results.erase(it);
}

// A null text removes the override, and the device's own field applies again.
void standin_set_device_string(const char* entry_point, const wchar_t* text) {
  State& s = state();
  if (text == nullptr) {
    auto it = s.deviceStrings.find(std::string_view(entry_point));
    if (it != s.deviceStrings.end()) s.deviceStrings.erase(it);
    return;
  }
  s.deviceStrings[entry_point] = text;
}

void standin_queue_report(const unsigned char* data, size_t length) {
  StreamItem item;
  item.kind = StreamItem::Report;
  // No needsStart, so the report is due at the next read; null data queues an empty report, which
  // that read returns as 0 bytes.
  if (data != nullptr) item.bytes.assign(data, data + length);
  state().stream.push_back(std::move(item));
}

void standin_set_read_delay(int milliseconds) {
  state().readDelay = milliseconds;
}

void standin_unplug(void) {
  // Takes effect at once, unlike a script's unplug item, which waits its turn in the stream;
  // writes, feature sends and feature reads then fail too.
  state().unplugged = true;
}

void standin_set_feature_reply(const unsigned char* data, size_t length) {
  state().featureReply.assign(data, data + length);
}

const void* standin_last_send_address(void) {
  return state().lastSendAddress;
}

const char* standin_last_open_path(size_t* length) {
  State& s = state();
  // length gets 0 and the result is null when no open by path has been recorded.
  if (length != nullptr) *length = s.lastOpenPath ? s.lastOpenPath->size() : 0;
  return s.lastOpenPath ? s.lastOpenPath->data() : nullptr;
}

size_t standin_call_count(void) {
  return state().calls.size();
}

const char* standin_call(size_t index) {
  State& s = state();
  // An index past the end gives null.
  return index < s.calls.size() ? s.calls[index].c_str() : nullptr;
}

int standin_count_calls(const char* entry_point) {
  std::string_view name = entry_point != nullptr ? entry_point : "";
  int count = 0;
  for (const std::string& line : state().calls) {
    // Only an exact first word counts, so "hid_read" does not count "hid_read_timeout" lines, and
    // a null name matches no call.
    std::string_view word = std::string_view(line).substr(0, line.find(' '));
    if (word == name) ++count;
  }
  return count;
}

}  // extern "C"
