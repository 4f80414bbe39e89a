#pragma once
#include "platform/system/ResultCodes.h"

// Writes "<text> \n\nError #:  <code>   \"<name>\"" into scratchText (at most
// 512 characters) and returns it; the code is printed as a signed decimal.
const char* formatDirectXError(const char* text, Result code);
