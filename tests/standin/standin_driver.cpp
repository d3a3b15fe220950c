// A tiny program that loads a hidapi library with dlopen, the way the real
// program does, and makes the calls named on its command line, printing one
// line per result. The stand-in's tests run it as a separate process so that
// the library sees its environment (script, log) at load time.
//
//   standin_driver <library> <command>...
//
// Commands (each one argument):
//   has <symbol>             "has <symbol> yes|no"
//   init                     "init <result>"
//   enumerate <vid> <pid>    one "device <path> <vid> <pid> <serial> <manufacturer> <product>
//                            <release> <usage_page> <usage>" line per node, then "end"
//   open <vid> <pid> [serial]   "open ok|null"
//   start                    writes the three start reports: "write <result>" each
//   write <hex bytes>        "write <result>"
//   read_timeout <ms>        "read <result> <hex bytes>"
//   read                     the same through hid_read
//   close                    "close"
#include "hid/HidApi.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

using namespace HidApi;

namespace {

void* library = nullptr;
hid_device* device = nullptr;

template <typename F>
F bind(const char* name) {
  void* p = dlsym(library, name);
  if (p == nullptr) {
    std::printf("missing %s\n", name);
    std::exit(3);
  }
  return reinterpret_cast<F>(p);
}

std::string narrow(const wchar_t* text) {
  if (text == nullptr) return "-";
  std::string out;
  for (; *text != L'\0'; ++text) out += *text < 0x80 ? static_cast<char>(*text) : '?';
  return out;
}

std::vector<unsigned char> parseHex(std::istringstream& in) {
  std::vector<unsigned char> bytes;
  std::string word;
  while (in >> word) bytes.push_back(static_cast<unsigned char>(std::stoul(word, nullptr, 16)));
  return bytes;
}

void printRead(int result, const unsigned char* buffer) {
  std::printf("read %d", result);
  for (int i = 0; i < result && i < 256; ++i) std::printf(" %02X", buffer[i]);
  std::printf("\n");
}

void write(const std::vector<unsigned char>& bytes) {
  int r = bind<Thid_write>("hid_write")(device, bytes.data(), bytes.size());
  std::printf("write %d\n", r);
}

void run(const std::string& command) {
  std::istringstream in(command);
  std::string verb;
  in >> verb;
  if (verb == "has") {
    std::string name;
    in >> name;
    std::printf("has %s %s\n", name.c_str(), dlsym(library, name.c_str()) != nullptr ? "yes" : "no");
  } else if (verb == "init") {
    std::printf("init %d\n", bind<Thid_init>("hid_init")());
  } else if (verb == "enumerate") {
    unsigned vid = 0, pid = 0;
    in >> vid >> pid;
    hid_device_info* list =
        bind<Thid_enumerate>("hid_enumerate")(static_cast<unsigned short>(vid), static_cast<unsigned short>(pid));
    for (hid_device_info* d = list; d != nullptr; d = d->next)
      std::printf("device %s %u %u %s %s %s %u %u %u\n", d->path ? d->path : "-", d->vendor_id, d->product_id,
                  narrow(d->serial_number).c_str(), narrow(d->manufacturer_string).c_str(),
                  narrow(d->product_string).c_str(), d->release_number, d->usage_page, d->usage);
    std::printf("end\n");
    if (list != nullptr) bind<Thid_free_enumeration>("hid_free_enumeration")(list);
  } else if (verb == "open") {
    unsigned vid = 0, pid = 0;
    std::string serial;
    in >> vid >> pid >> serial;
    std::wstring wide(serial.begin(), serial.end());
    device = bind<Thid_open>("hid_open")(static_cast<unsigned short>(vid), static_cast<unsigned short>(pid),
                                         serial.empty() ? nullptr : wide.c_str());
    std::printf("open %s\n", device != nullptr ? "ok" : "null");
  } else if (verb == "start") {
    write({0x00, 0x20, 0x00, 0x08, 0x01, 0x00, 0x00, 0x00, 0x00});
    write({0x00, 0x01, 0xD0, 0x08, 0x01, 0x00, 0x00, 0x00, 0x00});
    write({0x00, 0xD0, 0xD0, 0x08, 0x01, 0x00, 0x00, 0x00, 0x00});
  } else if (verb == "write") {
    write(parseHex(in));
  } else if (verb == "read_timeout") {
    int ms = 0;
    in >> ms;
    unsigned char buffer[256] = {};
    printRead(bind<Thid_read_timeout>("hid_read_timeout")(device, buffer, sizeof buffer, ms), buffer);
  } else if (verb == "read") {
    unsigned char buffer[256] = {};
    printRead(bind<Thid_read>("hid_read")(device, buffer, sizeof buffer), buffer);
  } else if (verb == "close") {
    bind<Thid_close>("hid_close")(device);
    device = nullptr;
    std::printf("close\n");
  } else {
    std::printf("unknown command %s\n", command.c_str());
    std::exit(2);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: standin_driver <library> <command>...\n");
    return 2;
  }
  library = dlopen(argv[1], RTLD_LAZY);
  if (library == nullptr) {
    std::printf("load failed\n");
    return 1;
  }
  for (int i = 2; i < argc; ++i) run(argv[i]);
  std::fflush(stdout);
  return 0;
}
