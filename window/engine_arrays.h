// What both engines work on, in one zero-filled block: the value table and the residue engine's arrays. The
// block is about 1.64 GB of address space but costs nothing until written: the system hands out zero pages
// on first touch, in 2 MB pages where it can.
#pragma once

#include <memory>

#include "residue/residue_arrays.h"
#include "table/value_table.h"

namespace window {

struct EngineArrays {
  table::ValueTable mekan;
  residue::ResidueArrays residue;
};

// Gives the block back to the system.
struct UnmapDeleter {
  void operator()(EngineArrays* block) const noexcept;
};
using EngineArraysPtr = std::unique_ptr<EngineArrays, UnmapDeleter>;

// All arrays, zero-filled, in a block mapped on a 2 MB boundary, with `mekan` and `residues` marked for 2 MB
// pages: the first write of the residue rows then costs one fault per 2 MB instead of one per 4 KB. Throws
// std::bad_alloc when the block cannot be had.
EngineArraysPtr allocateEngineArrays();

}  // namespace window
