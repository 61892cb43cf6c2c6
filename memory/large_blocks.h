// Memory for large arrays in 2 MB pages where the system offers them: filling a block of many megabytes
// then costs a few page faults instead of one per 4 KB, which on a virtual machine is most of the work.
#pragma once

#include <cstddef>
#include <memory>
#include <type_traits>

// A block of at least `bytes` bytes; blocks of 2 MB and more are 2 MB aligned and advised for huge pages.
// Throws std::bad_alloc.
void* allocateLargeBlock(std::size_t bytes);
// Frees a block from allocateLargeBlock with the size it was asked for.
void freeLargeBlock(void* block, std::size_t bytes) noexcept;

// A block of at least `bytes` bytes mapped afresh from the system: zero-filled, 2 MB aligned, and costing
// nothing until written. No page advice: the caller advises the parts it writes in long runs. Throws
// std::bad_alloc.
void* mapAlignedBlock(std::size_t bytes);
// Gives a block from mapAlignedBlock back to the system, with the size it was asked for.
void unmapAlignedBlock(void* block, std::size_t bytes) noexcept;

// Gives a block of one T from mapZeroed back to the system.
template <class T>
struct UnmapBlock {
  void operator()(T* block) const noexcept { unmapAlignedBlock(block, sizeof(T)); }
};
template <class T>
using MappedPtr = std::unique_ptr<T, UnmapBlock<T>>;

// One T in a block from mapAlignedBlock: zero-filled, which for a trivial type is a T with every value 0.
// Throws std::bad_alloc.
template <class T>
MappedPtr<T> mapZeroed() {
  static_assert(std::is_trivial_v<T>, "a fresh mapping creates the object, so it must be trivial");
  return MappedPtr<T>(static_cast<T*>(mapAlignedBlock(sizeof(T))));
}

// Advises the 2 MB pages that lie wholly inside [start, start + bytes) to be huge pages; memory that is
// not yet touched then costs one page fault per 2 MB on first use. Only advice: nothing else changes.
void adviseLargePages(void* start, std::size_t bytes) noexcept;

// An allocator for standard containers over these blocks.
template <class T>
struct LargeBlockAllocator {
  using value_type = T;
  LargeBlockAllocator() = default;
  template <class U>
  LargeBlockAllocator(const LargeBlockAllocator<U>&) {}
  T* allocate(std::size_t n) { return static_cast<T*>(allocateLargeBlock(n * sizeof(T))); }
  void deallocate(T* block, std::size_t n) noexcept { freeLargeBlock(block, n * sizeof(T)); }
  friend bool operator==(const LargeBlockAllocator&, const LargeBlockAllocator&) { return true; }
};
