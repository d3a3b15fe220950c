// Framing of the station's input reports into records, without a window.
//
// A record is kept as record text: one entry per byte, two upper-case
// hexadecimal digits followed by a space ("D7 2D 80 "). Only byte 1 of each
// report enters the text; bytes 1 to 4 are looked at for a type byte
// (0xD1..0xD9) that closes the record once it has reached the minimum length
// that its own type byte chose.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace Unitvessmorinmac {

// The framing state; the window unit binds it to its unit-level variables.
struct TFramingState {
  std::int32_t& minrecordlength;
  std::int32_t& recordbytecount;
  std::u16string& recordtext;
  std::u16string& lastrecord;
};

// True for the record type bytes 0xD1..0xD9.
constexpr bool IsTypeByte(std::uint8_t Value) { return Value >= 0xD1 && Value <= 0xD9; }

// Minimum count of entries after its type byte before a record may close.
// 0xD8 has no entry of its own: the record keeps the minimum before it,
// which this returns unchanged as Previous.
std::int32_t MinRecordLengthFor(std::uint8_t TypeByte, std::int32_t Previous);

// Appends the record-text entry of Value ("0A ") to Text.
void AppendRecordEntry(std::u16string& Text, std::uint8_t Value);

// Called at a record boundary, after lastrecord holds the finished record and
// before the next record begins with the entry of TypeByte. Position is the
// report byte (1..4) that held the type byte. An exception thrown here ends
// the report: the remaining positions are not examined and recordtext still
// holds the finished record.
using TBoundaryEvent = std::function<void(int Position, std::uint8_t TypeByte)>;

// Frames one non-empty report. Byte 1 is appended and counted only when the
// report has it; only the bytes present among 1..4 are tested, in order.
void FrameReport(TFramingState& State, const std::uint8_t* Report, std::size_t Size,
                 const TBoundaryEvent& OnBoundary);

} // namespace Unitvessmorinmac
