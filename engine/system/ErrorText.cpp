#include "engine/system/ErrorText.h"

#include <cstdio>

#include "engine/system/Globals.h"

const char* formatDirectXError(const char* text, Result code) {
    std::snprintf(scratchText, 512, "%s \n\nError #:  %d   \"%s\"", text ? text : "", static_cast<int>(code),
                  resultCodeName(code));
    return scratchText;
}
