#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>

#include "UpdateTestSeam.h"
#include "game/server/UpdateInstaller.h"

namespace {

std::string tempFolder() {
    char pattern[] = "/tmp/sd-update-test-XXXXXX";
    const char* made = ::mkdtemp(pattern);
    return made ? made : "";
}

int entryCount(const std::string& folder) {
    int count = 0;
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (dirent* e = ::readdir(dir)) {
            std::string name = e->d_name;
            if (name != "." && name != "..") ++count;
        }
        ::closedir(dir);
    }
    return count;
}

void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeAll(int fd, const std::string& bytes) {
    ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
}

class UpdateInstallerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(update::makeKeyPair(publicKey, secretKey));
        base = tempFolder();
        work = tempFolder();
        ASSERT_FALSE(base.empty());
        ASSERT_FALSE(work.empty());
        marker = work + "/marker";
        script = "#!/bin/sh\necho started > '" + marker + "'\n";
    }
    void TearDown() override {
        std::string command = "rm -rf '" + base + "' '" + work + "'";
        ASSERT_EQ(std::system(command.c_str()), 0);
    }

    // The signature text of `bytes` published as `version` under `name`.
    std::string sign(const std::string& bytes, int32_t version, const std::string& name,
                     const update::SecretKey* key = nullptr) {
        std::string path = work + "/signing";
        writeFile(path, bytes);
        int fd = ::open(path.c_str(), O_RDONLY);
        update::Signature signature{};
        bool ok = update::signFile(fd, version, name, key ? *key : secretKey, signature);
        ::close(fd);
        ::unlink(path.c_str());
        return ok ? update::signatureText(signature) : "";
    }

    bool markerWritten() const { return ::access(marker.c_str(), F_OK) == 0; }

    update::PublicKey publicKey{};
    update::SecretKey secretKey{};
    std::string base, work, marker, script;
};

TEST_F(UpdateInstallerTest, AGoodUpdateIsStartedFromItsPrivateFolder) {
    auto installer = UpdateInstallerTestSeam::make(publicKey);
    ASSERT_TRUE(installer->prepare("http://127.0.0.1/a/b/setup.sh", 103, base));
    EXPECT_EQ(installer->location().path, "/a/b/setup.sh");
    EXPECT_EQ(installer->signaturePath(), "/a/b/setup.sh.sig");

    // The download lands in a fresh folder of mode 0700 inside the base.
    std::string file = installer->localFile();
    std::string folder = file.substr(0, file.rfind('/'));
    EXPECT_EQ(folder.rfind(base + "/", 0), 0u);
    EXPECT_EQ(file.substr(file.rfind('/') + 1), "setup.sh");
    struct stat info {};
    ASSERT_EQ(::stat(folder.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0700u);
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0111, 0u) << "not executable before it is verified";

    writeAll(installer->downloadDescriptor(), script);
    pid_t child = 0;
    ASSERT_TRUE(installer->verifyAndStart(sign(script, 103, "setup.sh"), &child)) << installer->statusText();
    int status = -1;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(readFile(marker), "started\n");
    EXPECT_EQ(entryCount(base), 0) << "the started file and its folder are removed";
}

TEST_F(UpdateInstallerTest, EveryBadUpdateIsRefusedAndDeleted) {
    update::PublicKey otherPublic{};
    update::SecretKey otherSecret{};
    ASSERT_TRUE(update::makeKeyPair(otherPublic, otherSecret));
    std::string tampered = script;
    tampered[tampered.size() - 2] = 'X';
    const std::string errorPage = "<html><body>404 Not Found</body></html>\n";

    struct Case {
        const char* what;
        std::string downloaded;
        std::string signature;
        const char* status;
    } cases[] = {
        {"unsigned", script, "", UpdateInstaller::kUnsignedText},
        {"signature is an error page", script, errorPage, UpdateInstaller::kUnsignedText},
        {"garbled signature", script, "skimmerdash-signature-1 00ff\n", UpdateInstaller::kUnsignedText},
        {"tampered", tampered, sign(script, 103, "setup.sh"), UpdateInstaller::kRejectedText},
        {"truncated", script.substr(0, script.size() - 5), sign(script, 103, "setup.sh"),
         UpdateInstaller::kRejectedText},
        {"error page instead of the file", errorPage, sign(script, 103, "setup.sh"), UpdateInstaller::kRejectedText},
        {"signed for an older version", script, sign(script, 102, "setup.sh"), UpdateInstaller::kRejectedText},
        {"signed under another name", script, sign(script, 103, "other.sh"), UpdateInstaller::kRejectedText},
        {"signed with another key", script, sign(script, 103, "setup.sh", &otherSecret),
         UpdateInstaller::kRejectedText},
        {"empty file", "", sign("", 103, "setup.sh"), UpdateInstaller::kSizeText},
        {"signed but not a program", "just text\n", sign("just text\n", 103, "setup.sh"), kExecuteErrorText},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto installer = UpdateInstallerTestSeam::make(publicKey);
        ASSERT_TRUE(installer->prepare("http://127.0.0.1/setup.sh", 103, base));
        writeAll(installer->downloadDescriptor(), c.downloaded);
        EXPECT_FALSE(installer->verifyAndStart(c.signature));
        EXPECT_EQ(installer->statusText(), c.status);
        EXPECT_EQ(entryCount(base), 0);
        EXPECT_FALSE(markerWritten());
    }
}

TEST_F(UpdateInstallerTest, TheBuiltInKeyIsNotTheTestKey) {
    UpdateInstaller installer;
    ASSERT_TRUE(installer.prepare("http://127.0.0.1/setup.sh", 103, base));
    writeAll(installer.downloadDescriptor(), script);
    EXPECT_FALSE(installer.verifyAndStart(sign(script, 103, "setup.sh")));
    EXPECT_EQ(installer.statusText(), UpdateInstaller::kRejectedText);
    EXPECT_FALSE(markerWritten());
}

TEST_F(UpdateInstallerTest, BadAddressesMakeNoFile) {
    for (const char* address : {"setup.sh", "http://host/..", "http://host/-x", "http://host/.x", "http://host/a\\b",
                                "http://host/c:d", "http://host/"}) {
        auto installer = UpdateInstallerTestSeam::make(publicKey);
        EXPECT_FALSE(installer->prepare(address, 103, base)) << address;
        EXPECT_EQ(installer->statusText(), kInvalidLocationText);
        EXPECT_EQ(installer->downloadDescriptor(), -1);
        EXPECT_EQ(entryCount(base), 0);
    }
}

TEST_F(UpdateInstallerTest, AFailedDownloadIsDiscarded) {
    auto installer = UpdateInstallerTestSeam::make(publicKey);
    ASSERT_TRUE(installer->prepare("http://127.0.0.1/setup.sh", 103, base));
    writeAll(installer->downloadDescriptor(), "partial");
    installer->discard("Request timed out. Please try again.");
    EXPECT_EQ(installer->statusText(), "Request timed out. Please try again.");
    EXPECT_EQ(entryCount(base), 0);
    EXPECT_FALSE(installer->verifyAndStart(sign("partial", 103, "setup.sh")));
    EXPECT_FALSE(markerWritten());
}

TEST_F(UpdateInstallerTest, AnUnusedDownloadIsDeletedWithTheInstaller) {
    {
        auto installer = UpdateInstallerTestSeam::make(publicKey);
        ASSERT_TRUE(installer->prepare("http://127.0.0.1/setup.sh", 103, base));
        writeAll(installer->downloadDescriptor(), script);
        EXPECT_EQ(entryCount(base), 1);
    }
    EXPECT_EQ(entryCount(base), 0);
}

TEST(UpdateSignature, SignatureTextRoundTrip) {
    update::Signature signature{};
    for (size_t i = 0; i < signature.size(); ++i) signature[i] = static_cast<uint8_t>(i * 7);
    std::string text = update::signatureText(signature);
    EXPECT_EQ(text.rfind("skimmerdash-signature-1 ", 0), 0u);
    update::Signature read{};
    ASSERT_TRUE(update::parseSignatureText(text, read));
    EXPECT_EQ(read, signature);
    std::string crlf = text.substr(0, text.size() - 1) + "\r\n";
    ASSERT_TRUE(update::parseSignatureText(crlf, read));
    EXPECT_FALSE(update::parseSignatureText(text + "x", read));
    EXPECT_FALSE(update::parseSignatureText(text.substr(1), read));
    EXPECT_FALSE(update::parseSignatureText(text.substr(0, text.size() - 3), read));
}

}  // namespace
