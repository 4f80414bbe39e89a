#pragma once
// One line of a .shp file. Numbers take the stream's default form (up to six
// significant digits) in the "C" format, so a file reads back the same under
// any locale. Used by the shape writers only.
#include <locale>
#include <ostream>
#include <sstream>
#include <string>

class ShapeLine {
public:
    ShapeLine() { text_.imbue(std::locale::classic()); }
    template <typename T>
    ShapeLine& operator<<(const T& value) {
        text_ << value;
        return *this;
    }
    // Writes the line with its line break and flushes the stream.
    void endTo(std::ostream& out) {
        out << text_.str() << '\n';
        out.flush();
        text_.str(std::string());
    }

private:
    std::ostringstream text_;
};
