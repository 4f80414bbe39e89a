#include "platform/font/FontFace.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstring>

namespace {

bool isFile(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

struct FamilyAlias {
    const char* windowsName;
    const char* freeFamily;
};

constexpr FamilyAlias kAliases[] = {
    {"Verdana", "DejaVu Sans"},       {"Tahoma", "DejaVu Sans"},
    {"Arial", "DejaVu Sans"},         {"MS Sans Serif", "DejaVu Sans"},
    {"Courier New", "DejaVu Sans Mono"}, {"Times New Roman", "DejaVu Serif"},
};

// The file names Debian's fonts-dejavu-core installs, by family and style.
std::string knownDejaVuFile(const std::string& family, bool bold, bool italic) {
    static const char* const kFolder = "/usr/share/fonts/truetype/dejavu/";
    std::string stem;
    if (family == "DejaVu Sans") stem = "DejaVuSans";
    else if (family == "DejaVu Sans Mono") stem = "DejaVuSansMono";
    else if (family == "DejaVu Serif") stem = "DejaVuSerif";
    else stem = "DejaVuSans";
    const bool serif = stem == "DejaVuSerif";
    std::string suffix;
    if (bold && italic) suffix = serif ? "-BoldItalic" : "-BoldOblique";
    else if (bold) suffix = "-Bold";
    else if (italic) suffix = serif ? "-Italic" : "-Oblique";
    std::string path = kFolder + stem + suffix + ".ttf";
    if (isFile(path)) return path;
    path = kFolder + stem + ".ttf";
    return isFile(path) ? path : std::string();
}

std::string matchWithFontconfig(const std::string& family, bool bold, bool italic) {
    // A configuration of our own, destroyed after the match, so that nothing
    // of fontconfig stays alive between matches.
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (!config) return {};
    std::string result;
    FcPattern* pattern = FcPatternCreate();
    if (!pattern) {
        FcConfigDestroy(config);
        return {};
    }
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult status = FcResultNoMatch;
    FcPattern* match = FcFontMatch(config, pattern, &status);
    if (match) {
        FcChar8* file = nullptr;
        FcChar8* matchedFamily = nullptr;
        // Fontconfig always answers with something; only the family asked for counts.
        if (FcPatternGetString(match, FC_FAMILY, 0, &matchedFamily) == FcResultMatch &&
            FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch &&
            equalsIgnoringCase(reinterpret_cast<const char*>(matchedFamily), family)) {
            result = reinterpret_cast<const char*>(file);
        }
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    FcConfigDestroy(config);
    return isFile(result) ? result : std::string();
}

}  // namespace

std::string freeFamilyFor(std::string_view faceName) {
    for (const FamilyAlias& alias : kAliases) {
        if (equalsIgnoringCase(faceName, alias.windowsName)) return alias.freeFamily;
    }
    return std::string(faceName);
}

std::string findFaceFile(std::string_view faceName, bool bold, bool italic) {
    const std::string family = freeFamilyFor(faceName);
    std::string file = matchWithFontconfig(family, bold, italic);
    if (file.empty()) file = knownDejaVuFile(family, bold, italic);
    return file;
}

struct FontFace::Impl {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    ~Impl() {
        if (face) FT_Done_Face(face);
        if (library) FT_Done_FreeType(library);
    }
};

FontFace::FontFace(std::unique_ptr<Impl> impl, std::string file) : impl_(std::move(impl)), file_(std::move(file)) {
    const FT_Size_Metrics& m = impl_->face->size->metrics;
    ascent_ = static_cast<int>((m.ascender + 63) >> 6);
    descent_ = static_cast<int>((-m.descender + 63) >> 6);
}

FontFace::~FontFace() = default;

std::unique_ptr<FontFace> FontFace::openFile(const std::string& file, int pixelHeight) {
    if (file.empty() || pixelHeight <= 0 || pixelHeight > 4096) return nullptr;
    auto impl = std::make_unique<Impl>();
    if (FT_Init_FreeType(&impl->library) != 0) return nullptr;
    if (FT_New_Face(impl->library, file.c_str(), 0, &impl->face) != 0) return nullptr;
    if (!FT_IS_SCALABLE(impl->face)) return nullptr;
    if (FT_Set_Pixel_Sizes(impl->face, 0, static_cast<FT_UInt>(pixelHeight)) != 0) return nullptr;
    return std::unique_ptr<FontFace>(new FontFace(std::move(impl), file));
}

std::unique_ptr<FontFace> FontFace::open(std::string_view faceName, int pixelHeight, bool bold, bool italic) {
    return openFile(findFaceFile(faceName, bold, italic), pixelHeight);
}

std::string FontFace::familyName() const {
    return impl_->face->family_name ? impl_->face->family_name : "";
}

bool FontFace::hasGlyph(uint32_t codepoint) const {
    return FT_Get_Char_Index(impl_->face, codepoint) != 0;
}

bool FontFace::render(uint32_t codepoint, GlyphImage& out) const {
    out = GlyphImage();
    FT_Face face = impl_->face;
    if (FT_Load_Char(face, codepoint, FT_LOAD_RENDER | FT_LOAD_TARGET_NORMAL) != 0) return false;
    const FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    out.advance = static_cast<int>((slot->advance.x + 32) >> 6);
    out.left = slot->bitmap_left;
    out.top = slot->bitmap_top;
    if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY || bitmap.buffer == nullptr) return true;
    out.width = static_cast<int>(bitmap.width);
    out.rows = static_cast<int>(bitmap.rows);
    out.coverage.resize(static_cast<size_t>(out.width) * out.rows);
    for (int row = 0; row < out.rows; ++row) {
        const unsigned char* src = bitmap.buffer + static_cast<ptrdiff_t>(row) * bitmap.pitch;
        if (bitmap.pitch < 0) src = bitmap.buffer + static_cast<ptrdiff_t>(out.rows - 1 - row) * -bitmap.pitch;
        std::memcpy(out.coverage.data() + static_cast<size_t>(row) * out.width, src, out.width);
    }
    return true;
}

int FontFace::advance(uint32_t codepoint) const {
    FT_Face face = impl_->face;
    if (FT_Load_Char(face, codepoint, FT_LOAD_DEFAULT) != 0) return 0;
    return static_cast<int>((face->glyph->advance.x + 32) >> 6);
}
