#include "kit/serialization/json_lookup.h"

#include "engine/text/numbers.h"

namespace veltora::VeltoraJson {

const Json* Path(const Json& json, std::string_view path, std::string_view delimiter) {
  const std::size_t end = delimiter.empty() ? std::string_view::npos : path.find(delimiter);
  if (json.IsNull() || end == std::string_view::npos) return json.Find(path);
  const std::string_view head = path.substr(0, end);
  const std::optional<int> index = ParseInt(head);
  const Json& child = index ? json[static_cast<std::size_t>(*index)] : json[head];
  return Path(child, path.substr(end + delimiter.size()), delimiter);
}

}  // namespace veltora::VeltoraJson
