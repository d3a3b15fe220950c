/*
 * TempFolder creates a unique folder with mkdtemp under the system temporary folder and removes
 * its whole tree on destruction; TryReadFile reads a file whole in binary mode, and ReadFile turns
 * an unopenable file into an empty string.
 */
#include "tests/support/Files.h"

#include <stdlib.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>

namespace testsupport {

TempFolder::TempFolder(std::string_view Prefix) {
  // mkdtemp rewrites the six trailing X characters in place, so Template holds the created path
  // afterwards.
  std::string Template = (std::filesystem::temp_directory_path() / Prefix).string() + "-XXXXXX";
  if (::mkdtemp(Template.data()) == nullptr)
    throw std::runtime_error("mkdtemp " + Template + ": " + std::strerror(errno));
  FPath = Template;
}

TempFolder::~TempFolder() {
  std::error_code Ignored;
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::filesystem::remove_all(FPath, Ignored);
}

std::string ReadFile(const std::filesystem::path& Path) { return TryReadFile(Path).value_or(std::string()); }

std::optional<std::string> TryReadFile(const std::filesystem::path& Path) {
  std::ifstream In(Path, std::ios::binary);
  if (!In) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>());
}

} // namespace testsupport
