/*
 * Stores each line as two 32-bit numbers, with free text in texts_ at the index the line's value
 * holds, and formats numbered lines only when read. prepareRun checks a run and makes room before
 * any line is written, so a failing run adds nothing.
 */
#include "platform/list_lines.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <stdexcept>

void ListLines::addText(std::string text) {
  texts_.push_back(std::move(text));
  lines_.push_back({textLine, static_cast<std::int32_t>(texts_.size() - 1)});
}

std::string ListLines::numberedText(std::int32_t number, std::int32_t value) {
  return std::to_string(number) + " : " + std::to_string(value);
}

void ListLines::add(std::string_view text) {
  addText(std::string(text));
  changed();
}

void ListLines::addNumbered(std::int32_t number, std::int32_t value) {
  if (number == textLine) {  // the one number that marks free text: store it as text instead
    add(numberedText(number, value));
    return;
  }
  lines_.push_back({number, value});
  changed();
}

void ListLines::prepareRun(std::int32_t firstNumber, std::size_t count) {
  // The last number is firstNumber + count - 1, and count is at least 1 here: from INT32_MAX - 2,
  // a run of 3 passes and one of 4 throws.
  if (count - 1 > static_cast<std::size_t>(std::int64_t{INT32_MAX} - firstNumber))
    throw std::length_error("ListLines::addNumberedRun: the numbers pass INT32_MAX");
  if (count > lines_.max_size() - lines_.size()) throw std::bad_alloc();
  reserve(lines_.size() + count);
  // A run starting at textLine stores its first line as text, which needs room in texts_ too.
  if (firstNumber == textLine) texts_.reserve(texts_.size() + 1);
}

ListLines::Line* ListLines::appendUnwritten(std::size_t count) {
  const std::size_t first = lines_.size();
  lines_.resize(first + count);  // within the room made: moves nothing, writes nothing
  return lines_.data() + first;
}

void ListLines::clear() {
  lines_.clear();
  texts_.clear();
  ++generation_;
  changed();
}

void ListLines::reserve(std::size_t lines) {
  // Growth by half at least: capacity 100, asked for 101, becomes 150.
  if (lines > lines_.capacity()) lines_.reserve(std::max(lines, lines_.capacity() + lines_.capacity() / 2));
}

std::size_t ListLines::format(std::size_t index, char* buffer) const {
  const Line& line = lines_.at(index);
  if (line.number == textLine) {
    const std::string& text = texts_[static_cast<std::size_t>(line.value)];
    const std::size_t length = std::min(text.size(), maxLineLength);
    std::memcpy(buffer, text.data(), length);
    return length;
  }
  // An int32 takes at most 11 characters, so a numbered line stays well within maxLineLength: 17
  // and 4711 give "17 : 4711", 9 characters.
  char* end = std::to_chars(buffer, buffer + 11, line.number).ptr;
  *end++ = ' ';
  *end++ = ':';
  *end++ = ' ';
  end = std::to_chars(end, buffer + maxLineLength, line.value).ptr;
  return static_cast<std::size_t>(end - buffer);
}

std::string ListLines::operator[](std::size_t index) const {
  const Line& line = lines_.at(index);
  // Text lines come back whole, not cut as format cuts them.
  if (line.number == textLine) return texts_[static_cast<std::size_t>(line.value)];
  char buffer[maxLineLength];
  return std::string(buffer, format(index, buffer));
}

std::vector<std::string> ListLines::all() const {
  std::vector<std::string> result;
  result.reserve(lines_.size());
  for (std::size_t i = 0; i < lines_.size(); ++i) result.push_back((*this)[i]);
  return result;
}
