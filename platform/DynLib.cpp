// Dynamic library loading and the system's error texts.
#include "platform/DynLib.h"

#include <dlfcn.h>

#include <cerrno>
#include <cstring>

#include "platform/Text.h"

#if !defined(__x86_64__) && !defined(__i386__)
#include <cfenv>
#endif

#if defined(__GLIBC__)
// glibc's XSI strerror_r. <cstring> declares the GNU variant (char* result)
// under _GNU_SOURCE, which C++ compilers define, so the int-returning one is
// declared here by its exported name.
extern "C" int __xpg_strerror_r(int ErrorNumber, char* Buffer, std::size_t Length) noexcept;
#endif

namespace platform {

namespace {

#if defined(__x86_64__) || defined(__i386__)

// The floating-point control state that a library's start-up code may
// change: the x87 control word and the SSE control/status register.
struct TFpuState {
  std::uint16_t ControlWord = 0;
  std::uint32_t Mxcsr = 0;
};

constexpr std::uint32_t MxcsrExceptionFlags = 0x3F;  // IE DE ZE OE UE PE

TFpuState SaveFpuState() {
  TFpuState State;
  __asm__ __volatile__("fnstcw %0" : "=m"(State.ControlWord));
  __asm__ __volatile__("stmxcsr %0" : "=m"(State.Mxcsr));
  return State;
}

// Clears pending x87 exceptions before reloading the control word, so that
// no exception unmasked by the saved word fires on the next x87 instruction.
void RestoreFpuState(const TFpuState& State) {
  std::uint32_t Mxcsr = State.Mxcsr & ~MxcsrExceptionFlags;
  __asm__ __volatile__("fnclex");
  __asm__ __volatile__("fldcw %0" : : "m"(State.ControlWord));
  __asm__ __volatile__("ldmxcsr %0" : : "m"(Mxcsr));
}

#else

struct TFpuState {
  std::fenv_t Env;
};

TFpuState SaveFpuState() {
  TFpuState State;
  std::fegetenv(&State.Env);
  return State;
}

void RestoreFpuState(const TFpuState& State) {
  std::fesetenv(&State.Env);
  std::feclearexcept(FE_ALL_EXCEPT);
}

#endif

int XsiStrError(int ErrorCode, char* Buffer, std::size_t Length) {
#if defined(__GLIBC__)
  return __xpg_strerror_r(ErrorCode, Buffer, Length);
#else
  return strerror_r(ErrorCode, Buffer, Length);
#endif
}

// "%4X": upper-case hexadecimal of the number's 32 bits, right-aligned with
// spaces in a field of at least four characters.
std::u16string HexField4(int Value) {
  static constexpr char16_t Digits[] = u"0123456789ABCDEF";
  auto Bits = static_cast<std::uint32_t>(Value);
  std::u16string Hex;
  do {
    Hex.insert(Hex.begin(), Digits[Bits & 0xF]);
    Bits >>= 4;
  } while (Bits != 0);
  if (Hex.size() < 4) Hex.insert(0, 4 - Hex.size(), u' ');
  return Hex;
}

// The loader's reason for the last failed open or lookup, kept for
// LoadErrorText when errno carries none.
std::string LastLoaderReason;

// The loader's diagnostic with the leading "<path>: " and a trailing
// ": <Name>" removed, since messages name the library or entry point already.
void KeepLoaderReason(const char* Diagnostic, const std::string& Name, bool PathFirst) {
  LastLoaderReason = Diagnostic != nullptr ? Diagnostic : "";
  if (PathFirst) {
    if (auto Colon = LastLoaderReason.find(": "); Colon != std::string::npos) LastLoaderReason.erase(0, Colon + 2);
  } else if (LastLoaderReason.starts_with(Name + ": ")) {
    LastLoaderReason.erase(0, Name.size() + 2);
  }
  const std::string Tail = ": " + Name;
  if (PathFirst && LastLoaderReason.ends_with(Tail)) LastLoaderReason.erase(LastLoaderReason.size() - Tail.size());
}

} // namespace

HMODULE SafeLoadLibrary(const std::u16string& FileName) {
  const std::string Name = Utf16ToUtf8(FileName);
  LastLoaderReason.clear();
  const TFpuState Saved = SaveFpuState();
  errno = 0;
  void* Handle = dlopen(Name.c_str(), RTLD_LAZY);
  const int OpenError = errno;
  RestoreFpuState(Saved);
  if (Handle == nullptr) KeepLoaderReason(dlerror(), Name, false);
  errno = OpenError;
  return reinterpret_cast<HMODULE>(Handle);
}

void* GetProcAddress(HMODULE Module, const std::u16string& Name) {
  const std::string Symbol = Utf16ToUtf8(Name);
  LastLoaderReason.clear();
  dlerror();
  errno = 0;
  void* Address = dlsym(reinterpret_cast<void*>(Module), Symbol.c_str());
  const int LookupError = errno;
  const char* Diagnostic = dlerror();
  const bool Failed = Diagnostic != nullptr;
  if (Failed) KeepLoaderReason(Diagnostic, Symbol, true);
  errno = LookupError;
  return Failed ? nullptr : Address;
}

void FreeLibrary(HMODULE Module) {
  if (Module != 0) dlclose(reinterpret_cast<void*>(Module));
}

int GetLastError() { return errno; }

std::u16string LoadErrorText() {
  const int ErrorCode = errno;
  if (ErrorCode != 0 || LastLoaderReason.empty()) return SysErrorMessage(ErrorCode);
  return Utf8ToUtf16(LastLoaderReason);
}

std::u16string SysErrorMessage(int ErrorCode) {
  char Buffer[256];
  if (XsiStrError(ErrorCode, Buffer, sizeof Buffer) != 0) return u"System error: " + HexField4(ErrorCode);
  return Utf8ToUtf16(std::string_view(Buffer, strnlen(Buffer, sizeof Buffer)));
}

} // namespace platform
