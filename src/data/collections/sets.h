#pragma once

#include "data/collections/base_set.h"

namespace veltora {

class StringSet final : public BaseSet<std::string> {};

}  // namespace veltora
