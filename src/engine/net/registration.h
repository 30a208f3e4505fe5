#pragma once

namespace veltora {

/// Has the frame loop deliver the results of requests and mails.
void RegisterNet();

}  // namespace veltora
