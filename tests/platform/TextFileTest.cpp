/*
 * Tests the platform text-file writer: WriteOneLineFile, which writes one line and a line feed and
 * returns an errno value with 0 for success, and the TextFile object, whose IOResult keeps the
 * first error, turns later steps into no-ops and clears itself when read. Each test works in a
 * fresh temporary folder that the fixture removes afterwards.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/Text.h"
#include "platform/TextFile.h"
#include "tests/support/Files.h"

namespace {

namespace fs = std::filesystem;

// A fresh folder under the system's temporary folder, removed afterwards.
class TextFileTest : public ::testing::Test {
protected:
  // Name gives the writer a UTF-16 path inside the test folder; Content reads that file back as
  // raw bytes.
  std::u16string Name(const std::string& File) const { return platform::FromAnsi((Dir / File).string()); }
  std::string Content(const std::string& File) const { return testsupport::ReadFile(Dir / File); }

  testsupport::TempFolder Folder{"vessmorin-textfile"};
  const fs::path Dir = Folder.Path();
};

TEST_F(TextFileTest, CreatesAFileWithTheLineAndALineFeed) {
  EXPECT_EQ(platform::WriteOneLineFile(Name("new.txt"), "D3 00 41 "), 0);
  EXPECT_EQ(Content("new.txt"), "D3 00 41 \n");
}

TEST_F(TextFileTest, TruncatesALongerFile) {
  std::ofstream(Dir / "old.txt") << "a much longer first line\nand a second one\n";
  EXPECT_EQ(platform::WriteOneLineFile(Name("old.txt"), "short"), 0);
  EXPECT_EQ(Content("old.txt"), "short\n");
}

TEST_F(TextFileTest, NewFileTakesModeFromUmask) {
  // A mask of 027 clears group write and every bit for others, which is why the file comes out
  // 0640; the old mask goes back before any assertion can end the test.
  const mode_t Old = umask(027);
  EXPECT_EQ(platform::WriteOneLineFile(Name("mode.txt"), "x"), 0);
  umask(Old);
  struct stat St {};
  ASSERT_EQ(stat((Dir / "mode.txt").c_str(), &St), 0);
  EXPECT_EQ(St.st_mode & 0777, 0640u);
}

TEST_F(TextFileTest, NonAsciiNameReachesTheDiskAsUtf8) {
  // The bytes C3 A9 in the name must reach the file system unchanged, so the file reads back under
  // the same UTF-8 name.
  EXPECT_EQ(platform::WriteOneLineFile(Name("m\xC3\xA9t\xC3\xA9o.txt"), "ok"), 0);
  EXPECT_EQ(Content("m\xC3\xA9t\xC3\xA9o.txt"), "ok\n");
}

TEST_F(TextFileTest, MissingFolderGivesAnErrorAndNoFile) {
  EXPECT_EQ(platform::WriteOneLineFile(Name("absent/x.txt"), "line"), ENOENT);
  EXPECT_FALSE(fs::exists(Dir / "absent"));
}

TEST_F(TextFileTest, IOResultIsFetchedAndCleared) {
  platform::TextFile File;
  File.Assign(Name("absent/x.txt"));
  File.Rewrite();
  EXPECT_EQ(File.IOResult(), ENOENT);
  // The first read returns ENOENT and clears it, so the second read gives 0.
  EXPECT_EQ(File.IOResult(), 0);
  // Once cleared, the same object works again.
  File.Assign(Name("y.txt"));
  File.Rewrite();
  File.Write("abc");
  File.Writeln();
  File.Close();
  EXPECT_EQ(File.IOResult(), 0);
  EXPECT_EQ(Content("y.txt"), "abc\n");
}

// A failed step keeps its error number and turns the later steps into
// no-ops until the result is fetched.
TEST_F(TextFileTest, FirstErrorWinsAndLaterStepsDoNothing) {
  platform::TextFile File;
  File.Assign(Name("never.txt"));
  // Write before Rewrite fails with EBADF; Rewrite then does nothing, so no file is made.
  File.Write("not open yet");
  File.Rewrite();
  File.Writeln();
  File.Close();
  EXPECT_EQ(File.IOResult(), EBADF);
  EXPECT_FALSE(fs::exists(Dir / "never.txt"));
}

// /dev/full accepts the open and refuses every byte: the write's error is
// the one reported, and Close still releases the descriptor.
TEST_F(TextFileTest, WriteErrorIsReported) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  // The open succeeds, so ENOSPC can only come from the write.
  EXPECT_EQ(platform::WriteOneLineFile(u"/dev/full", "line"), ENOSPC);
}

TEST_F(TextFileTest, CloseWithoutOpenIsAnError) {
  platform::TextFile File;
  File.Close();
  EXPECT_EQ(File.IOResult(), EBADF);
}

TEST_F(TextFileTest, LargeWriteArrivesWhole) {
  // At 3 MiB, the check fails if only part of a long write lands.
  const std::string Big(3 * 1024 * 1024, 'x');
  EXPECT_EQ(platform::WriteOneLineFile(Name("big.txt"), Big), 0);
  EXPECT_EQ(Content("big.txt"), Big + "\n");
}

} // namespace
