// Renders the main window offscreen into a PNG file, as a person would see it
// with a station attached: the window is created and shown over the stand-in
// hidapi library, a temperature record arrives through the real reader, and
// the window is saved.
//
//   QT_QPA_PLATFORM=offscreen render_window OUTPUT.png
//
// The window writes each record it decodes into the record files under the
// home folder, where other weather software would take the made-up record
// for a real reading. So the rendering never sees the user's home: HOME is
// set to a scratch folder (made under TMPDIR, or /tmp) before the window
// reads it, and the folder is removed when the rendering ends.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <vector>

#include "platform/Text.h"
#include "platform/Toolkit.h"
#include "station/Unitvessmorinmac.h"
#include "tests/standin/standin.h"
#include "tests/support/Files.h"

namespace {

using Unitvessmorinmac::Form1;

void QueueReport(std::uint8_t Byte1) {
  const std::uint8_t Report[8] = {0x01, Byte1, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
  standin_queue_report(Report, sizeof Report);
}

// Creates and shows the window, lets the record arrive and saves the
// picture; the program's exit status.
int Render(const char* Output) {
  try {
    standin_reset();
    standin_add_device("/dev/hidraw0", 0x046D, 0xC52B, nullptr, 0x0100, L"Logitech", L"Receiver", 1, 2);
    standin_add_device("/dev/hidraw1", 4062, 51713, nullptr, 0x0100, L"Oregon", L"WMR200", 0xFF00, 1);
    Hid::HidApiLibName = platform::Utf8ToUtf16(standin_path());

    platform::Application->Initialize();
    platform::Application->CreateForm(Form1);
    platform::Application->CreateForms();

    // The reader's first boundary comes at the first type byte and closes
    // whatever came before it. A D1 record, which decodes to nothing, takes
    // that boundary and the one after it, so that the first record the
    // lower pane shows is a whole temperature record: its type byte, 15
    // bytes (channel 1, 21.5 degrees, 55 % humidity at bytes 7 to 10),
    // closed by the next record's type byte.
    const std::vector<std::uint8_t> Reports = {0xD1, 0xD7, 0x10, 0x00, 0x00, 0x00, 0x00, 0x00, 0x21, 0xD7,
                                               0x00, 0x37, 0x00, 0x00, 0x00, 0x00, 0x00, 0xD6};
    for (std::uint8_t Byte : Reports) QueueReport(Byte);
    for (size_t I = 0; I < Reports.size(); ++I) Form1->readdataClick(Form1->Timer2);
    platform::Application->ProcessMessages();

    const bool Saved = Form1->SaveToPng(platform::Utf8ToUtf16(Output));
    platform::Application->DestroyForms();
    if (!Saved) {
      std::fputs("render_window: the window could not be saved\n", stderr);
      return 1;
    }
    return 0;
  } catch (const std::exception& E) {
    std::fprintf(stderr, "render_window: %s\n", E.what());
    return 1;
  }
}

} // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: render_window OUTPUT.png\n", stderr);
    return 2;
  }
  try {
    // Removed with everything in it when main returns.
    const testsupport::TempFolder Home("render_window-home");
    ::setenv("HOME", Home.Path().c_str(), 1);
    return Render(argv[1]);
  } catch (const std::exception& E) {
    std::fprintf(stderr, "render_window: %s\n", E.what());
    return 1;
  }
}
