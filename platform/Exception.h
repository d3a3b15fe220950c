// Base exception of the run-time layer: one UTF-16 message text.
// Window handlers catch this type and show Message(); every error type of
// the system (EHidError among them) derives from it.
#pragma once

#include <exception>
#include <string>

namespace platform {

class Exception : public std::exception {
public:
  explicit Exception(std::u16string Message);
  ~Exception() override;

  const std::u16string& Message() const noexcept { return FMessage; }
  // The message as UTF-8, for std::exception users.
  const char* what() const noexcept override;

private:
  std::u16string FMessage;
  std::string FWhat;
};

// Unqualified class name of an exception object ("EHidError", "Exception"),
// as the start-up failure line names it.
std::string ClassNameOf(const std::exception& E);

} // namespace platform
