// Dynamic library loading and the system's error texts.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

// Handle of an opened library; 0 when none.
using HMODULE = std::uintptr_t;

// dlopen(name, RTLD_LAZY) with the name as given (UTF-8). The x87 control
// word and the SSE MXCSR in force before the call are restored after it,
// with pending floating-point exception flags cleared, also when the open
// fails. Returns 0 on failure (errno tells why).
HMODULE SafeLoadLibrary(const std::u16string& FileName);

// dlsym with the loader error cleared before and consulted after: null when
// dlerror reports an error, whatever dlsym returned.
void* GetProcAddress(HMODULE Module, const std::u16string& Name);

// dlclose when Module is not 0; the result is ignored.
void FreeLibrary(HMODULE Module);

// The platform's last system error number (errno).
int GetLastError();

// Why the last SafeLoadLibrary or GetProcAddress failed, for messages: the
// system error text of errno when errno names an error; otherwise (glibc's
// loader leaves errno untouched) the loader's own reason, without the
// library path and symbol name it repeats, so a failure never reads
// "Success".
std::u16string LoadErrorText();

// The system library's description of an error number (XSI strerror_r into
// a 256-byte buffer). When strerror_r fails: "System error: " followed by the
// number in hexadecimal, right-aligned with spaces in a field of at least 4.
std::u16string SysErrorMessage(int ErrorCode);

} // namespace platform
