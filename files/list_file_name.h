// The name of the list file both programs read and write, in the working directory.
#pragma once

namespace files {

inline constexpr const char* listFileName = "hizlist.txt";

}  // namespace files
