// Helpers for tests of the window unit (the main window and its state).
#pragma once

#include <string>
#include <vector>

#include "platform/Toolkit.h"

namespace testsupport {

// Sets the window unit's device list, data folder, record state, clock
// words and I/O result back to their start values, and forgets the main
// window. In the program the device object lives as long as the process; a
// test destroys the one an earlier test left, so that the next test starts
// from an unloaded library.
void ResetUnitState();

// The lines a memo holds, in order.
std::vector<std::u16string> MemoLines(const platform::TMemo* Memo);

} // namespace testsupport
