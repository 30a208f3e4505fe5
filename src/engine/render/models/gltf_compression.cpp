#include <draco/attributes/attribute_octahedron_transform.h>
#include <draco/attributes/attribute_quantization_transform.h>
#include <draco/compression/attributes/normal_compression_utils.h>
#include <draco/compression/decode.h>
#include <draco/core/quantization_utils.h>
#include <meshoptimizer.h>

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <numeric>

#include "engine/core/thread_pool.h"
#include "engine/formats/json.h"
#include "engine/render/models/gltf_file.h"

namespace veltora {
namespace {

using tinygltf::Value;

float ReadFloat(const std::uint8_t* bytes) {
  float value;
  std::memcpy(&value, bytes, sizeof value);
  return value;
}

std::size_t SizeOf(const Value& value, std::string_view what) {
  if (!value.IsNumber() || !(value.GetNumberAsDouble() >= 0 && value.GetNumberAsDouble() < 0x1p40)) {
    throw Error("the compressed {} is not a size", what);
  }
  return static_cast<std::size_t>(value.GetNumberAsDouble());
}

/// Turns the whole numbers of an attribute that the decoder left quantized into the floats that they stand for, each
/// as the decoder itself would make it, in one pass from the decoded values to the accessor's numbers. Returns false
/// for an attribute that was decoded whole.
bool Dequantize(const draco::Mesh& mesh, const draco::PointAttribute& attribute, int components,
                std::vector<float>& numbers) {
  const draco::AttributeTransformData* transform = attribute.GetAttributeTransformData();
  if (!transform) return false;
  const int stored = attribute.num_components();
  if ((attribute.data_type() != draco::DT_INT32 && attribute.data_type() != draco::DT_UINT32) || stored < 1 ||
      attribute.byte_stride() != std::int64_t{stored} * 4) {
    throw Error("a compressed attribute is quantized in an unknown way");
  }
  // Each point's quantized values, checked to lie in the attribute.
  const auto read = [&](draco::PointIndex point, const auto& turn) {
    const draco::AttributeValueIndex value = attribute.mapped_index(point);
    if (value.value() >= attribute.size()) throw Error("a compressed attribute lacks a value");
    std::array<std::int32_t, 4> quantized{};
    std::memcpy(quantized.data(), attribute.GetAddress(value), sizeof(std::int32_t) * std::min(stored, 4));
    turn(quantized, &numbers[std::size_t{point.value()} * components]);
  };
  numbers.resize(std::size_t{mesh.num_points()} * components);
  if (transform->transform_type() == draco::ATTRIBUTE_QUANTIZATION_TRANSFORM) {
    draco::AttributeQuantizationTransform quantization;
    draco::Dequantizer dequantizer;
    if (!quantization.InitFromAttribute(attribute) || stored < components || stored > 4 ||
        quantization.quantization_bits() < 1 || quantization.quantization_bits() > 30 ||
        std::ssize(quantization.min_values()) < stored ||
        !dequantizer.Init(quantization.range(),
                          static_cast<std::int32_t>((1u << quantization.quantization_bits()) - 1))) {
      throw Error("a compressed attribute has no valid quantization");
    }
    const std::vector<float>& lowest = quantization.min_values();
    for (draco::PointIndex point(0); point < mesh.num_points(); ++point) {
      read(point, [&](const auto& quantized, float* out) {
        for (int i = 0; i < components; ++i) out[i] = dequantizer.DequantizeFloat(quantized[i]) + lowest[i];
      });
    }
    return true;
  }
  draco::AttributeOctahedronTransform octahedron;
  draco::OctahedronToolBox unfolding;
  if (transform->transform_type() != draco::ATTRIBUTE_OCTAHEDRON_TRANSFORM ||
      !octahedron.InitFromAttribute(attribute) || stored != 2 || components > 3 ||
      !unfolding.SetQuantizationBits(octahedron.quantization_bits())) {
    throw Error("a compressed attribute is quantized in an unknown way");
  }
  for (draco::PointIndex point(0); point < mesh.num_points(); ++point) {
    read(point, [&](const auto& quantized, float* out) {
      float vector[3];
      unfolding.QuantizedOctahedralCoordsToUnitVector(quantized[0], quantized[1], vector);
      std::copy_n(vector, components, out);
    });
  }
  return true;
}

/// The values of one attribute of a decoded mesh, point by point, as its accessor stores them: whole numbers stay
/// whole, so that a normalized accessor scales them as it would stored ones.
/// Floats go into `room`.
GltfFile::UnpackedNumbers ValuesOf(const draco::Mesh& mesh, const draco::PointAttribute& attribute, int components,
                                   std::vector<float> room) {
  const std::size_t points = mesh.num_points();
  if (Dequantize(mesh, attribute, components, room)) return room;
  if (attribute.data_type() == draco::DT_FLOAT32 && attribute.num_components() >= components) {
    std::vector<float> numbers = std::move(room);
    numbers.resize(points * components);
    // Most attributes: read where they lie, all at once when each point has a value of its own.
    const std::size_t stride = attribute.byte_stride();
    const bool isBlock = attribute.is_mapping_identity() && stride == sizeof(float) * std::size_t(components) &&
                         attribute.size() >= points;
    if (isBlock && points > 0) {
      const std::uint8_t* first = attribute.GetAddress(draco::AttributeValueIndex(0));
      std::memcpy(numbers.data(), first, numbers.size() * sizeof(float));
      return numbers;
    }
    for (draco::PointIndex point(0); point < mesh.num_points(); ++point) {
      const std::uint8_t* value = attribute.GetAddress(attribute.mapped_index(point));
      for (int i = 0; i < components; ++i) {
        numbers[std::size_t{point.value()} * components + i] = ReadFloat(value + i * sizeof(float));
      }
    }
    return numbers;
  }
  std::vector<double> numbers(points * components);
  const auto read = [&]<class T>(T) {
    std::array<T, 4> value{};
    for (draco::PointIndex point(0); point < mesh.num_points(); ++point) {
      if (!attribute.ConvertValue<T>(attribute.mapped_index(point), components, value.data())) {
        throw Error("a compressed attribute lacks a value");
      }
      std::copy_n(value.begin(), components, &numbers[std::size_t{point.value()} * components]);
    }
  };
  if (attribute.data_type() == draco::DT_FLOAT64) {
    read(double{});
  } else {
    read(std::int64_t{});
  }
  return numbers;
}

/// One compressed primitive: where its data is, and which accessors it fills.
struct DracoPrimitive {
  std::string_view bytes;
  int indices = -1;
  struct Attribute {
    int accessor = -1;
    std::uint32_t id = 0;
    int components = 0;
    bool operator==(const Attribute&) const = default;
  };
  std::vector<Attribute> attributes;
  /// What the accessors say that it holds: only a guess, as encoders do not always keep their counts.
  std::size_t expectedPoints = 0, expectedIndices = 0;

  /// Whether both decode to the same: the bytes are compared by content.
  bool operator==(const DracoPrimitive& other) const {
    return bytes == other.bytes && indices == other.indices && attributes == other.attributes;
  }

  /// What the decoded mesh holds.
  struct Unpacked {
    std::size_t points = 0;
    std::vector<std::uint32_t> indices;
    std::vector<GltfFile::UnpackedNumbers> attributes;  ///< As `attributes`.
  };

  /// Room for what the accessors expect, made by the thread that will free it: freeing a decoding thread's memory
  /// from another gives it back to the system, slowly, at each free. A file that claims much gets less, and all the
  /// file's meshes together get no more than `numbersLeft`, which the room made is taken from.
  Unpacked Room(std::size_t& numbersLeft) const {
    // Eight numbers a byte is more than meshes pack; beyond that the lists grow as they are decoded.
    const std::size_t most = std::min(bytes.size() * 8, std::size_t{1} << 24);
    const auto take = [&](std::size_t wanted) {
      const std::size_t taken = std::min(wanted, numbersLeft);
      numbersLeft -= taken;
      return taken;
    };
    Unpacked room;
    room.indices.reserve(take(std::min(expectedIndices, most)));
    for (const Attribute& attribute : attributes) {
      std::vector<float>& numbers = room.attributes.emplace_back().emplace<std::vector<float>>();
      numbers.reserve(take(std::min(std::min(expectedPoints, most) * attribute.components, most)));
    }
    return room;
  }

  /// Any thread may call it.
  static std::unique_ptr<draco::Mesh> DecodeMesh(std::string_view bytes) {
    draco::DecoderBuffer buffer;
    buffer.Init(bytes.data(), bytes.size());
    draco::Decoder decoder;
    // Quantized numbers come as they are stored, and are turned into floats where they are copied out.
    for (int type = draco::GeometryAttribute::POSITION; type < draco::GeometryAttribute::NAMED_ATTRIBUTES_COUNT;
         ++type) {
      decoder.SetSkipAttributeTransform(static_cast<draco::GeometryAttribute::Type>(type));
    }
    auto decoded = decoder.DecodeMeshFromBuffer(&buffer);
    if (!decoded.ok() || !decoded.value()) throw Error("a compressed mesh cannot be decoded");
    return std::move(decoded).value();
  }

  /// How many numbers the decoded mesh holds, its attributes' that no accessor names too.
  static std::size_t NumbersIn(const draco::Mesh& mesh) {
    std::size_t numbers = std::size_t{mesh.num_faces()} * 3;
    for (int i = 0; i < mesh.num_attributes(); ++i) {
      numbers += std::size_t{mesh.num_points()} * std::max<int>(mesh.attribute(i)->num_components(), 0);
    }
    return numbers;
  }

  /// Any thread may call it.
  Unpacked Unpack(const draco::Mesh& mesh, Unpacked room) const {
    Unpacked result = std::move(room);
    result.points = mesh.num_points();
    result.indices.resize(std::size_t{mesh.num_faces()} * 3);
    result.attributes.resize(attributes.size());
    for (draco::FaceIndex face(0); face < mesh.num_faces(); ++face) {
      const draco::Mesh::Face& corners = mesh.face(face);
      for (std::size_t i = 0; i < 3; ++i) result.indices[std::size_t{face.value()} * 3 + i] = corners[i].value();
    }
    for (std::size_t i = 0; i < attributes.size(); ++i) {
      const draco::PointAttribute* attribute = mesh.GetAttributeByUniqueId(attributes[i].id);
      if (!attribute) throw Error("a compressed mesh lacks its attribute {}", attributes[i].id);
      auto* room = std::get_if<std::vector<float>>(&result.attributes[i]);
      result.attributes[i] =
          ValuesOf(mesh, *attribute, attributes[i].components, room ? std::move(*room) : std::vector<float>());
    }
    return result;
  }
};

DracoPrimitive DescribeDracoPrimitive(GltfFile& file, const tinygltf::Primitive& primitive, const Value& compression) {
  DracoPrimitive result{.bytes = file.View(ToInt(SizeOf(Member(compression, "bufferView"), "buffer view"))),
                        .indices = primitive.indices};
  if (primitive.indices < 0) throw Error("a compressed mesh names no indices");
  result.expectedIndices = GltfFile::At(file.model.accessors, primitive.indices, "accessor").count;
  const Value& attributes = Member(compression, "attributes");
  for (const std::string& name : attributes.Keys()) {
    const auto accessor = primitive.attributes.find(name);
    if (accessor == primitive.attributes.end()) continue;
    const tinygltf::Accessor& filled = GltfFile::At(file.model.accessors, accessor->second, "accessor");
    const int components = tinygltf::GetNumComponentsInType(filled.type);
    result.expectedPoints = std::max(result.expectedPoints, filled.count);
    if (components < 1 || components > 4) {
      throw Error("the compressed attribute {} does not match its accessor", name.substr(0, 40));
    }
    result.attributes.push_back(
        {accessor->second, static_cast<std::uint32_t>(SizeOf(attributes.Get(name), "attribute")), components});
  }
  return result;
}

/// Encoders do not always keep the count of points that the accessors give, and the decoded mesh is what there is.
void Apply(GltfFile& file, const DracoPrimitive& primitive, DracoPrimitive::Unpacked unpacked) {
  file.Spend(unpacked.indices.size());
  file.model.accessors[primitive.indices].count = unpacked.indices.size();
  file.SetAccessorNumbers(primitive.indices, std::move(unpacked.indices));
  for (std::size_t i = 0; i < primitive.attributes.size(); ++i) {
    file.Spend(std::visit([](const auto& numbers) { return numbers.size(); }, unpacked.attributes[i]));
    file.model.accessors[primitive.attributes[i].accessor].count = unpacked.points;
    file.SetAccessorNumbers(primitive.attributes[i].accessor, std::move(unpacked.attributes[i]));
  }
}

/// Decodes the compressed primitives on other threads, the largest first, while the file's reader goes on; it waits
/// only when it reads an accessor that they fill. Their numbers reach the file in the order of the primitives, so
/// that an accessor filled by two of them ends as it would if they were unpacked one after the other.
/// Decoding may start from the bytes alone, before the file says which accessors they fill: each mesh then waits,
/// decoded, until it is told.
class DracoDecoding final : public GltfFile::PendingAccessors {
 public:
  explicit DracoDecoding(std::vector<std::string_view> meshes) : meshes_(std::move(meshes)), states_(meshes_.size()) {
    order_.resize(meshes_.size());
    std::iota(order_.begin(), order_.end(), 0);
    std::ranges::stable_sort(order_, std::greater(), [&](std::size_t i) { return meshes_[i].size(); });
    // The reader decodes what it needs and no thread has taken, so it helps on a machine of one core, or when no
    // thread can be had.
    const std::size_t threads = std::min(PooledJobs::MostThreads(), meshes_.size());
    for (std::size_t i = 0; i < threads; ++i) {
      if (!workers_.Post([this] { Work(); })) break;
    }
  }

  explicit DracoDecoding(std::vector<DracoPrimitive> primitives) : DracoDecoding(BytesOf(primitives)) {
    Describe(std::move(primitives));
  }

  ~DracoDecoding() override {
    next_ = meshes_.size();
    {
      const std::scoped_lock lock(mutex_);
      isAbandoned_ = true;
    }
    described_.notify_all();
    workers_.Finish();
  }

  /// Says which accessors the meshes fill, and returns whether these are the meshes that it decodes, in its order.
  /// Only the reader calls it, once.
  bool Describe(std::vector<DracoPrimitive> primitives) {
    if (!std::ranges::equal(BytesOf(primitives), meshes_)) return false;
    std::size_t roomLeft = GltfFile::kMostNumbers;
    for (std::size_t i = 0; i < primitives.size(); ++i) {
      lastFilling_[primitives[i].indices] = i;
      for (const DracoPrimitive::Attribute& attribute : primitives[i].attributes) lastFilling_[attribute.accessor] = i;
      states_[i].room = primitives[i].Room(roomLeft);
    }
    {
      const std::scoped_lock lock(mutex_);
      primitives_ = std::move(primitives);
      isDescribed_ = true;
    }
    described_.notify_all();
    return true;
  }

  /// Whether it decodes these, as they are given.
  bool Decodes(const std::vector<DracoPrimitive>& primitives) const { return primitives == primitives_; }

  static std::vector<std::string_view> BytesOf(const std::vector<DracoPrimitive>& primitives) {
    std::vector<std::string_view> bytes;
    for (const DracoPrimitive& primitive : primitives) bytes.push_back(primitive.bytes);
    return bytes;
  }

  void Settle(GltfFile& file, int accessor) override {
    if (const auto last = lastFilling_.find(accessor); last != lastFilling_.end()) ApplyThrough(file, last->second);
  }

  void SettleAll(GltfFile& file) override {
    if (!primitives_.empty()) ApplyThrough(file, primitives_.size() - 1);
  }

 private:
  struct State {
    std::atomic<bool> isTaken = false;
    bool isDone = false;  ///< Under `mutex_`.
    std::optional<DracoPrimitive::Unpacked> unpacked;
    std::exception_ptr failure;
    DracoPrimitive::Unpacked room;  ///< Made by the reader as it describes the meshes.
  };

  void Work() {
    // A thread stops decoding ahead once what waits for the reader is more than a file may hold: the reader then
    // decodes the rest one by one as it reads them, and refuses the file as it spends past the limit. The reader
    // charges each number at least twice, as it takes the mesh and as it reads the accessor, so half the limit is the
    // most.
    for (std::size_t i; decodedAhead_ <= GltfFile::kMostNumbers / 2 && (i = next_++) < order_.size();) {
      if (!states_[order_[i]].isTaken.exchange(true)) Decode(order_[i]);
    }
  }

  /// Decodes mesh `i`, and unpacks it once the meshes are described.
  void Decode(std::size_t i) {
    State& state = states_[i];
    std::optional<DracoPrimitive::Unpacked> unpacked;
    std::exception_ptr failure;
    try {
      // The mesh is freed by the thread that made it.
      const std::unique_ptr<draco::Mesh> mesh = DracoPrimitive::DecodeMesh(meshes_[i]);
      decodedAhead_ += DracoPrimitive::NumbersIn(*mesh);
      {
        std::unique_lock lock(mutex_);
        described_.wait(lock, [&] { return isDescribed_ || isAbandoned_; });
        if (!isDescribed_) return;
      }
      unpacked = primitives_[i].Unpack(*mesh, std::move(state.room));
    } catch (...) {
      failure = std::current_exception();
    }
    const std::scoped_lock lock(mutex_);
    state.unpacked = std::move(unpacked);
    state.failure = failure;
    state.isDone = true;
    done_.notify_all();
  }

  /// Gives the file the numbers of every primitive up to `last`, decoding those that no thread has taken.
  void ApplyThrough(GltfFile& file, std::size_t last) {
    for (; applied_ <= last; ++applied_) {
      State& state = states_[applied_];
      if (!state.isTaken.exchange(true)) Decode(applied_);
      std::unique_lock lock(mutex_);
      done_.wait(lock, [&] { return state.isDone; });
      lock.unlock();
      if (state.failure) std::rethrow_exception(state.failure);
      Apply(file, primitives_[applied_], std::move(*state.unpacked));
      state.unpacked.reset();
    }
  }

  std::vector<std::string_view> meshes_;            ///< The bytes of each.
  std::vector<DracoPrimitive> primitives_;          ///< As `meshes_`, once described; set under `mutex_`.
  bool isDescribed_ = false, isAbandoned_ = false;  ///< Under `mutex_`.
  std::condition_variable described_;
  std::vector<State> states_;
  std::vector<std::size_t> order_;             ///< Largest first, so that no thread is left with one while others wait.
  std::map<int, std::size_t> lastFilling_;     ///< The last primitive that fills each accessor.
  std::size_t applied_ = 0;                    ///< The reader's own.
  std::atomic<std::size_t> next_ = 0;          ///< In `order_`.
  std::atomic<std::size_t> decodedAhead_ = 0;  ///< The numbers decoded so far, applied or not.
  std::mutex mutex_;
  std::condition_variable done_;
  PooledJobs workers_;  ///< Last, so that they end before what they use goes.
};

std::vector<DracoPrimitive> DescribeDracoPrimitives(GltfFile& file) {
  std::vector<DracoPrimitive> primitives;
  for (const tinygltf::Mesh& mesh : file.model.meshes) {
    for (const tinygltf::Primitive& primitive : mesh.primitives) {
      if (const auto found = primitive.extensions.find("KHR_draco_mesh_compression");
          found != primitive.extensions.end()) {
        primitives.push_back(DescribeDracoPrimitive(file, primitive, found->second));
      }
    }
  }
  return primitives;
}

/// The bytes of buffer `number`, which names the file `uri` or none, read into `ahead`; nothing where the library
/// would read them in a way of its own.
std::optional<std::string_view> BufferBytes(std::optional<std::string_view> uri, std::size_t number,
                                            std::string_view binaryChunk,
                                            const std::function<std::string(std::string_view)>& readRelative,
                                            GltfReadAhead& ahead) {
  if (!uri) {
    if (number != 0 || binaryChunk.empty()) return std::nullopt;
    if (ahead.binaryChunk.empty()) ahead.binaryChunk = binaryChunk;
    return ahead.binaryChunk;
  }
  // The library decodes escapes in a file's name, and reads embedded data itself.
  if (uri->empty() || uri->starts_with("data:") || uri->find_first_of("%+") != std::string::npos) return std::nullopt;
  const std::string name(*uri);
  if (const auto read = ahead.files.find(name); read != ahead.files.end()) return read->second;
  try {
    return ahead.files.emplace(name, readRelative(name)).first->second;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

/// A quick walk through a JSON text that reads only what it is asked for, and skips the rest. It gives up on what
/// is less plain, such as an escape in a name or a number with a fraction where a whole one is asked for.
class JsonSkim {
 public:
  explicit JsonSkim(std::string_view text) : text_(text) {}

  bool IsWhole() {
    Blank();
    return !failed_ && at_ == text_.size();
  }

  /// Calls `member` with the name of each member of the object that comes next; it reads or skips the value.
  void Members(const std::function<void(std::string_view)>& member) {
    if (!Open('{')) return;
    if (!Take('}')) {
      do {
        const std::optional<std::string_view> name = String();
        if (!name || !Take(':')) return Fail();
        member(*name);
      } while (!failed_ && Take(','));
      if (!Take('}')) Fail();
    }
    --depth_;
  }

  /// Calls `item` for each item of the array that comes next; it reads or skips the item.
  void Items(const std::function<void()>& item) {
    if (!Open('[')) return;
    if (!Take(']')) {
      do {
        item();
      } while (!failed_ && Take(','));
      if (!Take(']')) Fail();
    }
    --depth_;
  }

  std::optional<std::uint64_t> Whole() {
    Blank();
    std::uint64_t value = 0;
    const std::size_t first = at_;
    for (; at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9' && at_ - first < 15; ++at_) {
      value = value * 10 + static_cast<std::uint64_t>(text_[at_] - '0');
    }
    if (at_ == first ||
        (at_ < text_.size() && std::string_view(".eE0123456789").find(text_[at_]) != std::string_view::npos)) {
      Fail();
      return std::nullopt;
    }
    return value;
  }

  /// One without escapes.
  std::optional<std::string_view> String() {
    Blank();
    const std::size_t end =
        at_ < text_.size() && text_[at_] == '"' ? text_.find_first_of("\"\\", at_ + 1) : std::string_view::npos;
    if (end == std::string_view::npos || text_[end] != '"') {
      Fail();
      return std::nullopt;
    }
    const std::string_view text = text_.substr(at_ + 1, end - at_ - 1);
    at_ = end + 1;
    return text;
  }

  void Skip() {
    Blank();
    const char first = at_ < text_.size() ? text_[at_] : '\0';
    if (first == '{') return Members([&](std::string_view) { Skip(); });
    if (first == '[') return Items([&] { Skip(); });
    if (first == '"') {
      std::size_t end = at_ + 1;
      while (end < text_.size() && text_[end] != '"') end += text_[end] == '\\' ? 2 : 1;
      if (end >= text_.size()) return Fail();
      at_ = end + 1;
      return;
    }
    const std::size_t end = std::min(text_.find_first_of(",]} \t\r\n", at_), text_.size());
    if (end == at_) return Fail();
    at_ = end;
  }

 private:
  static constexpr int kDeepest = 64;

  void Blank() { at_ = std::min(text_.find_first_not_of(" \t\r\n", at_), text_.size()); }

  bool Take(char c) {
    Blank();
    if (failed_ || at_ >= text_.size() || text_[at_] != c) return false;
    ++at_;
    return true;
  }

  bool Open(char c) {
    if (++depth_ > kDeepest || !Take(c)) {
      --depth_;
      Fail();
      return false;
    }
    return true;
  }

  void Fail() {
    failed_ = true;
    at_ = text_.size();
  }

  std::string_view text_;
  std::size_t at_ = 0;
  int depth_ = 0;
  bool failed_ = false;
};

/// The bytes of the compressed meshes, in the order of the meshes, as a quick look at the JSON text finds them, or
/// none when it is unsure. Only a guess, which the parsed file confirms.
std::vector<std::string_view> SkimDracoMeshes(std::string_view text, std::string_view binaryChunk,
                                              const std::function<std::string(std::string_view)>& readRelative,
                                              GltfReadAhead& ahead) {
  struct View {
    std::optional<std::uint64_t> buffer, offset = 0, length;
  };
  std::vector<View> views;
  std::vector<std::optional<std::string_view>> uris;
  std::vector<std::optional<std::uint64_t>> meshes;
  JsonSkim skim(text);
  // Calls `read` for the member `name` of the object that comes next, and skips the others.
  const auto member = [&](std::string_view name, const std::function<void()>& read) {
    skim.Members([&](std::string_view found) { found == name ? read() : skim.Skip(); });
  };
  skim.Members([&](std::string_view name) {
    if (name == "bufferViews") {
      skim.Items([&] {
        View& view = views.emplace_back();
        skim.Members([&](std::string_view field) {
          auto* number = field == "buffer"       ? &view.buffer
                         : field == "byteOffset" ? &view.offset
                         : field == "byteLength" ? &view.length
                                                 : nullptr;
          number ? void(*number = skim.Whole()) : skim.Skip();
        });
      });
    } else if (name == "buffers") {
      skim.Items([&] {
        std::optional<std::string_view>& uri = uris.emplace_back();
        member("uri", [&] { uri = skim.String(); });
      });
    } else if (name == "meshes") {
      skim.Items([&] {
        member("primitives", [&] {
          skim.Items([&] {
            member("extensions", [&] {
              member("KHR_draco_mesh_compression",
                     [&] { member("bufferView", [&] { meshes.push_back(skim.Whole()); }); });
            });
          });
        });
      });
    } else {
      skim.Skip();
    }
  });
  if (!skim.IsWhole()) return {};
  std::vector<std::string_view> bytes;
  for (const std::optional<std::uint64_t>& mesh : meshes) {
    if (!mesh || *mesh >= views.size()) return {};
    const View& view = views[*mesh];
    if (!view.buffer || !view.offset || !view.length || *view.buffer >= uris.size()) return {};
    const auto buffer = BufferBytes(uris[*view.buffer], *view.buffer, binaryChunk, readRelative, ahead);
    if (!buffer || *view.offset > buffer->size() || *view.length > buffer->size() - *view.offset) return {};
    bytes.push_back(buffer->substr(*view.offset, *view.length));
  }
  return bytes;
}

/// The compressed primitives where the JSON shows them plainly, in the order of the meshes, or none when any is less
/// plain: the library reads the file after this, and what it finds decides. The files read go into `ahead`.
std::vector<DracoPrimitive> GuessDracoPrimitives(const Json& json, std::string_view binaryChunk,
                                                 const std::function<std::string(std::string_view)>& readRelative,
                                                 GltfReadAhead& ahead) {
  const auto index = [](const Json& value, const Json& list) -> std::optional<std::size_t> {
    if (!value.IsInteger() || value.AsInt64() < 0 || value.AsUInt64() >= list.Size()) return std::nullopt;
    return value.AsUInt64();
  };
  const auto components = [](const Json& accessor) {
    constexpr std::string_view kTypes[] = {"SCALAR", "VEC2", "VEC3", "VEC4"};
    return static_cast<int>(std::ranges::find(kTypes, accessor["type"].Text()) - std::begin(kTypes)) + 1;
  };
  const auto bufferBytes = [&](const Json& buffer, std::size_t number) {
    return BufferBytes(buffer.Has("uri") ? std::optional<std::string_view>(buffer["uri"].Text()) : std::nullopt, number,
                       binaryChunk, readRelative, ahead);
  };
  std::vector<DracoPrimitive> primitives;
  for (const Json& mesh : json["meshes"].Items()) {
    for (const Json& primitive : mesh["primitives"].Items()) {
      const Json* compression = primitive["extensions"].Find("KHR_draco_mesh_compression");
      if (!compression) continue;
      const auto view = index((*compression)["bufferView"], json["bufferViews"]);
      const auto indices = index(primitive["indices"], json["accessors"]);
      if (!view || !indices || !(*compression)["attributes"].IsObject()) return {};
      const Json& viewJson = json["bufferViews"][*view];
      const auto buffer = index(viewJson["buffer"], json["buffers"]);
      const auto bytes = buffer ? bufferBytes(json["buffers"][*buffer], *buffer) : std::nullopt;
      const std::uint64_t offset = viewJson["byteOffset"].AsUInt64(), length = viewJson["byteLength"].AsUInt64();
      if (!bytes || offset > bytes->size() || length > bytes->size() - offset) return {};
      DracoPrimitive& guess =
          primitives.emplace_back(DracoPrimitive{.bytes = bytes->substr(offset, length),
                                                 .indices = static_cast<int>(*indices),
                                                 .expectedIndices = json["accessors"][*indices]["count"].AsUInt64()});
      // The library keeps an object's members sorted by name.
      std::map<std::string, const Json*> ids;
      for (const JsonMember& member : (*compression)["attributes"].Members()) ids.emplace(member.name, &member.value);
      for (const auto& [name, id] : ids) {
        const Json* accessor = primitive["attributes"].Find(name);
        if (!accessor) continue;
        const auto number = index(*accessor, json["accessors"]);
        const int count = number ? components(json["accessors"][*number]) : 0;
        if (!number || count > 4 || !id->IsInteger() || id->AsInt64() < 0 || id->AsUInt64() > 0xFFFF'FFFF) return {};
        guess.attributes.push_back({static_cast<int>(*number), static_cast<std::uint32_t>(id->AsUInt64()), count});
        guess.expectedPoints = std::max(guess.expectedPoints, json["accessors"][*number]["count"].AsUInt64());
      }
    }
  }
  return primitives;
}

/// Leaves a message for anything that the decoder would otherwise take on trust.
void UnpackMeshoptView(GltfFile& file, int viewIndex, const Value& compression) {
  const std::size_t count = SizeOf(Member(compression, "count"), "count");
  const std::size_t stride = SizeOf(Member(compression, "byteStride"), "stride");
  const std::string mode = Member(compression, "mode").IsString() ? Member(compression, "mode").Get<std::string>() : "";
  const Value& filterValue = Member(compression, "filter");
  const std::string filter = filterValue.IsString() ? filterValue.Get<std::string>() : "NONE";
  const bool isIndexes = mode == "TRIANGLES" || mode == "INDICES";
  if (mode != "ATTRIBUTES" && !isIndexes) throw Error("\"{}\" is no way to compress a buffer view", mode.substr(0, 40));
  if (isIndexes ? stride != 2 && stride != 4 : stride == 0 || stride > 256 || stride % 4 != 0) {
    throw Error("a compressed buffer view has the stride {}", stride);
  }
  if (mode == "TRIANGLES" && count % 3 != 0) throw Error("a compressed list of triangles is not in threes");
  file.Spend(count * stride / 4 + 1);

  const int bufferIndex = ToInt(SizeOf(Member(compression, "buffer"), "buffer"));
  const std::vector<unsigned char>& buffer = GltfFile::At(file.model.buffers, bufferIndex, "buffer").data;
  const std::size_t offset = SizeOf(Member(compression, "byteOffset"), "offset");
  const std::size_t length = SizeOf(Member(compression, "byteLength"), "length");
  if (offset > buffer.size() || length > buffer.size() - offset) {
    throw Error("compressed buffer view {} lies outside its buffer", viewIndex);
  }
  std::string bytes(count * stride, '\0');
  const unsigned char* source = buffer.data() + offset;
  const int failure = mode == "ATTRIBUTES"  ? meshopt_decodeVertexBuffer(bytes.data(), count, stride, source, length)
                      : mode == "TRIANGLES" ? meshopt_decodeIndexBuffer(bytes.data(), count, stride, source, length)
                                            : meshopt_decodeIndexSequence(bytes.data(), count, stride, source, length);
  if (failure != 0) throw Error("compressed buffer view {} cannot be decoded", viewIndex);

  if (filter == "OCTAHEDRAL" && mode == "ATTRIBUTES" && (stride == 4 || stride == 8)) {
    meshopt_decodeFilterOct(bytes.data(), count, stride);
  } else if (filter == "QUATERNION" && mode == "ATTRIBUTES" && stride == 8) {
    meshopt_decodeFilterQuat(bytes.data(), count, stride);
  } else if (filter == "EXPONENTIAL" && mode == "ATTRIBUTES") {
    meshopt_decodeFilterExp(bytes.data(), count, stride);
  } else if (filter != "NONE") {
    throw Error("the filter \"{}\" does not fit compressed buffer view {}", filter.substr(0, 40), viewIndex);
  }
  if (mode == "ATTRIBUTES") file.model.bufferViews[viewIndex].byteStride = stride;
  file.SetViewBytes(viewIndex, std::move(bytes));
}

}  // namespace

std::unique_ptr<GltfFile::PendingAccessors> StartDecodingEarly(
    std::string_view text, std::string_view binaryChunk,
    const std::function<std::string(std::string_view)>& readRelative, GltfReadAhead& ahead) {
  if (text.find("\"KHR_draco_mesh_compression\"") == std::string_view::npos) return nullptr;
  std::vector<std::string_view> meshes = SkimDracoMeshes(text, binaryChunk, readRelative, ahead);
  if (meshes.empty()) return nullptr;
  return std::make_unique<DracoDecoding>(std::move(meshes));
}

std::unique_ptr<GltfFile::PendingAccessors> StartDecodingAhead(
    std::unique_ptr<GltfFile::PendingAccessors> early, const Json& json, std::string_view binaryChunk,
    const std::function<std::string(std::string_view)>& readRelative, GltfReadAhead& ahead) {
  std::vector<DracoPrimitive> primitives = GuessDracoPrimitives(json, binaryChunk, readRelative, ahead);
  if (primitives.empty()) return nullptr;
  if (auto* started = dynamic_cast<DracoDecoding*>(early.get()); started && started->Describe(primitives)) {
    return early;
  }
  // What was started from another guess stops before the new one starts.
  early.reset();
  return std::make_unique<DracoDecoding>(std::move(primitives));
}

void UnpackGltfCompression(GltfFile& file) {
  for (int view = 0; view < std::ssize(file.model.bufferViews); ++view) {
    const auto& extensions = file.model.bufferViews[view].extensions;
    if (const auto found = extensions.find("EXT_meshopt_compression"); found != extensions.end()) {
      UnpackMeshoptView(file, view, found->second);
    }
  }
  std::vector<DracoPrimitive> primitives = DescribeDracoPrimitives(file);
  // What was guessed ahead is kept where the library found the same.
  if (const auto* ahead = dynamic_cast<const DracoDecoding*>(file.Pending()); ahead && ahead->Decodes(primitives)) {
    return;
  }
  file.SetPendingAccessors(primitives.empty() ? nullptr : std::make_unique<DracoDecoding>(std::move(primitives)));
}

}  // namespace veltora
