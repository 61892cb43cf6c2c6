// Helpers of the fuzz targets: an input stream over the bytes libFuzzer hands in, and a failed check.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <istream>
#include <locale>
#include <streambuf>

namespace fuzz {

// An input stream in the classic locale that reads `size` bytes at `data` in place.
class ByteStream : public std::istream {
 public:
  ByteStream(const std::uint8_t* data, std::size_t size) : std::istream(nullptr), bytes_(data, size) {
    rdbuf(&bytes_);
    imbue(std::locale::classic());
  }

 private:
  struct Bytes : std::streambuf {
    Bytes(const std::uint8_t* data, std::size_t size) {
      // Read only: the stream never puts anything back into its get area.
      char* begin = reinterpret_cast<char*>(const_cast<std::uint8_t*>(data));
      setg(begin, begin, begin + size);
    }
  };
  Bytes bytes_;
};

// Stops the run with a message; libFuzzer records the input as a crash.
[[noreturn]] inline void fail(const char* what) {
  std::fprintf(stderr, "check failed: %s\n", what);
  std::abort();
}

}  // namespace fuzz
