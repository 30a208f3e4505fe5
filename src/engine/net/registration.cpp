/*
 * Puts the delivery of network results into the frame loop's Completions phase once `RegisterNet`
 * is called.
 */
#include "engine/net/registration.h"

#include "engine/net/results.h"
#include "engine/scene/application.h"

namespace veltora {
namespace {

struct NetworkDelivery : Object {};

}  // namespace

void RegisterNet() { App().At(Phase::Completions).Add(&Slot<NetworkDelivery>(), &DeliverNetworkResults); }

}  // namespace veltora
