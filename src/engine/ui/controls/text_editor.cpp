/*
 * Edits text held as code points, with a caret and an anchor that span the selection. Moves end in
 * MoveTo, which places the caret only where a whole visible character begins or the text ends.
 * Insert and Erase build a changed copy and hand it to Commit, which stores the old state for
 * undo, while Travel swaps the current state with one from a history. Moving the caret ends a run
 * of typing, so what is typed next can be undone separately.
 */
#include "engine/ui/controls/text_editor.h"

#include <algorithm>

#include "engine/core/maths.h"
#include "engine/text/unicode.h"

namespace veltora {
namespace {

constexpr std::size_t kUndoDepth = 100;

/// Where the characters, as a reader sees them, begin; then the length.
std::vector<int> CaretStops(const std::u32string& text) {
  const std::string bytes = EncodeUtf8(text);
  std::vector<int> stops;
  std::size_t offset = 0;
  int position = 0;
  for (const std::size_t boundary : GraphemeBoundaries(bytes)) {
    // Boundaries come in bytes, but positions count code points, so both advance together. For an
    // e, a combining accent and an a, the bytes end at 1, 3 and 4; the boundaries 0, 3 and 4
    // become the stops 0, 2 and 3.
    for (; offset < boundary; ++position) NextCodePoint(bytes, offset);
    stops.push_back(position);
  }
  return stops;
}

/// The nearest caret stop at or beyond `position` in a direction.
int ToCaretStop(const std::u32string& text, int position, int direction) {
  const std::vector<int> stops = CaretStops(text);
  const auto next = std::ranges::lower_bound(stops, position);
  if (next == stops.end()) return static_cast<int>(text.size());
  return *next == position || direction > 0 || next == stops.begin() ? *next : *(next - 1);
}

bool IsWordCharacter(char32_t character) {
  return IsMark(character) || character == U'_' || IsLetterOrDigit(character);
}

}  // namespace

void TextEditor::Reset(std::u32string text) {
  state_.text = std::move(text);
  MoveTo(Length());
  undo_.clear();
  redo_.clear();
}

std::u32string TextEditor::Selection() const {
  return state_.text.substr(SelectionStart(), SelectionEnd() - SelectionStart());
}

void TextEditor::MoveTo(int position, bool extend) {
  position = ToCaretStop(state_.text, position, -1);
  state_.caret = position;
  if (!extend) state_.anchor = position;
  typing_ = false;
}

void TextEditor::Move(int direction, Unit unit, bool extend) {
  if (HasSelection() && !extend && unit == Unit::Character) {
    MoveTo(direction > 0 ? SelectionEnd() : SelectionStart());
  } else {
    MoveTo(Neighbour(state_.caret, direction, unit), extend);
  }
}

void TextEditor::SelectAll() {
  MoveTo(0);
  MoveTo(Length(), true);
}

void TextEditor::SelectWordAt(int position) {
  int start = Clamp(position, 0, Length());
  int end = start;
  while (start > 0 && IsWordCharacter(state_.text[start - 1])) --start;
  while (end < Length() && IsWordCharacter(state_.text[end])) ++end;
  MoveTo(start);
  MoveTo(end > start ? end : Neighbour(start, 1, Unit::Character), true);
}

int TextEditor::Neighbour(int position, int direction, Unit unit) const {
  const int step = direction > 0 ? 1 : -1;
  const int end = direction > 0 ? Length() : 0;
  if (position == end) return position;
  if (unit == Unit::Word) {
    // Skips what lies between words, then the word itself. In "ab  cd", going on from 2 ends at 6,
    // and going back from 4 ends at 0.
    const auto wordAhead = [&] { return IsWordCharacter(state_.text[step > 0 ? position : position - 1]); };
    while (position != end && !wordAhead()) position += step;
    while (position != end && wordAhead()) position += step;
  } else {
    position += step;
  }
  return ToCaretStop(state_.text, position, step);
}

void TextEditor::Insert(std::u32string_view characters, int limit, const Filter& filter) {
  const int start = SelectionStart();
  const bool replaces = HasSelection();
  std::u32string text = state_.text;
  text.erase(start, SelectionEnd() - start);
  int position = start;
  // What the limit cuts off goes by whole characters as a reader sees them: a letter keeps its accent, and a joined
  // emoji is not cut in two.
  const std::vector<int> wholes = CaretStops(std::u32string(characters));
  int whole = start;
  for (int i = 0; i < static_cast<int>(characters.size()); ++i) {
    // `whole` is where the latest visible character began in the result. With "abc", a limit of 4
    // and an inserted e with a combining accent, the e fits but the accent does not, so the e is
    // taken out again from 3.
    if (std::ranges::binary_search(wholes, i)) whole = position;
    if (limit > 0 && static_cast<int>(text.size()) >= limit) {
      text.erase(static_cast<std::size_t>(whole), static_cast<std::size_t>(position - whole));
      position = whole;
      break;
    }
    char32_t character = characters[i];
    if (filter) character = filter(text, position, character);
    if (character != 0) text.insert(text.begin() + position++, character);
  }
  // If nothing got in, the changed copy is dropped, so a selection that was to be replaced stays
  // as it was.
  if (position == start) return;
  if (replaces) typing_ = false;
  Commit({std::move(text), position, position}, characters.size() == 1 && characters.front() != U' ');
}

void TextEditor::Erase(int direction, Unit unit) {
  const int other = HasSelection() ? state_.anchor : Neighbour(state_.caret, direction, unit);
  const int start = std::min(other, state_.caret);
  if (other == state_.caret) return;
  std::u32string text = state_.text;
  text.erase(start, std::abs(other - state_.caret));
  Commit({std::move(text), start, start}, false);
}

void TextEditor::Commit(State next, bool typing) {
  // Within a run of typing only the state before its first character is stored. Typing "ab cd" key
  // by key gives three steps, "ab", the space and "cd", because a space does not count as typing
  // and ends the run.
  if (!typing || !typing_) undo_.push_back(std::move(state_));
  if (undo_.size() > kUndoDepth) undo_.erase(undo_.begin());
  // The undone states follow from text that this edit replaces, so they can no longer be returned
  // to.
  redo_.clear();
  state_ = std::move(next);
  typing_ = typing;
}

void TextEditor::Travel(std::vector<State>& from, std::vector<State>& to) {
  if (from.empty()) return;
  to.push_back(std::exchange(state_, std::move(from.back())));
  from.pop_back();
  typing_ = false;
}

}  // namespace veltora
