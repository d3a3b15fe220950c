/*
 * Keeps an exception's UTF-16 text with a UTF-8 copy made once, so what() returns a pointer valid
 * for the object's life, and names an exception's dynamic class.
 */
#include "platform/Exception.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "platform/Text.h"

namespace platform {

// FWhat converts FMessage, since Message is already moved from; this works because FMessage is
// declared first.
Exception::Exception(std::u16string Message) : FMessage(std::move(Message)), FWhat(Utf16ToUtf8(FMessage)) {}

Exception::~Exception() = default;

const char* Exception::what() const noexcept { return FWhat.c_str(); }

std::string ClassNameOf(const std::exception& E) {
  const char* Mangled = typeid(E).name();
  int Status = 0;
  // The demangled text is malloc'd and freed with std::free; on failure Status is nonzero and the
  // mangled name is used.
  std::unique_ptr<char, void (*)(void*)> Demangled(abi::__cxa_demangle(Mangled, nullptr, nullptr, &Status), std::free);
  std::string Name = (Status == 0 && Demangled) ? Demangled.get() : Mangled;
  // Drop namespaces: the class name alone, as the start-up failure line shows it.
  if (auto Colon = Name.rfind("::"); Colon != std::string::npos) Name.erase(0, Colon + 2);
  return Name;
}

} // namespace platform
