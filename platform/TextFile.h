// Text files used with I/O errors suppressed: each step that fails records
// an error number instead of raising, later steps of a failed sequence do
// nothing, and IOResult() fetches and clears the result (0 when every step
// succeeded).
#pragma once

#include <string>
#include <string_view>

namespace platform {

class TextFile {
public:
  TextFile() = default;
  ~TextFile();
  TextFile(const TextFile&) = delete;
  TextFile& operator=(const TextFile&) = delete;

  void Assign(const std::u16string& FileName); // binds the name (8-bit on disk)
  void Rewrite();                              // create, or truncate to nothing
  void Write(std::string_view Bytes);          // 8-bit text as it stands
  void Writeln();                              // a line feed alone (0x0A)
  void Close();
  int IOResult();                              // fetch and clear

private:
  std::string FName;
  int FFd = -1;
  int FError = 0;
};

// Create or truncate FileName, write Line and a line feed, close; returns the
// I/O result of the whole sequence (0 when every step succeeded).
int WriteOneLineFile(const std::u16string& FileName, std::string_view Line);

} // namespace platform
