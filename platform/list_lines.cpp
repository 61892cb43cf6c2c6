#include "platform/list_lines.h"

#include <sys/mman.h>

#include <algorithm>
#include <charconv>
#include <new>
#include <stdexcept>

void ListLines::add(std::string_view text) {
  texts_.emplace_back(text);
  lines_.push_back({textLine, static_cast<std::int32_t>(texts_.size() - 1)});
  changed();
}

void ListLines::addNumbered(std::int32_t number, std::int32_t value) {
  if (number == textLine) {  // the one number that marks free text: store it as text instead
    add(std::to_string(number) + " : " + std::to_string(value));
    return;
  }
  lines_.push_back({number, value});
  changed();
}

void ListLines::clear() {
  lines_.clear();
  texts_.clear();
  ++generation_;
  changed();
}

void ListLines::reserve(std::size_t lines) {
  if (lines > lines_.capacity()) lines_.reserve(std::max(lines, lines_.capacity() + lines_.capacity() / 2));
  if (viewBytesPerLine_ == 0) return;
  releaseViewRoom();
  if (lines > SIZE_MAX / viewBytesPerLine_) throw std::bad_alloc();
  const std::size_t bytes = lines * viewBytesPerLine_;
  void* room = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (room == MAP_FAILED) throw std::bad_alloc();
  viewRoom_ = room;
  viewRoomBytes_ = bytes;
  changed();  // the view gives the room back when it next looks, also when no line follows
}

void ListLines::releaseViewRoom() noexcept {
  if (viewRoom_ != nullptr) ::munmap(viewRoom_, viewRoomBytes_);
  viewRoom_ = nullptr;
  viewRoomBytes_ = 0;
}

std::string ListLines::operator[](std::size_t index) const {
  const Line& line = lines_.at(index);
  if (line.number == textLine) return texts_[static_cast<std::size_t>(line.value)];
  char buffer[32];
  char* end = std::to_chars(buffer, buffer + 11, line.number).ptr;
  *end++ = ' ';
  *end++ = ':';
  *end++ = ' ';
  end = std::to_chars(end, buffer + sizeof buffer, line.value).ptr;
  return std::string(buffer, end);
}

std::vector<std::string> ListLines::all() const {
  std::vector<std::string> result;
  result.reserve(lines_.size());
  for (std::size_t i = 0; i < lines_.size(); ++i) result.push_back((*this)[i]);
  return result;
}
