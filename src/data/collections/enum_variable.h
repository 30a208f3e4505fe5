#pragma once

#include <string>
#include <vector>

#include "engine/core/asset.h"
#include "engine/core/signal.h"

namespace veltora {

/// A shared list of keys to choose from, which may change while running. Unlike a set it allows duplicates, and every
/// changing call but `SetAt` raises `onChanged` whether or not it changed anything. A bad index throws.
class EnumVariable final : public DataAsset {
 public:
  Signal<Ref<EnumVariable>> onChanged;

  int Count() const { return static_cast<int>(values_.size()); }
  const std::string& At(int index) const;
  std::vector<std::string> All() const { return values_; }

  void SetAt(int index, std::string key);
  void Add(std::string key) { AddRange({std::move(key)}); }
  void AddRange(const std::vector<std::string>& keys);
  /// Removes the first occurrence.
  void Remove(std::string key);
  void RemoveAt(int index);
  void Replace(std::vector<std::string> keys);
  void Clear() { Replace({}); }

  /// Whether some key matches. As paths, "/" and "\" are the same.
  bool IsValide(std::string_view key, bool caseSensitive = true, bool compareAsPath = false) const;
  /// -1 when no key matches.
  int GetIndex(std::string_view key, bool caseSensitive = true) const;

  static void Describe(TypeBuilder<EnumVariable>& type);

 private:
  void CheckIndex(int index) const;

  std::vector<std::string> values_;
};

/// One chosen key of an enumeration.
struct EnumState {
  Ref<EnumVariable> enumData;
  std::string value;

  static void Describe(TypeBuilder<EnumState>& type);
};

/// Any number of chosen keys of an enumeration.
struct EnumFlag {
  Ref<EnumVariable> enumData;
  std::vector<std::string> selected;

  bool IsSelected(std::string_view key, bool caseSensitive = true) const;

  static void Describe(TypeBuilder<EnumFlag>& type);
};

}  // namespace veltora
