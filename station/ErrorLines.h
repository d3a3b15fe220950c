// The error lines that the window's device handlers add to the upper pane.
#pragma once

#include <exception>

#include "platform/Exception.h"
#include "platform/Text.h"
#include "platform/Toolkit.h"

namespace Unitvessmorinmac {

// "Error: " and the message, then an empty line, at the end of the pane. The
// handlers catch every exception, not only the system's own: one from the
// run-time library (exhausted memory, say) is shown with its own text.
inline void AddErrorLines(platform::TMemo* Memo, const std::exception& E) {
  const auto* Own = dynamic_cast<const platform::Exception*>(&E);
  Memo->Lines->Add(u"Error: " + (Own != nullptr ? Own->Message() : platform::FromAnsi(E.what())));
  Memo->Lines->Add(u"");
}

} // namespace Unitvessmorinmac
