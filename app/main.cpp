// The program: initialise the application, register the main window, run.
//
// A failure while the window is created (the hidapi library missing or not
// initialised, the device listing failing) ends the program before any window
// is shown: one line naming the exception's class and message goes to the
// standard error stream and the exit status is 1.
#include <clocale>
#include <cstdio>
#include <exception>
#include <string>

#include "platform/Exception.h"
#include "platform/Toolkit.h"
#include "station/Unitvessmorinmac.h"

namespace {

void WriteStartupFailure(const std::exception& E) {
  std::string Line = "Exception ";
  Line.append(platform::ClassNameOf(E)).append(": ").append(E.what()).append("\n");
  std::fwrite(Line.data(), 1, Line.size(), stderr);
  std::fflush(stderr);
}

} // namespace

int main() {
  // The user's locale for the clock text of the live-data line; numbers in
  // output never go through the C library's locale-dependent formatting.
  std::setlocale(LC_ALL, "");
  try {
    platform::Application->Initialize();
    platform::Application->CreateForm(Unitvessmorinmac::Form1);
    platform::Application->Run();
  } catch (const std::exception& E) {
    WriteStartupFailure(E);
    return 1;
  }
  return 0;
}
