#include "engine/net/results.h"

#include <list>

#include "engine/core/boundary.h"
#include "engine/core/clock.h"
#include "engine/scene/background.h"

namespace veltora {
namespace {

struct Watch {
  std::int64_t startFrame;
  std::function<bool()> deliver;
  OutsideWork pending;
};

using Watches = std::list<Watch>;

}  // namespace

void WatchTransfer(std::function<bool()> deliver) { Slot<Watches>().push_back({Clock().Frame(), std::move(deliver)}); }

void DeliverNetworkResults() {
  Watches& watches = Slot<Watches>();
  // Callbacks may send more; those requests join the end of the list and wait for the next frame.
  for (auto watch = watches.begin(); watch != watches.end() && watch->startFrame < Clock().Frame();) {
    watch = watch->deliver() ? watches.erase(watch) : std::next(watch);
  }
}

void CallOwner(const Ref<Object>& owner, FunctionRef<void()> callback) {
  if (owner || owner.Id() == 0) Guarded(owner.Get(), callback);
}

}  // namespace veltora
