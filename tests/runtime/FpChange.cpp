// Test library: at load time it rounds upward, unmasks division by zero and
// leaves the inexact flag raised, as a careless library's start-up might.
#include <cfenv>

// A name for symbol lookups to find.
extern "C" {
__attribute__((visibility("default"))) int fpchange_marker = 1;
}

namespace {

__attribute__((constructor)) void ChangeFloatingPointState() {
  std::fesetround(FE_UPWARD);
  feenableexcept(FE_DIVBYZERO);
  std::feraiseexcept(FE_INEXACT);
}

} // namespace
