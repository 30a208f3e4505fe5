#pragma once

#include "configurator/customizer/command_ui.h"
#include "configurator/graph/choice_node.h"
#include "configurator/graph/configurator_graph.h"

namespace veltora {

/// Shows the configurator in a command list: it presents the choice node that holds the token, its enabled options
/// as rows and the node's picture and texts as the header. A click toggles an option under the node's own rules;
/// `Value` selects exactly one enabled option and bypasses them. Positions are among the enabled options.
class DynamicSimpleItemsController final : public ABaseVeltoraCustomItemController {
 public:
  Ref<ConfiguratorGraph> graph;
  Ref<ACustomizerCommandUI> commandUI;
  EventHook<bool> isValidState;  ///< The presented node's data validity.

  const Ref<SimpleItemsNode>& CurrentNode() const { return currentNode_; }
  void SetCurrentNode(Ref<SimpleItemsNode> node);
  int CountSync() const { return static_cast<int>(EnabledOptions().size()); }
  /// The index in `items` of the enabled option at that position; 0 without a node.
  int RemappedActiveIndex(int position) const;
  /// The first enabled option that is selected; 0 when none is.
  int CurrentSelected() const;

  Task<> InitFunctionAsync(CancellationToken) override { co_return; }
  Task<int> Count() override { co_return CountSync(); }
  Task<bool> GetItemStateAsync(int index, CancellationToken token) override;
  Task<std::vector<const IVeltoraCustomItemInfo*>> GetAllItemsInfoAsync(CancellationToken token) override;
  Task<const IVeltoraCustomItemInfo*> GetItemInfoAsync(int index, CancellationToken token) override;
  /// Selects the option at `Value` and deselects the others, directly.
  Task<> RefreshAsync(CancellationToken token) override;
  Task<> SetItemAsync(int index, bool state, CancellationToken token) override;
  bool IsReady() const override { return true; }
  Task<Ref<Sprite>> Image() override;
  Task<Color> Tint() override;
  Task<std::string> Title() override;
  Task<std::string> Description() override;

  static void Describe(TypeBuilder<DynamicSimpleItemsController>& type);

 private:
  void OnEnabled() override;
  void OnDisabled() override;
  void FollowToken();
  void OnNodeDataChanged();
  std::vector<int> EnabledOptions() const;
  SimpleItemsNode::item* OptionAt(int position) const;

  Ref<SimpleItemsNode> currentNode_;
  std::vector<Ref<SimpleItemsNode>> registered_;
};

}  // namespace veltora
