// Compact store of a text pane's lines, built for panes that grow for months.
//
// The text of the lines sits back to back in large blocks (1 MiB, or one
// block of its own for a longer line), in UTF-8 extended to carry lone
// surrogates, so every line reads back exactly as it was added. Each line
// costs one 64-bit entry (block number and offset) in an index that also
// grows in fixed blocks. Appending never moves stored text or index entries:
// no per-line heap object and no reallocation copy that grows with the
// number of lines. A line ends where the next line of its block begins, or
// at the block's fill mark (only the last block is ever appended to).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class LineStore {
public:
  static constexpr std::size_t BlockBytes = std::size_t{1} << 20;
  static constexpr std::size_t IndexBlockLines = std::size_t{1} << 16;

  void Append(std::u16string_view Line);
  void Clear();
  std::size_t Count() const { return FCount; }
  // The line as it was added.
  std::u16string Get(std::size_t Index) const;
  // The stored bytes of a line.
  std::string_view Bytes(std::size_t Index) const;
  // Length in UTF-16 units of the longest line stored, and its index.
  std::size_t LongestLength() const { return FLongestLength; }
  std::size_t LongestIndex() const { return FLongestIndex; }
  // Heap bytes the store holds now: block and index capacities plus the
  // vectors that list them.
  std::size_t AllocatedBytes() const;

private:
  struct Block {
    std::unique_ptr<char[]> Data;
    std::size_t Capacity = 0;
    std::size_t Used = 0;
  };
  static constexpr unsigned OffsetBits = 40;

  char* Reserve(std::size_t Size);
  std::uint64_t Entry(std::size_t Index) const {
    return FIndex[Index / IndexBlockLines][Index % IndexBlockLines];
  }

  std::vector<Block> FBlocks;
  std::vector<std::unique_ptr<std::uint64_t[]>> FIndex;
  std::size_t FCount = 0;
  std::size_t FLongestLength = 0;
  std::size_t FLongestIndex = 0;
};

} // namespace platform
