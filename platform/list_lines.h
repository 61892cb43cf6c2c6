// The lines of a list box, kept compactly: a numbered line ("17 : 4711") is stored as its two numbers and
// formatted when it is read, so millions of lines cost 8 bytes each.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "memory/large_blocks.h"

class ListLines {
 public:
  ListLines() = default;
  ListLines(const ListLines&) = delete;
  ListLines& operator=(const ListLines&) = delete;
  ~ListLines() { releaseViewRoom(); }

  // Appends a line of free text.
  void add(std::string_view text);
  // Appends the line "<number> : <value>".
  void addNumbered(std::int32_t number, std::int32_t value);
  void clear();
  // Room for at least `lines` lines in all, so that appending up to there moves no line. The room grows
  // by at least half, so that a reserve before every batch of appends stays as cheap as the appends.
  // Also sets aside the memory that a view needs to lay out `lines` lines (see setViewBytesPerLine), until
  // the view takes the lines in; so a list too long to be shown fails here, with std::bad_alloc, before
  // any line is added, and not later in the view. Throws std::bad_alloc.
  void reserve(std::size_t lines);

  // The memory that the view showing these lines needs per line while it lays them out; 0 (no view) by
  // default.
  void setViewBytesPerLine(std::size_t bytes) { viewBytesPerLine_ = bytes; }
  // Gives back what reserve() set aside for the view: called by the view just before it lays the lines out.
  void releaseViewRoom() noexcept;

  std::size_t count() const { return lines_.size(); }
  // The line at index, formatted; throws std::out_of_range past the end.
  std::string operator[](std::size_t index) const;
  std::vector<std::string> all() const;

  // Counts the clears, so a view can tell a cleared list from a longer one.
  std::uint64_t generation() const { return generation_; }
  // Called after every change.
  void setObserver(std::function<void()> observer) { observer_ = std::move(observer); }

 private:
  // A numbered line, or with number == textLine a free-text line whose text is texts_[value].
  struct Line {
    std::int32_t number;
    std::int32_t value;
  };
  static constexpr std::int32_t textLine = INT32_MIN;

  void changed() {
    if (observer_) observer_();
  }

  std::vector<Line, LargeBlockAllocator<Line>> lines_;
  std::vector<std::string> texts_;
  std::uint64_t generation_ = 0;
  std::function<void()> observer_;
  std::size_t viewBytesPerLine_ = 0;
  void* viewRoom_ = nullptr;  // mapped and never touched: address space and commit, no pages
  std::size_t viewRoomBytes_ = 0;
};
