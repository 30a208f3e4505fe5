#pragma once

#include "data/variables/references.h"
#include "engine/content/text_asset.h"
#include "engine/core/type_builder.h"
#include "engine/core/type_registry.h"
#include "support/test_app.h"

namespace veltora {

/// A component with one field of each kind that content can wire.
class Wired final : public Component {
 public:
  int count = 0;
  std::uint64_t serial = 0;
  FloatReference speed{1};
  Ref<SceneObject> target;
  Ref<Wired> partner;
  Ref<TextAsset> notes;
  EventHook<int> onCounted;

  void Count(int more) {
    count += more;
    onCounted.Raise(count);
  }

  static void Describe(TypeBuilder<Wired>& type) {
    type.Fields(FIELD(count), FIELD(serial), FIELD(speed), FIELD(target), FIELD(partner), FIELD(notes),
                FIELD(onCounted));
    type.Operations(OPERATION(Count));
  }
};

struct WiredApp : TestApp {
  WiredApp() { Types().Add<Wired>(); }
};

}  // namespace veltora
