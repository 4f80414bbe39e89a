#pragma once
// The one reader of the game's text data files (shapes, scenes, part records,
// pilot parameters): whitespace-separated tokens, where a keyword token stands
// before its value and is skipped unread, so order alone decides. Every
// number goes through one checked parser: the whole token must be a finite
// number ("+1.5" and "-2e3" are numbers; "inf", "nan", "1.5x" and "" are not),
// whatever the locale. Errors name the file and line: "gate.shp, line 4:
// a number was expected, not \"x\"". After the first error every read fails,
// so a caller may check once at the end of a group.
#include <cstdint>
#include <string>
#include <string_view>

// Whole-token number parsers shared by every reader; false leaves `out` alone.
bool parseFloatToken(std::string_view token, float& out);
bool parseDoubleToken(std::string_view token, double& out);
bool parseIntToken(std::string_view token, int& out);
// Hexadecimal colours, with or without "0x"; at most eight digits.
bool parseHexToken(std::string_view token, uint32_t& out);

class TokenReader {
public:
    enum class Comments {
        None,
        // A token starting with "//" ends its line; one starting with "/*"
        // opens a comment that the first token ending in "*/" closes.
        Slashes,
    };

    // Tokens longer than this are refused: names in the data fit easily.
    static constexpr size_t kDefaultMaxToken = 255;

    // The reader views `text`: the caller keeps it alive while reading.
    // `name` is what errors call the file (usually its name without folder).
    TokenReader(std::string_view text, std::string name, Comments comments = Comments::None,
                size_t maxToken = kDefaultMaxToken);

    // The next token, or false at the end (not an error) or on an error.
    bool next(std::string_view& token);
    // Like next, but the end of the text is an error naming `what`.
    bool read(std::string_view& token, const char* what);
    // A keyword token: read and not compared.
    bool skip(const char* what = "a keyword");
    // A token that must equal `word`, ignoring letter case.
    bool expect(std::string_view word);

    bool readFloat(float& out, const char* what);
    bool readDouble(double& out, const char* what);
    bool readInt(int& out, const char* what);
    // An integer in [lo, hi]; outside it is an error naming `what`.
    bool readIntIn(int& out, int lo, int hi, const char* what);
    bool readHex(uint32_t& out, const char* what);

    // True once everything but whitespace and comments has been read.
    bool atEnd();

    // Records an error at the current line (the first error is kept) and
    // answers false, so that `return reader.fail("...")` reads naturally.
    bool fail(const std::string& why);
    bool failed() const { return failed_; }
    const std::string& error() const { return error_; }
    int line() const { return line_; }
    const std::string& name() const { return name_; }

private:
    bool rawNext(std::string_view& token);
    bool failAt(std::string_view token, const char* expected);

    std::string_view text_;
    size_t pos_ = 0;
    int line_ = 1;
    std::string name_;
    Comments comments_;
    size_t maxToken_;
    bool failed_ = false;
    std::string error_;
};

// Reads a whole text file for a TokenReader (capped like every data file).
bool readTextFile(const std::string& path, std::string& text, std::string& error);
