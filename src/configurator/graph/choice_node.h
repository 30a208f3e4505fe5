#pragma once

#include "configurator/customizer/custom_item_info.h"
#include "configurator/graph/node_states.h"

namespace veltora {

/// A step where the user selects between `min` and `max` of its options. Each option has an output, "items " and its
/// index, and the token leaves through the outputs of the selected ones. The selection keeps its order, so that
/// selecting past `max` drops the oldest selection.
class SimpleItemsNode final : public BaseConfigNode {
 public:
  /// One option. Assigning `State` directly bypasses the node's rules and its selection order.
  // NOLINTNEXTLINE(readability-identifier-naming): the type name that stored content uses
  struct item : IVeltoraCustomItemInfo {
    std::string id;  ///< Its key in snapshots and bindings.
    BooleanStatusReference _isActive;
    Ref<Sprite> preview;
    ColorReference previewTint{Color{1, 1, 1, 1}};
    LocalizedString objectName;
    LocalizedString description;
    Ref<SceneObject> uiPrefabOverride;
    bool _state = false;
    std::string payload;
    Ref<BooleanVariable> bState;
    Ref<VeltoraDataEvent> onStateEnter;
    Ref<VeltoraDataEvent> onStateExit;

    bool State() const { return _state; }
    void SetState(bool state);
    bool IsActive() const { return _isActive.Status(); }
    void SetIsActive(bool active) { _isActive.SetStatus(active); }
    /// None when the payload is blank or does not parse.
    std::optional<Json> PayloadAsJson() const;
    void SetPayloadAsJson(const Json& tree) { payload = tree.Write(); }

    Task<std::string> GetObjectNameAsync() const override;
    Task<Ref<Sprite>> GetItemPreviewAsync() const override;
    Task<Color> GetItemPreviewTintAsync() const override;
    Task<std::string> GetItemNameAsync() const override;
    Task<std::string> GetItemDescriptionAsync() const override;
    Task<Ref<SceneObject>> GetUiPrefabAsync() const override;

    static void Describe(TypeBuilder<item>& type);
  };

  int min = 1;
  int max = 1;
  std::vector<item> items;
  std::vector<int> stateStack;  ///< The selected indexes, oldest first.

  /// Selects or deselects under the `min` and `max` rules, then raises `onDataChanged`, even when nothing changed.
  /// Ignored while the node is disabled; an index that is no option's is refused with an error.
  void SetItem(int index, bool state);
  /// `SetItem` on the first option of that id, for hooks, which pass one value: content can so make options exclude
  /// each other. An id that is no option's is refused with an error.
  void SelectItem(const std::string& id) { SetItemOf(id, true); }
  void DeselectItem(const std::string& id) { SetItemOf(id, false); }
  std::vector<const item*> GetActiveItems() const;

  std::vector<std::string> GetActiveOutput() const override;
  bool IsDataValid() const override;
  void InitializedFunc(bool triggerEvent) override;
  /// Adds "is_active" and "items" (id to selection) to the node snapshot.
  Json Serialize() const override;
  bool Deserialize(const Json& node) override;

  static void Describe(TypeBuilder<SimpleItemsNode>& type);

 protected:
  void DeclarePorts(PortList& ports) const override;

 private:
  int SelectedCount() const;
  void SetItemOf(const std::string& id, bool state);
};

}  // namespace veltora
