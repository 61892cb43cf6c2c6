#include "memory/large_blocks.h"

#include <sys/mman.h>

#include <cstdint>
#include <new>

namespace {

constexpr std::size_t hugePage = std::size_t{2} << 20;

std::size_t roundedUp(std::size_t bytes) {
  return (bytes + hugePage - 1) & ~(hugePage - 1);
}

}  // namespace

void* mapAlignedBlock(std::size_t bytes) {
  if (bytes > SIZE_MAX - 2 * hugePage) throw std::bad_alloc();
  // An anonymous mapping is zero-filled. It is asked for one huge page more than needed, so that a 2 MB
  // boundary lies inside it; the unaligned ends are given back at once.
  const std::size_t size = roundedUp(bytes);
  void* mapped = ::mmap(nullptr, size + hugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) throw std::bad_alloc();
  const auto start = reinterpret_cast<std::uintptr_t>(mapped);
  const std::uintptr_t aligned = (start + hugePage - 1) & ~(hugePage - 1);
  if (aligned > start) ::munmap(mapped, aligned - start);
  const std::size_t tail = start + size + hugePage - (aligned + size);
  if (tail > 0) ::munmap(reinterpret_cast<void*>(aligned + size), tail);
  return reinterpret_cast<void*>(aligned);
}

void unmapAlignedBlock(void* block, std::size_t bytes) noexcept {
  ::munmap(block, roundedUp(bytes));
}

void* allocateLargeBlock(std::size_t bytes) {
  if (bytes < hugePage) return ::operator new(bytes);
  void* block = mapAlignedBlock(bytes);
  adviseLargePages(block, roundedUp(bytes));  // only advice: 4 KB pages serve as well, more slowly
  return block;
}

void adviseLargePages(void* start, std::size_t bytes) noexcept {
  const auto first = (reinterpret_cast<std::uintptr_t>(start) + hugePage - 1) & ~(hugePage - 1);
  const auto end = (reinterpret_cast<std::uintptr_t>(start) + bytes) & ~(hugePage - 1);
  if (end > first) (void)::madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
}

void freeLargeBlock(void* block, std::size_t bytes) noexcept {
  if (bytes < hugePage) {
    ::operator delete(block);
    return;
  }
  unmapAlignedBlock(block, bytes);
}
