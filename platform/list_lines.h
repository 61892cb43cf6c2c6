// The lines of a list box, kept compactly: a numbered line ("17 : 4711") is stored as its two numbers and
// formatted when it is read, so millions of lines cost 8 bytes each.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <new>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "memory/large_blocks.h"

class ListLines {
 public:
  ListLines() = default;
  ListLines(const ListLines&) = delete;
  ListLines& operator=(const ListLines&) = delete;

  // Appends a line of free text.
  void add(std::string_view text);
  // Appends the line "<number> : <value>".
  void addNumbered(std::int32_t number, std::int32_t value);
  // Appends the lines "<firstNumber + i> : <valueAt(i)>" for i from 0 to count - 1, as that many calls of
  // addNumbered would, in one step. Throws std::length_error when a number would pass INT32_MAX and
  // std::bad_alloc when the lines do not fit in memory, in both cases with no line added.
  template <class ValueAt>
  void addNumberedRun(std::int32_t firstNumber, std::size_t count, ValueAt valueAt) {
    if (count == 0) return;
    prepareRun(firstNumber, count);
    std::size_t i = 0;
    if (firstNumber == textLine) addText(numberedText(firstNumber, valueAt(i++)));
    Line* out = appendUnwritten(count - i);
    // In unsigned arithmetic, which cannot overflow; prepareRun has made sure that no number passes
    // INT32_MAX.
    const auto first = static_cast<std::uint32_t>(firstNumber);
    for (; i < count; ++i)
      *out++ = {static_cast<std::int32_t>(first + static_cast<std::uint32_t>(i)), valueAt(i)};
    changed();
  }
  void clear();
  // Room for at least `lines` lines in all, so that appending up to there moves no line. The room grows
  // by at least half, so that a reserve before every batch of appends stays as cheap as the appends.
  // Throws std::bad_alloc, with nothing changed.
  void reserve(std::size_t lines);

  std::size_t count() const { return lines_.size(); }
  // The line at index, formatted; throws std::out_of_range past the end.
  std::string operator[](std::size_t index) const;
  // Formats the line at index into buffer, which must hold maxLineLength characters, and returns its length;
  // a free-text line longer than that is cut there. Throws std::out_of_range past the end.
  std::size_t format(std::size_t index, char* buffer) const;
  static constexpr std::size_t maxLineLength = 64;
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

  // Large blocks whose new elements are left unwritten by resize, for appends that write each line once.
  struct LineAllocator : LargeBlockAllocator<Line> {
    template <class U>
    struct rebind {
      using other = std::conditional_t<std::is_same_v<U, Line>, LineAllocator, LargeBlockAllocator<U>>;
    };
    template <class U>
    void construct(U* place) noexcept {
      ::new (static_cast<void*>(place)) U;
    }
    template <class U, class... Args>
    void construct(U* place, Args&&... args) {
      ::new (static_cast<void*>(place)) U(std::forward<Args>(args)...);
    }
  };

  // Checks a run of count numbers from firstNumber and makes room for it; throws as addNumberedRun.
  void prepareRun(std::int32_t firstNumber, std::size_t count);
  // count more lines at the end, left unwritten, within the room made.
  Line* appendUnwritten(std::size_t count);
  void addText(std::string text);
  static std::string numberedText(std::int32_t number, std::int32_t value);

  void changed() {
    if (observer_) observer_();
  }

  std::vector<Line, LineAllocator> lines_;
  std::vector<std::string> texts_;
  std::uint64_t generation_ = 0;
  std::function<void()> observer_;
};
