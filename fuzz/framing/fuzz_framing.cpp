// Arbitrary report streams through the record framing and the record
// decoder, with no window.
//
// Input: the first byte chooses the mode. Even: the rest is a stream of
// reports, each a length byte followed by that many bytes (a length of 0 is
// an empty read; the last report takes what is left). Odd: the rest is taken
// as a record text of 16-bit units, decoded directly.
//
// Every finished record must be well-formed record text, a report closes at
// most four records, and the decoder gives a file only for D3..D9.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "station/RecordDecoding.h"
#include "station/RecordFraming.h"

namespace {

using namespace Unitvessmorinmac;

void Require(bool Condition) {
  if (!Condition) std::abort();
}

bool IsHexDigit(char16_t C) { return (C >= u'0' && C <= u'9') || (C >= u'A' && C <= u'F'); }

void RequireRecordText(const std::u16string& Text) {
  Require(Text.size() % 3 == 0);
  for (std::size_t I = 0; I < Text.size(); I += 3)
    Require(IsHexDigit(Text[I]) && IsHexDigit(Text[I + 1]) && Text[I + 2] == u' ');
}

void CheckDecoded(const std::u16string& Record) {
  const TDecodedRecord Decoded = DecodeRecord(Record);
  const bool Stored = Record.size() >= 2 && Record[0] == u'D' && Record[1] >= u'3' && Record[1] <= u'9';
  Require(Decoded.FileName.empty() != Stored);
  if (Stored) Require(Decoded.FileName == u"outhidusbdata" + Record.substr(0, 2) + u".txt");
  for (const std::u16string& Line : Decoded.Lines) Require(!Line.empty());
}

void RunStream(const std::uint8_t* Data, std::size_t Size) {
  std::int32_t MinLength = 0, Count = 0;
  std::u16string Text, Last;
  TFramingState State{MinLength, Count, Text, Last};
  std::size_t At = 0;
  while (At < Size) {
    std::size_t Length = Data[At++];
    if (Length > Size - At) Length = Size - At;
    const std::uint8_t* Report = Data + At;
    At += Length;
    if (Length == 0) continue; // an empty read ends the tick

    const std::u16string Before = Text;
    int Boundaries = 0;
    std::uint8_t LastType = 0;
    FrameReport(State, Report, Length, [&](int Position, std::uint8_t TypeByte) {
      ++Boundaries;
      LastType = TypeByte;
      Require(Position >= 1 && Position <= 4 && static_cast<std::size_t>(Position) < Length);
      Require(IsTypeByte(TypeByte) && Report[Position] == TypeByte);
      Require(Count == 0);
      RequireRecordText(Last);
      CheckDecoded(Last);
    });
    Require(Boundaries <= 4);
    RequireRecordText(Text);
    if (Boundaries == 0 && Length >= 2) Require(Text.size() == Before.size() + 3);
    if (Boundaries > 0) {
      std::u16string Entry;
      AppendRecordEntry(Entry, LastType);
      Require(Text == Entry && Count == 0);
    }
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  if (Size == 0) return 0;
  if ((Data[0] & 1) == 0) {
    RunStream(Data + 1, Size - 1);
  } else {
    std::u16string Record;
    for (std::size_t I = 1; I + 1 < Size; I += 2) Record += static_cast<char16_t>(Data[I] | (Data[I + 1] << 8));
    CheckDecoded(Record);
    (void)SplitRecordBytes(Record);
    (void)HexTextToInt(Record);
  }
  return 0;
}
