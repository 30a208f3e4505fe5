/*
 * Turns presses, drags and keys into edits of a text that is held twice: editor_ has the
 * characters with caret and selection, text_ the UTF-8 form that the outside reads. User edits
 * change editor_, and PublishEdit then copies them to text_ and raises the event; text set by code
 * goes through SetTextWithoutNotify, which resets editor_ and reads text_ back from it.
 * StartEditing and EndEdit bracket an edit by means of editing_. OnLateFrame then refreshes the
 * label, and the caret and selection marks while an edit lasts.
 */
#include "engine/ui/controls/input_field.h"

#include "engine/core/clock.h"
#include "engine/core/type_builder.h"
#include "engine/input/devices/window_input.h"
#include "engine/text/unicode.h"
#include "engine/ui/controls/part_geometry.h"
#include "engine/ui/events/selection.h"
#include "engine/ui/text/label.h"

namespace veltora {
namespace {

constexpr char32_t kBullet = U'•';
constexpr double kBlinkSeconds = 1.06;
/// A caret left alone this long stops blinking and stays lit, as on a desktop: a form that waits for its user then
/// draws nothing.
constexpr double kBlinkingSeconds = 10;

// Judges a character before it goes in at `index`. Nothing fits in front of an existing minus, so
// "-5" refuses both a digit and a second minus at 0. One dot or comma is allowed in all: "1.5"
// takes no further comma.
bool FitsNumber(const std::u32string& text, int index, char32_t added, bool decimal) {
  if (index == 0 && text.starts_with(U'-')) return false;
  if (added == U'-') return index == 0;
  if (added == U'.' || added == U',') return decimal && text.find_first_of(U".,") == std::u32string::npos;
  return added >= U'0' && added <= U'9';
}

// Lit for the first half of each period: at 0.6 seconds it is dark, at 1.1 lit again. Since
// activity restarts the count, the caret is lit while the user types or moves it.
bool CaretLit(double sinceActivity) {
  return !(sinceActivity < kBlinkingSeconds) || std::fmod(sinceActivity, kBlinkSeconds) < kBlinkSeconds / 2;
}

}  // namespace

void InputFieldBase::Describe(TypeBuilder<InputFieldBase>& type) {
  type.Base<Selectable>();
  type.Fields(FIELD(textLabel), FIELD(placeholder), FIELD(text_), FIELD(contentType), FIELD(multiLine), FIELD(readOnly),
              FIELD(characterLimit), FIELD(selectionColor), FIELD(onValueChanged), FIELD(onEndEdit), FIELD(onSubmit));
  type.Properties(PROPERTY(Text));
  type.Operations(OPERATION(SetTextWithoutNotify), OPERATION(BeginEdit), OPERATION(EndEdit));
}

std::u32string InputFieldBase::Decoded(std::string_view text) const {
  std::u32string characters = DecodeUtf8(text);
  // Carriage returns are dropped in either mode, so "a\r\nb" becomes "a\nb" with several lines and
  // "ab" with one.
  std::erase_if(characters, [this](char32_t c) { return IsControl(c) && c != U'\t' && !(multiLine && c == U'\n'); });
  return characters;
}

void InputFieldBase::SetText(const std::string& text) {
  const std::string before = text_;
  SetTextWithoutNotify(text);
  // Compared after decoding, so a text that differs only in dropped characters raises nothing.
  if (text_ != before) onValueChanged.Raise(std::string(text_));
}

void InputFieldBase::SetTextWithoutNotify(const std::string& text) {
  // A binding that echoes the text back must leave the caret alone.
  if (text == text_) return;
  // Neither validators nor the character limit apply to text set by code; only Insert passes them
  // on.
  editor_.Reset(Decoded(text));
  text_ = EncodeUtf8(editor_.Text());
  ShowText();
}

void InputFieldBase::AddValidator(const Object& owner, TextEditor::Filter validator) {
  validators_.push_back({&owner, std::move(validator)});
}

char32_t InputFieldBase::Validate(const std::u32string& text, int index, char32_t added) const {
  // Goes backwards to the last validator whose owner still exists, so when an owner is gone the
  // one added before it takes over. Its verdict replaces the rules of the content type below,
  // where 0 refuses a character.
  for (auto validator = validators_.rbegin(); validator != validators_.rend(); ++validator) {
    if (validator->owner) return validator->filter(text, index, added);
  }
  if (contentType == ContentType::Email) return IsWhiteSpace(added) ? 0 : added;
  if (contentType != ContentType::Integer && contentType != ContentType::Decimal) return added;
  return FitsNumber(text, index, added, contentType == ContentType::Decimal) ? added : 0;
}

void InputFieldBase::BeginEdit() {
  if (!IsActiveAndEnabled() || !IsInteractable()) return;
  Select();
  // Does nothing if the selection has already started the edit through OnSelect. It is needed
  // where the field is still selected, as after Enter, which ends the edit but keeps the
  // selection.
  StartEditing();
}

void InputFieldBase::OnSelect() { StartEditing(); }

void InputFieldBase::StartEditing() {
  if (editing_ || !IsInteractable()) return;
  editing_ = true;
  Input().BeginTyping();
  // Escape brings this text back.
  textBeforeEdit_ = text_;
  lastActivity_ = Clock().UnscaledTime();
  multiLine ? editor_.MoveTo(editor_.Length()) : editor_.SelectAll();
}

void InputFieldBase::EndEdit() {
  // Deselection, disabling, keys and a lost interactability all lead here; clearing the flag first
  // lets only one of them raise the event, even if a handler causes another.
  if (!std::exchange(editing_, false)) return;
  Input().EndTyping();
  marks_.Hide();
  EndTextEntry();
  onEndEdit.Raise(std::string(text_));
}

void InputFieldBase::OnEnabled() {
  Selectable::OnEnabled();
  if (textLabel) PrepareForEditing(*textLabel, multiLine);
  ShowText();
}

void InputFieldBase::OnDisabled() {
  Selectable::OnDisabled();
  EndEdit();
}

void InputFieldBase::OnLateFrame() {
  Selectable::OnLateFrame();
  if (editing_ && !IsInteractable()) EndEdit();
  // Comes before the marks, which are placed on the label's text. It also runs without a
  // keystroke, because a composition can change without one.
  ShowText();
  if (!editing_ || !textLabel) return;
  const int composing = static_cast<int>(Composition().size());
  const int start = editor_.SelectionStart();
  // A composition stands in place of the selection: with 3 to 7 selected and two characters
  // composing, the underline runs from 3 to 5 and the caret is at 5.
  marks_.Show(*textLabel, {.caret = composing > 0 ? start + composing : editor_.Caret(),
                           .from = start,
                           .to = composing > 0 ? start + composing : editor_.SelectionEnd(),
                           .underline = composing > 0,
                           .caretLit = CaretLit(Clock().UnscaledTime() - lastActivity_),
                           .selectionColor = selectionColor});
  marks_.KeepClearOfCaret(placeholder && placeholder->IsActiveAndEnabled() ? placeholder.As<LabelBase>().Get()
                                                                           : nullptr);
}

std::u32string InputFieldBase::Composition() const {
  return editing_ && !readOnly ? Decoded(Input().Composition()) : std::u32string();
}

void InputFieldBase::ShowText() {
  std::u32string shown = editor_.Text();
  if (const std::u32string composition = Composition(); !composition.empty()) {
    // Only the shown copy changes; editor_ keeps its selection until the composed text arrives as
    // typed text.
    shown.replace(editor_.SelectionStart(), editor_.SelectionEnd() - editor_.SelectionStart(), composition);
  }
  // Masked after the composition is in, so that this is hidden too. One bullet for each character
  // keeps the positions in the label equal to those in editor_.
  if (contentType == ContentType::Password) shown.assign(shown.size(), kBullet);
  if (textLabel) textLabel->SetText(EncodeUtf8(shown));
  if (placeholder) placeholder->SetEnabled(shown.empty());
}

std::optional<int> InputFieldBase::CaretUnder(const PointerEvent& event) {
  const std::optional<Vec2> point = textLabel ? LocalPointOf(*textLabel->Get<Rectangle>(), event) : std::nullopt;
  if (!point) return {};
  lastActivity_ = Clock().UnscaledTime();
  return textLabel->Layout().CaretNear(*point);
}

void InputFieldBase::OnPointerDown(const PointerEvent& event) {
  if (!Obeys(event)) return;
  // Must precede the placing of the caret, which its select-all or move to the end would otherwise
  // undo.
  StartEditing();
  const std::optional<int> caret = CaretUnder(event);
  if (!caret) return;
  if (event.clickCount <= 1) {
    editor_.MoveTo(*caret, Input().IsShiftHeld());
  } else if (event.clickCount == 2 && contentType != ContentType::Password) {
    editor_.SelectWordAt(*caret);
  } else {
    editor_.SelectAll();
  }
}

bool InputFieldBase::WantsDrag(const PointerEvent& event) const {
  // A finger that moves up or down a form means to scroll it.
  const Vec2 way = glm::abs(event.position - event.pressPosition);
  // A finger that went 4 across and 10 up is left to the form; a mouse may drag any way.
  return editing_ && (!event.IsTouch() || way.x > way.y);
}

void InputFieldBase::OnDrag(const PointerEvent& event) {
  if (!editing_ || !event.IsLeft()) return;
  if (const std::optional<int> caret = CaretUnder(event)) editor_.MoveTo(*caret, true);
}

bool InputFieldBase::OnKeystroke(const Keystroke& stroke) {
  if (!editing_ || stroke.key == Key::Tab) return false;
  // While an input method composes, the keys are its own.
  if (stroke.text.empty() && !Composition().empty()) return true;
  lastActivity_ = Clock().UnscaledTime();

  const bool enter = stroke.key == Key::Enter || stroke.key == Key::KeypadEnter;
  if (enter && (!multiLine || stroke.control)) {
    EndEdit();
    // Read after EndEdit, so it includes a change made by a handler of onEndEdit.
    onSubmit.Raise(std::string(text_));
  } else if (stroke.key == Key::Escape) {
    // Restored before the edit ends, so that onEndEdit reports the earlier text.
    SetText(textBeforeEdit_);
    EndEdit();
  } else if (!Navigate(stroke)) {
    if (stroke.control && stroke.key == Key::A) editor_.SelectAll();
    // Copies before Modify lets Shortcut erase the selection. In a read-only field Control+X
    // therefore copies and removes nothing.
    if (stroke.control && (stroke.key == Key::C || stroke.key == Key::X)) Copy();
    // An Enter that gets this far belongs to a multi-line field without Control, and is turned
    // into a typed line break.
    if (!readOnly) Modify(enter ? Keystroke{.text = "\n"} : stroke);
  }
  return true;
}

TextEditor::Unit InputFieldBase::UnitOf(const Keystroke& stroke) const {
  // Jumping by words would tell an onlooker where a password has its spaces.
  return stroke.control && contentType != ContentType::Password ? TextEditor::Unit::Word : TextEditor::Unit::Character;
}

bool InputFieldBase::Navigate(const Keystroke& stroke) {
  const Key key = stroke.key;
  if (key == Key::LeftArrow || key == Key::RightArrow) {
    editor_.Move(key == Key::RightArrow ? 1 : -1, UnitOf(stroke), stroke.shift);
    return true;
  }
  if (key != Key::Home && key != Key::End && key != Key::UpArrow && key != Key::DownArrow) return false;

  const bool forwards = key == Key::End || key == Key::DownArrow;
  // The end or start of the whole text is the answer for a single line, with Control, and for a
  // step up from the first line or down from the last.
  int target = forwards ? editor_.Length() : 0;
  if (multiLine && textLabel && !stroke.control) {
    // Several keys may arrive in one frame, so the label must catch up with editor_ before its
    // layout is read.
    ShowText();
    const TextLayout& layout = textLabel->Layout();
    const bool sameLine = key == Key::Home || key == Key::End;
    const int line = layout.LineOf(editor_.Caret()) + (sameLine ? 0 : forwards ? 1 : -1);
    const int lastLine = static_cast<int>(layout.lines.size()) - 1;
    if (line >= 0 && line <= lastLine) {
      const TextLayout::Line& row = layout.lines[line];
      // Except on the last line, the edge is one before the row's end, to stay on this side of the
      // break: if the first row of "ab\ncd" spans 0 to 3, End goes to 2.
      const int edge = !forwards ? row.begin : line < lastLine ? row.end - 1 : row.end;
      target = sameLine ? edge : layout.CaretNear({layout.CaretAt(editor_.Caret()).x, row.box.Center().y});
    }
  }
  editor_.MoveTo(target, stroke.shift);
  return true;
}

void InputFieldBase::Modify(const Keystroke& stroke) {
  if (!stroke.text.empty()) {
    Insert(stroke.text);
  } else if (stroke.key == Key::Backspace || stroke.key == Key::Delete) {
    editor_.Erase(stroke.key == Key::Delete ? 1 : -1, UnitOf(stroke));
  } else if (stroke.key == Key::Insert && stroke.shift) {
    Paste();
  } else if (stroke.control) {
    Shortcut(stroke.key, stroke.shift);
  }
  // Raises nothing if the key left the text as it was.
  PublishEdit();
}

void InputFieldBase::Shortcut(Key key, bool shift) {
  // The copy was already made in OnKeystroke; a password is neither copied nor cut.
  const bool cuts = key == Key::X && editor_.HasSelection() && contentType != ContentType::Password;
  if (cuts) editor_.Erase(1, TextEditor::Unit::Character);
  if (key == Key::V) Paste();
  if (key == Key::Z && !shift) editor_.Undo();
  if (key == Key::Y || (key == Key::Z && shift)) editor_.Redo();
}

void InputFieldBase::Insert(std::string_view text) {
  editor_.Insert(Decoded(text), characterLimit, std::bind_front(&InputFieldBase::Validate, this));
}

void InputFieldBase::Paste() {
  std::string text = ClipboardText();
  if (!multiLine) {
    // Lines copied from elsewhere stay apart as words, and the break that ends the last one adds nothing.
    while (text.ends_with('\n') || text.ends_with('\r')) text.pop_back();
    // Must happen before Insert, whose decoding drops breaks and would join the words. A "\r\n"
    // counts as one break, so "a\r\nb\nc" becomes "a b c".
    for (std::size_t at = text.find_first_of("\r\n"); at != std::string::npos; at = text.find_first_of("\r\n", at)) {
      const std::size_t length = text.compare(at, 2, "\r\n") == 0 ? 2 : 1;
      text.replace(at, length, " ");
    }
  }
  Insert(text);
}

void InputFieldBase::Copy() const {
  if (editor_.HasSelection() && contentType != ContentType::Password) SetClipboardText(EncodeUtf8(editor_.Selection()));
}

void InputFieldBase::PublishEdit() {
  const std::string edited = EncodeUtf8(editor_.Text());
  // text_ is replaced before the event, so a handler that reads Text() gets the new text.
  if (std::exchange(text_, edited) != edited) onValueChanged.Raise(edited);
}

}  // namespace veltora
