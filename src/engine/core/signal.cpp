/*
 * Keeps a signal's subscriptions in a shared list that is copied only when it must change while a
 * raise still holds it. A raise takes a snapshot, which first sweeps out ended subscriptions, and
 * then delivers to each entry whose owner still lives. Edits here go through `Editable()`, so a
 * handler may add or remove subscriptions mid-raise without disturbing the loop that called it.
 */
#include "engine/core/signal.h"

#include <algorithm>

#include "engine/core/boundary.h"

namespace veltora {

struct SignalBase::Subscription {
  SubscriptionId id;
  std::uint64_t ownerId;
  std::weak_ptr<Lifeline> owner;
  std::weak_ptr<const void> scope;
  Key key;
  std::shared_ptr<Handler> handler;  ///< Shared between snapshots, so that a handler with state keeps it.

  bool HasEnded() const {
    if (scope.expired()) return true;
    const std::shared_ptr<Lifeline> lifeline = owner.lock();
    return !lifeline || !lifeline->object;
  }
};

std::vector<SignalBase::Subscription>& SignalBase::Editable() {
  if (!subscriptions_) {
    subscriptions_ = std::make_shared<std::vector<Subscription>>();
  } else if (subscriptions_.use_count() > 1) {
    subscriptions_ = std::make_shared<std::vector<Subscription>>(*subscriptions_);
  }
  return *subscriptions_;
}

SubscriptionId SignalBase::Subscribe(const Object* owner, std::weak_ptr<const void> scope, Key key, Handler handler) {
  if (!owner) throw Error("A subscription needs an owner");
  // Counting starts at 1, so no subscription gets `None`, which is 0.
  static std::uint64_t lastId = 0;
  auto& list = Editable();
  // Ended entries are swept only when the list is full, which spreads the cost over many adds.
  // With 8 of 8 used and 5 ended, 3 remain and the capacity stays 8; with none ended it grows to
  // 16.
  if (list.size() == list.capacity()) {
    std::erase_if(list, std::mem_fn(&Subscription::HasEnded));
    list.reserve(list.size() * 2);
  }
  list.push_back({SubscriptionId{++lastId}, owner->Id(), owner->GetLifeline(), std::move(scope), key,
                  std::make_shared<Handler>(std::move(handler))});
  return list.back().id;
}

void SignalBase::RemoveLast(const Object* owner, const Key& key) {
  if (!subscriptions_ || !owner) return;
  auto& list = Editable();
  const auto last = std::find_if(list.rbegin(), list.rend(), [&](const Subscription& subscription) {
    return subscription.ownerId == owner->Id() && subscription.key == key && !subscription.HasEnded();
  });
  // `base()` of a reverse iterator lies one past its element, so stepping on first gives the
  // element itself: for index 1, `last.base()` is index 2 and `std::next(last).base()` index 1.
  if (last != list.rend()) list.erase(std::next(last).base());
}

bool SignalBase::Contains(const Object* owner, const Key& key) const {
  if (!subscriptions_ || !owner) return false;
  return std::ranges::any_of(*subscriptions_, [&](const Subscription& subscription) {
    return subscription.ownerId == owner->Id() && subscription.key == key && !subscription.HasEnded();
  });
}

void SignalBase::Remove(SubscriptionId id) {
  if (subscriptions_)
    std::erase_if(Editable(), [&](const Subscription& subscription) { return subscription.id == id; });
}

void SignalBase::RemoveAll(const Object* owner) {
  if (!subscriptions_ || !owner) return;
  std::erase_if(Editable(), [&](const Subscription& subscription) { return subscription.ownerId == owner->Id(); });
}

std::size_t SignalBase::ListenerCount() const {
  if (!subscriptions_) return 0;
  return subscriptions_->size() - std::ranges::count_if(*subscriptions_, &Subscription::HasEnded);
}

SignalBase::Snapshot SignalBase::TakeSnapshot() {
  // Looking first avoids copying a list that an outer raise holds when nothing has ended.
  if (subscriptions_ && std::ranges::any_of(*subscriptions_, &Subscription::HasEnded)) {
    std::erase_if(Editable(), std::mem_fn(&Subscription::HasEnded));
  }
  return subscriptions_;
}

void SignalBase::Deliver(const Snapshot& snapshot, const void* const* arguments) {
  if (!snapshot) return;
  for (const Subscription& subscription : *snapshot) {
    const std::shared_ptr<Lifeline> owner = subscription.owner.lock();
    if (owner && owner->object) Guarded(owner->object, [&] { (*subscription.handler)(arguments); });
  }
}

}  // namespace veltora
