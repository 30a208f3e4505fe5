#pragma once

#include <algorithm>
#include <deque>

#include "engine/core/log.h"

namespace veltora {

/// A stack that drops its oldest entry to stay within its capacity. Iteration runs from the newest to the oldest.
template <class T>
class FixStack {
 public:
  /// With a capacity below 1 it keeps nothing.
  explicit FixStack(int maxSize) : limit_(maxSize) {}

  void Push(T value) {
    entries_.push_front(std::move(value));
    if (Count() > limit_) entries_.pop_back();
  }

  /// `Pop` and `Peek` throw when the stack is empty.
  T Pop() {
    RequireEntry();
    T top = std::move(entries_.front());
    entries_.pop_front();
    return top;
  }

  const T& Peek() const {
    RequireEntry();
    return entries_.front();
  }

  void Clear() { entries_.clear(); }
  int Count() const { return static_cast<int>(entries_.size()); }
  bool IsTop(const T& value) const { return !entries_.empty() && entries_.front() == value; }
  bool Contains(const T& value) const { return std::find(begin(), end(), value) != end(); }

  auto begin() const { return entries_.begin(); }
  auto end() const { return entries_.end(); }

 private:
  void RequireEntry() const {
    if (entries_.empty()) throw Error("The Stack is empty");
  }

  int limit_;
  std::deque<T> entries_;
};

}  // namespace veltora
