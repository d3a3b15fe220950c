// Decoding of one finished station record, without a window: the lines it
// gives for the lower pane, its readings and the name of its per-record file.
// RecordDecoding.cpp draws the byte layout of each record type.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Unitvessmorinmac {

// Hexadecimal digits to a 32-bit total: spaces are skipped, every other
// character is or-ed in as a digit value taken from the low 8 bits of its
// code ("G" gives 16, ":" and "Z" give 3), nothing is validated, and only the
// last eight digits remain.
std::int32_t HexTextToInt(std::u16string_view Text);

// Bytes 1..1000 of a record text (index 0, the type byte, stays 0). Byte k is
// the low 8 bits of the k-th space-separated field after the first; bytes the
// record does not supply read 0, and fields past 1000 are not read.
using TRecordBytes = std::array<std::uint8_t, 1001>;
TRecordBytes SplitRecordBytes(std::u16string_view Record);

struct TDecodedRecord {
  std::vector<std::u16string> Lines; // for the lower pane, in order
  std::u16string FileName;           // "outhidusbdataD3.txt".."outhidusbdataD9.txt"; empty: no file
};

// Selects the type by the first two characters of Record ("D2".."D9",
// case-sensitive; anything else gives no line and no file).
TDecodedRecord DecodeRecord(const std::u16string& Record);

// Folder of the per-record files below the home folder.
inline constexpr std::u16string_view RecordFolder = u"/Documents/merrowick/";

} // namespace Unitvessmorinmac
