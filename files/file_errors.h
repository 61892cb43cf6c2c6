// Errors of file operations, with the system's reason in Turkish. Plain C++: no Qt.
#pragma once

#include <string>

#include "platform/conversions.h"

// A file could not be opened, written, read or replaced; what() names the file and the reason.
class EInOutError : public Exception {
 public:
  EInOutError(const std::string& message, int errorCode) : Exception(message), errorCode_(errorCode) {}
  // The system's error number (errno), 0 when the program itself refused.
  int errorCode() const { return errorCode_; }

 private:
  int errorCode_;
};

// The reason an errno value gives, as a short Turkish phrase: "diskte yer kalmadı", "yazma izni yok", ...
std::string systemErrorText(int errorCode);
