// A multi-line text box and its lines.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/control.h"

class QPlainTextEdit;
class TMemo;

// Lines of a memo.
class MemoLines {
 public:
  explicit MemoLines(TMemo& memo) : memo_(memo) {}
  void clear();
  void add(std::string line);
  std::size_t count() const { return lines_.size(); }
  const std::string& operator[](std::size_t index) const { return lines_.at(index); }
  const std::vector<std::string>& all() const { return lines_; }

 private:
  friend class TMemo;
  TMemo& memo_;
  std::vector<std::string> lines_;
};

// A multi-line text box with a vertical scroll bar; the user may edit it. Tab moves the focus on.
class TMemo : public TControl {
 public:
  TMemo(TForm& form, std::string name);
  std::string_view kind() const override { return "memo"; }
  MemoLines& lines() { return lines_; }
  const MemoLines& lines() const { return lines_; }

 private:
  friend class MemoLines;
  void showLines();
  void appendShown(const std::string& line);

  QPlainTextEdit* text_;
  MemoLines lines_{*this};
  bool updating_ = false;
};
