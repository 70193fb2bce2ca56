// Faults of the program's own making that the user must not see but that
// must not pass unnoticed: an index outside a table's bounds (failure 9,
// which the error box keeps silent) and a wiring hook left unset. Each
// occurrence is counted for the whole process; debug builds also print it
// with the call stack. The test programs fail a test in which one occurred
// that the test did not expect.
#pragma once

#include <cstdint>
#include <string>

namespace hx::diag {

// Index slips: every failure 9 raised.
int64_t slips();
void noteSlip(const std::string& what);

// Unset mandatory hooks and missing executors of built stages.
int64_t missingHooks();
void noteMissingHook(const char* which);

}  // namespace hx::diag
