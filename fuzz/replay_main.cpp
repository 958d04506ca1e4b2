// A harness without the fuzzer: runs every file of a folder through it once, as
// libFuzzer runs the inputs it is given, so that the inputs that once made a harness
// fail stay failing tests in every build.
//   <harness> FOLDER
// Every file is read before the harness is set up (the paths harness moves to a
// scratch directory of its own). A harness that fails aborts, after the name of the
// input on standard error; exit status 0 when every input ran.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
// Not every harness has one.
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    std::vector<std::pair<std::string, std::vector<uint8_t>>> inputs;
    std::error_code error;
    for (const auto& item : std::filesystem::directory_iterator(argv[1], error)) {
        if (!item.is_regular_file()) continue;
        std::ifstream file(item.path(), std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        if (!file.eof() && file.fail()) {
            std::fprintf(stderr, "cannot read %s\n", item.path().c_str());
            return 1;
        }
        inputs.emplace_back(item.path().filename().string(), std::move(bytes));
    }
    if (error) {
        std::fprintf(stderr, "cannot list %s: %s\n", argv[1], error.message().c_str());
        return 1;
    }
    if (inputs.empty()) {
        std::fprintf(stderr, "no inputs in %s\n", argv[1]);
        return 1;
    }
    std::sort(inputs.begin(), inputs.end());
    if (LLVMFuzzerInitialize != nullptr) LLVMFuzzerInitialize(&argc, &argv);
    for (const auto& [name, bytes] : inputs) {
        std::fprintf(stderr, "%s (%zu bytes)\n", name.c_str(), bytes.size());
        // A block of its own, of its own length (none for an empty input), as libFuzzer
        // gives an input: a read past its end is one past the block.
        const std::unique_ptr<uint8_t[]> input(new uint8_t[bytes.size()]);
        std::copy(bytes.begin(), bytes.end(), input.get());
        LLVMFuzzerTestOneInput(input.get(), bytes.size());
    }
    std::fprintf(stderr, "%zu inputs ran\n", inputs.size());
    return 0;
}
