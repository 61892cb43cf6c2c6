// How the residue computations report progress.
#pragma once

#include <functional>

namespace residue {

// Told the modulus index in work (2..19), at the points each computation states.
using ModulusProgress = std::function<void(int modulusIndex)>;

}  // namespace residue
