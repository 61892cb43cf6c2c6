// What the residue engine's tests work on: the value table and the residue engine's arrays, in one fresh
// zero-filled block as the window has them (mapZeroed<ResidueTestArrays>()), without the window.
#pragma once

#include "memory/large_blocks.h"
#include "residue/residue_arrays.h"
#include "table/value_table.h"

struct ResidueTestArrays {
  table::ValueTable mekan;
  residue::ResidueArrays residue;
};
