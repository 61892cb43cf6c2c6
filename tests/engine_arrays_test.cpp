// The window's arrays: one block for both engines, or std::bad_alloc when the system cannot give it.
#include "window/engine_arrays.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <new>

namespace {

#if !defined(__SANITIZE_ADDRESS__)
// Allocates the arrays in an address space too small for them; exits 3 on std::bad_alloc.
[[noreturn]] void allocateWithTooLittleMemory() {
  const rlimit limit = {rlim_t{1} << 30, rlim_t{1} << 30};
  setrlimit(RLIMIT_AS, &limit);
  try {
    window::allocateEngineArrays();
  } catch (const std::bad_alloc& error) {
    std::fprintf(stderr, "%s\n", error.what());
    std::_Exit(3);
  }
  std::_Exit(0);
}

TEST(EngineArrays, FailedAllocationThrowsBadAlloc) {
  EXPECT_EXIT(allocateWithTooLittleMemory(), testing::ExitedWithCode(3), "bad_alloc");
}
#endif

}  // namespace
