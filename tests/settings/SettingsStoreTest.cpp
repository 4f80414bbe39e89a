#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/store/RegistryKey.h"
#include "platform/store/SettingsFile.h"
#include "platform/store/SettingsStore.h"
#include "tests/settings/TempConfig.h"

namespace fs = std::filesystem;
using store::SettingsStore;
using store::Value;
using store::ValueType;

namespace {

std::string readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void writeAll(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

float floatFrom(const Value& v) {
    uint32_t bits = 0;
    for (int i = 0; i < 4; ++i) bits |= uint32_t(uint8_t(v.bytes[i])) << (8 * i);
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}

}  // namespace

TEST(SettingsStore, TextFormRoundTripsEveryTypeExactly) {
    SettingsStore s;
    s.set("General", "Res W", Value::dword(-1));
    s.set("General", "Big", Value::dword(2147483647));
    s.set("General", "Small", Value::dword(-2147483647 - 1));
    s.set("General", "First Use", Value::byte(255));
    s.set("Views", "Stand Zoom", Value::floating(0.1f));
    s.set("Views", "Tiny", Value::floating(1e-45f));
    s.set("Views", "Minus Zero", Value::floating(-0.0f));
    s.set("General", "Install Dir", Value::text(" C:\\Games\\x \n\ttab\x01 end "));
    s.set("General", "Empty", Value::text(""));
    unsigned char raw[] = {0, 1, 0x7f, 0x80, 0xff};
    s.set("Controllers", "Controller 1", Value::blob(raw, sizeof raw));

    std::string text = s.serialize();
    SettingsStore back;
    std::string error;
    ASSERT_TRUE(back.parse(text, &error)) << error << "\n" << text;
    EXPECT_EQ(back.serialize(), text);
    for (const auto& g : s.groups()) {
        for (const auto& e : g.entries) {
            const Value* v = back.find(g.name, e.name);
            ASSERT_NE(v, nullptr) << e.name;
            EXPECT_EQ(v->type, e.value.type) << e.name;
            EXPECT_EQ(v->bytes, e.value.bytes) << e.name;
        }
    }
    EXPECT_TRUE(std::signbit(floatFrom(*back.find("Views", "Minus Zero"))));
    // Group order is the order of first use; names match ignoring case.
    ASSERT_EQ(back.groups().size(), 3u);
    EXPECT_EQ(back.groups()[1].name, "Views");
    EXPECT_NE(back.find("general", "RES w"), nullptr);
}

TEST(SettingsStore, ParsesHandWrittenLines) {
    SettingsStore s;
    std::string error;
    ASSERT_TRUE(s.parse("# comment\r\n\n  ; other comment\n[Sound]\r\n  Sound FX Volume=dword: 75 \r\n"
                        "Name With Spaces   =   BYTE:1\nT = text: two  \n[Sound]\nLater = float:-2.5e1\n",
                        &error))
        << error;
    ASSERT_NE(s.find("Sound", "Sound FX Volume"), nullptr);
    EXPECT_EQ(s.find("Sound", "Sound FX Volume")->bytes, Value::dword(75).bytes);
    EXPECT_EQ(s.find("Sound", "name with spaces")->type, ValueType::Byte);
    EXPECT_EQ(s.find("Sound", "T")->bytes, " two  ");  // text keeps its blanks
    EXPECT_FLOAT_EQ(floatFrom(*s.find("Sound", "Later")), -25.0f);
    EXPECT_EQ(s.groups().size(), 1u);
}

TEST(SettingsStore, RefusesDamagedTextAsAWhole) {
    const char* damaged[] = {
        "[General]\nRes W = dword:1",             // cut off in the last line
        "[General]\nRes W = dword:1\nRes H = dw",  // cut off inside a value
        "Res W = dword:1\n",                       // value before any group
        "[General\n",
        "[]\n",
        "[General]\nRes W dword:1\n",
        "[General]\n = dword:1\n",
        "[General]\nRes W = dword:\n",
        "[General]\nRes W = dword:12x\n",
        "[General]\nRes W = dword:2147483648\n",
        "[General]\nRes W = dword:+5\n",
        "[General]\nRes W = byte:256\n",
        "[General]\nRes W = byte:-1\n",
        "[General]\nRes W = float:abc\n",
        "[General]\nRes W = short:1\n",
        "[General]\nRes W = 1\n",
        "[General]\nX = blob:abc\n",
        "[General]\nX = blob:zz\n",
        "[General]\nX = text:bad \\q escape\n",
        "[General]\nX = text:cut \\x4\n",
        "[General]\nX = text:trailing \\\n",
        "[General]\nX = text:a\x01raw control\n",
    };
    for (const char* text : damaged) {
        SettingsStore s;
        s.set("Old", "Value", Value::dword(1));
        std::string error;
        EXPECT_FALSE(s.parse(text, &error)) << text;
        EXPECT_FALSE(error.empty()) << text;
        EXPECT_TRUE(s.empty()) << text;
    }
    // A NUL byte inside the text is refused too.
    SettingsStore s;
    EXPECT_FALSE(s.parse(std::string("[General]\nX = text:a\0b\n", 23)));
}

TEST(RegistryKey, ReadsCheckTypeAndExactSize) {
    SettingsStore s;
    RegistryKey key(s);
    int32_t d = 7;
    EXPECT_FALSE(key.readDword("x", d));  // not open
    ASSERT_TRUE(key.open("General"));
    key.writeDword("D", 42);
    key.writeByte("B", 3);
    key.writeFloat("F", 1.5f);
    key.writeString("T", "hello");
    unsigned char bytes[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    key.writeBlob("Blob", bytes, sizeof bytes);
    EXPECT_TRUE(key.close());

    ASSERT_TRUE(key.open("general"));
    EXPECT_TRUE(key.readDword("D", d));
    EXPECT_EQ(d, 42);
    uint8_t b = 9;
    float f = 0;
    EXPECT_FALSE(key.readByte("D", b));   // a dword is no byte
    EXPECT_FALSE(key.readDword("B", d));  // nor the other way round
    EXPECT_FALSE(key.readDword("F", d));  // same size, other type
    EXPECT_FALSE(key.readFloat("D", f));
    EXPECT_EQ(b, 9);
    EXPECT_EQ(d, 42);
    EXPECT_TRUE(key.readFloat("F", f));
    EXPECT_EQ(f, 1.5f);

    unsigned char out[8] = {};
    unsigned char big[9] = {};
    EXPECT_FALSE(key.readBlob("Blob", big, sizeof big));
    EXPECT_FALSE(key.readBlob("Blob", out, 4));
    EXPECT_EQ(out[0], 0);
    EXPECT_TRUE(key.readBlob("Blob", out, sizeof out));
    EXPECT_EQ(out[7], 8);

    std::string t = "keep";
    EXPECT_FALSE(key.readString("T", t, 5));  // 5 characters need 6 bytes with the terminator
    EXPECT_EQ(t, "keep");
    EXPECT_TRUE(key.readString("T", t, 6));
    EXPECT_EQ(t, "hello");
    EXPECT_FALSE(key.readString("Missing", t, 100));
}

class SettingsFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = testconfig::makeTempFolder("store");
        path = root / "cfg" / "skimmerdash" / "settings.ini";
        store::setSettingsFilePath(path.string());
    }
    void TearDown() override {
        store::setWriteFaultHook(nullptr);
        store::setSettingsFilePath("");
        fs::remove_all(root);
    }
    std::vector<std::string> folderEntries() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(path.parent_path())) names.push_back(e.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }
    fs::path root, path;
};

TEST_F(SettingsFileTest, WritesPrivateFileAndReadsItBack) {
    SettingsStore s;
    s.set("Sound", "Sound FX Volume", Value::dword(60));
    std::string error;
    ASSERT_TRUE(store::writeSettingsFile(path, s, &error)) << error;
    struct stat st;
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat(path.parent_path().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(folderEntries(), std::vector<std::string>{"settings.ini"});

    SettingsStore back;
    EXPECT_EQ(store::readSettingsFile(path, back), store::ReadStatus::Loaded);
    EXPECT_EQ(back.serialize(), s.serialize());
}

TEST_F(SettingsFileTest, ReadTellsMissingDamagedAndUnreadable) {
    SettingsStore s;
    s.set("Keep", "Me", Value::byte(1));
    EXPECT_EQ(store::readSettingsFile(path, s), store::ReadStatus::Missing);
    EXPECT_TRUE(s.empty());

    fs::create_directories(path.parent_path());
    writeAll(path, "[General]\nFirst Use = byte:0");
    std::string error;
    EXPECT_EQ(store::readSettingsFile(path, s, &error), store::ReadStatus::Damaged);
    EXPECT_NE(error.find("line 2"), std::string::npos) << error;

    fs::remove(path);
    fs::create_directory(path);  // a folder where the file should be
    EXPECT_EQ(store::readSettingsFile(path, s), store::ReadStatus::Unreadable);
}

TEST_F(SettingsFileTest, EveryInterruptedSaveKeepsTheOldFile) {
    SettingsStore old;
    old.set("Sound", "Music FX Volume", Value::dword(11));
    ASSERT_TRUE(store::writeSettingsFile(path, old));
    const std::string before = readAll(path);

    SettingsStore next;
    for (int i = 0; i < 200; ++i) next.set("Records", "Lap " + std::to_string(i), Value::dword(i));
    for (store::WriteStep step : {store::WriteStep::CreateTemp, store::WriteStep::Write, store::WriteStep::Sync,
                                  store::WriteStep::Rename}) {
        store::setWriteFaultHook([step](store::WriteStep at) { return at == step; });
        std::string error;
        EXPECT_FALSE(store::writeSettingsFile(path, next, &error)) << int(step);
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(readAll(path), before) << int(step);
        EXPECT_EQ(folderEntries(), std::vector<std::string>{"settings.ini"}) << "temporary file left behind";
    }
    store::setWriteFaultHook(nullptr);
    ASSERT_TRUE(store::writeSettingsFile(path, next));
    EXPECT_EQ(readAll(path), next.serialize());
}

TEST_F(SettingsFileTest, UnwritableLocationFails) {
    writeAll(root / "cfg", "a file where the folder should be");
    std::string error;
    EXPECT_FALSE(store::writeSettingsFile(path, SettingsStore(), &error));
    EXPECT_FALSE(error.empty());
}

TEST_F(SettingsFileTest, KeepAsideMovesTheFile) {
    fs::create_directories(path.parent_path());
    writeAll(path, "garbage");
    writeAll(path.string() + ".bad", "older garbage");
    EXPECT_TRUE(store::keepAside(path));
    EXPECT_FALSE(fs::exists(path));
    EXPECT_EQ(readAll(path.string() + ".bad"), "garbage");
    EXPECT_FALSE(store::keepAside(path));  // nothing left to move
}

TEST(SettingsFilePath, FollowsXdgConfigHomeThenHome) {
    std::string oldXdg = std::getenv("XDG_CONFIG_HOME") ? std::getenv("XDG_CONFIG_HOME") : "";
    std::string oldHome = std::getenv("HOME") ? std::getenv("HOME") : "";
    store::setSettingsFilePath("");
    ::setenv("HOME", "/nonexistent-home", 1);
    ::setenv("XDG_CONFIG_HOME", "/nonexistent-xdg", 1);
    EXPECT_EQ(store::settingsFilePath(), "/nonexistent-xdg/skimmerdash/settings.ini");
    ::setenv("XDG_CONFIG_HOME", "relative/is/ignored", 1);
    EXPECT_EQ(store::settingsFilePath(), "/nonexistent-home/.config/skimmerdash/settings.ini");
    ::unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(store::settingsFilePath(), "/nonexistent-home/.config/skimmerdash/settings.ini");
    store::setSettingsFilePath("/tmp/override.ini");
    EXPECT_EQ(store::settingsFilePath(), "/tmp/override.ini");
    store::setSettingsFilePath("");
    ::setenv("HOME", oldHome.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", oldXdg.c_str(), 1);
}
