// UTF-8 <-> UTF-16 with surrogate escapes, and locale-free integer text.
#include "platform/Text.h"

#include <charconv>

namespace platform {

namespace {

constexpr char16_t EscapeBase = 0xDC00;      // byte b (0x80..0xFF) <-> U+DC00 + b
constexpr char16_t Replacement = 0xFFFD;

bool IsContinuation(unsigned char Byte) { return (Byte & 0xC0) == 0x80; }

// Decodes one well-formed UTF-8 sequence at Text[Pos]. Returns its length and
// the code point, or 0 when the bytes there do not start one (overlong forms,
// encoded surrogates, values above U+10FFFF and truncated sequences included).
std::size_t DecodeOne(std::string_view Text, std::size_t Pos, char32_t& Code) {
  const auto Lead = static_cast<unsigned char>(Text[Pos]);
  std::size_t Length = 0;
  char32_t Min = 0;
  if (Lead < 0x80) {
    Code = Lead;
    return 1;
  } else if (Lead >= 0xC2 && Lead <= 0xDF) {
    Length = 2;
    Code = Lead & 0x1Fu;
    Min = 0x80;
  } else if (Lead >= 0xE0 && Lead <= 0xEF) {
    Length = 3;
    Code = Lead & 0x0Fu;
    Min = 0x800;
  } else if (Lead >= 0xF0 && Lead <= 0xF4) {
    Length = 4;
    Code = Lead & 0x07u;
    Min = 0x10000;
  } else {
    return 0;
  }
  if (Text.size() - Pos < Length) return 0;
  for (std::size_t I = 1; I < Length; ++I) {
    const auto Byte = static_cast<unsigned char>(Text[Pos + I]);
    if (!IsContinuation(Byte)) return 0;
    Code = (Code << 6) | (Byte & 0x3Fu);
  }
  if (Code < Min || Code > 0x10FFFF || (Code >= 0xD800 && Code <= 0xDFFF)) return 0;
  return Length;
}

template <typename Out>
void AppendDigits(Out& Result, std::int64_t Value) {
  char Buffer[24];
  const auto [End, Error] = std::to_chars(Buffer, Buffer + sizeof Buffer, Value);
  (void)Error;  // 24 characters hold every 64-bit value
  for (const char* P = Buffer; P != End; ++P) Result.push_back(static_cast<typename Out::value_type>(*P));
}

} // namespace

std::u16string Utf8ToUtf16(std::string_view Text) {
  std::u16string Result;
  Result.reserve(Text.size());
  std::size_t Pos = 0;
  while (Pos < Text.size()) {
    char32_t Code = 0;
    const std::size_t Length = DecodeOne(Text, Pos, Code);
    if (Length == 0) {
      // Not UTF-8: keep the byte as a lone low surrogate so that encoding
      // gives it back unchanged. Only bytes 0x80..0xFF can land here.
      Result.push_back(static_cast<char16_t>(EscapeBase + static_cast<unsigned char>(Text[Pos])));
      ++Pos;
      continue;
    }
    if (Code >= 0x10000) {
      Code -= 0x10000;
      Result.push_back(static_cast<char16_t>(0xD800 + (Code >> 10)));
      Result.push_back(static_cast<char16_t>(0xDC00 + (Code & 0x3FF)));
    } else {
      Result.push_back(static_cast<char16_t>(Code));
    }
    Pos += Length;
  }
  return Result;
}

std::string Utf16ToUtf8(std::u16string_view Text) {
  std::string Result;
  Result.reserve(Text.size());
  auto Put = [&Result](unsigned Byte) { Result.push_back(static_cast<char>(static_cast<unsigned char>(Byte))); };
  for (std::size_t I = 0; I < Text.size(); ++I) {
    char32_t Code = Text[I];
    if (Code >= 0xD800 && Code <= 0xDBFF && I + 1 < Text.size() && Text[I + 1] >= 0xDC00 && Text[I + 1] <= 0xDFFF) {
      Code = 0x10000 + ((Code - 0xD800) << 10) + (Text[I + 1] - 0xDC00u);
      ++I;
    } else if (Code >= 0xDC80 && Code <= 0xDCFF) {
      Put(Code - EscapeBase);  // an escaped byte goes back as itself
      continue;
    } else if (Code >= 0xD800 && Code <= 0xDFFF) {
      Code = Replacement;
    }
    if (Code < 0x80) {
      Put(Code);
    } else if (Code < 0x800) {
      Put(0xC0 | (Code >> 6));
      Put(0x80 | (Code & 0x3F));
    } else if (Code < 0x10000) {
      Put(0xE0 | (Code >> 12));
      Put(0x80 | ((Code >> 6) & 0x3F));
      Put(0x80 | (Code & 0x3F));
    } else {
      Put(0xF0 | (Code >> 18));
      Put(0x80 | ((Code >> 12) & 0x3F));
      Put(0x80 | ((Code >> 6) & 0x3F));
      Put(0x80 | (Code & 0x3F));
    }
  }
  return Result;
}

std::u16string IntToStr(std::int64_t Value) {
  std::u16string Result;
  AppendDigits(Result, Value);
  return Result;
}

std::string IntToAnsi(std::int64_t Value) {
  std::string Result;
  AppendDigits(Result, Value);
  return Result;
}

} // namespace platform
