// The error lines that the window's device handlers add to the upper pane.
#pragma once

#include "platform/Exception.h"
#include "platform/Toolkit.h"

namespace Unitvessmorinmac {

// "Error: " and the message, then an empty line, at the end of the pane.
inline void AddErrorLines(platform::TMemo* Memo, const platform::Exception& E) {
  Memo->Lines->Add(u"Error: " + E.Message());
  Memo->Lines->Add(u"");
}

} // namespace Unitvessmorinmac
