/*
 * Saves, restores and resets a list of data assets together. SerializeTools does the work for the
 * whole list, pairing each item with the JSON member under its DataKey. The overloads of
 * SerializableDataSet end there or, for one asset, in At, which turns a bad index into null. Text
 * is parsed first and then takes the same path as ready JSON.
 */
#include "data/snapshots/data_sets.h"

#include "engine/content/text_asset.h"
#include "engine/core/type_builder.h"

namespace veltora {
namespace {

// The list is copied, so a reset that leads to a change of the owner's data cannot disturb this
// loop.
void ResetAll(std::vector<Ref<AVeltoraData>> data) {
  for (const Ref<AVeltoraData>& asset : data) {
    if (asset) asset->ResetDefault();
  }
}

}  // namespace

Json SerializeTools::Serialize(std::span<const Ref<ISerializableData>> data) {
  Json root = Json::Object();
  for (const Ref<ISerializableData>& item : data) {
    if (item) root.Set(item->DataKey(), item->Serialize());
  }
  return root;
}

bool SerializeTools::Deserialize(std::span<const Ref<ISerializableData>> data, const Json& root) {
  bool accepted = true;
  for (const Ref<ISerializableData>& item : data) {
    const Json* member = item ? root.Find(item->DataKey()) : nullptr;
    // A missing or null member leaves the item as it is and does not count as a refusal. The &=
    // has no short circuit, so the items after a refusal are still restored.
    if (member && !member->IsNull()) accepted &= item->Deserialize(*member);
  }
  return accepted;
}

void SerializableDataSet::Describe(TypeBuilder<SerializableDataSet>& type) {
  type.Fields(FIELD(data));
  // Deserialize is overloaded, so the versions offered as operations are picked by their parameter
  // type.
  type.Operations(OPERATION(ResetData), OVERLOAD(Deserialize, const std::string&),
                  OVERLOAD(Deserialize, const Ref<TextAsset>&));
}

Ref<AVeltoraData> SerializableDataSet::At(int i) const { return i >= 0 && i < std::ssize(data) ? data[i] : nullptr; }

// An unknown name gives the size of the list: with three assets that is 3, for which At returns
// null. The overloads taking a name then report failure without a check of their own.
int SerializableDataSet::IndexOf(const std::string& dataName) const {
  const auto named = [&](const Ref<AVeltoraData>& asset) { return asset && asset->name == dataName; };
  return static_cast<int>(std::ranges::find_if(data, named) - data.begin());
}

Json SerializableDataSet::Serialize() const { return SerializeTools::Serialize(Items()); }

std::optional<Json> SerializableDataSet::Serialize(int i) const {
  if (!At(i)) return std::nullopt;
  return At(i)->Serialize();
}

std::optional<Json> SerializableDataSet::Serialize(const std::string& dataName) const {
  return Serialize(IndexOf(dataName));
}

bool SerializableDataSet::Deserialize(const Json& root) { return SerializeTools::Deserialize(Items(), root); }

bool SerializableDataSet::Deserialize(int i, const Json& node) { return At(i) && At(i)->Deserialize(node); }

bool SerializableDataSet::Deserialize(const std::string& dataName, const Json& node) {
  return Deserialize(IndexOf(dataName), node);
}

// Parsing ends before the first item is touched, so a parse error leaves the data alone.
void SerializableDataSet::Deserialize(const std::string& json) { Deserialize(Json::Parse(json)); }

void SerializableDataSet::Deserialize(const Ref<TextAsset>& textAsset) { Deserialize(textAsset->text); }

void SerializableDataSet::ResetData() { ResetAll(data); }

void ResetDataSet::Describe(TypeBuilder<ResetDataSet>& type) {
  type.Fields(FIELD(data));
  type.Operations(OPERATION(ResetToDefault));
}

void ResetDataSet::ResetToDefault() { ResetAll(data); }

}  // namespace veltora
