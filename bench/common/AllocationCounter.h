#pragma once
// Allocations through operator new since the program started, counted by
// the replacement operators in AllocationCounter.cpp. Sanitizer builds keep
// their own operators and count nothing (allocationsCounted() is false).
#include <cstdint>

namespace bench {

uint64_t allocationCount();
bool allocationsCounted();

}  // namespace bench
