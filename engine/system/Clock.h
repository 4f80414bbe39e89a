#pragma once
// The one clock of the program: whole milliseconds of a monotonic clock,
// counted from initTimer(). Times are 32-bit and wrap after 49.7 days, so
// always compare them by difference (later - earlier) in unsigned arithmetic.
#include <cstdint>

void initTimer();
uint32_t timeMs();
