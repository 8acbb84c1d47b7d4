// libFuzzer's entry point (clang, -fsanitize=fuzzer); FUZZ_FEED names the target's feed
// function (see fuzz/CMakeLists.txt).
#include <cstddef>
#include <cstdint>

namespace fuzz {
int FUZZ_FEED(const uint8_t* data, std::size_t size);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return fuzz::FUZZ_FEED(data, size); }
