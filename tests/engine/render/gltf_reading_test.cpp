/*
 * Builds small glTF models in memory, reads them with ReadGltf and checks the ModelData that comes
 * out. Numbers gathers the binary data and hands back indexes, which the tests splice into JSON,
 * so a model's text has to be made after its last accessor is added. Most of the tests compare
 * fields of the result directly, where z has changed its sign and v has become 1 - v. Those built
 * on GltfDrawing turn the result into meshes and materials, draw them on a shared stage and judge
 * the picture by the colour seen at chosen points.
 */
#include <bit>

#include "engine/animation/animation_clip.h"
#include "engine/formats/base64.h"
#include "engine/formats/image.h"
#include "engine/render/components/renderer.h"
#include "engine/render/models/model_assets.h"
#include "engine/render/models/model_data.h"
#include "support/captured_log.h"
#include "support/ktx2_file.h"
#include "support/pixels.h"
#include "support/test_stage.h"

namespace veltora {
namespace {

// The element type is named at the call, since it decides the width: three numbers take 3 bytes as
// std::int8_t and 12 as float. The bytes come in the machine's own order, which has to be
// little-endian for them to be valid glTF data.
template <class T>
std::string BytesOf(std::initializer_list<T> values) {
  const std::vector<T> list(values);
  // The length is passed along with the pointer, because the data is full of zero bytes that would
  // otherwise end the string early.
  return {reinterpret_cast<const char*>(list.data()), list.size() * sizeof(T)};
}

/// The numbers of a small model, laid one after another in one buffer, and the accessors that read them.
class Numbers {
 public:
  /// Returns the accessor's index; `more` holds its other members, each after a comma.
  int Add(std::string_view bytes, int componentType, std::size_t count, std::string_view type,
          std::string_view more = "") {
    while (bytes_.size() % 4 != 0) bytes_.push_back('\0');
    // The offset is the buffer's size after padding and before the bytes go in. Behind a
    // triangle's two accessors of 36 bytes, 9 bytes more would get offset 72 and leave the size at
    // 81; the next call pads to 84 and starts there. Offsets in steps of four suit every component
    // type, as the widest has four bytes.
    views_.push_back(
        fmt::format(R"({{"buffer": 0, "byteOffset": {}, "byteLength": {}}})", bytes_.size(), bytes.size()));
    // This has to follow the line that records the view, which takes the old size as its offset.
    bytes_ += bytes;
    // The accessor reads the view just added, from its start. The view's number is taken from
    // views_ and not from accessors_, as the two lists drift apart once View, ViewAt or
    // AddAccessor has been called.
    accessors_.push_back(fmt::format(R"({{"bufferView": {}, "componentType": {}, "count": {}, "type": "{}"{}}})",
                                     views_.size() - 1, componentType, count, type, more));
    // An index into the accessors, as attributes, indices and samplers want it. It is not the
    // number of the view.
    return static_cast<int>(accessors_.size() - 1);
  }
  /// A view of its own for bytes that no accessor reads, such as a picture's, or that accessors given whole read;
  /// `more` holds its other members, each after a comma.
  int View(std::string_view bytes, std::string_view more = "") {
    while (bytes_.size() % 4 != 0) bytes_.push_back('\0');
    // The offset is read before the bytes are appended, as in Add, and `more` lands inside the
    // view's object, which is where a byteStride belongs.
    views_.push_back(
        fmt::format(R"({{"buffer": 0, "byteOffset": {}, "byteLength": {}{}}})", bytes_.size(), bytes.size(), more));
    bytes_ += bytes;
    // An index into the views, for use as a bufferView. Given to an attribute it would name some
    // other accessor or none.
    return static_cast<int>(views_.size() - 1);
  }
  /// A view of bytes that the buffer may not hold.
  int ViewAt(std::size_t offset, std::size_t length) {
    // The buffer is left as it is and nothing is checked, so a range that starts or ends past its
    // end is written down as given.
    views_.push_back(fmt::format(R"({{"buffer": 0, "byteOffset": {}, "byteLength": {}}})", offset, length));
    return static_cast<int>(views_.size() - 1);
  }
  /// An accessor given whole, for one that reads no view of its own.
  int AddAccessor(std::string accessor) {
    // The text is a complete JSON object, braces included. Its view, if it names one, is one that
    // View or ViewAt returned or that Add made.
    accessors_.push_back(std::move(accessor));
    return static_cast<int>(accessors_.size() - 1);
  }

  // The bytes without padding at the end, so their number is the byteLength that Text writes.
  const std::string& Buffer() const { return bytes_; }

  /// The file's text; `rest` holds its other members, each followed by a comma. Without `uri` the buffer is the one
  /// that a binary file carries.
  std::string Text(std::string_view rest, std::optional<std::string> uri = {}) const {
    // The byteLength counts the unpadded bytes even where the real file or chunk is longer;
    // readers have to accept the surplus.
    const std::string buffer = uri ? fmt::format(R"({{"byteLength": {}, "uri": "{}"}})", bytes_.size(), *uri)
                                   : fmt::format(R"({{"byteLength": {}}})", bytes_.size());
    // `rest` stands between two members, which is why it must end in a comma or be empty. The
    // asset object is spelled exactly as the test of versions searches for it, so a change here
    // has to be made there too.
    return fmt::format(
        R"({{"asset": {{"version": "2.0"}}, {} "buffers": [{}], "bufferViews": [{}], "accessors": [{}]}})", rest,
        buffer, fmt::join(views_, ","), fmt::join(accessors_, ","));
  }
  // The bytes are encoded as they stand at the moment of the call. A model that gains an accessor
  // afterwards needs a new text.
  std::string Embedded(std::string_view rest) const {
    return Text(rest, "data:application/octet-stream;base64," + ToBase64(bytes_));
  }

 private:
  // The whole buffer so far. Views refer to it by offset, so it may grow at its end, but nothing
  // may be inserted or removed before that.
  std::string bytes_;
  // The JSON text of each object, whose place in its list is the index that other objects use for
  // it. Entries are appended and stay where they are.
  std::vector<std::string> views_, accessors_;
};

/// A binary file of the given chunks, each padded to whole words as the format asks: JSON with spaces, others with
/// zeros.
std::string Glb(const std::vector<std::pair<std::string, std::string>>& chunks) {
  // Four bytes in the machine's order, which stands for the little-endian order of the format.
  // Values above 32 bits would be cut off.
  const auto word = [](std::size_t value) {
    const auto number = static_cast<std::uint32_t>(value);
    return std::string(reinterpret_cast<const char*>(&number), 4);
  };
  std::string body;
  // The pair is taken by value, so that padding the data leaves the caller's chunks as they were.
  for (auto [type, data] : chunks) {
    // Adding 3 before the division rounds up to whole words: 5 bytes become 8, while 8 stay 8,
    // since 11 / 4 * 4 is 8.
    data.resize((data.size() + 3) / 4 * 4, type == "JSON" ? ' ' : '\0');
    // The length counts the padded data without the eight bytes of length and type before it. A
    // type has to be exactly four characters, or everything behind it shifts; that is why the
    // binary chunk's type is built with its zero byte counted.
    body += word(data.size()) + type + data;
  }
  // The header is three words, the magic, version 2 and the length of the whole file, hence the 12
  // added to the body's size.
  return "glTF" + word(2) + word(12 + body.size()) + body;
}

// The loader throws whatever it is asked for, so the data has to be in the bytes themselves. A
// request for a buffer's or a picture's file shows up as a failure inside the reader and not as a
// silent read from disk.
ModelData ReadWithoutFiles(std::string_view bytes) {
  return ReadGltf(bytes, [](std::string_view name) -> std::string { throw Error("there is no file {}", name); });
}

/// A triangle in the plane z = 0 of the file, whose POSITION is accessor 0 and NORMAL accessor 1.
Numbers Triangle() {
  // Views 0 and 1 are taken as well, so that whatever a test adds next begins at accessor 2 and
  // view 2.
  Numbers numbers;
  // The corners run counterclockwise seen from positive z, so the front faces that way in the file
  // and towards negative z once read.
  numbers.Add(BytesOf<float>({0, 0, 0, 1, 0, 0, 0, 1, 0}), 5126, 3, "VEC3", R"(, "min": [0, 0, 0], "max": [1, 1, 0])");
  numbers.Add(BytesOf<float>({0, 0, 1, 0, 0, 1, 0, 0, 1}), 5126, 3, "VEC3");
  return numbers;
}

// It ends in a comma, ready to stand before further members. Tests pass it as an argument to
// fmt::format and not as part of the format string, where its single braces would be taken for
// fields.
constexpr std::string_view kOneMesh = R"("scenes": [{"nodes": [0]}], "nodes": [{"mesh": 0}],)";

// Each type is tried at the ends of its range. A signed value is divided by its highest one and
// held at -1, so a byte of -128 gives -128 / 127, about -1.008, and then -1.
TEST(GltfReading, NormalizedIntegersMapTheirRangeOntoMinusOneToOne) {
  Numbers numbers = Triangle();
  // The lowest signed value lies below -1 when divided by the highest; it stands for -1 all the same.
  const int normals = numbers.Add(BytesOf<std::int8_t>({-128, 0, 0, 0, 127, 0, 0, 0, -127}), 5120, 3, "VEC3",
                                  R"(, "normalized": true)");
  // The first pair becomes (-1, 1) and, with v turned over, (-1, 0). The second becomes (0, -1)
  // and so (0, 2), which shows that v is computed as 1 - v and not held between 0 and 1.
  const int uv = numbers.Add(BytesOf<std::int16_t>({-32768, 32767, 0, -32767, 16384, 0}), 5122, 3, "VEC2",
                             R"(, "normalized": true)");
  const int colors = numbers.Add(BytesOf<std::uint16_t>({65535, 0, 32768, 0, 65535, 0, 0, 0, 65535}), 5123, 3, "VEC3",
                                 R"(, "normalized": true)");
  const ModelData data = ReadWithoutFiles(numbers.Embedded(fmt::format(
      R"({} "meshes": [{{"primitives": [{{"attributes": {{"POSITION": 0, "NORMAL": {}, "TEXCOORD_0": {}, "COLOR_0": {}}}}}]}}],)",
      kOneMesh, normals, uv, colors)));
  const MeshData& mesh = data.shapes.at(0).data;
  // The elements are indexed below, so a wrong size has to end the test here.
  ASSERT_EQ(mesh.normals.size(), 3u);
  EXPECT_EQ(mesh.normals[0], Vec3(-1, 0, 0));
  EXPECT_EQ(mesh.normals[1], Vec3(0, 1, 0));
  EXPECT_EQ(mesh.normals[2], Vec3(0, 0, 1));  // z runs the other way here.
  // The file's v runs downwards.
  EXPECT_EQ(mesh.uv[0], Vec2(-1, 0));
  EXPECT_EQ(mesh.uv[1], Vec2(0, 2));
  // 16384 / 32767 is about 0.500015, so the comparison needs a tolerance.
  EXPECT_NEAR(mesh.uv[2].x, 0.5f, 1e-4f);
  // A colour of three components is opaque.
  EXPECT_TRUE(Looks(mesh.colors[1], Color(0, 1, 0, 1), 1e-5f));
  // The file's colours are linear, while Color holds them encoded for display. 32768 / 65535,
  // about one half, is therefore compared with what FromLinearLight makes of one half.
  EXPECT_NEAR(mesh.colors[0].b, FromLinearLight(Vec4(0.5f)).r, 1e-4f);
}

// Three vertices of 24 bytes hold a position at offset 0 and a normal at offset 12. A reader that
// ignored the stride would take the first normal for the second position.
TEST(GltfReading, AttributesInterleavedInOneViewAreReadAStrideApart) {
  Numbers numbers;
  const int points =
      numbers.View(BytesOf<float>({0, 0, 0, 0, 0, 1, 1, 0, 0, 0, 1, 0, 0, 1, 0, 1, 0, 0}), R"(, "byteStride": 24)");
  // Four bytes of colour, then four of something else.
  const int colors = numbers.View(
      BytesOf<std::uint8_t>({255, 0, 0, 128, 9, 9, 9, 9, 0, 255, 0, 255, 9, 9, 9, 9, 0, 0, 255, 0, 9, 9, 9, 9}),
      R"(, "byteStride": 8)");
  // The offset counts from the start of the view, which lets two accessors share one view. The
  // views' strides do the rest, so no accessor states one.
  const auto accessor = [&](int view, int offset, int componentType, std::string_view type, std::string_view more) {
    return numbers.AddAccessor(
        fmt::format(R"({{"bufferView": {}, "byteOffset": {}, "componentType": {}, "count": 3, "type": "{}"{}}})", view,
                    offset, componentType, type, more));
  };
  const int positions = accessor(points, 0, 5126, "VEC3", R"(, "min": [0, 0, 0], "max": [1, 1, 0])");
  const int normals = accessor(points, 12, 5126, "VEC3", "");
  // Four bytes are read out of every eight. Had the 9s between them been read, the second colour
  // would be nearly black.
  const int rgba = accessor(colors, 0, 5121, "VEC4", R"(, "normalized": true)");
  const ModelData data = ReadWithoutFiles(numbers.Embedded(fmt::format(
      R"({} "meshes": [{{"primitives": [{{"attributes": {{"POSITION": {}, "NORMAL": {}, "COLOR_0": {}}}}}]}}],)",
      kOneMesh, positions, normals, rgba)));
  const MeshData& mesh = data.shapes.at(0).data;
  EXPECT_THAT(mesh.positions, testing::ElementsAre(Vec3(0), Vec3(1, 0, 0), Vec3(0, 1, 0)));
  // The file's first normal is (0, 0, 1) and changes its sign with z; the other two have no z and
  // stay.
  EXPECT_THAT(mesh.normals, testing::ElementsAre(Vec3(0, 0, -1), Vec3(0, 1, 0), Vec3(1, 0, 0)));
  ASSERT_EQ(mesh.colors.size(), 3u);
  EXPECT_TRUE(Looks(mesh.colors[0], Color(1, 0, 0, 1), 1e-5f));
  // The first vertex is compared with an opaque red above though its alpha is 128 / 255, so alpha
  // is checked by itself. It is not converted from linear light as the other components are.
  EXPECT_NEAR(mesh.colors[0].a, 128 / 255.0f, 1e-5f);
  EXPECT_TRUE(Looks(mesh.colors[2], Color(0, 0, 1, 1), 1e-5f));
  EXPECT_EQ(mesh.colors[2].a, 0);
}

// Weights are divided by their sum: (1, 1) becomes (0.5, 0.5), and a lone 128 / 255 becomes 1. A
// sum of zero cannot be divided by, so such a vertex gets its whole weight on the first joint.
TEST(GltfReading, ASkinWithoutBindMatricesBindsItsJointsAsTheyStandAndItsWeightsSumToOne) {
  Numbers numbers = Triangle();
  const int joints = numbers.Add(BytesOf<std::uint8_t>({0, 1, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0}), 5121, 3, "VEC4");
  // Bytes that stand for numbers from 0 to 1, whose sums are 2, a half and none.
  const int weights = numbers.Add(BytesOf<std::uint8_t>({255, 255, 0, 0, 128, 0, 0, 0, 0, 0, 0, 0}), 5121, 3, "VEC4",
                                  R"(, "normalized": true)");
  // The skin lists nodes 1 and 2 of the file as its joints, so a vertex's joint 1 is the node Tip
  // and not the node with that number.
  const ModelData data = ReadWithoutFiles(numbers.Embedded(fmt::format(
      R"("scenes": [{{"nodes": [0, 1]}}],
      "nodes": [{{"mesh": 0, "skin": 0}}, {{"name": "Root", "children": [2]}}, {{"name": "Tip", "translation": [0, 1, 0]}}],
      "skins": [{{"joints": [1, 2]}}],
      "meshes": [{{"primitives": [{{"attributes": {{"POSITION": 0, "NORMAL": 1, "JOINTS_0": {}, "WEIGHTS_0": {}}}}}]}}],)",
      joints, weights)));
  // The mesh's node comes first in the scene's list and is therefore first in the result.
  const ModelData::Node& skinned = data.nodes.at(0);
  ASSERT_EQ(skinned.joints.size(), 2u);
  // The joints of the result are indexes into its own list of nodes, whatever numbers the file
  // gave them.
  EXPECT_EQ(data.nodes.at(skinned.joints[1]).name, "Tip");
  const MeshData& mesh = data.shapes.at(skinned.shape).data;
  // Tip stands at (0, 1, 0), yet its bind matrix is the identity: the format's default for a
  // missing matrix does not depend on where the joint is.
  EXPECT_THAT(mesh.bindPoses, testing::ElementsAre(Mat4(1), Mat4(1)));
  // A vertex with no weight at all follows its first joint.
  EXPECT_THAT(mesh.jointWeights, testing::ElementsAre(Vec4(0.5f, 0.5f, 0, 0), Vec4(1, 0, 0, 0), Vec4(1, 0, 0, 0)));
}

// The first picture's name is written with %20 and the second's with a plain space. Both have to
// reach the loader with a space in them, and the buffer's name with its plus sign.
TEST(GltfReading, FilesAreFoundByTheNamesThatTheirEscapedAddressesSpell) {
  const Numbers numbers = Triangle();
  const std::string png = EncodePng(Bitmap(1, 1, Pixel{10, 20, 30, 255}));
  // A plus sign is itself in an address; only a percent sign begins an escape. A file may hold more than its buffer.
  const std::map<std::string, std::string> files = {
      {"data+1.bin", numbers.Buffer() + "pad"}, {"my picture.png", png}, {"other picture.png", png}};
  // Names are noted before the loader can fail, so the list also shows requests for files that are
  // not there.
  std::vector<std::string> asked;
  const ModelData data = ReadGltf(
      numbers.Text(fmt::format(R"({} "meshes": [{{"primitives": [{{"attributes": {{"POSITION": 0}}, "material": 0}}]}}],
          "materials": [{{"pbrMetallicRoughness": {{"baseColorTexture": {{"index": 0}}}}, "emissiveTexture": {{"index": 1}}}}],
          "textures": [{{"source": 0}}, {{"source": 1}}],
          "images": [{{"uri": "my%20picture.png"}}, {{"uri": "other picture.png"}}],)",
                               kOneMesh),
                   "data+1.bin"),
      [&](std::string_view name) {
        asked.emplace_back(name);
        if (!files.contains(std::string(name))) throw Error("there is no file {}", name);
        return files.at(std::string(name));
      });
  // The order is left open, but the number is not: a file that was fetched twice would appear
  // twice and fail the match.
  EXPECT_THAT(asked, testing::UnorderedElementsAre("data+1.bin", "my picture.png", "other picture.png"));
  EXPECT_EQ(data.pictures.size(), 2u);
  EXPECT_EQ(data.shapes.at(0).data.positions.size(), 3u);
}

// Two forms of address are tried for the buffer, the second with a parameter between the media
// type and the base64 mark. The picture's type differs from both.
TEST(GltfReading, EmbeddedDataOfAnyMediaTypeIsDecoded) {
  Numbers numbers = Triangle();
  Ktx2File ktx2;
  ktx2.Add(std::string(16, '\x7F'));
  for (const std::string& uri :
       {"data:application/gltf-buffer;base64," + ToBase64(numbers.Buffer()),
        "data:application/octet-stream;name=triangle.bin;base64," + ToBase64(numbers.Buffer())}) {
    const ModelData data = ReadWithoutFiles(numbers.Text(
        fmt::format(R"({} "meshes": [{{"primitives": [{{"attributes": {{"POSITION": 0}}, "material": 0}}]}}],
            "materials": [{{"pbrMetallicRoughness": {{"baseColorTexture": {{"index": 0}}}}}}],
            "textures": [{{"source": 0}}], "images": [{{"uri": "data:image/ktx2;base64,{}"}}],)",
                    kOneMesh, ToBase64(ktx2.Write())),
        uri));
    // The message shows the first 40 characters of the address, enough to tell the two cases apart
    // without the data behind them.
    EXPECT_EQ(data.shapes.at(0).data.positions.size(), 3u) << uri.substr(0, 40);
    ASSERT_EQ(data.pictures.size(), 1u);
    // The picture's bytes are kept in the form in which they came, so its format can still be told
    // from them.
    EXPECT_EQ(DetectImageFormat(data.pictures[0].file), ImageFormat::Ktx2);
  }

  // Data written out of base64 is escaped where it must be, and a plus sign in it stands for itself.
  const float nearOne = std::bit_cast<float>(0x3F80002Bu);  // whose lowest byte is a plus sign
  // The buffer holds nearOne once, as the bytes 2B 00 80 3F, and that 2B is the plus sign to be
  // tested.
  Numbers plus;
  plus.Add(BytesOf<float>({0, 0, 0, nearOne, 0, 0, 0, 1, 0}), 5126, 3, "VEC3",
           R"(, "min": [0, 0, 0], "max": [1, 1, 0])");
  std::string escaped;
  // The cast matters where char is signed: the byte 0x80 would otherwise be formatted as -80 and
  // spoil the escape.
  for (const char byte : plus.Buffer()) {
    escaped += byte == '+' ? std::string("+") : fmt::format("%{:02X}", static_cast<unsigned char>(byte));
  }
  const ModelData data = ReadWithoutFiles(
      plus.Text(fmt::format(R"({} "meshes": [{{"primitives": [{{"attributes": {{"POSITION": 0}}}}]}}],)", kOneMesh),
                "data:application/x-numbers," + escaped));
  // The value is compared bit for bit in effect. If the plus were read as a space, its lowest byte
  // would be 20 instead of 2B and no x would be equal.
  EXPECT_EQ(std::ranges::count(data.shapes.at(0).data.positions, nearOne, &Vec3::x), 1);
}

TEST(GltfReading, APhotoAsATextureIsReadAsStoredWhateverItsCameraNoted) {
  // A photo of 32 x 16 with a camera's note, little-endian, that it was held on its side: seen, it stands 16 x 32.
  const std::string plain = EncodeJpeg(Bitmap(32, 16, Pixel{200, 40, 40, 255}));
  // The length is given because the note contains zero bytes: the six pieces have 4, 6, 8, 2, 12
  // and 4 of them, 36 in all. The pieces are separate literals partly because a hexadecimal escape
  // runs on as far as it can, and the E of Exif would be taken into the one before it.
  const std::string note(
      "\xFF\xE1\x00\x22"
      "Exif\0\0"
      "II\x2A\x00\x08\x00\x00\x00"
      "\x01\x00"
      "\x12\x01\x03\x00\x01\x00\x00\x00\x06\x00\x00\x00"
      "\x00\x00\x00\x00",
      36);
  // The note goes behind the two bytes that open a JPEG file, where its readers look for it.
  const std::string photo = plain.substr(0, 2) + note + plain.substr(2);
  // This makes sure that the note is understood at all. Without it the test would also pass with a
  // note that every decoder skips.
  ASSERT_EQ(DecodeImage(photo).Size(), Int2(16, 32));
  const ModelData data = ReadWithoutFiles(Triangle().Embedded(fmt::format(
      R"({} "meshes": [{{"primitives": [{{"attributes": {{"POSITION": 0}}, "material": 0}}]}}],
          "materials": [{{"pbrMetallicRoughness": {{"baseColorTexture": {{"index": 0}}}}}}],
          "textures": [{{"source": 0}}], "images": [{{"uri": "data:image/jpeg;base64,{}"}}],)",
      kOneMesh, ToBase64(photo))));
  ASSERT_EQ(data.pictures.size(), 1u);
  // The same decoder now gives 32 x 16, so the note no longer has its effect on the picture that
  // the reader hands over.
  EXPECT_EQ(DecodeImage(data.pictures[0].file).Size(), Int2(32, 16));
}

// Three files carry the same mesh and differ in where the buffer is: in its own chunk, in the JSON
// with no other chunk, and in the JSON with a foreign chunk behind it.
TEST(GltfReading, BinaryFilesReadTheirChunksAsTheyComePaddedOrWithoutBinaryData) {
  Numbers numbers = Triangle();
  // The picture lies in the buffer behind the triangle's 72 bytes, so finding it depends on the
  // same chunk as the positions do.
  const int picture = numbers.View(EncodePng(Bitmap(1, 1, Pixel{10, 20, 30, 255})));
  const std::string mesh = fmt::format(
      R"({} "meshes": [{{"primitives": [{{"attributes": {{"POSITION": 0, "NORMAL": 1}}, "material": 0}}]}}],
      "materials": [{{"pbrMetallicRoughness": {{"baseColorTexture": {{"index": 0}}}}}}],
      "textures": [{{"source": 0}}], "images": [{{"bufferView": {}, "mimeType": "image/png"}}],)",
      kOneMesh, picture);
  // The buffer is a little shorter than its padded chunk, and an extension's chunk of another type follows.
  const std::string withChunks =
      Glb({{"JSON", numbers.Text(mesh)}, {std::string("BIN\0", 4), numbers.Buffer()}, {"XTRA", "more"}});
  // A file whose buffer is embedded in its JSON needs no binary chunk.
  const std::string withoutBinary = Glb({{"JSON", numbers.Embedded(mesh)}});
  // The second chunk is not of the binary type and must be neither taken for the buffer nor
  // refused.
  const std::string withOnlyAnother = Glb({{"JSON", numbers.Embedded(mesh)}, {"XTRA", "more"}});
  for (const std::string& file : {withChunks, withoutBinary, withOnlyAnother}) {
    const ModelData data = ReadWithoutFiles(file);
    // The second corner is not zero, so a buffer that was left blank would not pass.
    EXPECT_EQ(data.shapes.at(0).data.positions.at(1), Vec3(1, 0, 0));
    ASSERT_EQ(data.pictures.size(), 1u);
    EXPECT_EQ(DecodeImage(data.pictures[0].file).At(0, 0), (Pixel{10, 20, 30, 255}));
  }
  // A buffer that names no file has nothing to stand for without a binary chunk.
  EXPECT_THROW(ReadWithoutFiles(Glb({{"JSON", numbers.Text(mesh)}})), Error);
}

// Tangents belong to the normals they were made with, so those of a primitive without normals are
// dropped, and flat normals are computed from the corners. The target states no normals either;
// its offsets are the difference between the flat normals after and before the move.
TEST(GltfReading, TrianglesWithoutNormalsAreFlatAndLeaveOutTheirTangentsAndTheirTargetsTurnTheirNormals) {
  Numbers numbers = Triangle();
  // Valid tangents, one for each vertex, so that their absence from the result can only come from
  // the missing normals.
  const int tangents = numbers.Add(BytesOf<float>({0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1}), 5126, 3, "VEC4");
  // It lifts the third corner out of the plane, towards the side that the triangle faces.
  const int lift = numbers.Add(BytesOf<float>({0, 0, 0, 0, 0, 0, 0, 0, 1}), 5126, 3, "VEC3");
  const ModelData data = ReadWithoutFiles(numbers.Embedded(fmt::format(
      R"({} "meshes": [{{"primitives": [{{"attributes": {{"POSITION": 0, "TANGENT": {}}}, "targets": [{{"POSITION": {}}}]}}]}}],)",
      kOneMesh, tangents, lift)));
  const MeshData& mesh = data.shapes.at(0).data;
  // The file's triangle faces positive z, which is negative z after reading.
  EXPECT_THAT(mesh.normals, testing::Each(Vec3(0, 0, -1)));
  EXPECT_TRUE(mesh.tangents.empty());
  ASSERT_EQ(mesh.morphTargets.at(0).normals.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    // With its third corner lifted the triangle has the edges (1, 0, 0) and (0, 1, 1) in the file,
    // whose cross product is (0, -1, 1). With z turned over and the length made 1 that is the
    // expected direction.
    const Vec3 lifted = mesh.normals[i] + mesh.morphTargets[0].normals[i];
    EXPECT_LT(glm::distance(lifted, Normalized(Vec3(0, -1, -1))), 1e-5f) << i;
  }
}

// Both kinds of mesh are tried, with normals of their own and with flat ones computed for them, as
// the targets' offsets must fit the vertices either way.
TEST(GltfReading, MorphTargetsMoveTextureCoordinatesAndColoursWhereTheVerticesHaveThem) {
  for (const bool withNormals : {true, false}) {
    SCOPED_TRACE(withNormals);
    Numbers numbers = Triangle();
    const int uv = numbers.Add(BytesOf<float>({0, 0, 1, 0, 0, 1}), 5126, 3, "VEC2");
    const int color =
        numbers.Add(BytesOf<float>({0.2f, 0.2f, 0.2f, 0.2f, 0.2f, 0.2f, 0.2f, 0.2f, 0.2f}), 5126, 3, "VEC3");
    // One offset for all three vertices, (0.5, 0.25), so that any vertex of the result can stand
    // for the others.
    const int uvOffsets = numbers.Add(BytesOf<float>({0.5f, 0.25f, 0.5f, 0.25f, 0.5f, 0.25f}), 5126, 3, "VEC2");
    const int redder = numbers.Add(BytesOf<float>({0.6f, 0, 0, 0.6f, 0, 0, 0.6f, 0, 0}), 5126, 3, "VEC3");
    const int lift = numbers.Add(BytesOf<float>({0, 0, 0, 0, 0, 0, 0, 0, 1}), 5126, 3, "VEC3");
    // The second target moves a second set of coordinates, which the vertices do not have.
    const ModelData data = ReadWithoutFiles(numbers.Embedded(fmt::format(
        R"({} "meshes": [{{"primitives": [{{"attributes": {{"POSITION": 0, {} "TEXCOORD_0": {}, "COLOR_0": {}}},
            "targets": [{{"TEXCOORD_0": {}, "COLOR_0": {}}}, {{"POSITION": {}, "TEXCOORD_1": {}}}]}}]}}],)",
        kOneMesh, withNormals ? R"("NORMAL": 1,)" : "", uv, color, uvOffsets, redder, lift, uvOffsets)));
    const MeshData& mesh = data.shapes.at(0).data;
    ASSERT_EQ(mesh.morphTargets.size(), 2u);
    // Coordinates are read with v turned upside down, and so are their offsets.
    EXPECT_THAT(mesh.morphTargets[0].uv, testing::Each(Vec2(0.5f, -0.25f)));
    // Colours of three components are offsets here, so their fourth becomes 0. The 1 that fills up
    // an ordinary colour would add to the alpha of the vertex.
    EXPECT_THAT(mesh.morphTargets[0].colors, testing::Each(Vec4(0.6f, 0, 0, 0)));
    // Neither set may be filled: the target's coordinates are for the second set, and they must
    // not slip into the first.
    EXPECT_TRUE(mesh.morphTargets[1].uv.empty() && mesh.morphTargets[1].uv2.empty());

    // One weight for each target, in their order: half of the first and the whole of the second.
    const float weights[] = {0.5f, 1};
    const MorphedSurface surface = MorphSurface(mesh, weights);
    ASSERT_EQ(surface.uv.size(), 3u);
    // Half of the offset (0.5, -0.25) is added. The second target has full weight but no
    // coordinates, so it adds nothing here.
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(surface.uv[i], mesh.uv[i] + Vec2(0.25f, -0.125f)) << i;
    EXPECT_TRUE(surface.uv2.empty());
    ASSERT_EQ(surface.colors.size(), 3u);
    // Red is 0.2 + 0.5 * 0.6 = 0.5 in linear light, and the alpha stays 1. Adding the offset to
    // the encoded colour would give another value.
    EXPECT_LT(glm::distance(surface.colors[0].ToLinear(), Vec4(0.5f, 0.2f, 0.2f, 1)), 1e-4f);
    // Colours stay within what can be shown, in linear light.
    const float far[] = {2, 0};
    // Red would be 0.2 + 2 * 0.6 = 1.4 and is held at 1, while green and blue keep their 0.2.
    EXPECT_LT(glm::distance(MorphSurface(mesh, far).colors[2].ToLinear(), Vec4(1, 0.2f, 0.2f, 1)), 1e-4f);
    // Where only a target of the shape has weight, the coordinates are the mesh's own and the colours as they were.
    const float shapeOnly[] = {0, 1};
    const MorphedSurface unmoved = MorphSurface(mesh, shapeOnly);
    // Empty means that the caller goes on using the mesh's own coordinates, so code that uses a
    // MorphedSurface has to check before it indexes.
    EXPECT_TRUE(unmoved.uv.empty());
    EXPECT_LT(glm::distance(unmoved.colors[1].ToLinear(), Vec4(0.2f, 0.2f, 0.2f, 1)), 1e-4f);
  }
}

// Loops, strips and fans are turned into plain lists of lines or triangles, so the sizes checked
// are those of the lists. A loop of 3 gives 3 lines or 6 indexes, and a fan of 4 gives 2 triangles
// or 6 indexes.
TEST(GltfReading, IndexesThatMakeNoWholeLineOrTriangleAreDroppedWithAMessage) {
  // Modes: 1 lines, 2 a loop of them, 3 a strip of them, 4 triangles, 5 a strip of them, 6 a fan.
  const struct {
    int mode;
    // How many indexes the file gives, and how many are left in the list: 7 for triangles keep 6,
    // while 2 for a strip of triangles keep none.
    std::size_t indexes, drawn;
    // True where at least one index is dropped. A strip loses nothing by its length as long as it
    // makes one whole piece.
    bool isTold;
  } cases[] = {{1, 5, 4, true}, {1, 4, 4, false}, {3, 1, 0, true},  {2, 1, 0, true}, {3, 2, 2, false}, {2, 3, 6, false},
               {4, 7, 6, true}, {4, 8, 6, true},  {4, 6, 6, false}, {5, 2, 0, true}, {6, 4, 6, false}};
  for (const auto& [mode, count, drawn, isTold] : cases) {
    SCOPED_TRACE(fmt::format("mode {} with {} indexes", mode, count));
    Numbers numbers = Triangle();
    // Each index is one byte, so cutting the string to `count` characters leaves just that many
    // indexes.
    const int order =
        numbers.Add(BytesOf<std::uint8_t>({0, 1, 2, 0, 1, 2, 0, 1}).substr(0, count), 5121, count, "SCALAR");
    // The log belongs to one case and must exist before the model is read. One log for the whole
    // loop would count the messages of earlier cases too.
    const CapturedLog log;
    const ModelData data = ReadWithoutFiles(numbers.Embedded(fmt::format(
        R"({} "meshes": [{{"primitives": [{{"attributes": {{"POSITION": 0, "NORMAL": 1}}, "indices": {}, "mode": {}}}]}}],)",
        kOneMesh, order, mode)));
    // A primitive left with no indexes still has its sub-mesh, of size 0, so the shape is there in
    // each case.
    EXPECT_EQ(data.shapes.at(0).data.subMeshes.at(0).size(), drawn);
    EXPECT_EQ(log.Count("no whole"), isTold ? 1 : 0) << log.Text();
  }
}

TEST(GltfReading, SparseAccessorsChangeSomeElementsOfTheirViewOrOfZeros) {
  Numbers numbers = Triangle();
  // One changed element: the byte 1 says which, and the three floats give its new value. These
  // calls take views 2 and 3.
  const int places = numbers.View(BytesOf<std::uint8_t>({1})), values = numbers.View(BytesOf<float>({2, 0, 0}));
  // The indices and values of a sparse accessor name views of their own, not accessors.
  const auto sparse = [&](std::string_view view) {
    // The view is left to the caller as a whole member with its comma, so that it can also be left
    // out. The accessor's count is 3 while the sparse part's is 1.
    return numbers.AddAccessor(fmt::format(
        R"({{{} "componentType": 5126, "count": 3, "type": "VEC3",
            "sparse": {{"count": 1, "indices": {{"bufferView": {}, "componentType": 5121}}, "values": {{"bufferView": {}}}}}}})",
        view, places, values));
  };
  // The first starts from the triangle's positions in view 0. The second has no view and so starts
  // from three zeros, which suits a target that moves a single vertex.
  const int moved = sparse(R"("bufferView": 0,)"), offsets = sparse("");
  const ModelData data = ReadWithoutFiles(numbers.Embedded(fmt::format(
      R"({} "meshes": [{{"primitives": [{{"attributes": {{"POSITION": {}, "NORMAL": 1}}, "targets": [{{"POSITION": {}}}]}}]}}],)",
      kOneMesh, moved, offsets)));
  const MeshData& mesh = data.shapes.at(0).data;
  // The second corner moves from (1, 0, 0) to (2, 0, 0), and its neighbours keep what the view
  // holds.
  EXPECT_THAT(mesh.positions, testing::ElementsAre(Vec3(0), Vec3(2, 0, 0), Vec3(0, 1, 0)));
  ASSERT_EQ(mesh.morphTargets.size(), 1u);
  // The same change laid over zeros: one offset for the second vertex and none for the others.
  EXPECT_THAT(mesh.morphTargets[0].positions, testing::ElementsAre(Vec3(0), Vec3(2, 0, 0), Vec3(0)));
}

// The file lists the child as node 0 and its parent as node 2. The result puts parents before
// their children, so an index taken from the file cannot be used in it.
TEST(GltfReading, NodesMayComeBeforeTheirParentsAndTheFirstSceneIsShownWhenNoneIsNamed) {
  const Numbers numbers = Triangle();
  const ModelData data = ReadWithoutFiles(numbers.Embedded(R"(
      "scenes": [{"nodes": [2]}, {"nodes": [1]}],
      "nodes": [{"name": "Child", "mesh": 0, "matrix": [0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1]},
                {"name": "Elsewhere"}, {"name": "Parent", "children": [0], "translation": [0, 0, 5]}],
      "meshes": [{"primitives": [{"attributes": {"POSITION": 0}}]}],)"));
  // The node Elsewhere belongs to the second scene, which is not shown, and is left out.
  ASSERT_EQ(data.nodes.size(), 2u);
  EXPECT_EQ(data.nodes[0].name, "Parent");
  EXPECT_EQ(data.nodes[0].position, Vec3(0, 0, -5));
  EXPECT_EQ(data.nodes[1].name, "Child");
  // The parent was node 2 in the file and is node 0 of the result.
  EXPECT_EQ(data.nodes[1].parent, 0);
  // The matrix is written column by column, so its last four numbers hold the place (1, 2, 3),
  // whose z changes its sign.
  EXPECT_EQ(data.nodes[1].position, Vec3(1, 2, -3));
  // A quarter turn about z, which the mirrored z leaves as it was: x becomes y.
  const Vec3 x = data.nodes[1].rotation * Vec3(1, 0, 0);
  EXPECT_NEAR(x.y, 1, 1e-5f);
}

// One clip drives translation, rotation, scale and weights in turn through samplers that share
// their times. The weights channel becomes a track for each of the two targets, which makes five
// tracks of four channels.
TEST(GltfReading, ClipsStepTurnTheShortWayAndFollowSplinesWhoseTangentsSpanTheirKeys) {
  Numbers numbers = Triangle();
  // Every sampler shares the same two keys, which start a second in.
  const int times = numbers.Add(BytesOf<float>({1, 3}), 5126, 2, "SCALAR", R"(, "min": [1], "max": [3])");
  // In-tangent, value and out-tangent at each key: from x = 0 back to x = 0, leaving at one unit a second.
  const int moves =
      numbers.Add(BytesOf<float>({0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}), 5126, 6, "VEC3");
  // No turn, then a quarter turn about y written as its negative, which is the same turn.
  const float half = std::sqrt(0.5f);
  // Quaternions are written as x, y, z, w. The second is the negative of a quarter turn, so
  // blending the stored numbers without a change of sign would go the long way round.
  const int turns = numbers.Add(BytesOf<float>({0, 0, 0, 1, 0, -half, 0, -half}), 5126, 2, "VEC4");
  // Two keys far enough apart to tell a step from a blend: halfway, a blend would read 1.5.
  const int sizes = numbers.Add(BytesOf<float>({1, 1, 1, 2, 2, 2}), 5126, 2, "VEC3");
  // Two targets' weights at each key, as tangents, values and tangents of both.
  const int weights = numbers.Add(BytesOf<float>({0, 0, 0.5f, 0.25f, 0, 0, 0, 0, 1, 0.75f, 0, 0}), 5126, 12, "SCALAR");
  // The arguments are numbered because all four samplers use the times, argument 0. The second
  // sampler names no interpolation and so gets the linear default.
  const ModelData data = ReadWithoutFiles(numbers.Embedded(fmt::format(
      R"("scenes": [{{"nodes": [0]}}], "nodes": [{{"name": "Moved", "mesh": 0}}],
      "meshes": [{{"primitives": [{{"attributes": {{"POSITION": 0, "NORMAL": 1}}, "targets": [{{"POSITION": 1}}, {{"POSITION": 1}}]}}]}}],
      "animations": [{{"name": "Keys",
        "samplers": [{{"input": {0}, "output": {1}, "interpolation": "CUBICSPLINE"}}, {{"input": {0}, "output": {2}}},
                     {{"input": {0}, "output": {3}, "interpolation": "STEP"}},
                     {{"input": {0}, "output": {4}, "interpolation": "CUBICSPLINE"}}],
        "channels": [{{"sampler": 0, "target": {{"node": 0, "path": "translation"}}}},
                     {{"sampler": 1, "target": {{"node": 0, "path": "rotation"}}}},
                     {{"sampler": 2, "target": {{"node": 0, "path": "scale"}}}},
                     {{"sampler": 3, "target": {{"node": 0, "path": "weights"}}}}]}}],)",
      times, moves, turns, sizes, weights)));
  ASSERT_EQ(data.clips.size(), 1u);
  // A clip for playing is built from a ModelClip asset, so the tracks that were read are first put
  // into one.
  const Ref<ModelClip> source = MakeAsset<ModelClip>();
  source->tracks = data.clips[0].tracks;
  const AnimationClip clip(*source);
  ASSERT_EQ(clip.tracks.size(), 5u);
  // The duration reaches from zero to the last key at 3, not over the 2 seconds between the keys.
  EXPECT_FLOAT_EQ(clip.Duration(), 3);
  // Track 1 is the rotation, and Sample has to be told so, since a turn is not blended as plain
  // numbers are. Track numbers follow the order of the file's channels.
  const auto at = [&](std::size_t track, float time) { return clip.tracks[track].Sample(time, track == 1).value(); };
  // Halfway between keys two seconds apart the spline has risen by 1/8 of its tangent times those two seconds.
  EXPECT_NEAR(at(0, 2).x, 0.25f, 1e-5f);
  // Before its first key and after its last a track holds their values.
  EXPECT_EQ(at(0, 0), Vec4(0));
  EXPECT_EQ(at(0, 5), Vec4(0));
  // Halfway along the short way round is an eighth of a turn, which leaves x at cos 45 degrees.
  const Vec4 turn = at(1, 2);
  // The sample holds w last and the quaternion takes it first. Mirroring z may change the sense of
  // the turn but not the x that is left of the x axis, cos 45 degrees.
  EXPECT_NEAR((Quat(turn.w, Vec3(turn)) * Vec3(1, 0, 0)).x, half, 1e-4f);
  EXPECT_EQ(at(2, 0), Vec4(1, 1, 1, 0));
  // Shortly before the second key the first value still holds, and at the key itself the next one
  // takes over.
  EXPECT_EQ(at(2, 2.9f), Vec4(1, 1, 1, 0));
  EXPECT_EQ(at(2, 3), Vec4(2, 2, 2, 0));
  // The weights' tangents are zero, so the middle of the spline is the mean of both values: (0.5 +
  // 1) / 2 = 0.75 and (0.25 + 0.75) / 2 = 0.5.
  for (const auto& [time, first, second] : {std::tuple{1.0f, 0.5f, 0.25f}, {2.0f, 0.75f, 0.5f}, {3.0f, 1.0f, 0.75f}}) {
    EXPECT_NEAR(at(3, time).x, first, 1e-5f) << time;
    EXPECT_NEAR(at(4, time).x, second, 1e-5f) << time;
  }
  // The target's number is part of the property's name. It is what keeps the two weight tracks
  // apart.
  EXPECT_EQ(clip.tracks[4].property, "morphWeights[1]");
}

TEST(GltfReading, WhatAFileLeavesOutTakesTheFormatsDefault) {
  using Expected = std::variant<float, Color>;
  const Color black = FromLinearLight(Vec4(0, 0, 0, 1));
  // One row for each material, written as the file would have it, with the values that must come
  // out. A row lists just what it is about, so values it does not name go unchecked.
  const struct {
    std::string_view material;
    // Numbers are written with an f and colours as Color, because the kind decides how the value
    // is compared below.
    std::vector<std::pair<std::string, Expected>> values;
    // Rows that say nothing expect an opaque surface.
    SurfaceMode mode = SurfaceMode::Opaque;
  } materials[] = {
      {"{}",
       {{"_Color", kWhite},
        {"_Metallic", 1.0f},
        {"_Glossiness", 0.0f},
        {"_BumpScale", 1.0f},
        {"_OcclusionStrength", 1.0f},
        {"_EmissionColor", black}}},
      {R"({"alphaMode": "MASK"})", {{"_Cutoff", 0.5f}}, SurfaceMode::Cutout},
      {R"({"alphaMode": "BLEND", "doubleSided": true})",
       {{"_Cull", static_cast<float>(CullMode::Off)}},
       SurfaceMode::Fade},
      {R"({"extensions": {"KHR_materials_clearcoat": {}}})",
       {{"_Clearcoat", 0.0f}, {"_ClearcoatRoughness", 0.0f}, {"_ClearcoatNormalScale", 1.0f}}},
      {R"({"extensions": {"KHR_materials_sheen": {}}})", {{"_SheenColor", black}, {"_SheenRoughness", 0.0f}}},
      {R"({"extensions": {"KHR_materials_transmission": {}}})", {{"_Transmission", 0.0f}}, SurfaceMode::Transparent},
      // A distance of 0 stands for one that never dims.
      {R"({"extensions": {"KHR_materials_volume": {}}})",
       {{"_Thickness", 0.0f}, {"_AttenuationDistance", 0.0f}, {"_AttenuationColor", kWhite}}},
      {R"({"extensions": {"KHR_materials_ior": {}}})",
       {{"_Ior", 1.5f}, {"_Specular", 1.0f}, {"_SpecularColor", kWhite}}},
      {R"({"extensions": {"KHR_materials_specular": {}}})",
       {{"_Ior", 1.5f}, {"_Specular", 1.0f}, {"_SpecularColor", kWhite}}},
      {R"({"extensions": {"KHR_materials_anisotropy": {}}})",
       {{"_AnisotropyStrength", 0.0f}, {"_AnisotropyRotation", 0.0f}}},
      {R"({"emissiveFactor": [0.125, 0.25, 0], "extensions": {"KHR_materials_emissive_strength": {"emissiveStrength": 4}}})",
       {{"_EmissionColor", FromLinearLight(Vec4(0.5f, 1, 0, 1))}}},
  };
  std::vector<std::string_view> list;
  // The order is kept, since the looks are found by the row's index later on.
  for (const auto& entry : materials) list.push_back(entry.material);
  const Numbers numbers = Triangle();
  const std::string picture = ToBase64(EncodePng(Bitmap(1, 1, Pixel{255, 255, 255, 255})));
  // The rows' materials come first and the three with textures after them, so adding a row needs
  // no change of an index. The mesh uses none of these materials, which are read all the same.
  const ModelData data = ReadWithoutFiles(numbers.Embedded(fmt::format(
      R"("scenes": [{{"nodes": [0, 1, 2]}}], "nodes": [{{"mesh": 0}},
         {{"extensions": {{"KHR_lights_punctual": {{"light": 0}}}}}}, {{"extensions": {{"KHR_lights_punctual": {{"light": 1}}}}}}],
      "meshes": [{{"primitives": [{{"attributes": {{"POSITION": 0, "NORMAL": 1}}}}]}}], "materials": [{},
         {{"pbrMetallicRoughness": {{"baseColorTexture": {{"index": 0}}}}}},
         {{"pbrMetallicRoughness": {{"baseColorTexture": {{"index": 1}}}}}},
         {{"pbrMetallicRoughness": {{"baseColorTexture": {{"index": 2}}}}}}],
      "textures": [{{"source": 0}}, {{"source": 0, "sampler": 0}}, {{"source": 0, "sampler": 1}}],
      "samplers": [{{}}, {{"wrapS": 33648, "wrapT": 33071}}], "images": [{{"uri": "data:image/png;base64,{}"}}],
      "extensions": {{"KHR_lights_punctual": {{"lights": [{{"type": "point"}}, {{"type": "spot", "spot": {{}}}}]}}}},)",
      fmt::join(list, ","), picture)));
  for (std::size_t i = 0; i < std::size(materials); ++i) {
    SCOPED_TRACE(materials[i].material);
    const ModelData::Look& look = data.looks.at(i);
    EXPECT_EQ(look.mode, materials[i].mode);
    // Rows that do not mention the two sides must leave the property unset and not set it to some
    // other value.
    if (materials[i].material.find("doubleSided") == std::string_view::npos) {
      EXPECT_FALSE(look.values.contains("_Cull")) << "one-sided";
    }
    for (const auto& [property, expected] : materials[i].values) {
      SCOPED_TRACE(property);
      ASSERT_TRUE(look.values.contains(property));
      const ShaderValue& value = look.values.at(property);
      // The expected kind picks the branch, and the assertion inside makes sure that the value
      // read is of the same kind before it is taken out.
      if (const float* number = std::get_if<float>(&expected)) {
        ASSERT_TRUE(std::holds_alternative<float>(value));
        EXPECT_NEAR(std::get<float>(value), *number, 1e-5f);
      } else {
        ASSERT_TRUE(std::holds_alternative<Color>(value));
        // Colours are expected in their encoded form. In the last row the factor is multiplied by
        // the strength before encoding: 0.125 * 4 = 0.5 and 0.25 * 4 = 1.
        EXPECT_TRUE(Looks(std::get<Color>(value), std::get<Color>(expected), 1e-4f));
      }
    }
  }
  // A texture without a sampler, or with one that says nothing, repeats and reads blended smaller levels.
  ASSERT_EQ(data.pictures.size(), 3u);
  // Texture 0 names no sampler and texture 1 names an empty one; both must come out alike. The
  // three textures share one image but become three pictures, as each has its own settings.
  for (const int i : {0, 1}) {
    SCOPED_TRACE(i);
    const ModelData::Picture& picture = data.pictures[i];
    EXPECT_EQ(picture.wrapU, WrapMode::Repeat);
    EXPECT_EQ(picture.wrapV, WrapMode::Repeat);
    EXPECT_EQ(picture.filterMode, FilterMode::Trilinear);
    EXPECT_TRUE(picture.mipmaps);
  }
  // The two directions differ, so a mix-up of wrapS and wrapT would be noticed.
  EXPECT_EQ(data.pictures[2].wrapU, WrapMode::Mirror);
  EXPECT_EQ(data.pictures[2].wrapV, WrapMode::Clamp);
  EXPECT_TRUE(data.pictures[2].mipmaps);
  // A lamp of intensity 1 in white, which reaches until it falls to 1/256 of white; a spot's cone is a quarter turn
  // across and fades from its middle.
  ASSERT_EQ(data.nodes.size(), 3u);
  // Both lights are looked into below, so their absence has to end the test here.
  ASSERT_TRUE(data.nodes[1].light && data.nodes[2].light);
  const LightSource& point = *data.nodes[1].light;
  EXPECT_EQ(point.type, LightType::Point);
  // An intensity of 1 is divided by pi, which is the scale that this renderer's lights are in.
  EXPECT_NEAR(point.color.g, 1 / kPi, 1e-6f);
  EXPECT_TRUE(point.inverseSquare);
  // The light falls with the square of the distance, so the range r solves (1 / pi) / r² = 1 /
  // 256, which gives about 9.03.
  EXPECT_NEAR(point.range, std::sqrt(256 / kPi), 1e-4f);
  EXPECT_EQ(data.nodes[2].light->type, LightType::Spot);
  // The format's default is 45 degrees from the middle to the edge, and the light's angle is
  // measured from edge to edge.
  EXPECT_NEAR(data.nodes[2].light->spotAngle, 90, 1e-4f);
  EXPECT_NEAR(data.nodes[2].light->innerSpotAngle, 0, 1e-6f);
}

TEST(GltfReading, ScenesThatAreMissingOrNamedOutOfRangeShowWhatTheFileHas) {
  // One log for all the calls below, so its emptiness has to be checked before the first call that
  // is meant to leave a message.
  CapturedLog log;
  Numbers numbers = Triangle();
  // An accessor that nothing reads may be anything.
  numbers.AddAccessor(R"({"bufferView": 99, "componentType": 5126, "count": 1000000000, "type": "VEC3"})");
  // Returns the names of the nodes that the model shows, in their order. The nodes stay the same
  // for each call, and `scenes` holds the members to try, ending in a comma.
  const auto names = [&](std::string_view scenes) {
    const ModelData data = ReadWithoutFiles(numbers.Embedded(fmt::format(
        R"({} "nodes": [{{"name": "螺栓/Ø 8", "mesh": 0, "extensions": {{"MSFT_lod": {{"ids": [2]}}}},
                         "extras": {{"partNumber": "Ø 8 × 40"}}}},
                        {{"name": "Болт", "mesh": 0, "extras": [1, 2]}}, {{"name": "Far", "mesh": 0}}],
        "meshes": [{{"primitives": [{{"attributes": {{"POSITION": 0}}, "extras": null}}], "extras": "mesh"}}],)",
        scenes)));
    std::vector<std::string> shown;
    for (const ModelData::Node& node : data.nodes) shown.push_back(node.name);
    return shown;
  };
  // Scene 1 shows node 0. The slash in its name becomes an underscore, since a track's path, such
  // as Flaps/Flap 0, parts the nodes with slashes.
  EXPECT_THAT(names(R"("scene": 1, "scenes": [{"nodes": [1]}, {"nodes": [0]}],)"), testing::ElementsAre("螺栓_Ø 8"));
  // Neither the unread accessor nor the extras in their various shapes may cause a message.
  EXPECT_EQ(log.Text(), "");
  // A scene that is not there: the first, or without scenes every node but those that stand in for others far off.
  EXPECT_THAT(names(R"("scene": 3, "scenes": [{"nodes": [1]}, {"nodes": [0]}],)"), testing::ElementsAre("Болт"));
  EXPECT_TRUE(log.Contains("names a scene 3 that it does not have; its first scene is shown"));
  EXPECT_THAT(names(R"("scene": 0,)"), testing::ElementsAre("螺栓_Ø 8", "Болт"));
  EXPECT_TRUE(log.Contains("names a scene 0 that it does not have; all of its nodes are shown"));
  EXPECT_THAT(names(""), testing::ElementsAre("螺栓_Ø 8", "Болт"));
}

// Instancing moves the mesh from its node to one new node for each place. The weights and the
// animation that the file gives to the one node have to follow it to each of them.
TEST(GltfReading, TheMorphWeightsOfANodeWhoseMeshStandsAtManyPlacesMorphEachOfThem) {
  Numbers numbers = Triangle();
  const int places = numbers.Add(BytesOf<float>({-2, 0, 0, 2, 0, 0}), 5126, 2, "VEC3");
  const int times = numbers.Add(BytesOf<float>({0, 1}), 5126, 2, "SCALAR", R"(, "min": [0], "max": [1])");
  // Two keys with one target make two numbers. With more targets there would be as many numbers
  // for each key.
  const int weights = numbers.Add(BytesOf<float>({0, 1}), 5126, 2, "SCALAR");
  const ModelData data = ReadWithoutFiles(numbers.Embedded(fmt::format(
      R"("scenes": [{{"nodes": [0]}}],
      "nodes": [{{"name": "Flaps", "mesh": 0, "weights": [0.5],
                  "extensions": {{"EXT_mesh_gpu_instancing": {{"attributes": {{"TRANSLATION": {}}}}}}}}}],
      "meshes": [{{"name": "Flap", "primitives": [{{"attributes": {{"POSITION": 0}}, "targets": [{{"POSITION": 1}}]}}]}}],
      "animations": [{{"samplers": [{{"input": {}, "output": {}}}],
                      "channels": [{{"sampler": 0, "target": {{"node": 0, "path": "weights"}}}}]}}],)",
      places, times, weights)));
  // The node Flaps and one node for each of its two places, which come behind it.
  ASSERT_EQ(data.nodes.size(), 3u);
  for (const std::size_t instance : {1u, 2u})
    EXPECT_THAT(data.nodes[instance].morphWeights, testing::ElementsAre(0.5f));
  ASSERT_EQ(data.clips.size(), 1u);
  std::vector<std::string> paths;
  // The single channel of the file has turned into two tracks with the same two values, told apart
  // by their paths.
  for (const ModelTrack& track : data.clips[0].tracks) {
    EXPECT_EQ(track.channel, ModelTrack::Channel::MorphWeight);
    EXPECT_EQ(track.values.size(), 2u);
    paths.push_back(track.path);
  }
  // A path leads from the node through its instance, which is named after the mesh and numbered
  // from 0.
  EXPECT_THAT(paths, testing::ElementsAre("Flaps/Flap 0", "Flaps/Flap 1"));
}

TEST(GltfReading, AFileOfAnotherMajorVersionOrThatNeedsALaterOneIsRefused) {
  const Numbers numbers = Triangle();
  const std::string mesh = std::string(kOneMesh) + R"("meshes": [{"primitives": [{"attributes": {"POSITION": 0}}]}],)";
  const struct {
    // The asset object to put into the file, and the version that the message has to name. An
    // empty one says that the file is read.
    std::string_view asset, refusal;
  } cases[] = {
      {R"({"version": "2.1"})", ""},
      {R"({"version": "2.1", "minVersion": "2.0"})", ""},
      {R"({"version": "2.1", "minVersion": "2.1"})", "2.1"},
      {R"({"version": "3.0"})", "3.0"},
      {R"({"version": "1.0"})", "1.0"},
  };
  // A higher minor version is read unless minVersion asks for it: 2.1 alone passes, while 2.1 that
  // needs 2.1 does not. Another major version is refused either way.
  for (const auto& [asset, refusal] : cases) {
    SCOPED_TRACE(asset);
    std::string text = numbers.Embedded(mesh);
    const std::string_view own = R"({"version": "2.0"})";
    // The search has to succeed, which depends on the spelling in Numbers::Text. If it did not,
    // replace would throw std::out_of_range and the test would fail at once.
    text.replace(text.find(own), own.size(), asset);
    // Either way out is checked against the table: a file that is read must have no refusal
    // listed, and one that throws must have one.
    try {
      EXPECT_EQ(ReadWithoutFiles(text).shapes.size(), 1u);
      EXPECT_EQ(refusal, "");
    } catch (const Error& error) {
      EXPECT_NE(refusal, "");
      EXPECT_THAT(error.what(), testing::HasSubstr(fmt::format("glTF {}", refusal)));
    }
  }
}

TEST(GltfReading, AFileIsRefusedOnlyForAnExtensionThatItRequires) {
  const Numbers numbers = Triangle();
  const std::string mesh = std::string(kOneMesh) + R"("meshes": [{"primitives": [{"attributes": {"POSITION": 0}}]}],)";
  // An extension that is merely used may be unknown, and the mesh is read without it.
  EXPECT_EQ(ReadWithoutFiles(numbers.Embedded(mesh + R"("extensionsUsed": ["EXT_unheard_of"],)")).shapes.size(), 1u);
  try {
    ReadWithoutFiles(
        numbers.Embedded(mesh + R"("extensionsUsed": ["EXT_unheard_of"], "extensionsRequired": ["EXT_unheard_of"],)"));
    // Reached when nothing was thrown. Without this line such a read would pass unnoticed.
    ADD_FAILURE() << "read";
  } catch (const Error& error) {
    EXPECT_THAT(error.what(), testing::HasSubstr("EXT_unheard_of"));
  }
}

TEST(GltfReading, WhatLiesOutsideItsBufferFailsTheLoadOnlyWhereTheModelUsesIt) {
  Numbers numbers = Triangle();
  // The buffer has 72 bytes. View 2 starts far behind its end, and view 3 starts inside it but
  // runs past it, so both ends of the check are tried.
  const int outside = numbers.ViewAt(4096, 8), tooLong = numbers.ViewAt(0, 4096);
  // This is accessor 2, behind the triangle's two, and the last case below uses it as texture
  // coordinates.
  numbers.AddAccessor(
      fmt::format(R"({{"bufferView": {}, "componentType": 5126, "count": 3, "type": "VEC2"}})", outside));
  // Two images and two textures over the bad views are in each of the files. Whether they matter
  // depends on the material that `read` is given.
  const std::string unused = fmt::format(R"(
      "images": [{{"bufferView": {}, "mimeType": "image/png"}}, {{"bufferView": {}, "mimeType": "image/png"}}],
      "textures": [{{"source": 0}}, {{"source": 1}}],)",
                                         outside, tooLong) +
                             std::string(kOneMesh);
  const auto read = [&](std::string_view material, std::string_view attributes) {
    return ReadWithoutFiles(numbers.Embedded(
        unused + fmt::format(R"("materials": [{}], "meshes": [{{"primitives": [{{"attributes": {{"POSITION": 0{}}},
                                 "material": 0}}]}}],)",
                             material, attributes)));
  };
  // Nothing points to the bad views here, so the same file is read without an error.
  EXPECT_EQ(read("{}", "").shapes.size(), 1u);
  // The model is built inside the lambda so that the matcher can catch what it throws and look for
  // the reason in its message.
  const auto refused = [&](std::string_view material, std::string_view attributes, std::string_view reason) {
    EXPECT_THAT([&] { read(material, attributes); }, testing::ThrowsMessage<Error>(testing::HasSubstr(reason)))
        << material << attributes;
  };
  refused(R"({"pbrMetallicRoughness": {"baseColorTexture": {"index": 0}}})", "", "image 0 lies outside its buffer");
  refused(R"({"emissiveTexture": {"index": 1}})", "", "buffer view 3 lies outside its buffer");
  refused("{}", R"(, "TEXCOORD_0": 2)", "buffer view 2 lies outside its buffer");
}

// The sizes agree with each other, so nothing but their sum can be the reason: 100,000,000 * 12 +
// 75,000,000 * 4 = 1,500,000,000 bytes.
TEST(GltfReading, AModelWhoseAccessorsDeclareMoreThanItMayUnpackIsRefusedBeforeItsBufferIsRead) {
  // A hundred million vertices and seventy-five million indexes, honestly laid out in a buffer of 1.5 GB.
  const std::string gltf = R"({"asset": {"version": "2.0"},
      "meshes": [{"primitives": [{"attributes": {"POSITION": 0}, "indices": 1}]}],
      "accessors": [{"bufferView": 0, "componentType": 5126, "count": 100000000, "type": "VEC3"},
                    {"bufferView": 1, "componentType": 5125, "count": 75000000, "type": "SCALAR"}],
      "bufferViews": [{"buffer": 0, "byteLength": 1200000000},
                      {"buffer": 0, "byteOffset": 1200000000, "byteLength": 300000000}],
      "buffers": [{"byteLength": 1500000000, "uri": "large.bin"}]})";
  std::vector<std::string> asked;
  EXPECT_THAT(
      [&] {
        // The loader notes the request before it throws. If the limit were checked too late, the
        // test would fail by the message and by the list, without any such file being needed.
        ReadGltf(gltf, [&](std::string_view name) -> std::string {
          asked.emplace_back(name);
          throw Error("{} is not read in this test", name);
        });
      },
      testing::ThrowsMessage<Error>(testing::HasSubstr("the model is too large")));
  // No request at all, so the counts were judged from the JSON alone.
  EXPECT_THAT(asked, testing::IsEmpty());
}

// A picture inside the file that is empty refuses the whole file, unlike a picture's file beside
// it, which is left out with a note in the result.
TEST(GltfReading, AnEmptyPictureThatRefusesTheFileIsNamed) {
  Numbers numbers = Triangle();
  // A view of no bytes that lies within the buffer, so the failure is about emptiness and not
  // about its range.
  const int empty = numbers.ViewAt(0, 0);
  const std::string mesh = std::string(kOneMesh) + R"("meshes": [{"primitives": [{"attributes": {"POSITION": 0},
      "material": 0}]}], "materials": [{"pbrMetallicRoughness": {"baseColorTexture": {"index": 0}}}],)";
  // The message names the image by its own name where it has one, and otherwise by its number.
  const auto refused = [&](std::string_view image, std::string_view named) {
    EXPECT_THAT(
        [&] {
          ReadWithoutFiles(numbers.Embedded(mesh + fmt::format(R"("textures": [{{"source": 0}}],
                                                           "images": [{}],)",
                                                               image)));
        },
        testing::ThrowsMessage<Error>(testing::HasSubstr(fmt::format("the image \"{}\" is empty", named))));
  };
  refused(fmt::format(R"({{"bufferView": {}, "mimeType": "image/png"}})", empty), "Image 0");
  refused(fmt::format(R"({{"bufferView": {}, "mimeType": "image/png", "name": "Paint"}})", empty), "Paint");
}

TEST(GltfReading, AMapWhosePictureFileIsMissingOrEmptyIsLeftOutAndTheFileSaysWhichOnce) {
  // The base colour and the occlusion share a deleted picture; the normal map's is empty; the emission's is there.
  const Numbers numbers = Triangle();
  // rust.png is not listed, so the loader throws for it, while bumps.png is found and has no
  // bytes. These are the two ways in which a picture can be unusable here.
  const std::map<std::string, std::string> files = {{"bumps.png", ""},
                                                    {"glow.png", EncodePng(Bitmap(1, 1, Pixel{9, 9, 9, 255}))}};
  const ModelData data =
      ReadGltf(numbers.Embedded(
                   fmt::format(R"({} "meshes": [{{"primitives": [{{"attributes": {{"POSITION": 0}}, "material": 0}}]}}],
          "materials": [{{"pbrMetallicRoughness": {{"baseColorTexture": {{"index": 0}}}}, "occlusionTexture": {{"index": 0}},
                          "normalTexture": {{"index": 1}}, "emissiveTexture": {{"index": 2}}}}],
          "textures": [{{"source": 0}}, {{"source": 1}}, {{"source": 2}}],
          "images": [{{"uri": "rust.png"}}, {{"uri": "bumps.png"}}, {{"uri": "glow.png"}}],)",
                               kOneMesh)),
               [&](std::string_view name) {
                 if (!files.contains(std::string(name))) throw Error("there is no file \"{}\"", name);
                 return files.at(std::string(name));
               });
  ASSERT_EQ(data.looks.size(), 2u);
  // The base colour, occlusion and normal maps are gone from the material, which keeps the one
  // picture that could be read.
  EXPECT_THAT(data.looks[0].pictures, testing::ElementsAre(testing::Key("_EmissionMap")));
  EXPECT_EQ(data.pictures.size(), 1u);
  // Two entries for three lost maps: the image shared by the base colour and the occlusion is
  // reported once. The loader's own message is passed on as the reason.
  EXPECT_THAT(data.faults,
              testing::ElementsAre(R"(the image "rust.png" cannot be read: there is no file "rust.png"; the model is )"
                                   "drawn without it",
                                   R"(the image "bumps.png" is empty; the model is drawn without it)"));
}

TEST(GltfReading, NodesNestedAsDeeplyAsRigsAreReadAndDeeperOnesAreRefused) {
  const Numbers numbers = Triangle();
  // Makes `depth` nodes, each the child of the one before, with the mesh on the last. A depth of 3
  // gives children [1], children [2] and the mesh.
  const auto chain = [&](int depth) {
    std::vector<std::string> nodes;
    for (int i = 0; i < depth; ++i) {
      nodes.push_back(i + 1 < depth ? fmt::format(R"({{"children": [{}]}})", i + 1) : R"({"mesh": 0})");
    }
    return numbers.Embedded(fmt::format(R"("scenes": [{{"nodes": [0]}}], "nodes": [{}],
        "meshes": [{{"primitives": [{{"attributes": {{"POSITION": 0}}}}]}}],)",
                                        fmt::join(nodes, ",")));
  };
  // 1000 levels are the deepest that is read; one more is refused at the end of the test.
  const ModelData data = ReadWithoutFiles(chain(1000));
  ASSERT_EQ(data.nodes.size(), 1000u);
  // The last of the nodes, number 999, hangs on number 998, so the chain has kept its order and
  // its length.
  EXPECT_EQ(data.nodes.back().parent, 998);
  EXPECT_EQ(data.nodes.back().shape, 0);
  EXPECT_THAT([&] { ReadWithoutFiles(chain(1001)); },
              testing::ThrowsMessage<Error>(testing::HasSubstr("the nodes are nested too deeply")));
}

// Draws a model on the stage of the fixture. Lights and camera are left as the test has set them,
// so they have to be set before DrawModel is called, and points are looked up in the picture after
// it.
struct GltfDrawing : testing::Test, TestStage {
  const Bitmap& DrawModel(ModelData data) {
    // What an earlier call drew has to go first, since tests draw several models in turn and would
    // otherwise see them over each other.
    stage.items.clear();
    const ModelAssets assets(data);
    for (const ModelData::Node& node : data.nodes) {
      // The place comes from the node alone. Parents are not applied, so models drawn this way
      // need their nodes at the top of the scene.
      const Mat4 place = Compose(node.position, node.rotation, node.scale);
      // A node without a mesh has shape -1. It is tested before the mesh is looked up, or the
      // index would be out of range.
      for (int i = 0; node.shape >= 0 && i < assets.meshes[node.shape]->SubMeshCount(); ++i) {
        // Materials go with the parts of a mesh: looks[i] is the number of the material for
        // sub-mesh i.
        Add(assets.meshes[node.shape], assets.materials[data.shapes[node.shape].looks[i]], place, i);
      }
    }
    return Draw(Int2(64));
  }
};

/// The accessors of a square from (-1, -1) to (1, 1) in the plane z = 0 of the file, facing along its z, whose u runs
/// along y and v along x.
struct Square {
  // The members are initialised in this order, whatever the constructor's list says, and tests
  // unpack them by position. A new member or another order changes each of those places.
  int positions, normals, uv, order;

  // Adds four accessors to the numbers it is given. Its two triangles, 0 1 2 and 0 2 3, run
  // counterclockwise seen from positive z, in line with the normals.
  explicit Square(Numbers& numbers)
      : positions(numbers.Add(BytesOf<float>({-1, -1, 0, 1, -1, 0, 1, 1, 0, -1, 1, 0}), 5126, 4, "VEC3",
                              R"(, "min": [-1, -1, 0], "max": [1, 1, 0])")),
        normals(numbers.Add(BytesOf<float>({0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1}), 5126, 4, "VEC3")),
        uv(numbers.Add(BytesOf<float>({0, 0, 0, 1, 1, 1, 1, 0}), 5126, 4, "VEC2")),
        order(numbers.Add(BytesOf<std::uint16_t>({0, 1, 2, 0, 2, 3}), 5123, 6, "SCALAR")) {}
};

// Without tangents of its own, the square's bumps have to follow its coordinates. A neighbour in
// the same mesh that does have tangents must not change how the square is lit.
TEST_F(GltfDrawing, APartWithoutTangentsIsBumpedAlongItsCoordinatesWhereOtherPartsHaveTangents) {
  // A square that faces the camera, whose u runs upwards; its normal map leans it towards u, and so towards a light
  // from above.
  Numbers numbers;
  const auto [square, normals, uv, order] = Square(numbers);
  // A triangle far to the side, with tangents.
  const int far = numbers.Add(BytesOf<float>({50, 0, 0, 51, 0, 0, 50, 1, 0}), 5126, 3, "VEC3",
                              R"(, "min": [50, 0, 0], "max": [51, 1, 0])");
  const int farNormals = numbers.Add(BytesOf<float>({0, 0, 1, 0, 0, 1, 0, 0, 1}), 5126, 3, "VEC3");
  // Tangents along x, where the square's u runs along y. If the square were shaded with such a
  // direction, its bumps would lean sideways.
  const int farTangents = numbers.Add(BytesOf<float>({1, 0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 1}), 5126, 3, "VEC4");
  const int farUv = numbers.Add(BytesOf<float>({0, 0, 1, 0, 0, 1}), 5126, 3, "VEC2");
  // The brightness in the middle of the square, drawn with or without the second part and with a
  // normal map of one colour.
  const auto brightness = [&](bool withFarPart, Pixel normal) {
    const std::string farPart = fmt::format(
        R"(, {{"attributes": {{"POSITION": {}, "NORMAL": {}, "TANGENT": {}, "TEXCOORD_0": {}}}, "material": 0}})", far,
        farNormals, farTangents, farUv);
    const ModelData data = ReadWithoutFiles(numbers.Embedded(fmt::format(
        R"({} "meshes": [{{"primitives": [{{"attributes": {{"POSITION": {}, "NORMAL": {}, "TEXCOORD_0": {}}},
                                           "indices": {}, "material": 0}}{}]}}],
        "materials": [{{"normalTexture": {{"index": 0}}, "pbrMetallicRoughness": {{"metallicFactor": 0}}}}],
        "textures": [{{"source": 0}}], "images": [{{"uri": "data:image/png;base64,{}"}}],)",
        kOneMesh, square, normals, uv, order, withFarPart ? farPart : "", ToBase64(EncodePng(Bitmap(1, 1, normal))))));
    DrawModel(data);
    return Brightness(Seen({0, 0, 0}));
  };
  // The light travels down and away from the eye, so it comes from above and in front, where a
  // surface that leans upwards catches more of it.
  stage.lights = {{.direction = Normalized(Vec3(0, -1, 1)), .color = Vec3(0.3f)}};
  Look({0, 0, -3}, {});
  // A byte of 218 stands for 218 / 255 * 2 - 1, about 0.71, and 128 for about 0. The first normal
  // thus leans 45 degrees towards u, and the second points straight out.
  constexpr Pixel kLeaning{218, 128, 218, 255}, kFlat{128, 128, 255, 255};
  const float alone = brightness(false, kLeaning);
  // First it is made sure that the bumps show at all; two flat pictures would pass the comparison
  // below just as well.
  EXPECT_GT(alone, brightness(false, kFlat) + 0.05f);
  EXPECT_NEAR(brightness(true, kLeaning), alone, 0.02f);
}

TEST_F(GltfDrawing, ANormalMapWhosePictureIsDamagedLeavesTheSurfaceFlat) {
  Numbers numbers;
  const auto [square, normals, uv, order] = Square(numbers);
  const auto brightness = [&](std::string_view material, const std::string& picture) {
    const ModelData data = ReadWithoutFiles(numbers.Embedded(fmt::format(
        R"({} "meshes": [{{"primitives": [{{"attributes": {{"POSITION": {}, "NORMAL": {}, "TEXCOORD_0": {}}},
                                           "indices": {}, "material": 0}}]}}],
        "materials": [{}], "textures": [{{"source": 0}}],
        "images": [{{"uri": "data:image/png;base64,{}"}}],)",
        kOneMesh, square, normals, uv, order, material, ToBase64(picture))));
    DrawModel(data);
    return Brightness(Seen({0, 0, 0}));
  };
  stage.lights = {{.direction = Normalized(Vec3(0, -1, 1)), .color = Vec3(0.3f)}};
  Look({0, 0, -3}, {});
  // The damaged pictures are reported as errors, which are gathered here and checked at the end.
  CapturedLog log;
  // 30 bytes keep the beginning of the file, so it is still known as a PNG but cannot be decoded.
  const std::string damaged = EncodePng(Bitmap(2, 2)).substr(0, 30);
  // The measure for the others: a material that names no picture, so the damaged one in the file
  // has no effect on it.
  const float flat = brightness(R"({"pbrMetallicRoughness": {"metallicFactor": 0}})", damaged);
  EXPECT_NEAR(brightness(R"({"normalTexture": {"index": 0}, "pbrMetallicRoughness": {"metallicFactor": 0}})", damaged),
              flat, 0.02f);
  // Its base colour, damaged as well, still leaves the colour as it is, and so does one read from the normal map's
  // picture.
  EXPECT_NEAR(
      brightness(R"({"pbrMetallicRoughness": {"metallicFactor": 0, "baseColorTexture": {"index": 0}}})", damaged), flat,
      0.02f);
  // Both maps share the one damaged picture. Neither use may darken or tint the square.
  EXPECT_NEAR(brightness(R"({"normalTexture": {"index": 0},
                             "pbrMetallicRoughness": {"metallicFactor": 0, "baseColorTexture": {"index": 0}}})",
                         damaged),
              flat, 0.02f);
  // The image has no name, so the message calls it by its number.
  EXPECT_THAT(log.TakeErrors(), testing::HasSubstr("Image 0: "));
}

TEST_F(GltfDrawing, FacesShowTheirFrontsWhateverTheirPrimitiveOrAMirroringNode) {
  // A one-sided square that faces the eye, unless its node turns it round.
  Numbers numbers;
  const auto [square, normals, uv, order] = Square(numbers);
  // A strip turns over every second triangle, so these four give 0 1 3 and 1 2 3, which both run
  // counterclockwise like the square's own.
  const int strip = numbers.Add(BytesOf<std::uint8_t>({0, 1, 3, 2}), 5121, 4, "SCALAR");
  const std::string triangles = fmt::format(R"("indices": {})", order);
  // The members added to the node and to the primitive, and whether the front can be seen from the
  // eye. A node's part begins with a comma and may be empty, while a primitive's is placed between
  // commas.
  const struct {
    std::string_view what, node;
    std::string primitive;
    bool isShown;
  } cases[] = {
      {"triangles", "", triangles, true},
      {"a strip", "", fmt::format(R"("indices": {}, "mode": 5)", strip), true},
      {"a fan of the vertices in order", "", R"("mode": 6)", true},
      {"turned round", R"(, "rotation": [0, 1, 0, 0])", triangles, false},
      // Mirroring across x leaves the square where it was and facing the same way.
      {"mirrored across x", R"(, "scale": [-1, 1, 1])", triangles, true},
      {"mirrored across x by a matrix", R"(, "matrix": [-1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1])", triangles,
       true},
      // Mirroring across its own plane turns its front away.
      {"mirrored across its plane", R"(, "scale": [1, 1, -1])", triangles, false},
  };
  Look({0, 0, -3}, {});
  for (const auto& [what, node, primitive, isShown] : cases) {
    SCOPED_TRACE(what);
    // The square glows by itself, so what is seen depends on its facing alone and no light has to
    // be set.
    const ModelData data = ReadWithoutFiles(numbers.Embedded(fmt::format(
        R"("scenes": [{{"nodes": [0]}}], "nodes": [{{"mesh": 0{}}}],
        "meshes": [{{"primitives": [{{"attributes": {{"POSITION": {}, "NORMAL": {}}}, {}, "material": 0}}]}}],
        "materials": [{{"emissiveFactor": [1, 1, 1]}}],)",
        node, square, normals, primitive)));
    DrawModel(data);
    // A face turned away is not drawn, and the dark background is seen in its place.
    EXPECT_EQ(Brightness(Seen({0, 0, 0})) > 0.5f, isShown);
  }
}

TEST_F(GltfDrawing, VertexColoursTintTheBaseColour) {
  // A yellow metal square, whose vertices are cyan: green is all that both let through.
  Numbers numbers;
  const auto [square, normals, uv, order] = Square(numbers);
  // One colour of three components for each corner, so the tint is the same all over the square.
  const int cyan = numbers.Add(BytesOf<float>({0, 1, 1, 0, 1, 1, 0, 1, 1, 0, 1, 1}), 5126, 4, "VEC3");
  // A light dim enough that the picture keeps its colours pure.
  stage.lights = {{.direction = Vec3(0, 0, 1), .color = Vec3(0.3f)}};
  Look({0, 0, -3}, {});
  // Draws the same square with or without its vertex colours and returns what is seen in its
  // middle.
  const auto seen = [&](bool withColors) {
    DrawModel(ReadWithoutFiles(numbers.Embedded(fmt::format(
        R"({} "meshes": [{{"primitives": [{{"attributes": {{"POSITION": {}, "NORMAL": {}{}}}, "indices": {}, "material": 0}}]}}],
        "materials": [{{"pbrMetallicRoughness": {{"baseColorFactor": [1, 1, 0, 1]}}}}],)",
        kOneMesh, square, normals, withColors ? fmt::format(R"(, "COLOR_0": {})", cyan) : "", order))));
    return Seen({0, 0, 0});
  };
  // The first picture shows the base colour by itself, which proves that the red missing from the
  // second was there to be taken away.
  const Color yellow = seen(false), green = seen(true);
  EXPECT_GT(yellow.r, 0.5f);
  EXPECT_GT(green.g, 0.5f);
  // The product of (1, 1, 0) and (0, 1, 1) is (0, 1, 0), so red and blue have to vanish apart from
  // a small rest.
  EXPECT_LT(green.r, 0.03f);
  EXPECT_LT(green.b, 0.03f);
}

TEST_F(GltfDrawing, TheBackOfATwoSidedBumpedSurfaceLeansTheOtherWay) {
  // A two-sided square that faces the eye at z = -3, whose u runs up and v to the left there; its normal map leans
  // it along one of them. From behind, what leans towards a light in front leans away from one behind.
  Numbers numbers;
  const auto [square, normals, uv, order] = Square(numbers);
  // They point along y, where u runs too, so the results with and without them have to agree.
  const int tangents = numbers.Add(BytesOf<float>({0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1}), 5126, 4, "VEC4");
  // Moves the eye to the given z, draws the square and returns the brightness of its middle. The
  // light has to be set before the call.
  const auto brightness = [&](bool withTangents, Pixel normal, float eyeZ) {
    const ModelData data = ReadWithoutFiles(numbers.Embedded(fmt::format(
        R"({} "meshes": [{{"primitives": [{{"attributes": {{"POSITION": {}, "NORMAL": {}, "TEXCOORD_0": {}{}}},
                                           "indices": {}, "material": 0}}]}}],
        "materials": [{{"normalTexture": {{"index": 0}}, "doubleSided": true,
                        "pbrMetallicRoughness": {{"metallicFactor": 0}}}}],
        "textures": [{{"source": 0}}], "images": [{{"uri": "data:image/png;base64,{}"}}],)",
        kOneMesh, square, normals, uv, withTangents ? fmt::format(R"(, "TANGENT": {})", tangents) : "", order,
        ToBase64(EncodePng(Bitmap(1, 1, normal))))));
    Look({0, 0, eyeZ}, {});
    DrawModel(data);
    return Brightness(Seen({0, 0, 0}));
  };
  constexpr Pixel kFlat{128, 128, 255, 255};
  // A normal map's colour and the direction in the scene towards which the front leans with it.
  struct Lean {
    Pixel normal;
    Vec3 towards;
  };
  for (const Lean& lean : {Lean{{218, 128, 218, 255}, {0, 1, 0}}, Lean{{128, 218, 218, 255}, {-1, 0, 0}}}) {
    // The side directions come from the file or are worked out from the coordinates, and the back
    // has to be right in both cases.
    for (const bool withTangents : {false, true}) {
      SCOPED_TRACE(fmt::format("leaning towards ({}), {} tangents",
                               fmt::join(&lean.towards.x, &lean.towards.x + 3, " "),
                               withTangents ? "with" : "without"));
      // The eye stands before the front and then behind the back, looking at the same point.
      for (const float eyeZ : {-3.0f, 3.0f}) {
        // The light comes from the eye's side of the square, and from where the front leans.
        stage.lights = {{.direction = Normalized(Vec3(0, 0, eyeZ > 0 ? -1 : 1) - lean.towards), .color = Vec3(0.3f)}};
        // The flat map under the same light is the measure, so a difference can only come from the
        // lean.
        const float leaning = brightness(withTangents, lean.normal, eyeZ);
        const float flat = brightness(withTangents, kFlat, eyeZ);
        if (eyeZ < 0) {
          EXPECT_GT(leaning, flat + 0.03f) << "the front";
        } else {
          EXPECT_LT(leaning, flat - 0.05f) << "the back";
        }
      }
    }
  }
}

// The node keeps its own place and children but loses its mesh, which goes to one new child for
// each place. The three encodings of the turns must give the same result, and the test ends with
// attributes whose counts do not agree.
TEST_F(GltfDrawing, AMeshPlacedManyTimesByItsNodeStandsAsOnePartAtEachPlace) {
  // Three squares half as large as the file's, along x within a node raised by 1 that also holds a part of its own.
  // The third is twice as wide and turned a quarter about z, which makes it twice as tall as it is wide.
  Numbers numbers;
  const auto [square, normals, uv, order] = Square(numbers);
  const int places = numbers.Add(BytesOf<float>({-4, 0, 0, 0, 0, 0, 4, 0, 0}), 5126, 3, "VEC3");
  const int sizes = numbers.Add(BytesOf<float>({1, 1, 1, 1, 1, 1, 2, 1, 1}), 5126, 3, "VEC3");
  const int floats =
      numbers.Add(BytesOf<float>({0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0.70710678f, 0.70710678f}), 5126, 3, "VEC4");
  // 23170 / 32767 is about 0.7071, the same quarter turn as in the floats.
  const int shorts = numbers.Add(BytesOf<std::int16_t>({0, 0, 0, 32767, 0, 0, 0, 32767, 0, 0, 23170, 23170}), 5122, 3,
                                 "VEC4", R"(, "normalized": true)");
  // 90 / 127 is about 0.7087, so the quaternion is about 1.002 long. Its two parts are equal,
  // which keeps the angle at a quarter turn.
  const int bytes = numbers.Add(BytesOf<std::int8_t>({0, 0, 0, 127, 0, 0, 0, 127, 0, 0, 90, 90}), 5120, 3, "VEC4",
                                R"(, "normalized": true)");
  // Two sizes for three places, used by the last check alone.
  const int tooFew = numbers.Add(BytesOf<float>({1, 1, 1, 1, 1, 1}), 5126, 2, "VEC3");
  // The child is called Bolt 1 on purpose of the check below: it is the name that the second
  // instance would get by itself.
  const auto file = [&](std::string_view attributes, std::string_view required) {
    return numbers.Embedded(fmt::format(
        R"("extensionsUsed": ["EXT_mesh_gpu_instancing"], "extensionsRequired": [{}],
        "scenes": [{{"nodes": [0]}}],
        "nodes": [{{"name": "Bolts", "mesh": 0, "children": [1], "translation": [0, 1, 0], "scale": [0.5, 0.5, 0.5],
                    "extensions": {{"EXT_mesh_gpu_instancing": {{"attributes": {{{}}}}}}}}},
                  {{"name": "Bolt 1", "mesh": 0, "translation": [0, -6, 0]}}],
        "meshes": [{{"name": "Bolt", "primitives": [{{"attributes": {{"POSITION": {}, "NORMAL": {}}}, "indices": {},
                     "material": 0}}]}}],
        "materials": [{{"extensions": {{"KHR_materials_unlit": {{}}}}}}],)",
        required, attributes, square, normals, order));
  };
  // The second case lists the attributes in another order, adds one with a name of its own and
  // requires the extension, none of which may change the outcome.
  const struct {
    std::string attributes, required;
  } cases[] = {
      {fmt::format(R"("TRANSLATION": {}, "ROTATION": {}, "SCALE": {})", places, floats, sizes), ""},
      {fmt::format(R"("SCALE": {}, "TRANSLATION": {}, "ROTATION": {}, "_ID": {})", sizes, places, shorts, sizes),
       R"("EXT_mesh_gpu_instancing")"},
      {fmt::format(R"("TRANSLATION": {}, "ROTATION": {}, "SCALE": {})", places, bytes, sizes), ""},
  };
  Look({0, 1, -10}, {0, 1, 0});
  for (const auto& [attributes, required] : cases) {
    SCOPED_TRACE(attributes);
    const ModelData data = ReadWithoutFiles(file(attributes, required));
    // The node keeps its place and its child; its instances are named after the mesh, apart from the child.
    ASSERT_EQ(data.nodes.size(), 5u);
    // No mesh is left on the node itself, or the square would stand at the node's place a second
    // time.
    EXPECT_EQ(data.nodes[0].shape, -1);
    std::vector<std::string> names;
    for (const ModelData::Node& node : data.nodes) {
      names.push_back(node.name);
      // The first node is the parent itself; the other four hang on it and share one shape.
      if (&node != &data.nodes[0]) {
        EXPECT_EQ(node.parent, 0);
        EXPECT_EQ(node.shape, 0);
      }
    }
    // The instances are numbered from 0 behind the mesh's name. Bolt 1 is taken by the child, so
    // the second one gets a further number and paths stay unambiguous.
    EXPECT_THAT(names, testing::ElementsAre("Bolts", "Bolt 1", "Bolt 0", "Bolt 1 1", "Bolt 2"));

    stage.items.clear();
    // DrawModel is not used here, because it leaves parents out and these places depend on the
    // node's scale and height.
    AddModel(data);
    ASSERT_EQ(stage.items.size(), 4u);
    // The node halves distances and adds 1 to y, so the child at y = -6 comes to -6 * 0.5 + 1 =
    // -2, and the places at x = -4 and 4 come to -2 and 2.
    const Vec3 centres[] = {{0, -2, 0}, {-2, 1, 0}, {0, 1, 0}, {2, 1, 0}};
    for (std::size_t i = 0; i < 4; ++i) {
      EXPECT_LT(glm::distance(stage.items[i].bounds.center, centres[i]), 1e-4f) << i;
    }
    // The square is 2 wide in the file and is halved by the node.
    EXPECT_LT(glm::distance(stage.items[1].bounds.size, Vec3(1, 1, 0)), 1e-4f);
    // The size is applied before the turn: 2 wide becomes 4, halved to 2, and the quarter turn
    // stands it upright. In the other order it would lie on its side.
    EXPECT_LT(glm::distance(stage.items[3].bounds.size, Vec3(1, 2, 0)), 1e-3f);
    Draw(Int2(128));
    // The middles of two squares and a point high up in the third, which reaches y = 2 because it
    // is twice as tall.
    for (const Vec3& point : {Vec3(-2, 1, 0), Vec3(0, 1, 0), Vec3(2, 1.8f, 0)}) {
      EXPECT_GT(Brightness(Seen(point)), 0.9f) << point.x << " " << point.y;
    }
    // The gaps between the squares, and the height that the third reaches but the first does not,
    // as that one ends at y = 1.5.
    for (const Vec3& point : {Vec3(-1, 1, 0), Vec3(-2, 1.8f, 0), Vec3(1, 1, 0)}) {
      EXPECT_LT(Brightness(Seen(point)), 0.1f) << point.x << " " << point.y;
    }
  }
  // Places that the attributes count differently are not guessed at.
  EXPECT_THAT([&] { ReadWithoutFiles(file(fmt::format(R"("TRANSLATION": {}, "SCALE": {})", places, tooFew), "")); },
              testing::ThrowsMessage<Error>(testing::HasSubstr("the instances of node 0 have 3 places and 2")));
}

}  // namespace
}  // namespace veltora
