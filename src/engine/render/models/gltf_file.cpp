#include "engine/render/models/gltf_file.h"

#include <charconv>
#include <cstring>

#include "engine/content/importers.h"
#include "engine/formats/base64.h"
#include "engine/formats/image.h"
#include "engine/formats/json.h"
#include "engine/text/strings.h"
#include "engine/text/url.h"

namespace veltora {
namespace {

using ReadRelative = std::function<std::string(std::string_view)>;

constexpr std::string_view kUnderstoodExtensions[] = {
    "KHR_materials_unlit", "KHR_texture_transform", "KHR_mesh_quantization", "KHR_draco_mesh_compression",
    "EXT_meshopt_compression", "KHR_materials_variants", "KHR_materials_clearcoat", "KHR_materials_sheen",
    "KHR_materials_transmission", "KHR_materials_volume", "KHR_materials_ior", "KHR_materials_specular",
    "KHR_materials_anisotropy", "KHR_materials_emissive_strength", "KHR_materials_pbrSpecularGlossiness",
    "KHR_materials_iridescence", "KHR_lights_punctual",
    // Each instance becomes a part of its own.
    "EXT_mesh_gpu_instancing",
    // Their pictures are left out with a message where a texture has a picture of its own to fall back on; a file that
    // requires one, and has a texture that it alone describes and that cannot be read, is refused.
    "KHR_texture_basisu", "EXT_texture_webp", "MSFT_texture_dds"};

template <class T>
T ReadAs(const char* bytes) {
  T value;
  std::memcpy(&value, bytes, sizeof value);
  return value;
}

bool IsBinary(std::string_view bytes) { return bytes.starts_with("glTF"); }

struct Chunk {
  std::string_view type, data;
};
constexpr std::string_view kBinaryChunk{"BIN\0", 4};

/// The chunks of a binary file, which must lie inside it.
std::vector<Chunk> Chunks(std::string_view bytes) {
  constexpr std::size_t kFileHeader = 12, kChunkHeader = 8;
  if (bytes.size() < kFileHeader + kChunkHeader || ReadAs<std::uint32_t>(&bytes[8]) > bytes.size()) {
    throw Error("the file is cut short");
  }
  std::vector<Chunk> chunks;
  for (std::string_view rest = bytes.substr(0, ReadAs<std::uint32_t>(&bytes[8])); rest.size() > kFileHeader;) {
    const std::string_view chunk = rest.substr(kFileHeader);
    if (chunk.size() < kChunkHeader || ReadAs<std::uint32_t>(&chunk[0]) > chunk.size() - kChunkHeader) {
      throw Error("the file is cut short");
    }
    const std::size_t length = ReadAs<std::uint32_t>(&chunk[0]);
    chunks.push_back({chunk.substr(4, 4), chunk.substr(kChunkHeader, length)});
    rest.remove_prefix(kChunkHeader + length);
  }
  return chunks;
}

std::string_view JsonChunk(std::string_view bytes) {
  const std::vector<Chunk> chunks = Chunks(bytes);
  return chunks.empty() ? "" : chunks[0].data;
}

/// A binary file with another JSON chunk; the chunks after it stay as they were, or go with `withRest` false.
std::string WithJsonChunk(std::string_view bytes, std::string json, bool withRest = true) {
  const std::string_view old = JsonChunk(bytes);
  json.resize((json.size() + 3) / 4 * 4, ' ');
  const std::size_t rest = std::min<std::size_t>(old.data() - bytes.data() + old.size(), bytes.size());
  const std::string_view after = withRest ? bytes.substr(rest, ReadAs<std::uint32_t>(&bytes[8]) - rest) : "";
  const auto word = [](std::size_t value) {
    const auto word = static_cast<std::uint32_t>(value);
    return std::string(reinterpret_cast<const char*>(&word), 4);
  };
  return fmt::format("glTF{}{}{}JSON{}{}", word(2), word(12 + 8 + json.size() + after.size()), word(json.size()), json,
                     after);
}

/// A member put first into an object of a JSON text.
struct AddedMember {
  TextPosition object;  ///< Where the object opens, as the parser counts: lines and characters from 1.
  std::string member;
};

/// The text with each member added, or nothing when an object is not where its position says, or the text is of a
/// kind whose positions are not counted from its first byte.
std::optional<std::string> WithMembersAdded(std::string_view text, std::vector<AddedMember> added) {
  if (text.starts_with("\xEF\xBB\xBF")) return std::nullopt;
  std::ranges::sort(added, {},
                    [](const AddedMember& member) { return std::pair(member.object.line, member.object.column); });
  std::string result;
  result.reserve(text.size() + added.size() * 24);
  std::size_t offset = 0, copied = 0;
  TextPosition at{1, 1};
  for (const AddedMember& member : added) {
    // As the parser moves through the text: a new line at each line feed, a character at each byte that does not
    // continue one.
    while (offset < text.size() &&
           (at.line < member.object.line || (at.line == member.object.line && at.column < member.object.column))) {
      if (text[offset] == '\n') {
        at = {at.line + 1, 1};
      } else if ((text[offset] & 0xC0) != 0x80) {
        ++at.column;
      }
      ++offset;
    }
    if (at != member.object || offset >= text.size() || text[offset] != '{') return std::nullopt;
    const std::size_t next = text.find_first_not_of(" \t\r\n", offset + 1);
    if (next == std::string_view::npos || (text[next] != '"' && text[next] != '}')) return std::nullopt;
    result.append(text.substr(copied, offset + 1 - copied));
    result += member.member;
    if (text[next] == '"') result += ',';
    copied = offset + 1;
  }
  result.append(text.substr(copied));
  return result;
}

/// Whether embedded data is written in base64, which the library decodes itself where it knows the media type.
bool IsInBase64(std::string_view dataUri) { return dataUri.substr(0, dataUri.find(',')).ends_with(";base64"); }

/// The JSON of a file with compressed meshes, mended where the library would refuse it, or nothing when it needs no
/// change. A buffer that only stands in for data that comes compressed need hold nothing, and gets one byte. The
/// indices of a compressed mesh are in no buffer view; theirs becomes the compressed one, and the accessor is unpacked
/// later. Where only such views are missing, they go into the file's own text, which is quicker than writing it anew.
std::optional<std::string> ForLibrary(Json& json, std::string_view text, const std::set<int>& imagesOutside) {
  bool isRewritten = false;
  // The library would read such a picture from beyond its buffer. It stands in for one that no material may show.
  for (const int image : imagesOutside) {
    Json& entry = json.Find("images")->Items()[image];
    entry.Remove("bufferView");
    entry.Set("uri", "data:application/octet-stream;base64,AA==");
    isRewritten = true;
  }
  Json* buffers = json.Find("buffers");
  for (Json& buffer : buffers ? buffers->Items() : std::span<Json>()) {
    if (buffer.Has("uri") || !buffer["extensions"]["EXT_meshopt_compression"]["fallback"].AsBool()) continue;
    buffer.Set("uri", "data:application/octet-stream;base64,AA==");
    buffer.Set("byteLength", 1);
    isRewritten = true;
  }
  // The library reads a plus sign in a file's address as a space, as a web form would; in an address it is itself.
  // Embedded data that is not in base64 reaches us the same way, as the address of a file.
  for (const char* list : {"buffers", "images"}) {
    Json* entries = json.Find(list);
    for (Json& entry : entries ? entries->Items() : std::span<Json>()) {
      const Json* uri = entry.IsObject() ? entry.Find("uri") : nullptr;
      if (!uri || !uri->IsString() || uri->Text().find('+') == std::string::npos ||
          (uri->Text().starts_with("data:") && IsInBase64(uri->Text()))) {
        continue;
      }
      entry.Set("uri", ReplaceAll(uri->Text(), "+", "%2B"));
      isRewritten = true;
    }
  }
  std::vector<AddedMember> added;
  Json* meshes = json.Find("meshes");
  Json* accessors = json.Find("accessors");
  for (Json& mesh : meshes&& accessors ? meshes->Items() : std::span<Json>()) {
    Json* primitives = mesh.Find("primitives");
    for (Json& primitive : primitives ? primitives->Items() : std::span<Json>()) {
      const Json& compressed = primitive["extensions"]["KHR_draco_mesh_compression"];
      const Json& indices = primitive["indices"];
      if (!compressed.Has("bufferView") || !indices.IsInteger() || indices.AsUInt64() >= accessors->Size()) continue;
      Json& accessor = accessors->Items()[indices.AsUInt64()];
      if (accessor.Has("bufferView") || !accessor.IsObject()) continue;
      added.push_back({accessor.Position(), "\"bufferView\":" + compressed["bufferView"].Write()});
      accessor.Set("bufferView", compressed["bufferView"]);
    }
  }
  if (isRewritten) return json.Write();
  if (added.empty()) return std::nullopt;
  if (std::optional<std::string> mended = WithMembersAdded(text, std::move(added))) return mended;
  return json.Write();
}

/// The major and minor numbers of a version such as "2.0", or nothing for a text of another form.
std::optional<std::pair<unsigned, unsigned>> VersionOf(const Json& text) {
  if (!text.IsString()) return std::nullopt;
  const std::string_view version = text.Text();
  const char* const end = version.data() + version.size();
  std::pair<unsigned, unsigned> numbers;
  const auto major = std::from_chars(version.data(), end, numbers.first);
  if (major.ec != std::errc() || major.ptr == end || *major.ptr != '.') return std::nullopt;
  const auto minor = std::from_chars(major.ptr + 1, end, numbers.second);
  if (minor.ec != std::errc() || minor.ptr != end) return std::nullopt;
  return numbers;
}

/// A file that needs a later version than 2.0, or is of another major version, is not read as if it were 2.0.
void CheckVersion(const Json& asset) {
  if (const auto least = VersionOf(asset["minVersion"])) {
    if (*least > std::pair(2u, 0u)) {
      throw Error("the file needs glTF {} or later, and 2.0 is read", ShortMessage(asset["minVersion"].Text()));
    }
  } else if (const auto version = VersionOf(asset["version"]); version && version->first != 2) {
    throw Error("the file is glTF {}, and 2.0 is read", ShortMessage(asset["version"].Text()));
  }
}

/// Checks what the library follows blindly while it parses. Gives the images that start beyond the end of their
/// buffer, which only matter where a material shows them.
std::set<int> CheckBeforeParsing(const Json& json) {
  CheckVersion(json["asset"]);
  for (const Json& extension : json["extensionsRequired"].Items()) {
    if (std::ranges::count(kUnderstoodExtensions, extension.Text()) == 0) {
      throw Error("the extension {} is not supported", ShortMessage(extension.Text()));
    }
  }
  // What a file only uses, it can do without: the model is drawn as the file is without it.
  std::set<std::string_view> passedOver;
  for (const Json& extension : json["extensionsUsed"].Items()) {
    if (extension.IsString() && std::ranges::count(kUnderstoodExtensions, extension.Text()) == 0 &&
        passedOver.insert(extension.Text()).second) {
      LogInfo("The model's extension {} is passed over", ShortMessage(extension.Text()));
    }
  }
  const auto check = [&](const Json& index, std::string_view list) {
    if (!index.IsInteger() || index.AsInt64() < 0 || index.AsUInt64() >= json[list].Size()) {
      throw Error("there is no entry {} in \"{}\"", ShortMessage(index.Write()), list);
    }
  };
  const auto checkAccessor = [&](const Json& index) {
    check(index, "accessors");
    if (const Json* view = json["accessors"][index.AsUInt64()].Find("bufferView")) check(*view, "bufferViews");
  };
  // The positions and indexes of every primitive are unpacked, whatever else is: those that the accessors declare
  // refuse a model too large before its buffers, as large as they say, are read.
  std::set<std::uint64_t> alwaysRead;
  for (const Json& mesh : json["meshes"].Items()) {
    if (!mesh["primitives"].IsArray()) throw Error("a mesh has no list of \"primitives\"");
    for (const Json& primitive : mesh["primitives"].Items()) {
      // The library passes over a primitive of another shape, which would leave the mesh empty without a word.
      if (!primitive["attributes"].IsObject()) throw Error("a mesh's primitive has no object of \"attributes\"");
      const Json* targets = primitive.Find("targets");
      if (targets && (!targets->IsArray() || !std::ranges::all_of(targets->Items(), &Json::IsObject))) {
        throw Error("a mesh's primitive has \"targets\" that are not a list of objects");
      }
      if (const Json* indices = primitive.Find("indices")) checkAccessor(*indices);
      for (const JsonMember& member : primitive["attributes"].Members()) checkAccessor(member.value);
      // The library keeps whole numbers as int, which would turn a number past its range into another.
      if (const Json* compressed = primitive["extensions"].Find("KHR_draco_mesh_compression")) {
        check((*compressed)["bufferView"], "bufferViews");
        for (const JsonMember& member : (*compressed)["attributes"].Members()) {
          if (!member.value.IsInteger() || member.value.AsInt64() < 0 || member.value.AsInt64() > 0x7FFF'FFFF) {
            throw Error("there is no compressed attribute {}", ShortMessage(member.value.Write()));
          }
        }
      }
      for (const Json& target : primitive["targets"].Items()) {
        for (const JsonMember& member : target.Members()) checkAccessor(member.value);
      }
      if (const Json* position = primitive["attributes"].Find("POSITION")) {
        alwaysRead.insert(position->AsUInt64());
        if (const Json* indices = primitive.Find("indices")) alwaysRead.insert(indices->AsUInt64());
      }
    }
  }
  std::uint64_t declared = 0;
  for (const std::uint64_t accessor : alwaysRead) {
    // Each element of up to four numbers is unpacked to four.
    const std::uint64_t count = json["accessors"][accessor]["count"].AsUInt64();
    declared += std::min<std::uint64_t>(count, GltfFile::kMostNumbers) * 4;
    if (declared > GltfFile::kMostNumbers) throw Error("the model is too large");
  }
  std::set<int> imagesOutside;
  for (int i = 0; i < std::ssize(json["images"].Items()); ++i) {
    const Json* index = json["images"].Items()[i].Find("bufferView");
    if (!index) continue;
    check(*index, "bufferViews");
    const Json& view = json["bufferViews"][index->AsUInt64()];
    check(view["buffer"], "buffers");
    if (view["byteOffset"].AsUInt64() >= json["buffers"][view["buffer"].AsUInt64()]["byteLength"].AsUInt64()) {
      imagesOutside.insert(i);
    }
  }
  return imagesOutside;
}

/// A file's address as the library passes it on, its escapes decoded.
std::string Unescaped(std::string_view uri) {
  const auto digit = [](char c) {
    return c >= '0' && c <= '9'   ? c - '0'
           : c >= 'a' && c <= 'f' ? c - 'a' + 10
           : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                  : 0;
  };
  std::string unescaped;
  for (std::size_t i = 0; i < uri.size(); ++i) {
    if (uri[i] == '%' && i + 2 < uri.size()) {
      unescaped += static_cast<char>(digit(uri[i + 1]) * 16 + digit(uri[i + 2]));
      i += 2;
    } else {
      unescaped += uri[i] == '+' ? ' ' : uri[i];
    }
  }
  return unescaped;
}

struct FileSource {
  const ReadRelative& read;
  const GltfReadAhead& ahead;
  /// The lengths of the buffers kept in files, by the addresses that the library asks for. A file may hold more than
  /// its buffer, such as the padding to a whole word that some tools add, which the library would refuse.
  std::map<std::string, std::size_t> bufferLengths;
  /// Why each file that the library asked for could not be read, by its address.
  std::map<std::string, std::string>& unread;
  /// The references with a scheme, as written, by the addresses that the library asks for: no file's paths.
  std::map<std::string, std::string> withScheme;
};

/// The bytes of embedded data of a media type that the library does not know, which it takes for a file's address
/// and passes on with its escapes decoded, a plus sign in base64 made a space; nothing for the address of a file.
std::optional<std::string> EmbeddedData(std::string_view uri) {
  if (!uri.starts_with("data:")) return std::nullopt;
  const std::size_t comma = uri.find(',');
  if (comma == std::string_view::npos) throw Error("embedded data has no comma after its media type");
  std::string data(uri.substr(comma + 1));
  if (!IsInBase64(uri)) return data;
  // Base64 has no spaces of its own.
  std::ranges::replace(data, ' ', '+');
  return FromBase64(data);
}

bool ReadWholeFile(std::vector<unsigned char>* out, std::string* problem, const std::string& path, void* source) {
  try {
    const auto& [readFile, ahead, bufferLengths, unread, withScheme] = *static_cast<const FileSource*>(source);
    if (const auto address = withScheme.find(path); address != withScheme.end())
      throw NotARelativePath(address->second);
    std::string_view bytes;
    std::optional<std::string> read;
    if (const auto found = ahead.files.find(path); found != ahead.files.end()) {
      bytes = found->second;
    } else {
      read = EmbeddedData(path);
      if (!read) read = readFile(path);
      bytes = *read;
    }
    if (const auto length = bufferLengths.find(path); length != bufferLengths.end()) {
      bytes = bytes.substr(0, length->second);
    }
    out->assign(bytes.begin(), bytes.end());
    return true;
  } catch (const std::exception& error) {
    static_cast<const FileSource*>(source)->unread.emplace(path, error.what());
    *problem += error.what();
    return false;
  }
}

/// Pictures are decoded later, each on its own thread. One in a buffer is read through its checked view.
bool KeepImageFile(tinygltf::Image* image, int, std::string*, std::string*, int, int, const unsigned char* bytes,
                   int size, void*) {
  if (image->bufferView < 0) image->image.assign(bytes, bytes + size);
  return true;
}

double ReadComponent(const char* bytes, int componentType) {
  switch (componentType) {
    case TINYGLTF_COMPONENT_TYPE_BYTE:
      return ReadAs<std::int8_t>(bytes);
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
      return ReadAs<std::uint8_t>(bytes);
    case TINYGLTF_COMPONENT_TYPE_SHORT:
      return ReadAs<std::int16_t>(bytes);
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT:
      return ReadAs<std::uint16_t>(bytes);
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
      return ReadAs<std::uint32_t>(bytes);
    case TINYGLTF_COMPONENT_TYPE_FLOAT:
      return ReadAs<float>(bytes);
    default:
      throw Error("{} is not a component type", componentType);
  }
}

/// The stored value that stands for 1.
double UnitOf(const tinygltf::Accessor& accessor) {
  switch (accessor.normalized ? accessor.componentType : 0) {
    case TINYGLTF_COMPONENT_TYPE_BYTE:
      return 127;
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
      return 255;
    case TINYGLTF_COMPONENT_TYPE_SHORT:
      return 32767;
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT:
      return 65535;
    default:
      return 1;
  }
}

int ComponentsOf(const tinygltf::Accessor& accessor) {
  const int components = tinygltf::GetNumComponentsInType(accessor.type);
  if (components < 1 || components > 4) throw Error("an accessor holds neither numbers nor vectors");
  return components;
}

}  // namespace

std::string ShortMessage(std::string_view message) {
  constexpr std::size_t kLongest = 160;
  message = message.substr(0, message.find('\n'));
  if (message.size() <= kLongest) return std::string(message);
  std::string shortened(message.substr(0, kLongest));
  // A cut UTF-8 sequence would make the line unreadable.
  while (!shortened.empty() && (static_cast<unsigned char>(shortened.back()) & 0xC0) == 0x80) shortened.pop_back();
  if (!shortened.empty() && static_cast<unsigned char>(shortened.back()) >= 0xC0) shortened.pop_back();
  return shortened + "...";
}

GltfFile::GltfFile(std::string_view bytes, const ReadRelative& readRelative) {
  if (bytes.size() > std::numeric_limits<int>::max()) throw Error("the file is too large");
  const std::vector<Chunk> chunks = IsBinary(bytes) ? Chunks(bytes) : std::vector{Chunk{"JSON", bytes}};
  const std::string_view text = chunks.empty() ? "" : chunks[0].data;
  // Chunks of other types, which extensions may add, are passed over; the library only knows a binary one there.
  const bool isOtherSecond = chunks.size() > 1 && IsBinary(bytes) && chunks[1].type != kBinaryChunk;
  const std::string_view binaryChunk = chunks.size() > 1 && !isOtherSecond ? chunks[1].data : "";
  pending_ = StartDecodingEarly(text, binaryChunk, readRelative, ahead_);
  Json json = Json::Parse(text);
  imagesOutside_ = CheckBeforeParsing(json);
  pending_ = StartDecodingAhead(std::move(pending_), json, binaryChunk, readRelative, ahead_);
  std::string rewritten;
  if (std::optional<std::string> mended = ForLibrary(json, text, imagesOutside_)) {
    rewritten = IsBinary(bytes) ? WithJsonChunk(bytes, std::move(*mended), !isOtherSecond) : std::move(*mended);
    bytes = rewritten;
  } else if (isOtherSecond) {
    rewritten = WithJsonChunk(bytes, std::string(text), false);
    bytes = rewritten;
  }

  FileSource source{readRelative, ahead_, {}, unreadFiles_};
  for (const Json& buffer : json["buffers"].Items()) {
    const Json& uri = buffer["uri"];
    if (!uri.IsString() || uri.Text().starts_with("data:") || !buffer["byteLength"].IsInteger()) continue;
    source.bufferLengths[Unescaped(uri.Text())] = buffer["byteLength"].AsUInt64();
  }
  for (const std::string_view kind : {"buffers", "images"}) {
    for (const Json& entry : json[kind].Items()) {
      const Json* uri = entry.IsObject() ? entry.Find("uri") : nullptr;
      if (uri && uri->IsString() && HasScheme(uri->Text()) && !uri->Text().starts_with("data:")) {
        source.withScheme.emplace(Unescaped(uri->Text()), uri->Text());
      }
    }
  }
  tinygltf::TinyGLTF loader;
  loader.SetImageLoader(KeepImageFile, nullptr);
  loader.SetFsCallbacks({.FileExists = [](const std::string&, void*) { return true; },
                         .ExpandFilePath = [](const std::string& path, void*) { return path; },
                         .ReadWholeFile = ReadWholeFile,
                         .user_data = &source});
  std::string problem, warning;
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  const bool parsed = IsBinary(bytes)
                          ? loader.LoadBinaryFromMemory(&model, &problem, &warning, data, bytes.size())
                          : loader.LoadASCIIFromString(&model, &problem, &warning, bytes.data(), bytes.size(), "");
  if (!parsed) {
    // A buffer's file that is not there stops the library; it names it in words of its own.
    for (const Json& buffer : json["buffers"].Items()) {
      const std::string& uri = buffer["uri"].Text();
      if (const auto found = unreadFiles_.find(Unescaped(uri)); found != unreadFiles_.end()) {
        throw Error("the buffer \"{}\" cannot be read: {}", ShortMessage(uri), found->second);
      }
    }
    throw Error("{}", problem.empty() ? "this is not glTF 2.0" : ShortMessage(problem));
  }
  UnpackGltfCompression(*this);
}

void GltfFile::Spend(std::size_t numbers) {
  if (numbers > numbersLeft_) throw Error("the model is too large");
  numbersLeft_ -= numbers;
}

std::string_view GltfFile::View(int index) const {
  if (const auto unpacked = unpackedViews_.find(index); unpacked != unpackedViews_.end()) return unpacked->second;
  const tinygltf::BufferView& view = At(model.bufferViews, index, "buffer view");
  const std::vector<unsigned char>& buffer = At(model.buffers, view.buffer, "buffer").data;
  if (view.byteOffset > buffer.size() || view.byteLength > buffer.size() - view.byteOffset) {
    throw Error("buffer view {} lies outside its buffer", index);
  }
  return {reinterpret_cast<const char*>(buffer.data()) + view.byteOffset, view.byteLength};
}

std::vector<double> GltfFile::Unpack(int view, std::size_t offset, std::size_t count, int components,
                                     int componentType) const {
  const std::string_view bytes = View(view);
  const std::size_t componentSize = std::max(tinygltf::GetComponentSizeInBytes(componentType), 1);
  const std::size_t elementSize = componentSize * components;
  // A view that names no stride holds its elements packed; one whose stride is shorter would read them overlapping.
  const std::size_t declaredStride = model.bufferViews[view].byteStride;
  if (declaredStride != 0 && declaredStride < elementSize) {
    throw Error("buffer view {} steps {} bytes from one element to the next, fewer than the {} of each", view,
                declaredStride, elementSize);
  }
  const std::size_t stride = declaredStride == 0 ? elementSize : declaredStride;
  if (count == 0) return {};
  if (offset > bytes.size() || elementSize > bytes.size() - offset ||
      count - 1 > (bytes.size() - offset - elementSize) / stride) {
    throw Error("an accessor reaches past the end of buffer view {}", view);
  }
  std::vector<double> numbers(count * components);
  for (std::size_t element = 0; element < count; ++element) {
    const char* first = &bytes[offset + element * stride];
    for (int i = 0; i < components; ++i) {
      numbers[element * components + i] = ReadComponent(first + i * componentSize, componentType);
    }
  }
  return numbers;
}

const tinygltf::Accessor& GltfFile::Settled(int index) {
  const tinygltf::Accessor& accessor = At(model.accessors, index, "accessor");
  if (pending_) pending_->Settle(*this, index);
  return accessor;
}

GltfFile::Numbers GltfFile::ReadNumbers(int index, std::vector<double>& numbers) {
  const tinygltf::Accessor& accessor = Settled(index);
  const int components = accessor.type == TINYGLTF_TYPE_MAT4 ? 16 : ComponentsOf(accessor);
  for (int i = 0; i < std::max(components, 4); ++i) Spend(accessor.count);
  if (const auto unpacked = unpackedAccessors_.find(index); unpacked != unpackedAccessors_.end()) {
    return std::visit(
        [&](const auto& unpackedNumbers) -> Numbers {
          if (unpackedNumbers.size() != accessor.count * components) {
            throw Error("accessor {} is unpacked to another size", index);
          }
          return std::span(unpackedNumbers);
        },
        unpacked->second);
  }
  numbers = accessor.bufferView < 0
                ? std::vector<double>(accessor.count * components)
                : Unpack(accessor.bufferView, accessor.byteOffset, accessor.count, components, accessor.componentType);
  if (!accessor.sparse.isSparse) return std::span<const double>(numbers);
  const auto& sparse = accessor.sparse;
  const auto places =
      Unpack(sparse.indices.bufferView, sparse.indices.byteOffset, sparse.count, 1, sparse.indices.componentType);
  const auto values =
      Unpack(sparse.values.bufferView, sparse.values.byteOffset, sparse.count, components, accessor.componentType);
  for (std::size_t i = 0; i < places.size(); ++i) {
    if (!(places[i] >= 0 && places[i] < static_cast<double>(accessor.count))) {
      throw Error("a sparse index is out of range");
    }
    std::copy_n(&values[i * components], components, &numbers[ToInt<std::size_t>(places[i]) * components]);
  }
  return std::span<const double>(numbers);
}

std::vector<Vec4> GltfFile::ReadVectors(int index, int wanted) {
  const tinygltf::Accessor& accessor = Settled(index);
  const int components = ComponentsOf(accessor);
  if (components < wanted) throw Error("accessor {} has too few components", index);
  std::vector<double> read;
  const double scale = 1 / UnitOf(accessor);
  // Read first, which weighs the count against what the file may unpack to, before it sizes anything.
  const Numbers stored = ReadNumbers(index, read);
  std::vector<Vec4> vectors(accessor.count, Vec4(0, 0, 0, 1));
  std::visit(
      [&](const auto numbers) {
        auto number = numbers.begin();
        for (Vec4& vector : vectors) {
          for (int i = 0; i < components; ++i, ++number) {
            const double value = *number;
            if (!std::isfinite(value)) throw Error("accessor {} holds a number that is not finite", index);
            // The lowest signed whole number lies a little beyond -1, and stands for -1 all the same.
            vector[i] = ToFloat(accessor.normalized ? std::max(value * scale, -1.0) : value);
          }
        }
      },
      stored);
  return vectors;
}

std::vector<Mat4> GltfFile::ReadMatrices(int index) {
  const tinygltf::Accessor& accessor = Settled(index);
  if (accessor.type != TINYGLTF_TYPE_MAT4) throw Error("accessor {} does not hold 4 x 4 matrices", index);
  std::vector<double> read;
  const Numbers stored = ReadNumbers(index, read);
  std::vector<Mat4> matrices(accessor.count);
  std::visit(
      [&](const auto numbers) {
        for (std::size_t i = 0; i < numbers.size(); ++i) {
          const double value = numbers[i];
          if (!(std::abs(value) < 1e30)) throw Error("accessor {} holds a number that is not finite", index);
          matrices[i / 16][static_cast<int>(i / 4 % 4)][static_cast<int>(i % 4)] = ToFloat(value);
        }
      },
      stored);
  return matrices;
}

std::vector<std::uint32_t> GltfFile::ReadIndexes(int index) {
  const tinygltf::Accessor& accessor = At(model.accessors, index, "accessor");
  if (accessor.type != TINYGLTF_TYPE_SCALAR) throw Error("accessor {} of indexes holds vectors", index);
  if (accessor.componentType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE &&
      accessor.componentType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT &&
      accessor.componentType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT) {
    throw Error("accessor {} of indexes holds numbers of type {}, which are not unsigned whole numbers", index,
                accessor.componentType);
  }
  std::vector<double> read;
  return std::visit(
      [&]<class T>(const std::span<const T> numbers) {
        if constexpr (std::is_same_v<T, std::uint32_t>) return std::vector(numbers.begin(), numbers.end());
        std::vector<std::uint32_t> indexes(numbers.size());
        std::ranges::transform(numbers, indexes.begin(), [](double number) { return ToInt<std::uint32_t>(number); });
        return indexes;
      },
      ReadNumbers(index, read));
}

std::string GltfFile::ReadImage(int index) {
  const tinygltf::Image& image = At(model.images, index, "image");
  if (imagesOutside_.contains(index)) throw Error("image {} lies outside its buffer", index);
  std::string file =
      image.bufferView >= 0 ? std::string(View(image.bufferView)) : std::string(image.image.begin(), image.image.end());
  if (file.empty()) {
    if (std::optional<std::string> missing = MissingImageFile(index)) throw Error("{}", *missing);
    // An embedded picture has no address to name it by.
    throw Error("the image \"{}\" is empty or cannot be read",
                ShortMessage(!image.name.empty() ? image.name : fmt::format("Image {}", index)));
  }
  Spend(file.size() / sizeof(float));
  // The material says how its channels are encoded and the texture coordinates where they lie; what a picture says of
  // its own colour space, or of how the camera was held, does not count.
  return AsStored(std::move(file));
}

std::optional<std::string> GltfFile::MissingImageFile(int index) const {
  const tinygltf::Image& image = At(model.images, index, "image");
  if (image.bufferView >= 0 || !image.image.empty() || image.uri.empty() || image.uri.starts_with("data:")) return {};
  if (const auto found = unreadFiles_.find(Unescaped(image.uri)); found != unreadFiles_.end()) {
    return fmt::format("the image \"{}\" cannot be read: {}", ShortMessage(image.uri), found->second);
  }
  return fmt::format("the image \"{}\" is empty", ShortMessage(image.uri));
}

const tinygltf::Value& Member(const tinygltf::Value& object, const std::string& name) {
  static const tinygltf::Value kNone;
  return object.Has(name) ? object.Get(name) : kNone;
}

Color FromLinearLight(Vec4 linear) { return Color::FromLinear(linear); }

}  // namespace veltora
