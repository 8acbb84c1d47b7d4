// Feeds every file of the given folders to one target's feed function (FUZZ_FEED), as the
// fuzzer did: the inputs it found stay a regression test for any compiler, sanitizers on.
// A folder that is not there holds no inputs; at least one input must be fed.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace fuzz {
int FUZZ_FEED(const uint8_t* data, std::size_t size);
}

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  int files = 0;
  for (int i = 1; i < argc; ++i) {
    std::error_code ec;
    if (!fs::exists(argv[i], ec)) continue;
    for (const auto& entry : fs::recursive_directory_iterator(argv[i], ec)) {
      if (!entry.is_regular_file()) continue;
      std::ifstream in(entry.path(), std::ios::binary);
      std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      fuzz::FUZZ_FEED(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
      ++files;
    }
    if (ec) {
      std::fprintf(stderr, "%s: cannot read %s: %s\n", argv[0], argv[i], ec.message().c_str());
      return 1;
    }
  }
  std::printf("%s: %d inputs, no crash\n", argv[0], files);
  return files > 0 ? 0 : 1;
}
