// Text files with suppressed I/O errors, on plain POSIX descriptors.
#include "platform/TextFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/Text.h"

namespace platform {

TextFile::~TextFile() {
  if (FFd >= 0) ::close(FFd);
}

void TextFile::Assign(const std::u16string& FileName) { FName = ToAnsi(FileName); }

void TextFile::Rewrite() {
  if (FError != 0) return;
  if (FFd >= 0) {
    ::close(FFd);
    FFd = -1;
  }
  int Fd;
  do {
    // 0666, less the process's umask, for a file that does not exist yet.
    Fd = ::open(FName.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  } while (Fd < 0 && errno == EINTR);
  if (Fd < 0) {
    FError = errno;
    return;
  }
  FFd = Fd;
}

void TextFile::Write(std::string_view Bytes) {
  if (FError != 0) return;
  if (FFd < 0) {
    FError = EBADF;
    return;
  }
  // write() may take fewer bytes than asked, or be interrupted by a signal.
  while (!Bytes.empty()) {
    const ssize_t Written = ::write(FFd, Bytes.data(), Bytes.size());
    if (Written < 0) {
      if (errno == EINTR) continue;
      FError = errno;
      return;
    }
    Bytes.remove_prefix(static_cast<std::size_t>(Written));
  }
}

void TextFile::Writeln() { Write("\n"); }

void TextFile::Close() {
  // The descriptor is released even after a failed step, so a file is never
  // left open; only the first error number is kept.
  if (FFd < 0) {
    if (FError == 0) FError = EBADF;
    return;
  }
  const int Result = ::close(FFd);
  FFd = -1;
  // On Linux the descriptor is gone even when close() reports EINTR.
  if (Result < 0 && errno != EINTR && FError == 0) FError = errno;
}

int TextFile::IOResult() {
  const int Result = FError;
  FError = 0;
  return Result;
}

int WriteOneLineFile(const std::u16string& FileName, std::string_view Line) {
  TextFile File;
  File.Assign(FileName);
  File.Rewrite();
  File.Write(Line);
  File.Writeln();
  File.Close();
  return File.IOResult();
}

} // namespace platform
