// The residue engine's entries: the tables built once, the one choice of a workload's residue loops, and a
// whole click of "Bilgiyi oku" and of "Bilgiyi hesapla".
#pragma once

#include <optional>

#include "residue/histogram_workloads.h"
#include "residue/modulus_progress.h"
#include "residue/modulus_tables.h"
#include "residue/residue_arrays.h"
#include "residue/residue_workloads.h"
#include "table/value_table.h"
#include "table/workload.h"

namespace residue {

// The modulus table, the three operation tables and the prefix products for the working moduli.
void buildTables(ResidueArrays& arrays);

// The residue loops of Parça, Mekan or Zaman for every modulus index 2..19, as parcaResidues, mekanResidues
// and zamanResidues run them. Dalga has none: it leaves `result` alone and reports nothing.
void runResidueLoops(table::Workload workload, const ResidueLookups& lookups, int rowCount,
                     ResidueVector& result, const ModulusProgress& progress);

struct ReadResult {
  double value;                 // the workload's value rebuilt from its 18 residues
  std::optional<double> dalga;  // Dalga's value from its loops in doubles, whose residues were taken
};

// "Bilgiyi oku" over rows 0..rowCount-1 (at most rowCap): the reduction step into `residues`, then the
// workload's residue loops (Dalga: its loops in doubles and the residues of the whole value they give), and
// the value rebuilt from the 18 residues. With no workload only the reduction runs and the value is 0.
ReadResult readWorkload(std::optional<table::Workload> workload, const table::ValueTable& mekan, int rowCount,
                        ResidueArrays& arrays, const ModulusProgress& progress);

struct ExactResult {
  double value;       // the value rebuilt from its 18 residues, in double precision
  DigitArray digits;  // its decimal digits: digits[p] of weight 10^(p-2), p = 2..30
};

// "Bilgiyi hesapla" over rows 0..rowCount-1 (at most rowCap): the residue histograms cleared and counted
// afresh, the chosen workload's value modulo each working modulus through them (see computeByHistograms),
// and that value rebuilt, as a double and as 29 decimal digits.
ExactResult exactWorkload(const HistogramChoice& choice, const table::ValueTable& mekan, int rowCount,
                          ResidueArrays& arrays, const ModulusProgress& progress);

}  // namespace residue
