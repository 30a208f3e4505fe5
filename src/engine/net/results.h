#pragma once

#include <functional>

#include "engine/core/function_ref.h"
#include "engine/core/object.h"

namespace veltora {

/// Runs the progress and completion callbacks of requests and mails. To be called once a frame.
void DeliverNetworkResults();

/// For the clients: `deliver` runs in each later frame until it gives true.
void WatchTransfer(std::function<bool()> deliver);
/// For the clients: runs a callback inside a boundary, unless it had an owner that has died.
void CallOwner(const Ref<Object>& owner, FunctionRef<void()> callback);

}  // namespace veltora
