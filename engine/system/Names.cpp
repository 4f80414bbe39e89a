#include "engine/system/Names.h"

#include <cctype>
#include <utility>

int compareIgnoringCase(std::string_view a, std::string_view b) {
    size_t n = a.size() < b.size() ? a.size() : b.size();
    for (size_t i = 0; i < n; ++i) {
        int ca = std::tolower(static_cast<unsigned char>(a[i]));
        int cb = std::tolower(static_cast<unsigned char>(b[i]));
        if (ca != cb) return ca - cb;
    }
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}

void sortNames(std::vector<std::string>& names) {
    bool swapped = true;
    while (swapped) {
        swapped = false;
        for (size_t i = 0; i + 1 < names.size(); ++i) {
            if (compareIgnoringCase(names[i], names[i + 1]) > 0) {
                std::swap(names[i], names[i + 1]);
                swapped = true;
            }
        }
    }
}

int indexOfName(const std::vector<std::string>& names, std::string_view name) {
    for (size_t i = 0; i < names.size(); ++i) {
        if (compareIgnoringCase(names[i], name) == 0) return static_cast<int>(i);
    }
    return -1;
}
