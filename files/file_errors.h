// Errors of file operations, with the system's reason in Turkish. Plain C++: no Qt, nothing of the window.
#pragma once

#include <stdexcept>
#include <string>

// A file could not be opened, written, read or replaced; what() names the file and the reason, and is the
// whole text that a program shows.
class EInOutError : public std::runtime_error {
 public:
  EInOutError(const std::string& message, int errorCode)
      : std::runtime_error(message), errorCode_(errorCode) {}
  // The system's error number (errno), 0 when the program itself refused.
  int errorCode() const { return errorCode_; }

 private:
  int errorCode_;
};

// The reason an errno value gives, as a short Turkish phrase: "diskte yer kalmadı", "erişim izni yok", ...
std::string systemErrorText(int errorCode);
