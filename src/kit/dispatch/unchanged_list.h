#pragma once

namespace veltora {

/// A test of whether `items` is still the list that it was when the test was made, so that a reference to one of
/// its items still holds: hooks raised during a walk of a list of records that hold them may change that list.
template <class Items>
auto Unchanged(const Items& items) {
  return
      [&items, first = items.data(), count = items.size()] { return items.data() == first && items.size() == count; };
}

}  // namespace veltora
