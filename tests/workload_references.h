// Plain references for the four workloads over a small table, written straight from their definitions:
// exact sums in big integers, and the loops with a chosen evaluation format and storage type, so that one
// template gives the workloads' arithmetic (long double within an assignment, double stored), plain double
// arithmetic, and everything kept in 80 bits.
#pragma once

#include <array>
#include <boost/multiprecision/cpp_int.hpp>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "window/engine/window_block.h"

namespace reference {

using boost::multiprecision::cpp_int;
using Row = std::array<std::int32_t, engine::columns>;
using Rows = std::vector<Row>;

enum class Workload { dalga, parca, mekan, zaman };

inline const char* name(Workload w) {
  switch (w) {
    case Workload::dalga:
      return "Dalga";
    case Workload::parca:
      return "Parça";
    case Workload::mekan:
      return "Mekan";
    case Workload::zaman:
      return "Zaman";
  }
  return "?";
}

// The states of Zaman's check boxes.
struct Parts {
  bool runningSum = true;  // "n=n+e+c-d"
  bool product = true;     // "n=n+h*d"
};

inline constexpr Workload everyWorkload[] = {Workload::dalga, Workload::parca, Workload::mekan, Workload::zaman};
inline constexpr Parts everyZamanParts[] = {{true, true}, {true, false}, {false, true}, {false, false}};

inline std::string describe(Workload w, Parts parts) {
  std::string text = name(w);
  if (w == Workload::zaman) {
    text += parts.runningSum ? " +e" : " -e";
    text += parts.product ? " +dh" : " -dh";
  }
  return text;
}

// The exact sum over every index combination, e in Zaman running over (i, j, k) in loop order. Direct and
// regrouped computations both aim at this number.
inline cpp_int exact(Workload w, const Rows& t, Parts parts = {}) {
  const int x = static_cast<int>(t.size());
  cpp_int n = 0;
  cpp_int e = 0;
  for (int i = 0; i < x; ++i) {
    for (int j = 0; j < x; ++j) {
      if (w == Workload::dalga) n += cpp_int(t[i][2]) * t[j][3];
      for (int k = 0; k < x && w != Workload::dalga; ++k) {
        if (w == Workload::parca) n += (cpp_int(t[i][0]) + t[j][1]) * t[k][2];
        if (w == Workload::mekan) e = cpp_int(t[i][3]) * t[j][2] - t[k][1];
        if (w == Workload::zaman) e += cpp_int(t[i][3]) * t[j][2] - t[k][1];
        for (int l = 0; l < x && w != Workload::parca; ++l) {
          const cpp_int dh = cpp_int(t[k][1]) * t[l][0];
          if (w == Workload::mekan) n += e + dh;
          if (w == Workload::zaman)
            n += (parts.runningSum ? e : cpp_int(0)) + (parts.product ? dh : cpp_int(0));
        }
      }
    }
  }
  return n;
}

// The direct loops: every assignment evaluated in Eval, its result stored as Stored.
template <class Eval, class Stored>
Stored direct(Workload w, const Rows& t, Parts parts = {}) {
  const int x = static_cast<int>(t.size());
  Stored n = 0, e = 0, d = 0;
  for (int i = 0; i < x; ++i) {
    if (w == Workload::dalga) {
      const Stored a = t[i][2];
      for (int j = 0; j < x; ++j) {
        const Stored b = t[j][3];
        const Stored c = static_cast<Stored>(Eval(a) * b);
        d = static_cast<Stored>(Eval(d) + c);
      }
      n = d;
    }
    if (w == Workload::parca) {
      const Stored a = t[i][0];
      for (int j = 0; j < x; ++j) {
        const Stored b = t[j][1];
        const Stored s = static_cast<Stored>(Eval(a) + b);
        for (int k = 0; k < x; ++k) {
          const Stored c = t[k][2];
          e = static_cast<Stored>(Eval(s) * c + e);
        }
      }
      n = e;
    }
    if (w == Workload::mekan || w == Workload::zaman) {
      const Stored a = t[i][3];
      for (int j = 0; j < x; ++j) {
        const Stored b = t[j][2];
        const Stored c = static_cast<Stored>(Eval(a) * b);
        for (int k = 0; k < x; ++k) {
          const Stored dk = t[k][1];
          e = w == Workload::mekan ? static_cast<Stored>(Eval(c) - dk)
                                   : static_cast<Stored>((Eval(e) + c) - dk);
          for (int l = 0; l < x; ++l) {
            const Stored h = t[l][0];
            if (w == Workload::mekan || (parts.runningSum && parts.product)) {
              n = static_cast<Stored>((Eval(n) + e) + Eval(dk) * h);
            } else if (parts.runningSum) {
              n = static_cast<Stored>(Eval(n) + e);
            } else if (parts.product) {
              n = static_cast<Stored>(Eval(dk) * h + n);
            }
          }
        }
      }
    }
  }
  return n;
}

// The regrouped sums, each pass as its loops are listed, in the same arithmetic as direct().
template <class Eval, class Stored>
Stored summed(Workload w, const Rows& t, Parts parts = {}) {
  const int rows = static_cast<int>(t.size());
  const Stored x = rows;
  const Stored xSquared = static_cast<Stored>(Eval(x) * x);
  // Σ over i, k of ((factor·t[i][outer])·t[k][inner]).
  const auto pass = [&](Stored factor, int outer, int inner) {
    Stored sum = 0;
    for (int i = 0; i < rows; ++i) {
      const Stored a = t[i][outer];
      for (int k = 0; k < rows; ++k) {
        const Stored c = t[k][inner];
        sum = static_cast<Stored>((Eval(factor) * a) * c + sum);
      }
    }
    return sum;
  };
  switch (w) {
    case Workload::dalga:
      return direct<Eval, Stored>(w, t);
    case Workload::parca: {
      const Stored s1 = pass(x, 0, 2);
      const Stored s2 = pass(x, 1, 2);
      return static_cast<Stored>(Eval(s1) + s2);
    }
    case Workload::mekan: {
      const Stored t1 = pass(xSquared, 1, 0);
      Stored t2 = 0;
      for (int i = 0; i < rows; ++i) {
        const Stored a = t[i][3];
        for (int j = 0; j < rows; ++j) {
          const Stored b = t[j][2];
          const Stored c = static_cast<Stored>(Eval(a) * b);
          const Stored d = t[j][1];
          t2 = static_cast<Stored>(Eval(x) * (Eval(c) - d) + t2);
        }
      }
      return static_cast<Stored>(Eval(x) * t2 + t1);
    }
    case Workload::zaman: {
      const Stored w1 = parts.product ? pass(xSquared, 1, 0) : Stored(0);
      Stored e2 = 0, e = 0;
      for (int i = 0; i < rows && parts.runningSum; ++i) {
        const Stored a = t[i][3];
        for (int j = 0; j < rows; ++j) {
          const Stored b = t[j][2];
          const Stored c = static_cast<Stored>(Eval(a) * b);
          for (int k = 0; k < rows; ++k) {
            const Stored d = t[k][1];
            e = static_cast<Stored>((Eval(e) + c) - d);
            e2 = static_cast<Stored>(Eval(x) * e + e2);
          }
        }
      }
      if (parts.runningSum && parts.product) return static_cast<Stored>(Eval(e2) + w1);
      return parts.runningSum ? e2 : w1;
    }
  }
  return 0;
}

// Rows whose column c is uniform in [-bounds[c], bounds[c]].
inline Rows randomRows(std::mt19937_64& random, int count,
                       const std::array<std::int32_t, engine::columns>& bounds) {
  Rows rows(static_cast<std::size_t>(count));
  for (Row& row : rows) {
    for (int c = 0; c < engine::columns; ++c) {
      row[c] = std::uniform_int_distribution<std::int32_t>(-bounds[c], bounds[c])(random);
    }
  }
  return rows;
}

}  // namespace reference

namespace reference {

// Tables with known results, the same for the direct loops and the regrouped sums.
struct KnownCase {
  const char* table;
  Rows rows;
  Workload workload;
  Parts parts;
  double expected;
};

inline std::vector<KnownCase> knownCases() {
  const Rows one = {{1, 2, 3, 4}};
  const Rows two = {{1, 2, 3, 4}, {5, 6, 7, 8}};
  const Rows three = {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}};
  const Rows ones = {{1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}};
  const Rows negative = {{0, 5, 1, 1}};  // column 1 outweighs the products
  const Parts both{true, true}, onlyRunning{true, false}, onlyProduct{false, true}, neither{false, false};
  using enum Workload;
  return {
      {"one row", one, dalga, both, 12},
      {"one row", one, parca, both, 9},
      {"one row", one, mekan, both, 12},
      {"one row", one, zaman, both, 12},
      {"two rows", two, dalga, both, 120},
      {"two rows", two, parca, both, 280},
      {"two rows", two, mekan, both, 608},
      {"two rows", two, zaman, both, 1568},
      {"two rows", two, zaman, onlyRunning, 1376},
      {"two rows", two, zaman, onlyProduct, 192},
      {"two rows", two, zaman, neither, 0},
      {"three rows", three, dalga, both, 504},
      {"three rows", three, parca, both, 2079},
      {"three rows", three, mekan, both, 6480},
      {"three rows", three, zaman, both, 40554},
      {"three rows of ones", ones, dalga, both, 9},
      {"three rows of ones", ones, parca, both, 54},
      {"three rows of ones", ones, mekan, both, 81},
      {"three rows of ones", ones, zaman, both, 81},
      {"negative result", negative, mekan, both, -4},
      {"negative result", negative, zaman, both, -4},
      {"negative result", negative, parca, both, 5},
      {"no rows", {}, dalga, both, 0},
      {"no rows", {}, parca, both, 0},
      {"no rows", {}, mekan, both, 0},
      {"no rows", {}, zaman, both, 0},
  };
}

// A table whose sums pass 2^53 and where the workloads' arithmetic gives other last bits than plain double
// arithmetic and than keeping every value in 80 bits, for every workload and way. Column 3 ends in the bits
// 1000 0000 0001, so that a Dalga sum above 2^64 lands on a double-rounding tie.
inline const Rows& above2To53() {
  static const Rows rows = {{-284139429, 866423510, 2119740549, 2117400577},
                            {-702891585, 1965989775, 1624991868, 899119105},
                            {-1841756010, 985674152, 1, 1962518529}};
  return rows;
}

// Copies rows into rows 0.. of a fresh zero-filled window table.
inline engine::WindowArraysPtr tableWith(const Rows& rows) {
  engine::WindowArraysPtr arrays = engine::allocateWindowArrays();
  for (std::size_t r = 0; r < rows.size(); ++r) {
    for (int c = 0; c < engine::columns; ++c) arrays->mekan[r][c] = rows[r][c];
  }
  return arrays;
}

}  // namespace reference
