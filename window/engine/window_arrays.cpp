#include "window/engine/window_arrays.h"

#include <sys/mman.h>

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "platform/conversions.h"

namespace engine {

static_assert(std::is_trivial_v<WindowArrays>, "a fresh mapping creates the arrays, so they must be trivial");
static_assert(residueStride >= residueRows && residueStride % 16 == 0);

namespace {

constexpr std::size_t hugePage = std::size_t{2} << 20;
constexpr std::size_t mappedBytes = (sizeof(WindowArrays) + hugePage - 1) / hugePage * hugePage;

}  // namespace

void UnmapDeleter::operator()(WindowArrays* block) const noexcept {
  munmap(block, mappedBytes);
}

WindowArraysPtr allocateWindowArrays() {
  // An anonymous mapping is zero-filled and costs nothing until written. It is asked for one huge page
  // larger, so that a 2 MB boundary lies inside it; the parts before and after that boundary's block are
  // given back at once.
  void* raw =
      mmap(nullptr, mappedBytes + hugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (raw == MAP_FAILED) {
    throw EOutOfMemory("Bellek yetersiz: pencerenin dizileri için " + IntToStr(sizeof(WindowArrays) >> 20) +
                       " MB ayrılamadı");
  }
  const auto start = reinterpret_cast<std::uintptr_t>(raw);
  const std::uintptr_t aligned = (start + hugePage - 1) / hugePage * hugePage;
  if (aligned > start) munmap(raw, aligned - start);
  const std::uintptr_t end = start + mappedBytes + hugePage;
  if (end > aligned + mappedBytes)
    munmap(reinterpret_cast<void*>(aligned + mappedBytes), end - aligned - mappedBytes);
  void* block = reinterpret_cast<void*>(aligned);
  // Huge pages for the two large arrays, which are written in long runs; the small arrays after them stay on
  // small pages, so that the few of them touched at start cost only what they use. Only advice: where the
  // system has no huge pages to give, the block works with small ones.
  madvise(block, offsetof(WindowArrays, residueCounts) / hugePage * hugePage, MADV_HUGEPAGE);
  return WindowArraysPtr(static_cast<WindowArrays*>(block));
}

}  // namespace engine
