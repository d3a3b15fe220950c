/*
 * Appends UTF-16 lines as bytes into the last storage block, with a fast path that narrows
 * pure-ASCII lines and a general encoder for the rest. Each line's block number and offset go into
 * a 64-bit entry held in fixed-size index arrays. Bytes finds where a line ends from the next
 * line's entry, or from its block's fill mark, and Get decodes those bytes back to UTF-16. The
 * longest line, in UTF-16 units, is tracked as lines are added.
 */
#include "platform/toolkit/LineStore.h"

#include <bit>
#include <cstring>

namespace platform {

namespace {

// Encoded size of a line: 1 to 3 bytes per unit, 4 per surrogate pair.
std::size_t EncodedSize(std::u16string_view Line) {
  std::size_t Size = 0;
  for (std::size_t I = 0; I < Line.size(); ++I) {
    const char16_t C = Line[I];
    if (C < 0x80) {
      Size += 1;
    } else if (C < 0x800) {
      Size += 2;
    } else if (C >= 0xD800 && C <= 0xDBFF && I + 1 < Line.size() && Line[I + 1] >= 0xDC00 && Line[I + 1] <= 0xDFFF) {
      Size += 4;
      ++I;
    } else {
      Size += 3; // lone surrogates too, as their own 3-byte form
    }
  }
  return Size;
}

void Encode(std::u16string_view Line, char* Out) {
  auto Put = [&Out](std::uint32_t Byte) { *Out++ = static_cast<char>(static_cast<unsigned char>(Byte)); };
  for (std::size_t I = 0; I < Line.size(); ++I) {
    std::uint32_t C = Line[I];
    if (C < 0x80) {
      Put(C);
    } else if (C < 0x800) {
      Put(0xC0 | (C >> 6));
      Put(0x80 | (C & 0x3F));
    } else if (C >= 0xD800 && C <= 0xDBFF && I + 1 < Line.size() && Line[I + 1] >= 0xDC00 && Line[I + 1] <= 0xDFFF) {
      // Example: D83D DE00 gives 0x3D<<10 = 0xF400, plus 0x200, plus 0x10000 = 0x1F600, which is
      // written as F0 9F 98 80.
      C = 0x10000 + ((C - 0xD800) << 10) + (static_cast<std::uint32_t>(Line[I + 1]) - 0xDC00);
      ++I;
      Put(0xF0 | (C >> 18));
      Put(0x80 | ((C >> 12) & 0x3F));
      Put(0x80 | ((C >> 6) & 0x3F));
      Put(0x80 | (C & 0x3F));
    } else {
      Put(0xE0 | (C >> 12));
      Put(0x80 | ((C >> 6) & 0x3F));
      Put(0x80 | (C & 0x3F));
    }
  }
}

// Decodes what Encode wrote; the input is always well formed.
std::u16string Decode(std::string_view Bytes) {
  std::u16string Text;
  Text.reserve(Bytes.size());
  for (std::size_t I = 0; I < Bytes.size();) {
    const auto B0 = static_cast<unsigned char>(Bytes[I]);
    auto Next = [&Bytes](std::size_t At) { return static_cast<std::uint32_t>(static_cast<unsigned char>(Bytes[At]) & 0x3F); };
    if (B0 < 0x80) {
      Text.push_back(static_cast<char16_t>(B0));
      I += 1;
    } else if (B0 < 0xE0) {
      Text.push_back(static_cast<char16_t>(((B0 & 0x1Fu) << 6) | Next(I + 1)));
      I += 2;
    } else if (B0 < 0xF0) {
      Text.push_back(static_cast<char16_t>(((B0 & 0x0Fu) << 12) | (Next(I + 1) << 6) | Next(I + 2)));
      I += 3;
    } else {
      // Removes the 0x10000 offset and splits the remaining 20 bits into a high and a low
      // surrogate.
      const std::uint32_t C = (((B0 & 0x07u) << 18) | (Next(I + 1) << 12) | (Next(I + 2) << 6) | Next(I + 3)) - 0x10000;
      Text.push_back(static_cast<char16_t>(0xD800 + (C >> 10)));
      Text.push_back(static_cast<char16_t>(0xDC00 + (C & 0x3FF)));
      I += 4;
    }
  }
  return Text;
}

// Whether every unit is ASCII; then the encoded line is one byte per unit.
// Four units at a time: most lines the station window adds are ASCII.
bool IsAscii(std::u16string_view Line) {
  const char16_t* P = Line.data();
  const std::size_t N = Line.size();
  std::uint64_t Any = 0;
  std::size_t I = 0;
  for (; I + 4 <= N; I += 4) {
    std::uint64_t W;
    std::memcpy(&W, P + I, sizeof W);
    Any |= W;
  }
  for (; I < N; ++I) Any |= P[I];
  // The mask covers bits 7 to 15 of each 16-bit lane, so any unit of 0x80 or more leaves a bit
  // set. The tail units are ORed into the lowest lane, where the same mask still catches them.
  return (Any & 0xFF80FF80FF80FF80u) == 0;
}

void NarrowAscii(std::u16string_view Line, char* Out) {
  const char16_t* P = Line.data();
  const std::size_t N = Line.size();
  std::size_t I = 0;
  // Only little-endian builds take the four-at-a-time path; other builds narrow each unit in the
  // loop below.
  if constexpr (std::endian::native == std::endian::little) {
    for (; I + 4 <= N; I += 4) {
      std::uint64_t W;
      std::memcpy(&W, P + I, sizeof W);
      // Four little-endian 16-bit units below 0x80: keep each low byte.
      const auto Packed = static_cast<std::uint32_t>((W & 0xFFu) | ((W >> 8) & 0xFF00u) | ((W >> 16) & 0xFF0000u) |
                                                     ((W >> 24) & 0xFF000000u));
      std::memcpy(Out + I, &Packed, sizeof Packed);
    }
  }
  for (; I < N; ++I) Out[I] = static_cast<char>(P[I]);
}

} // namespace

char* LineStore::Reserve(std::size_t Size) {
  // A line is never split across blocks: if it does not fit in the last block's free space, a new
  // block is started.
  if (FBlocks.empty() || FBlocks.back().Capacity - FBlocks.back().Used < Size) {
    Block B;
    // Example: a 3 MiB line gets a block of exactly 3 MiB, and the next line starts another new
    // block.
    B.Capacity = Size > BlockBytes ? Size : BlockBytes;
    B.Data = std::make_unique_for_overwrite<char[]>(B.Capacity);
    FBlocks.push_back(std::move(B));
  }
  Block& Last = FBlocks.back();
  char* At = Last.Data.get() + Last.Used;
  Last.Used += Size;
  return At;
}

void LineStore::Append(std::u16string_view Line) {
  const bool Ascii = IsAscii(Line);
  const std::size_t Size = Ascii ? Line.size() : EncodedSize(Line);
  if (FCount % IndexBlockLines == 0 && FCount / IndexBlockLines == FIndex.size()) {
    FIndex.push_back(std::make_unique_for_overwrite<std::uint64_t[]>(IndexBlockLines));
  }
  char* At = Reserve(Size);
  if (Ascii) {
    NarrowAscii(Line, At);
  } else {
    Encode(Line, At);
  }
  const std::uint64_t BlockNo = FBlocks.size() - 1;
  // Reserve has already advanced Used by Size, so the line starts Size bytes before the fill mark.
  const std::uint64_t Offset = FBlocks.back().Used - Size;
  FIndex[FCount / IndexBlockLines][FCount % IndexBlockLines] = (BlockNo << OffsetBits) | Offset;
  // The FCount test makes the first line the longest even when it is empty. Ties keep the earlier
  // line.
  if (Line.size() > FLongestLength || FCount == 0) {
    FLongestLength = Line.size();
    FLongestIndex = FCount;
  }
  ++FCount;
}

void LineStore::Clear() {
  // Swapping with empty vectors gives back their capacity as well as their contents.
  std::vector<Block>().swap(FBlocks);
  std::vector<std::unique_ptr<std::uint64_t[]>>().swap(FIndex);
  FCount = 0;
  FLongestLength = 0;
  FLongestIndex = 0;
}

std::string_view LineStore::Bytes(std::size_t Index) const {
  const std::uint64_t E = Entry(Index);
  const std::size_t BlockNo = static_cast<std::size_t>(E >> OffsetBits);
  const std::size_t Start = static_cast<std::size_t>(E & ((std::uint64_t{1} << OffsetBits) - 1));
  const Block& B = FBlocks[BlockNo];
  // If the next line is in another block, or there is none, this line runs to the block's fill
  // mark. An empty line's next entry has the same offset, which gives an empty view.
  std::size_t End = B.Used;
  if (Index + 1 < FCount) {
    const std::uint64_t N = Entry(Index + 1);
    if ((N >> OffsetBits) == BlockNo) End = static_cast<std::size_t>(N & ((std::uint64_t{1} << OffsetBits) - 1));
  }
  return {B.Data.get() + Start, End - Start};
}

std::u16string LineStore::Get(std::size_t Index) const { return Decode(Bytes(Index)); }

std::size_t LineStore::AllocatedBytes() const {
  std::size_t Total = FBlocks.capacity() * sizeof(Block) + FIndex.capacity() * sizeof(FIndex[0]);
  for (const Block& B : FBlocks) Total += B.Capacity;
  // Index arrays are counted as full, because each one is allocated whole.
  Total += FIndex.size() * IndexBlockLines * sizeof(std::uint64_t);
  return Total;
}

} // namespace platform
