// The offscreen rendering of the main window: a PNG of the window's client
// size that shows something, made without touching the user's home folder.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tests/support/ChildProcess.h"
#include "tests/support/Files.h"

namespace apptest {
namespace {

namespace fs = std::filesystem;
using testsupport::ChildProcess;
using testsupport::ReadFile;
using testsupport::TempFolder;

std::uint32_t BigEndian32(const std::string& Data, size_t At) {
  std::uint32_t Value = 0;
  for (size_t I = 0; I < 4; ++I) Value = (Value << 8) | static_cast<unsigned char>(Data[At + I]);
  return Value;
}

int Paeth(int A, int B, int C) {
  const int P = A + B - C;
  const int PA = std::abs(P - A), PB = std::abs(P - B), PC = std::abs(P - C);
  if (PA <= PB && PA <= PC) return A;
  return PB <= PC ? B : C;
}

// The pixels of an 8-bit RGB or RGBA, non-interlaced PNG (what the window's
// PNG writer produces), each as one number; Error says why there are none.
struct Picture {
  std::uint32_t Width = 0;
  std::uint32_t Height = 0;
  std::vector<std::uint32_t> Pixels;
  std::string Error;
};

Picture DecodePng(const std::string& Data) {
  Picture Result;
  if (Data.size() < 33 || Data.compare(0, 8, std::string("\x89PNG\r\n\x1a\n", 8)) != 0 ||
      Data.compare(12, 4, "IHDR") != 0) {
    Result.Error = "no PNG signature and header";
    return Result;
  }
  Result.Width = BigEndian32(Data, 16);
  Result.Height = BigEndian32(Data, 20);
  const int BitDepth = static_cast<unsigned char>(Data[24]);
  const int ColourType = static_cast<unsigned char>(Data[25]);
  const int Interlace = static_cast<unsigned char>(Data[28]);
  if (BitDepth != 8 || (ColourType != 2 && ColourType != 6) || Interlace != 0) {
    Result.Error = "not an 8-bit RGB or RGBA picture without interlace";
    return Result;
  }
  std::string Compressed;
  for (size_t At = 8; At + 12 <= Data.size();) {
    const std::uint32_t Length = BigEndian32(Data, At);
    if (At + 12 + Length > Data.size()) break;
    if (Data.compare(At + 4, 4, "IDAT") == 0) Compressed.append(Data, At + 8, Length);
    At += 12 + Length;
  }
  const size_t PixelBytes = ColourType == 6 ? 4 : 3;
  const size_t Stride = Result.Width * PixelBytes;
  std::vector<unsigned char> Raw(Result.Height * (1 + Stride));
  uLongf RawLength = Raw.size();
  if (uncompress(Raw.data(), &RawLength, reinterpret_cast<const Bytef*>(Compressed.data()), Compressed.size()) != Z_OK ||
      RawLength != Raw.size()) {
    Result.Error = "image data does not inflate to the picture's size";
    return Result;
  }
  // Undo each row's filter, against the row above (zeros above the first).
  std::vector<unsigned char> Previous(Stride, 0), Row(Stride);
  for (std::uint32_t Y = 0; Y < Result.Height; ++Y) {
    const unsigned char* In = &Raw[Y * (1 + Stride)];
    const int Filter = In[0];
    for (size_t X = 0; X < Stride; ++X) {
      const int A = X >= PixelBytes ? Row[X - PixelBytes] : 0;
      const int B = Previous[X];
      const int C = X >= PixelBytes ? Previous[X - PixelBytes] : 0;
      int Predicted = 0;
      switch (Filter) {
      case 0: break;
      case 1: Predicted = A; break;
      case 2: Predicted = B; break;
      case 3: Predicted = (A + B) / 2; break;
      case 4: Predicted = Paeth(A, B, C); break;
      default: Result.Error = "unknown row filter " + std::to_string(Filter); return Result;
      }
      Row[X] = static_cast<unsigned char>(In[1 + X] + Predicted);
    }
    for (size_t X = 0; X < Stride; X += PixelBytes) {
      std::uint32_t Pixel = 0;
      for (size_t I = 0; I < PixelBytes; ++I) Pixel = (Pixel << 8) | Row[X + I];
      Result.Pixels.push_back(Pixel);
    }
    Previous.swap(Row);
  }
  return Result;
}

// Every file and folder under Root, with the content of each file.
std::map<std::string, std::string> Tree(const fs::path& Root) {
  std::map<std::string, std::string> Entries;
  for (const fs::directory_entry& Entry : fs::recursive_directory_iterator(Root)) {
    const std::string Name = fs::relative(Entry.path(), Root).string();
    Entries[Name] = Entry.is_directory() ? std::string("(folder)") : ReadFile(Entry.path());
  }
  return Entries;
}

// A user's home folder with the data folder and a record file in it, and the
// tool run with that home and with its own temporary folder.
struct ToolRun {
  TempFolder Root{"vessmorin-render"};
  fs::path Home = Root.Path() / "home";
  fs::path Temporary = Root.Path() / "tmp";
  fs::path Png = Root.Path() / "window.png";
  int Status = -1;
  std::string Error;

  ToolRun() {
    fs::create_directories(Home / "Documents" / "merrowick");
    fs::create_directories(Temporary);
    // Qt wants a runtime folder that only its owner may enter; it makes one
    // in the temporary folder when the given one is not.
    fs::create_directories(Root.Path() / "runtime");
    fs::permissions(Root.Path() / "runtime", fs::perms::owner_all);
    std::ofstream(Home / "Documents" / "merrowick" / "outhidusbdataD7.txt") << "D7 11 12 13 \n";
    ChildProcess Tool(RENDER_WINDOW, {Png.string()},
                      {{"HOME", Home.string()},
                       {"TMPDIR", Temporary.string()},
                       {"XDG_RUNTIME_DIR", (Root.Path() / "runtime").string()},
                       {"QT_QPA_PLATFORM", "offscreen"}},
                      {"VESSMORIN_STANDIN_SCRIPT", "VESSMORIN_STANDIN_LOG"});
    Status = Tool.Finish();
    Error = Tool.StandardError();
  }
  bool Succeeded() const { return WIFEXITED(Status) && WEXITSTATUS(Status) == 0; }
};

TEST(RenderWindow, SavesAPictureOfTheClientAreaWithTheWindowDrawnInIt) {
  ToolRun Run;
  ASSERT_TRUE(Run.Succeeded()) << Run.Status << " " << Run.Error;

  const Picture Window = DecodePng(ReadFile(Run.Png));
  ASSERT_EQ(Window.Error, "");
  EXPECT_EQ(Window.Width, 924u);
  EXPECT_EQ(Window.Height, 480u);
  // A blank picture has one colour. The drawn window has the window's
  // background, the panes' white, their frames and scroll bars, the buttons
  // and text smoothed into many shades of grey: far more than 16 colours.
  const std::set<std::uint32_t> Colours(Window.Pixels.begin(), Window.Pixels.end());
  EXPECT_GT(Colours.size(), 16u);
}

// The window writes every record it decodes into the data folder under HOME;
// the tool renders with a home folder of its own and removes it afterwards.
TEST(RenderWindow, LeavesTheHomeFolderAsItFoundIt) {
  ToolRun Run;
  ASSERT_TRUE(Run.Succeeded()) << Run.Status << " " << Run.Error;

  const std::map<std::string, std::string> Expected = {
      {"Documents", "(folder)"},
      {"Documents/merrowick", "(folder)"},
      {"Documents/merrowick/outhidusbdataD7.txt", "D7 11 12 13 \n"},
  };
  EXPECT_EQ(Tree(Run.Home), Expected);
  EXPECT_TRUE(Tree(Run.Temporary).empty());
}

} // namespace
} // namespace apptest
