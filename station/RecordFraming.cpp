// Framing of input reports into records.
#include "station/RecordFraming.h"

namespace Unitvessmorinmac {

// Gives the entry count a record of this type must reach before a type byte may close it; an
// unlisted value keeps Previous.
std::int32_t MinRecordLengthFor(std::uint8_t TypeByte, std::int32_t Previous) {
  switch (TypeByte) {
    case 0xD1: return 1;
    case 0xD2: return 45;
    case 0xD3: return 8;
    case 0xD4: return 21;
    case 0xD5: return 9;
    case 0xD6: return 12;
    case 0xD7: return 15;
    case 0xD9: return 5;
    default: return Previous; // 0xD8 keeps the minimum of the record before it
  }
}

// Appends the byte as two uppercase hex digits and a space, e.g. 0xD7 gives "D7 ".
void AppendRecordEntry(std::u16string& Text, std::uint8_t Value) {
  static constexpr char16_t Digits[] = u"0123456789ABCDEF";
  const char16_t Entry[3] = {Digits[Value >> 4], Digits[Value & 0x0F], u' '};
  Text.append(Entry, 3);
}

void FrameReport(TFramingState& State, const std::uint8_t* Report, std::size_t Size,
                 const TBoundaryEvent& OnBoundary) {
  // Only bytes 1 to 4 of a report are read, and only byte 1 joins the text and the count; bytes 2
  // to 4 can only mark a boundary.
  for (std::size_t Position = 1; Position <= 4 && Position < Size; ++Position) {
    const std::uint8_t Value = Report[Position];
    if (Position == 1) {
      AppendRecordEntry(State.recordtext, Value);
      // The count only grows by one a report; wrap instead of overflowing.
      State.recordbytecount = static_cast<std::int32_t>(static_cast<std::uint32_t>(State.recordbytecount) + 1u);
    }
    // At position 1 the type byte was already appended, so it ends the closed record.
    if (State.recordbytecount >= State.minrecordlength && IsTypeByte(Value)) {
      State.recordbytecount = 0;
      State.minrecordlength = MinRecordLengthFor(Value, State.minrecordlength);
      State.lastrecord = State.recordtext;
      // Called after lastrecord is set and before the text is cleared.
      OnBoundary(static_cast<int>(Position), Value);
      State.recordtext.clear();
      // The new text starts with its type byte, yet the count restarts at 0.
      AppendRecordEntry(State.recordtext, Value);
    }
  }
}

} // namespace Unitvessmorinmac
