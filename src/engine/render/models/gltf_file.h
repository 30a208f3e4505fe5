#pragma once

#include <tiny_gltf.h>

#include <variant>

#include "engine/render/models/model_data.h"

namespace veltora {

class Json;

/// What was read of a file before the library parsed it, so that its compressed meshes could be decoding meanwhile.
struct GltfReadAhead {
  std::map<std::string, std::string> files;  ///< By the path that the library asks for.
  std::string binaryChunk;
};

/// A parsed glTF file, and checked access to it: the library itself trusts a file's indexes and sizes.
class GltfFile {
 public:
  /// Accessors whose numbers are still being unpacked on other threads while the rest of the file is read.
  class PendingAccessors {
   public:
    virtual ~PendingAccessors() = default;
    /// Waits until `accessor` holds its unpacked numbers, if it is one of them, and throws what its unpacking threw.
    virtual void Settle(GltfFile& file, int accessor) = 0;
    /// Waits for all of them.
    virtual void SettleAll(GltfFile& file) = 0;
  };

  GltfFile(std::string_view bytes, const std::function<std::string(std::string_view)>& readRelative);

  tinygltf::Model model;

  template <class T>
  static const T& At(const std::vector<T>& list, int index, std::string_view what) {
    if (index < 0 || index >= std::ssize(list)) throw Error("there is no {} {}", what, index);
    return list[index];
  }

  /// The elements of an accessor of at least `components` components. A missing fourth component is 1.
  std::vector<Vec4> ReadVectors(int accessor, int components);
  std::vector<std::uint32_t> ReadIndexes(int accessor);
  /// Column by column, as the file keeps them.
  std::vector<Mat4> ReadMatrices(int accessor);
  std::string ReadImage(int image);
  /// Why the file that holds an image, apart from this one, is not there or has nothing in it; none for an image
  /// embedded here or read.
  std::optional<std::string> MissingImageFile(int image) const;
  /// Counts against the limit on what one file may unpack to.
  void Spend(std::size_t numbers);
  /// The most numbers that a file's accessors may unpack to, all told.
  static constexpr std::size_t kMostNumbers = std::size_t{1} << 28;

  /// The bytes of a buffer view, checked against its buffer, or as they were unpacked.
  std::string_view View(int index) const;
  /// An accessor's numbers as a decoder gave them, in a type that holds each exactly.
  using UnpackedNumbers = std::variant<std::vector<double>, std::vector<float>, std::vector<std::uint32_t>>;
  /// The unpacked contents of a view or an accessor, which stand in for what the file stores there.
  void SetViewBytes(int view, std::string bytes) { unpackedViews_[view] = std::move(bytes); }
  void SetAccessorNumbers(int accessor, UnpackedNumbers numbers) { unpackedAccessors_[accessor] = std::move(numbers); }
  /// Reading an accessor waits for `pending` to unpack it.
  void SetPendingAccessors(std::unique_ptr<PendingAccessors> pending) { pending_ = std::move(pending); }
  const PendingAccessors* Pending() const { return pending_.get(); }
  /// Waits for every accessor still being unpacked, so that what no primitive reads is checked too.
  void FinishUnpacking() {
    if (pending_) pending_->SettleAll(*this);
  }

 private:
  /// The accessor, once its numbers are unpacked: unpacking may change its count.
  const tinygltf::Accessor& Settled(int index);
  using Numbers = std::variant<std::span<const double>, std::span<const float>, std::span<const std::uint32_t>>;
  /// Those unpacked for the accessor, or else those that it stores, read into `numbers`.
  Numbers ReadNumbers(int index, std::vector<double>& numbers);
  std::vector<double> Unpack(int view, std::size_t offset, std::size_t count, int components, int componentType) const;

  std::size_t numbersLeft_ = kMostNumbers;
  std::set<int> imagesOutside_;                     ///< Those whose view starts beyond the end of its buffer.
  std::map<std::string, std::string> unreadFiles_;  ///< Why each file that it names could not be read, by address.
  std::map<int, std::string> unpackedViews_;
  std::map<int, UnpackedNumbers> unpackedAccessors_;
  GltfReadAhead ahead_;
  /// Last, so that its threads stop before the buffers that they read go.
  std::unique_ptr<PendingAccessors> pending_;
};

/// Starts decoding the compressed meshes of a file from a quick look at its JSON text, before it is parsed, where
/// their data is plainly in `binaryChunk` or in a file of its own; those files go into `ahead`. Null when there is
/// nothing to start, or the look is unsure.
std::unique_ptr<GltfFile::PendingAccessors> StartDecodingEarly(
    std::string_view text, std::string_view binaryChunk,
    const std::function<std::string(std::string_view)>& readRelative, GltfReadAhead& ahead);
/// Once the JSON is parsed and checked, before the library parses it: goes on with what `early` decodes where the
/// JSON names the same meshes, or starts anew. Null when there is nothing to decode ahead.
std::unique_ptr<GltfFile::PendingAccessors> StartDecodingAhead(
    std::unique_ptr<GltfFile::PendingAccessors> early, const Json& json, std::string_view binaryChunk,
    const std::function<std::string(std::string_view)>& readRelative, GltfReadAhead& ahead);
/// Unpacks the compressed meshes and views, so that accessors read them as they would plain ones. Compressed meshes
/// go on decoding on other threads after it returns; those started ahead go on where the library found the same.
void UnpackGltfCompression(GltfFile& file);

/// The joint of a vertex that comes without joints in a mesh whose other parts have them: it follows the mesh's own
/// node, once a skin binds the mesh.
inline constexpr float kNoJoint = -1;

/// The file's vertex colours are linear; an unlit look blends them so, where other content blends them as stored.
inline constexpr std::string_view kLinearColorBlend = "LINEAR_COLOR_BLEND";

/// Fill in one side of the result each.
void ReadGltfMaterials(GltfFile& file, ModelData& result);
void ReadGltfMeshes(GltfFile& file, ModelData& result);

/// The first line and a short piece of a text from the file, for a message: the library's own messages quote what
/// they found, which may be a whole embedded buffer.
std::string ShortMessage(std::string_view text);

/// A member of an object of the file's JSON; null when it is not there.
const tinygltf::Value& Member(const tinygltf::Value& object, const std::string& name);

}  // namespace veltora
