// Files for tests: a temporary folder that cleans up after itself, and
// whole-file reads.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace testsupport {

// A fresh folder under the system's temporary folder, named Prefix plus a
// unique tail; removed with everything in it on destruction. Throws
// std::runtime_error when the folder cannot be made.
class TempFolder {
public:
  explicit TempFolder(std::string_view Prefix = "vessmorin-test");
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& Path() const { return FPath; }

private:
  std::filesystem::path FPath;
};

// The whole content of a file, byte for byte; empty when it cannot be read.
std::string ReadFile(const std::filesystem::path& Path);

// The whole content of a file; nothing when it cannot be opened (for
// example when it does not exist).
std::optional<std::string> TryReadFile(const std::filesystem::path& Path);

} // namespace testsupport
