#pragma once

#include <gmock/gmock.h>

#include "engine/core/type_builder.h"
#include "support/test_app.h"

namespace veltora {

/// Writes each of its handlers into a journal, and runs whatever the test hangs on it.
class Probe : public Component {
 public:
  Ref<SceneObject> link;
  EventHook<> hook;
  std::map<std::string, std::function<void()>> on;

  static std::string TakeJournal() { return std::exchange(Slot<Journal>().text, {}); }
  static void Note(std::string_view entry) {
    std::string& text = Slot<Journal>().text;
    text.append(text.empty() ? "" : " ").append(entry);
  }
  void Ping() { Handle("ping"); }
  using Component::Listen;

  static void Describe(TypeBuilder<Probe>& type) {
    type.Fields(FIELD(link), FIELD(hook));
    type.Operations(OPERATION(Ping));
  }

 private:
  struct Journal {
    std::string text;
  };

  void Handle(const std::string& handler, bool isNoted = true) {
    if (isNoted) Note(Name() + "." + handler);
    if (on.contains(handler)) std::function(on.at(handler))();
  }
  void OnCreated() override { Handle("created"); }
  void OnEnabled() override { Handle("enabled"); }
  void OnStarted() override { Handle("started", false); }
  void OnFrame() override { Handle("frame", false); }
  void OnLateFrame() override { Handle("late", false); }
  void OnDisabled() override { Handle("disabled"); }
  void OnDestroyed() override { Handle("destroyed"); }
};

inline Ref<Probe> AddProbe(std::string name, const Ref<SceneObject>& parent = {}) {
  return SceneObject::Create(std::move(name), parent)->Add<Probe>();
}

}  // namespace veltora
