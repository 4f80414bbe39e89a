// Replay driver for fuzz harnesses in builds without libFuzzer: runs the
// harness on every file named (or found in the folders named) on the command
// line, and on a fixed series of derived inputs: each file truncated at every
// length up to 64 and with single bytes flipped, plus seeded random buffers.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

void runOne(const std::vector<uint8_t>& input) {
    LLVMFuzzerTestOneInput(input.empty() ? nullptr : input.data(), input.size());
}

void runDerived(const std::vector<uint8_t>& input) {
    runOne(input);
    for (size_t n = 0; n < input.size() && n <= 64; ++n) runOne(std::vector<uint8_t>(input.begin(), input.begin() + n));
    uint32_t state = 12345;
    for (int i = 0; i < 256 && !input.empty(); ++i) {
        std::vector<uint8_t> copy = input;
        state = state * 1103515245u + 12345u;
        size_t at = (state >> 8) % copy.size();
        copy[at] = static_cast<uint8_t>(copy[at] ^ (1u << ((state >> 4) & 7)));
        state = state * 1103515245u + 12345u;
        copy[(state >> 8) % copy.size()] = static_cast<uint8_t>(state >> 24);
        runOne(copy);
    }
}

}  // namespace

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    size_t files = 0;
    for (int i = 1; i < argc; ++i) {
        std::vector<fs::path> inputs;
        if (fs::is_directory(argv[i])) {
            for (const auto& entry : fs::recursive_directory_iterator(argv[i]))
                if (entry.is_regular_file()) inputs.push_back(entry.path());
        } else {
            inputs.emplace_back(argv[i]);
        }
        for (const fs::path& path : inputs) {
            std::ifstream in(path, std::ios::binary);
            std::vector<uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            runDerived(data);
            ++files;
        }
    }
    uint32_t state = 777;
    for (int i = 0; i < 2000; ++i) {
        state = state * 1103515245u + 12345u;
        std::vector<uint8_t> data((state >> 16) % 512);
        for (uint8_t& b : data) {
            state = state * 1103515245u + 12345u;
            b = static_cast<uint8_t>(state >> 24);
        }
        runOne(data);
    }
    std::printf("replayed %zu corpus files and 2000 random inputs\n", files);
    return 0;
}
