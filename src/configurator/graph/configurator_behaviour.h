#pragma once

#include "configurator/graph/configurator_graph.h"
#include "engine/scene/component.h"
#include "kit/values/fix_stack.h"

namespace veltora {

/// Runs a configurator graph for the interface: the next action takes a step, the back action returns to the step
/// before with the choices made there. The undo history keeps the last 128 snapshots of the graph; it survives
/// disabling, and enabling starts the graph again without clearing it.
class ConfiguratorBehaviour final : public Component {
 public:
  static constexpr int kHistorySize = 128;

  Ref<ConfiguratorGraph> graph;
  EventHook<bool> canDoBackState;  ///< Whether the history holds a snapshot, after every change of it.

  /// Pushes a snapshot, then asks every node that holds the token now to pass it on.
  void MoveNext();
  void PushHistory() { Push(); }
  void MoveBack() { Pop(); }
  /// Goes back until a step whose current nodes include "MOTEUR", or to the oldest step.
  void MoveBackToNodeID();
  void ClearHistory();
  void ResetGraph();

  int HistoryCount() const { return history_.Count(); }
  /// Newest first.
  const FixStack<Json>& History() const { return history_; }

  static void Describe(TypeBuilder<ConfiguratorBehaviour>& type);

 private:
  void OnEnabled() override;
  void Push() { history_.Push(graph->Serialize()); }
  void Pop();
  void RefreshUI() { canDoBackState.Raise(history_.Count() > 0); }

  FixStack<Json> history_{kHistorySize};
};

}  // namespace veltora
