// Decoder of the WMR200 station records.
//
// A record arrives as record text; byte 0 is its type byte, byte k the k-th
// entry after it. Types D3, D5 and D8 are only shown and stored; D2 (history)
// is announced by a fixed line and not stored; D9 is stored behind a fixed
// line. Three types carry readings, all within bytes 7 to 11:
//
//   D4, wind:
//     byte  0  1  2  3  4  5  6  7  8  9  10 11
//           D4 .. .. .. .. .. .. DD .. SS AS AA
//     DD  low nibble: direction in steps of 22.5 degrees (0..15 -> 0..337.5)
//     SS  wind speed, low 8 bits; AS low nibble: its high 4 bits; tenths
//     AA  average speed, high 8 bits; AS high nibble: its low 4 bits; tenths
//
//   D6, barometer:
//     byte  0  1  2  3  4  5  6  7  8
//           D6 .. .. .. .. .. .. PP BP
//     PP  pressure, low 8 bits; BP low nibble: its high 4 bits; whole hPa
//
//   D7, temperature and humidity:
//     byte  0  1  2  3  4  5  6  7  8  9  10
//           D7 .. .. .. .. .. .. CC TT ST HH
//     CC  low nibble: sensor channel (0..15)
//     TT  temperature, low 8 bits; ST low nibble: its high 4 bits; tenths of
//         a degree Celsius; ST bit 7 set: below zero (bits 4..6 unused)
//     HH  relative humidity in percent
//
// Worked example, a D7 record as the framing closes it (its last entry is the
// next record's type byte):
//     D7 00 00 00 00 00 00 21 2D 80 37 00 00 00 00 D7
//     CC = 21 -> channel 1; TT = 2D, ST = 80 -> 0x02D = 45 tenths, sign set
//     -> -4.5; HH = 37 -> 55 %. Lines: "D7 data " and the record text,
//     " temperature -4.5", "Channel # =1", " hum =55".
//
// Values print in fixed-point text with "." in every locale; a reading of
// zero tenths prints 0.0 whatever its sign bit.
#include "station/RecordDecoding.h"

#include "platform/SysUtils.h"
#include "platform/Text.h"

namespace Unitvessmorinmac {

namespace {

// Digit value of one character: its low 8 bits less 0x30, folded onto the
// letters, all in unsigned 8-bit arithmetic.
std::uint32_t DigitValue(char16_t C) {
  auto V = static_cast<std::uint8_t>(static_cast<std::uint8_t>(C & 0xFF) - 0x30u);
  if (V > 0x29) V = static_cast<std::uint8_t>(V - 0x20u);
  if (V > 9) V = static_cast<std::uint8_t>(V - 7u);
  return V;
}

std::u16string Label(std::u16string_view Text, const std::string& Value) {
  std::u16string Line(Text);
  Line += platform::FromAnsi(Value);
  return Line;
}

std::u16string Label(std::u16string_view Text, std::int64_t Value) {
  std::u16string Line(Text);
  Line += platform::IntToStr(Value);
  return Line;
}

void AddWind(std::vector<std::u16string>& Lines, const TRecordBytes& B) {
  const double Speed = ((B[10] & 0x0F) * 256 + B[9]) / 10.0;
  const double Average = (B[11] * 16 + (B[10] >> 4)) / 10.0;
  const double Direction = (B[7] & 0x0F) * 22.5;
  Lines.push_back(Label(u"Wind speed =", platform::FixedPointText(Speed, 2, 1)));
  Lines.push_back(Label(u"Average speed =", platform::FixedPointText(Average, 2, 1)));
  Lines.push_back(Label(u"Direction =", platform::FixedPointText(Direction, 1, 0)));
}

void AddBarometer(std::vector<std::u16string>& Lines, const TRecordBytes& B) {
  const double Pressure = (B[8] & 0x0F) * 256 + B[7];
  Lines.push_back(Label(u" barometer ", platform::FixedPointText(Pressure, 2, 1)));
}

void AddTemperature(std::vector<std::u16string>& Lines, const TRecordBytes& B) {
  const int Tenths = (B[9] & 0x0F) * 256 + B[8];
  // Bit 7 of byte 9 marks a temperature below zero; zero stays unsigned.
  const int Signed = (B[9] & 0x80) != 0 ? -Tenths : Tenths;
  Lines.push_back(Label(u" temperature ", platform::FixedPointText(Signed / 10.0, 2, 1)));
  Lines.push_back(Label(u"Channel # =", static_cast<std::int64_t>(B[7] & 0x0F)));
  Lines.push_back(Label(u" hum =", static_cast<std::int64_t>(B[10])));
}

} // namespace

std::int32_t HexTextToInt(std::u16string_view Text) {
  std::uint32_t Total = 0;
  for (const char16_t C : Text) {
    if (C == u' ') continue;
    Total = (Total << 4) | DigitValue(C);
  }
  return static_cast<std::int32_t>(Total);
}

TRecordBytes SplitRecordBytes(std::u16string_view Record) {
  TRecordBytes Bytes{};
  std::size_t Field = 0;
  std::uint32_t Total = 0; // the current field's total, as HexTextToInt builds it
  for (const char16_t C : Record) {
    if (C == u' ') {
      if (Field >= 1) Bytes[Field] = static_cast<std::uint8_t>(Total & 0xFF);
      if (++Field >= Bytes.size()) return Bytes; // fields past 1000 are not read
      Total = 0;
      continue;
    }
    Total = (Total << 4) | DigitValue(C);
  }
  if (Field >= 1) Bytes[Field] = static_cast<std::uint8_t>(Total & 0xFF);
  return Bytes;
}

TDecodedRecord DecodeRecord(const std::u16string& Record) {
  TDecodedRecord Result;
  const std::u16string_view Type = std::u16string_view(Record).substr(0, 2);
  if (Type.size() < 2 || Type[0] != u'D' || Type[1] < u'2' || Type[1] > u'9') return Result;

  if (Type[1] == u'2') {
    Result.Lines.emplace_back(u"History data");
    return Result;
  }
  if (Type[1] == u'9') {
    Result.Lines.emplace_back(u"D9 data");
  } else {
    std::u16string Line(Type);
    Line += u" data ";
    Line += Record;
    Result.Lines.push_back(std::move(Line));
  }
  if (Type[1] == u'4' || Type[1] == u'6' || Type[1] == u'7') {
    const TRecordBytes Bytes = SplitRecordBytes(Record);
    if (Type[1] == u'4') AddWind(Result.Lines, Bytes);
    if (Type[1] == u'6') AddBarometer(Result.Lines, Bytes);
    if (Type[1] == u'7') AddTemperature(Result.Lines, Bytes);
  }
  Result.FileName = u"outhidusbdata";
  Result.FileName += Type;
  Result.FileName += u".txt";
  return Result;
}

} // namespace Unitvessmorinmac
