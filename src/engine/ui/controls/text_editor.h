#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace veltora {

/// A text with a caret, a selection and an undo history; it knows nothing of how it is shown.
/// Positions count code points. The caret never rests inside what a reader sees as one character.
class TextEditor {
 public:
  /// Decides on a character about to be inserted at `index` of `text`: returns what to insert, or 0 to refuse it.
  using Filter = std::function<char32_t(const std::u32string& text, int index, char32_t added)>;
  enum class Unit { Character, Word };

  const std::u32string& Text() const { return state_.text; }
  int Length() const { return static_cast<int>(state_.text.size()); }
  /// Replaces everything and forgets the history.
  void Reset(std::u32string text);

  int Caret() const { return state_.caret; }
  int SelectionStart() const { return std::min(state_.caret, state_.anchor); }
  int SelectionEnd() const { return std::max(state_.caret, state_.anchor); }
  bool HasSelection() const { return state_.caret != state_.anchor; }
  std::u32string Selection() const;

  /// With `extend`, the selection's other end stays where it is.
  void MoveTo(int position, bool extend = false);
  /// One unit forwards (`direction` above 0) or backwards.
  void Move(int direction, Unit unit, bool extend);
  void SelectAll();
  void SelectWordAt(int position);

  /// Replaces the selection. `limit` caps the length when above 0. Nothing changes when every character is refused.
  void Insert(std::u32string_view characters, int limit = 0, const Filter& filter = {});
  /// Removes the selection, or else one unit beside the caret.
  void Erase(int direction, Unit unit);
  void Undo() { Travel(undo_, redo_); }
  void Redo() { Travel(redo_, undo_); }

 private:
  struct State {
    std::u32string text;
    int caret = 0;
    int anchor = 0;
  };

  int Neighbour(int position, int direction, Unit unit) const;
  void Commit(State next, bool typing);
  void Travel(std::vector<State>& from, std::vector<State>& to);

  State state_;
  std::vector<State> undo_, redo_;
  bool typing_ = false;  ///< A run of typed characters is undone as one.
};

}  // namespace veltora
