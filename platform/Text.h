// Text conversions of the run-time layer.
//
// The system's texts are UTF-16 (std::u16string). The platform's 8-bit code
// page on Linux is UTF-8. Byte sequences that are not valid UTF-8 decode to
// lone surrogates U+DC80..U+DCFF (one per byte) and encode back to the same
// bytes, so an 8-bit text taken in and handed out again is unchanged byte for
// byte. Other lone surrogates encode as U+FFFD.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

std::u16string Utf8ToUtf16(std::string_view Text);
std::string Utf16ToUtf8(std::u16string_view Text);

// The platform's default 8-bit code page (UTF-8 here).
inline std::u16string FromAnsi(std::string_view Text) { return Utf8ToUtf16(Text); }
inline std::string ToAnsi(std::u16string_view Text) { return Utf16ToUtf8(Text); }

// Decimal text of an integer: digits, "-" before a negative value, no filling.
std::u16string IntToStr(std::int64_t Value);
std::string IntToAnsi(std::int64_t Value);

} // namespace platform
