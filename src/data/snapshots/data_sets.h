#pragma once

#include <optional>
#include <span>
#include <vector>

#include "data/variables/veltora_data.h"

namespace veltora {

class TextAsset;

/// A snapshot is one JSON object with a member for each item, under its `DataKey`. Items that are none are skipped.
namespace SerializeTools {

Json Serialize(std::span<const Ref<ISerializableData>> data);
/// Offers every item its member, if it has one. False when any of them refuses.
bool Deserialize(std::span<const Ref<ISerializableData>> data, const Json& root);

}  // namespace SerializeTools

/// Data assets that are reset, saved and restored as one.
class SerializableDataSet final : public DataAsset {
 public:
  std::vector<Ref<AVeltoraData>> data;

  Json Serialize() const;
  /// One asset's own object; nothing for an index or a name that the set lacks.
  std::optional<Json> Serialize(int i) const;
  std::optional<Json> Serialize(const std::string& dataName) const;

  bool Deserialize(const Json& root);
  bool Deserialize(int i, const Json& node);
  bool Deserialize(const std::string& dataName, const Json& node);
  /// Both throw, changing nothing, when the text is not JSON.
  void Deserialize(const std::string& json);
  void Deserialize(const Ref<TextAsset>& textAsset);

  void ResetData();

  static void Describe(TypeBuilder<SerializableDataSet>& type);

 private:
  std::vector<Ref<ISerializableData>> Items() const { return {data.begin(), data.end()}; }
  Ref<AVeltoraData> At(int i) const;
  int IndexOf(const std::string& dataName) const;
};

/// Data assets that are reset as one.
class ResetDataSet final : public DataAsset {
 public:
  std::vector<Ref<AVeltoraData>> data;

  void ResetToDefault();

  static void Describe(TypeBuilder<ResetDataSet>& type);
};

}  // namespace veltora
