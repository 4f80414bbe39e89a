#pragma once
// The user-interface texts of the current language, used by index.
//
// A language file ("languages/<name>.lng" in the program folder) is plain
// 8-bit text. Each text is enclosed in double quotes; the n-th quoted text
// (from 0) is entry n. Everything outside quotes is ignored, everything
// inside belongs to the text, line breaks included. There is no escape, so a
// text cannot hold a double quote. At most kEntryCount texts are read and
// each is cut at kMaxTextLength characters; a text still open at the end of
// the file is dropped.
#include <array>
#include <string>
#include <string_view>

class LanguageTable {
public:
    static constexpr int kEntryCount = 400;
    static constexpr int kMaxTextLength = 1023;

    // Entry `index`; empty for an entry the file did not supply and for an
    // index outside 0..kEntryCount-1.
    const std::string& text(int index) const;
    const char* operator[](int index) const { return text(index).c_str(); }

    // Number of texts the last fill supplied.
    int count() const { return count_; }

    // Fills the table from the bytes of a language file, all entries first
    // emptied.
    void parse(std::string_view bytes);

    // Fills the table from a file; false, with the table unchanged, when the
    // file cannot be opened or read.
    bool readFile(const std::string& path);

private:
    std::array<std::string, kEntryCount> entries_;
    int count_ = 0;
};

extern LanguageTable languageTable;

// Reads "languages/<languageName>.lng" of the program folder into
// `languageTable`. False, with the table unchanged, when the file cannot be
// opened or read, or when the name would leave the languages folder.
bool loadLanguageFile(std::string_view languageName);
