/*
 * Checks the platform text conversions. Utf8ToUtf16 must turn well-formed UTF-8 into UTF-16, and
 * each byte of ill-formed input into one unit 0xDC00 plus the byte (0xFF gives U+DCFF). That lets
 * Utf16ToUtf8 give the exact bytes back, and the decode cases check both directions. The encode
 * cases cover UTF-16 the decoder never yields, such as lone surrogates, which become the bytes of
 * U+FFFD. IntToAnsi and IntToStr must give the same plain decimal.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <ostream>

#include "platform/Text.h"

namespace {

using platform::IntToAnsi;
using platform::IntToStr;
using platform::Utf16ToUtf8;
using platform::Utf8ToUtf16;

// Bytes is the UTF-8 side and Text the expected UTF-16; Name only labels the generated test.
struct TDecodeCase {
  const char* Name;
  std::string Bytes;
  std::u16string Text;
};

// Every case also encodes back to its own bytes: well-formed UTF-8 as such,
// everything else through the escapes U+DC80..U+DCFF.
const TDecodeCase DecodeCases[] = {
    {"empty", "", u""},
    {"ascii", "abc/1", u"abc/1"},
    {"two_bytes", "\xC3\xA9", u"\u00E9"},
    {"three_bytes", "\xE2\x82\xAC", u"\u20AC"},
    {"four_bytes_pair", "\xF0\x9F\x98\x80", u"\U0001F600"},
    {"lone_high_byte", "a\xFF" "b", u"a\xDCFF" u"b"},
    {"lone_continuation", "\x80", u"\xDC80"},
    {"truncated_sequence", "\xE2\x82", u"\xDCE2\xDC82"},
    {"overlong_slash", "\xC0\xAF", u"\xDCC0\xDCAF"},
    {"encoded_surrogate", "\xED\xA0\x80", u"\xDCED\xDCA0\xDC80"},
    {"above_unicode", "\xF4\x90\x80\x80", u"\xDCF4\xDC90\xDC80\xDC80"},
    {"latin1_path", "/dev/hidraw\xE9" "0", u"/dev/hidraw\xDCE9" u"0"},
};

// Lets gtest show a failing case by its name rather than its raw bytes.
void PrintTo(const TDecodeCase& C, std::ostream* Out) { *Out << C.Name; }

class DecodeTest : public testing::TestWithParam<TDecodeCase> {};

TEST_P(DecodeTest, DecodesAndEncodesBackByteForByte) {
  const TDecodeCase& C = GetParam();
  // The decoder's own output, not Text, is encoded back, so the round trip goes through both
  // functions.
  const std::u16string Decoded = Utf8ToUtf16(C.Bytes);
  EXPECT_EQ(Decoded, C.Text);
  EXPECT_EQ(Utf16ToUtf8(Decoded), C.Bytes);
}

// Each Name becomes a test suffix, so names must be unique and use only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Utf8, DecodeTest, testing::ValuesIn(DecodeCases),
                         [](const testing::TestParamInfo<TDecodeCase>& Info) { return std::string(Info.param.Name); });

// Text is the UTF-16 input and Bytes the exact UTF-8 expected; these run in the encode direction
// only.
struct TEncodeCase {
  const char* Name;
  std::u16string Text;
  std::string Bytes;
};

// Lone surrogates outside the escape range have no bytes of their own.
const TEncodeCase EncodeCases[] = {
    {"lone_high_surrogate", u"\xD800", "\xEF\xBF\xBD"},
    {"high_surrogate_then_ascii", u"\xD83D" u"a", "\xEF\xBF\xBD" "a"},
    {"low_surrogate_below_escapes", u"\xDC7F", "\xEF\xBF\xBD"},
    {"reversed_pair", u"\xDE00\xD83D", "\xEF\xBF\xBD\xEF\xBF\xBD"},
    {"escaped_byte", u"\xDCFF", "\xFF"},
    {"bmp_top", u"\xFFFF", "\xEF\xBF\xBF"},
};

void PrintTo(const TEncodeCase& C, std::ostream* Out) { *Out << C.Name; }

class EncodeTest : public testing::TestWithParam<TEncodeCase> {};

// U+DC7F lies just below the escape range and so counts as a lone surrogate, while U+DCFF gives
// back the single byte 0xFF.
TEST_P(EncodeTest, Encodes) { EXPECT_EQ(Utf16ToUtf8(GetParam().Text), GetParam().Bytes); }

INSTANTIATE_TEST_SUITE_P(Utf16, EncodeTest, testing::ValuesIn(EncodeCases),
                         [](const testing::TestParamInfo<TEncodeCase>& Info) { return std::string(Info.param.Name); });

TEST(IntToStrTest, WritesPlainDecimal) {
  struct TCase {
    std::int64_t Value;
    const char* Text;
  };
  // The int64 minimum has no positive counterpart of the same type, so both extremes are checked.
  const TCase Cases[] = {
      {0, "0"},
      {7, "7"},
      {-42, "-42"},
      {51713, "51713"},
      {std::numeric_limits<std::int64_t>::max(), "9223372036854775807"},
      {std::numeric_limits<std::int64_t>::min(), "-9223372036854775808"},
  };
  for (const TCase& C : Cases) {
    EXPECT_EQ(IntToAnsi(C.Value), C.Text);
    // The wide text is checked against the decode of the same digits, so both functions must
    // agree.
    EXPECT_EQ(IntToStr(C.Value), Utf8ToUtf16(C.Text));
  }
}

} // namespace
