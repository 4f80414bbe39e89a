// The skimmerdash-server program itself: its command line, its request log
// and its clean end on SIGINT and SIGTERM.
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "LoopbackClient.h"

extern char** environ;

namespace {

const std::string kProgram = std::string(SD_DIST_DIR) + "/skimmerdash-server";

// The program with its output on pipes.
class Program {
public:
    explicit Program(const std::vector<std::string>& args) {
        int out[2], err[2];
        if (pipe(out) != 0 || pipe(err) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_adddup2(&actions, err[1], 2);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        posix_spawn_file_actions_addclose(&actions, err[0]);
        std::vector<char*> argv{const_cast<char*>(kProgram.c_str())};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        if (posix_spawn(&pid_, kProgram.c_str(), &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        close(err[1]);
        out_ = out[0];
        err_ = err[0];
    }
    ~Program() {
        if (pid_ > 0 && !ended_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (out_ >= 0) close(out_);
        if (err_ >= 0) close(err_);
    }

    bool started() const { return pid_ > 0; }

    // The next line of standard output, waiting at most limitMs.
    bool readLine(std::string& line, int limitMs = 5000) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
        while (pending_.find('\n') == std::string::npos) {
            int left = static_cast<int>(
                std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()).count());
            pollfd p{out_, POLLIN, 0};
            if (left <= 0 || poll(&p, 1, left) <= 0) return false;
            char chunk[1024];
            ssize_t n = read(out_, chunk, sizeof chunk);
            if (n <= 0) return false;
            pending_.append(chunk, static_cast<size_t>(n));
        }
        size_t at = pending_.find('\n');
        line = pending_.substr(0, at);
        pending_.erase(0, at + 1);
        return true;
    }

    // Standard error so far; waits at most 200 ms for more.
    std::string readAllErrors() {
        std::string text;
        char chunk[1024];
        pollfd p{err_, POLLIN, 0};
        ssize_t n;
        while (poll(&p, 1, 200) > 0 && (n = read(err_, chunk, sizeof chunk)) > 0)
            text.append(chunk, static_cast<size_t>(n));
        return text;
    }

    // The exit status once the program has ended (bounded); -1 when it has not.
    int waitForExit(int limitMs = 5000) {
        for (int waited = 0; waited < limitMs; waited += 10) {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                ended_ = true;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return -1;
    }

    pid_t pid() const { return pid_; }

private:
    pid_t pid_ = -1;
    bool ended_ = false;
    int out_ = -1, err_ = -1;
    std::string pending_;
};

// The log line's text after its time stamp.
std::string withoutStamp(const std::string& line) {
    size_t space = line.find(' ');
    return space == std::string::npos ? line : line.substr(space + 1);
}

TEST(ServerProgram, ServesAndEndsCleanlyOnEitherSignal) {
    for (int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        Program program({"--bind", "127.0.0.1", "--port", "0", "--version", "105", "--installer",
                         "//127.0.0.1/files/setup.sh"});
        ASSERT_TRUE(program.started());
        std::string line;
        ASSERT_TRUE(program.readLine(line)) << program.readAllErrors();
        const std::string prefix = "listening on 127.0.0.1:";
        std::string text = withoutStamp(line);
        ASSERT_EQ(text.rfind(prefix, 0), 0u) << line;
        int port = std::stoi(text.substr(prefix.size()));
        EXPECT_NE(text.find("newest version 105, installer //127.0.0.1/files/setup.sh"), std::string::npos);

        LoopbackExchange reply = exchangeWith(static_cast<uint16_t>(port),
                                              "GET /cgi-bin/skimmerdash.cgi?action=1&data=102 HTTP/1.0\r\n\r\n");
        EXPECT_EQ(replyBody(reply.received), "1\n105\n//127.0.0.1/files/setup.sh\n");
        ASSERT_TRUE(program.readLine(line));
        EXPECT_EQ(withoutStamp(line),
                  "127.0.0.1 \"GET /cgi-bin/skimmerdash.cgi?action=1&data=102 HTTP/1.0\" 200 version check from "
                  "102, newest 105");

        kill(program.pid(), signal);
        EXPECT_EQ(program.waitForExit(), 0);
        ASSERT_TRUE(program.readLine(line));
        EXPECT_EQ(withoutStamp(line), signal == SIGINT ? "stopped by SIGINT" : "stopped by SIGTERM");
    }
}

TEST(ServerProgram, RefusesABadCommandLine) {
    struct Case {
        std::vector<std::string> args;
        std::string error;
    } cases[] = {
        {{"--players", "6"}, "unknown option '--players'"},
        {{"--port"}, "--port needs a value"},
        {{"--port", "65536"}, "--port needs a number 0 to 65535"},
        {{"--port", "+80"}, "--port needs a number 0 to 65535"},
        {{"--bind", "localhost"}, "--bind needs a dotted IPv4 address"},
        {{"--version", "-1"}, "--version needs a whole number"},
        {{"--installer", "setup.sh"}, "--installer needs an address"},
        {{"--installer", "//host/files/"}, "--installer needs an address"},
        {{"--installer", "//host/../.."}, "--installer needs an address"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0]);
        Program program(c.args);
        ASSERT_TRUE(program.started());
        EXPECT_EQ(program.waitForExit(), 2);
        std::string errors = program.readAllErrors();
        EXPECT_EQ(errors.rfind("skimmerdash-server: " + c.error, 0), 0u) << errors;
        EXPECT_NE(errors.find("usage: skimmerdash-server"), std::string::npos);
    }
}

}  // namespace
