#include "kit/values/platform_filter.h"

#include "engine/core/type_builder.h"

namespace veltora {

void PlatformFilter::Describe(TypeBuilder<PlatformFilter>& type) { type.Fields(FIELD(filter), FIELD(platFormList)); }

bool PlatformFilter::CheckPlatform() const {
  const bool listed = std::ranges::count(platFormList, CurrentPlatform()) > 0;
  return filter == FilterType::None || filter == (listed ? FilterType::Only : FilterType::Exclude);
}

}  // namespace veltora
