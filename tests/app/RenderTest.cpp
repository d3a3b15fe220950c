// The offscreen rendering of the main window gives a PNG of the window's
// client size.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdint>
#include <string>

#include "tests/support/ChildProcess.h"
#include "tests/support/Files.h"

namespace apptest {
namespace {

using testsupport::ChildProcess;
using testsupport::ReadFile;
using testsupport::TempFolder;

std::uint32_t BigEndian32(const std::string& Data, size_t At) {
  std::uint32_t Value = 0;
  for (size_t I = 0; I < 4; ++I) Value = (Value << 8) | static_cast<unsigned char>(Data[At + I]);
  return Value;
}

TEST(RenderWindow, SavesAPngOfTheClientArea) {
  TempFolder Home{"vessmorin-app"};
  const std::string Png = (Home.Path() / "window.png").string();
  const std::string HomeText = Home.Path().string();
  ChildProcess Tool(RENDER_WINDOW, {Png}, {{"HOME", HomeText}, {"XDG_RUNTIME_DIR", HomeText}, {"QT_QPA_PLATFORM", "offscreen"}},
                    {"VESSMORIN_STANDIN_SCRIPT", "VESSMORIN_STANDIN_LOG"});
  const int Status = Tool.Finish();
  ASSERT_TRUE(WIFEXITED(Status) && WEXITSTATUS(Status) == 0) << Status << " " << Tool.StandardError();

  const std::string Data = ReadFile(Png);
  ASSERT_GE(Data.size(), 24u);
  EXPECT_EQ(Data.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
  EXPECT_EQ(Data.substr(12, 4), "IHDR");
  EXPECT_EQ(BigEndian32(Data, 16), 924u);
  EXPECT_EQ(BigEndian32(Data, 20), 480u);
}

} // namespace
} // namespace apptest
