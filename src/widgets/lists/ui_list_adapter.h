#pragma once

#include <functional>

#include "engine/scene/component.h"
#include "engine/ui/layout/alignment.h"

namespace veltora {

class ScrollView;

/// Fills the new `row` from its item.
template <class T>
using OnNewItemDelegate = std::type_identity_t<std::function<void(const T& item, const Ref<SceneObject>& row)>>;

/// Fills a scrolling list with a row for each item. A fill works on its own copy of the items. It stops, without its
/// finish actions, when the list is cleared or refilled or the adapter is disabled; none starts on an inactive object.
/// A refill of a list whose row had the keyboard, as a row that opens a level of its own does when Enter presses it,
/// or one that a key asked for, as the back arrow that Enter presses or the Escape that goes a level up, gives the
/// keyboard to the first new row as it comes, rather than leaving it wherever it went while the list was empty, unless
/// someone has chosen a control meanwhile. A list in a dialog that a key opened from outside it leaves the keyboard to
/// the dialog, which gives it to its first control.
class UiListAdapter final : public Component {
 public:
  using Action = std::function<void()>;

  Ref<ScrollView> scroll;
  Ref<SceneObject> parentLayout;
  Ref<SceneObject> spawnTransform;  ///< Optional: where new rows are put until the layout places them.
  Ref<SceneObject> prefabs;
  Alignment defaultAlignment = Alignment::UpperLeft;
  bool restoreAlignmentOnEnable = false;
  bool useCoroutine = true;  ///< Rows come one after another; otherwise all inside the call.
  float delayInstanciate = 0.1f;
  bool showNotification = true;
  std::string notificationMessage = "Chargement...";  ///< A text or a term.
  Action onPopulatefinished;                          ///< After every fill's own finish action.

  /// Replaces the rows.
  template <class T>
  void PopulateItems(std::vector<T> items, OnNewItemDelegate<T> onNewItem, Action onFinished = {}) {
    PopulateItems(std::move(items), prefabs, std::move(onNewItem), std::move(onFinished));
  }
  template <class T>
  void PopulateItems(std::vector<T> items, const Ref<SceneObject>& rowTemplate, OnNewItemDelegate<T> onNewItem,
                     Action onFinished = {}) {
    const bool keyboardWasOnARow = KeyboardIsOnARow() || AskedForByKey();
    ClearList();
    keyboardToFirstRow_ = keyboardWasOnARow;
    AddItems(std::move(items), rowTemplate, std::move(onNewItem), std::move(onFinished));
  }
  /// Appends rows.
  template <class T>
  void AddItems(std::vector<T> items, const Ref<SceneObject>& rowTemplate, OnNewItemDelegate<T> onNewItem,
                Action onFinished = {}) {
    const std::size_t count = items.size();
    RowFiller fillRow = [items = std::move(items), onNewItem = std::move(onNewItem)](std::size_t index,
                                                                                     const Ref<SceneObject>& row) {
      if (onNewItem) onNewItem(items[index], row);
    };
    Start(
        Fill(count, rowTemplate, std::move(fillRow), std::move(onFinished), std::exchange(keyboardToFirstRow_, false)));
  }

  /// Removes the rows that it made, and no others.
  void ClearList();
  const std::vector<Ref<SceneObject>>& Rows() const { return rows_; }

  /// Scrolls to that corner, side or middle.
  void SetAlignment(Alignment alignment);
  void SetDefaultAlignment() { SetAlignment(defaultAlignment); }

  static void Describe(TypeBuilder<UiListAdapter>& type);

 private:
  using RowFiller = std::function<void(std::size_t index, const Ref<SceneObject>& row)>;

  void OnEnabled() override;

  Routine Fill(std::size_t count, Ref<SceneObject> rowTemplate, RowFiller fillRow, Action onFinished,
               bool keyboardToFirstRow);
  Ref<SceneObject> AddRow(const Ref<SceneObject>& rowTemplate);
  bool KeyboardIsOnARow() const;
  bool AskedForByKey() const;
  static void GiveKeyboardTo(const SceneObject& row);

  std::vector<Ref<SceneObject>> rows_;
  unsigned clearings_ = 0;
  bool keyboardToFirstRow_ = false;
};

}  // namespace veltora
