/*
 * Runs the veltora-content program as a child process in a scratch folder and checks its exit
 * code, what it prints and which files it leaves. The fixture writes a small installation under
 * app/, many tests add a product under pump/, and Run starts the tool there and keeps its text in
 * output until the next run. Packing is compared byte for byte and made to fail half way; checking
 * is tried on sound content and on content with mistakes; the picture, run and reference commands
 * are tried on small scenes and a few types. Tests that change files between runs depend on that
 * order.
 */
#include <gmock/gmock.h>
#include <sys/stat.h>

#include "data/variables/variables.h"
#include "engine/content/resources.h"
#include "engine/formats/base64.h"
#include "engine/formats/image.h"
#include "engine/formats/zip.h"
#include "engine/system/process.h"
#include "engine/text/strings.h"
#include "support/full_disk.h"
#include "support/ktx2_file.h"
#include "support/scratch_folder.h"
#include "support/test_app.h"

namespace veltora {
namespace {

using testing::HasSubstr;
using testing::Not;

// The installation has one scene, one file of two variables and an empty template, so a product
// can name @row and a saved change can be told from a value left alone.
class ContentTool : public testing::Test {
 protected:
  ContentTool() {
    WriteFile(folder / "app/application.json", R"({"scenes": ["main"]})");
    WriteFile(folder / "app/main.scene.json", R"([{"name": "Lamp", "children": [{"name": "Bulb"}]}])");
    WriteFile(folder / "app/state.asset.json", R"({"type": "FloatVariable", "assets": {"speed": 1, "size": 2}})");
    WriteFile(folder / "app/row.template.json", "{}");
  }

  /// Runs it in the scratch folder and returns its exit code. `errors` says where its standard error goes.
  int Run(std::vector<std::string> arguments, std::string_view errors = "2>&1") {
    // The folder becomes $0 and the program with its arguments "$@", so no name needs quoting.
    // HOME leads the tool's log into the scratch folder, and exec puts the tool in the shell's
    // place, so the exit code is its own.
    const std::string command = fmt::format(R"(cd "$0" && HOME="$0" exec "$@" {})", errors);
    // NOLINTNEXTLINE(bugprone-suspicious-missing-comma): joins the build folder and the program name
    arguments.insert(arguments.begin(), {"sh", "-c", command, folder.Root(), VELTORA_BUILD_DIR "/bin/veltora-content"});
    Process process(arguments, {.pipeOutput = true});
    EXPECT_TRUE(app.StepUntil([&] { return process.Poll().has_value(); }));
    output = process.Output();
    // -1 stands for a tool that has not ended when the waiting stops.
    return process.Poll().value_or(-1);
  }

  TestApp app;
  ScratchFolder folder;
  std::string output;
};

TEST_F(ContentTool, AWrongCommandOrAnOptionWithoutItsValueWritesNothingAndSaysWhy) {
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"bogus", "app"}, R"(There is no command "bogus")"},
      {{"pack", "app", "--data-map"}, "--data-map needs a value"},
      {{"pack", "app"}, "usage: veltora-content"},
  };
  for (const auto& [arguments, told] : cases) {
    EXPECT_EQ(Run(arguments), 1) << output;
    EXPECT_THAT(output, HasSubstr(told)) << testing::PrintToString(arguments);
    // This lists the top folder alone, where the fixture puts no file: its own lie under app/.
    EXPECT_EQ(ListFiles(folder.Root()).size(), 0u) << testing::PrintToString(arguments);
  }
}

TEST_F(ContentTool, AskedForItsUsageItPrintsItOnStandardOutputAndSucceeds) {
  for (const std::string asked : {"--help", "-h"}) {
    // Standard error is thrown away, so the usage found here was written to standard output.
    EXPECT_EQ(Run({asked}, "2>/dev/null"), 0) << asked;
    EXPECT_THAT(output, testing::StartsWith("usage: veltora-content check DIR")) << asked;
  }
  EXPECT_EQ(Run({"--hepl"}, "2>/dev/null"), 1);
  EXPECT_EQ(output, "") << "a wrong call has the usage on standard error";
}

TEST_F(ContentTool, OutputThatNothingReadsAnyMoreFailsTheRunWithItsReasonInsteadOfEndingItWithoutAWord) {
  // The reader takes one byte of the reference and leaves, so the rest of it cannot be written.
  const std::string command =
      R"(cd "$0" && HOME="$0" "$1" reference 2>errors | head -c 1 >/dev/null; echo "${PIPESTATUS[0]}"; cat errors)";
  // NOLINTNEXTLINE(bugprone-suspicious-missing-comma): joins the build folder and the program name
  Process process({"bash", "-c", command, folder.Root(), VELTORA_BUILD_DIR "/bin/veltora-content"},
                  {.pipeOutput = true});
  // PIPESTATUS[0] is the tool's own code rather than that of head. A tool ended by the signal for
  // a broken pipe would show 141 there, not 1.
  ASSERT_TRUE(app.StepUntil([&] { return process.Poll().has_value(); }));
  EXPECT_THAT(process.Output(), testing::StartsWith("1\n"));
  EXPECT_THAT(process.Output(), HasSubstr("Broken pipe"));
}

TEST_F(ContentTool, CheckOfAFolderWithoutTheApplicationsSettingsFails) {
  WriteFile(folder / "pump/pump.scene.json", "[]");
  // The product is given in the first place, where the installation belongs.
  EXPECT_EQ(Run({"check", "pump"}), 1);
  EXPECT_THAT(output, HasSubstr(R"("pump" has no application.json, so there is no installation to check)"));
}

TEST_F(ContentTool, PackTakesAwayTheDraftThatAKilledPackLeftBesideItsOutput) {
  WriteFile(folder / "pump/pump.scene.json", "[]");
  const Path stale = folder / "pump/.veltora-draft-00c0ffee00c0ffee";
  WriteFile(stale, "half a bundle");
  // The bundle is written into the folder it is made from, and the check after it shows that it
  // can still be read.
  ASSERT_EQ(Run({"pack", "pump", "pump/pump.bundle"}), 0) << output;
  EXPECT_FALSE(FileExists(stale));
  EXPECT_EQ(Run({"check", "app", "pump/pump.bundle"}), 0) << output;
}

/// Bytes that do not compress.
std::string Noise(std::size_t size) {
  // A fixed start makes the same bytes at each call. The top byte of the state is taken, because
  // the low bits of such a generator repeat after a few steps. The first state is 1103527590,
  // whose top byte is 65.
  std::string noise(size, '\0');
  std::uint32_t state = 1;
  for (char& byte : noise) byte = static_cast<char>((state = state * 1103515245 + 12345) >> 24);
  return noise;
}

TEST_F(ContentTool, PackWritesTheBundleThatTheSameFilesAlwaysMake) {
  // Bytes that do not shrink, bytes that shrink well, an empty file and a name with an accent.
  const std::map<std::string, std::string> files = {
      {"pump.scene.json", "[]"},
      {"resources/noise.bytes", Noise(300 << 10)},
      {"resources/lines.txt", std::string(200 << 10, 'x')},
      {"models/empty.bytes", ""},
      {"models/caf\u00e9.txt", "accent"},
  };
  for (const auto& [path, bytes] : files) WriteFile(folder / "pump" / path, bytes);
  ASSERT_EQ(Run({"pack", "pump", "pump.bundle"}), 0) << output;
  // MakeZip is given names and bytes alone, so equality shows that nothing else, such as the
  // files' times or the order in which the folder lists them, reaches the bundle.
  EXPECT_EQ(ReadFile(folder / "pump.bundle"), MakeZip(files));
}

TEST_F(ContentTool, PackTakesNoMoreMemoryForALargerFile) {
  // The most memory that packing the folder took at once, in kilobytes, as the system counts it for a finished child.
  const auto peak = [&](const std::string& product) {
    // Python starts the tool and waits for it, then asks for the peak of its finished children.
    // The tool's own standard output is dropped, so the number is all that is printed there.
    const std::string measure =
        "import resource, subprocess, sys; subprocess.run(sys.argv[1:], check=True, stdout=subprocess.DEVNULL); "
        "print(resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss)";
    // NOLINTNEXTLINE(bugprone-suspicious-missing-comma): joins the build folder and the program name
    Process process({"sh", "-c", R"(cd "$0" && HOME="$0" exec python3 -c "$@")", folder.Root(), measure,
                     VELTORA_BUILD_DIR "/bin/veltora-content", "pack", product, product + ".bundle"},
                    {.pipeOutput = true});
    EXPECT_TRUE(app.StepUntil([&] { return process.Poll().has_value(); }));
    EXPECT_EQ(process.Poll(), 0) << process.Output();
    // The leading zero turns an empty answer into 0, which the assertion below reports, where
    // stoll would throw.
    return std::stoll("0" + Trim(process.Output()));
  };
  WriteFile(folder / "small/small.scene.json", "[]");
  WriteFile(folder / "large/large.scene.json", "[]");
  WriteFile(folder / "large/resources/film.bytes", "");
  // Sparse, and as much as a bundle lets a file inflate from little.
  constexpr std::uintmax_t kFilm = 64 << 20;
  std::filesystem::resize_file(folder / "large/resources/film.bytes", kFilm);
  const std::int64_t small = peak("small"), large = peak("large");
  ASSERT_GT(small, 0);
  // The film is 65536 kilobytes, and a quarter of that, 16384, is allowed; holding it in memory
  // whole would go far past the bound.
  EXPECT_LT(large - small, static_cast<std::int64_t>(kFilm / 1024 / 4)) << "kilobytes more for the larger file";
}

TEST_F(ContentTool, APackThatFailsHalfWayLeavesTheOldBundleAndSaysWhy) {
  // Each case spoils the product in its own way, or limits how much can be written through room,
  // and names the text that the tool must give as the reason.
  struct Case {
    std::string what;
    std::function<void()> spoil;
    std::string told;
    // Unlimited unless a case says otherwise, so the unreadable file fails for its own reason. The
    // full disk gets 64 KB.
    rlim_t room = RLIM_INFINITY;
  };
  const Case cases[] = {
      {"a full disk", [] {}, "File too large", 64 << 10},
      // Listed as a file, and failing when it is read.
      {"a file that cannot be read",
       [&] { std::filesystem::create_symlink("/proc/self/mem", folder / "pump/resources/memory.bytes"); },
       "memory.bytes"},
  };
  for (const Case& fault : cases) {
    RemoveFolder(folder / "pump");
    WriteFile(folder / "pump/pump.scene.json", "[]");
    // Noise stays near 1 MB when packed, far above the 64 KB allowed in the first case, so the
    // writing is cut off part way.
    WriteFile(folder / "pump/resources/film.bytes", Noise(1 << 20));
    WriteFile(folder / "pump.bundle", "the old bundle");
    fault.spoil();
    {
      // It lives for the run alone, and the tool, as a child process, takes the limit over.
      const FullDisk disk(fault.room);
      EXPECT_EQ(Run({"pack", "pump", "pump.bundle"}), 1) << fault.what;
    }
    EXPECT_THAT(output, HasSubstr(fault.told)) << fault.what;
    EXPECT_EQ(ReadFile(folder / "pump.bundle"), "the old bundle") << fault.what;
    // Drafts included, which the listing passes over.
    EXPECT_EQ(std::ranges::count_if(std::filesystem::directory_iterator(folder.Root()),
                                    [](const auto& entry) { return entry.is_regular_file(); }),
              1)
        << fault.what;
  }
  // With the unreadable file gone, the next failure can come from the output alone: walled is a
  // file, so nothing can be written under it.
  RemoveFile(folder / "pump/resources/memory.bytes");
  WriteFile(folder / "walled", "");
  EXPECT_EQ(Run({"pack", "pump", "walled/pump.bundle"}), 1);
  EXPECT_THAT(output, HasSubstr("walled"));
}

TEST_F(ContentTool, PackIntoAPipeIsRefusedBeforeAnythingIsRead) {
  WriteFile(folder / "pump/pump.scene.json", "[]");
  // Failing when it is read, which the refusal comes before.
  CreateFolder(folder / "pump/resources");
  std::filesystem::create_symlink("/proc/self/mem", folder / "pump/resources/memory.bytes");
  ASSERT_EQ(mkfifo((folder / "named").c_str(), 0600), 0);
  // Standard output read by the next program, and a named pipe.
  for (const std::string& output : {"/dev/stdout", "named"}) {
    // Here output is the target of the pack and hides the field of that name. Piping into cat
    // makes /dev/stdout a pipe, pipefail hands on the tool's code instead of that of cat, and the
    // brackets keep it apart from other text.
    const std::string command =
        fmt::format(R"(cd "$0" && HOME="$0" "$1" pack pump {} 2>&1 | cat; echo "[$?]")", output);
    // NOLINTNEXTLINE(bugprone-suspicious-missing-comma): joins the build folder and the program name
    Process process({"bash", "-o", "pipefail", "-c", command, folder.Root(), VELTORA_BUILD_DIR "/bin/veltora-content"},
                    {.pipeOutput = true});
    ASSERT_TRUE(app.StepUntil([&] { return process.Poll().has_value(); }));
    EXPECT_THAT(process.Output(), HasSubstr("not to a pipe or a device")) << output;
    // The file that fails when it is read goes unmentioned, so the target was looked at first.
    EXPECT_THAT(process.Output(), Not(HasSubstr("memory.bytes"))) << output;
    EXPECT_THAT(process.Output(), HasSubstr("[1]")) << output;
  }
  EXPECT_TRUE(IsDeviceOrPipe(folder / "named")) << "the pipe is left as it was";
}

// Two names in an old code page, not UTF-8, read as one when composed: the folder lost one of the files without a word,
// and the bundle packed from it lacked it. A bundle's names are UTF-8, and the file that is not is named.
TEST_F(ContentTool, PackNamesAFileNamedInAnOldCodePageRatherThanLeaveItOut) {
  WriteFile(folder / "pump/pump.scene.json", "[]");
  WriteFile(folder / "pump/resources/caf\xE9.txt", "acute");
  WriteFile(folder / "pump/resources/caf\xE8.txt", "grave");
  EXPECT_EQ(Run({"pack", "pump", "pump.bundle"}), 1);
  EXPECT_THAT(output, HasSubstr("resources/caf\xE8.txt"));
  // No bundle at all is left, rather than one that lacks a file.
  EXPECT_FALSE(FileExists(folder / "pump.bundle"));
}

TEST_F(ContentTool, PackAndCheckNameAFileTooLargeForABundleBeforeReadingIt) {
  WriteFile(folder / "pump/pump.scene.json", "[]");
  WriteFile(folder / "pump/resources/film.bytes", "");
  // Sparse: the tool would take seconds and a gigabyte to read it.
  std::filesystem::resize_file(folder / "pump/resources/film.bytes", kMostArchivedFileBytes + 1);
  // The size is rounded up: 1024 MB and one byte are told as 1025, where rounding down would say
  // that 1024 is more than 1024.
  const std::string told = "film.bytes holds 1025 MB, more than the 1024 MB that one file of a bundle may hold";
  EXPECT_EQ(Run({"pack", "pump", "pump.bundle"}), 1);
  EXPECT_THAT(output, HasSubstr(told));
  EXPECT_FALSE(FileExists(folder / "pump.bundle"));
  EXPECT_EQ(Run({"check", "app", "pump"}), 1);
  EXPECT_THAT(output, HasSubstr(told));
}

TEST_F(ContentTool, CheckPassesSoundContentAndFindsMistakesInUnusedFilesAndBundles) {
  // The template row belongs to the installation: a product is checked with the content it runs
  // on.
  WriteFile(folder / "pump/pump.scene.json", R"([{"template": "@row"}])");
  EXPECT_EQ(Run({"check", "app", "pump"}), 0) << output;

  WriteFile(folder / "pump/unused.asset.json", R"({"type": "FloatVariable", "defaultValeu": 1})");
  WriteFile(folder / "pump/event.template.json",
            R"({"components": {"VeltoraEventListener": {"Response": {"target": "gone#A", "call": "Destroy"}}}})");
  // Packing does not fail for such mistakes, so the bundle is made and the check finds them inside
  // it.
  ASSERT_EQ(Run({"pack", "pump", "pump.bundle"}), 0) << output;
  EXPECT_EQ(Run({"check", "app", "pump.bundle"}), 1);
  EXPECT_THAT(output, HasSubstr("pump.bundle/unused.asset.json:1:27: FloatVariable has no field"));
  EXPECT_THAT(output, HasSubstr(R"(event.template.json:1:65: there is no scene "gone")"));
}

TEST_F(ContentTool, CheckSaysWhichProductIsNotThereAndWhatToNameInstead) {
  // One looks like a folder and one like a bundle; both get the same advice.
  for (const std::string product : {"pmup", "pump.bundel"}) {
    EXPECT_EQ(Run({"check", "app", product}), 1);
    EXPECT_THAT(output, HasSubstr(product + ": there is no such product; name the folder of a product, or a bundle"));
  }
}

TEST_F(ContentTool, CheckFailsAProductSceneThatWouldNeverTakeTheLoadingPanelAway) {
  WriteFile(folder / "app/hide_loading.template.json", "{}");
  // The frame holds hide_loading one template deeper, so the check must follow templates within
  // templates. It asks this of a product when the installation has hide_loading; the fixture's own
  // has none, and scenes without it pass there.
  WriteFile(folder / "app/frame.template.json", R"({"children": [{"template": "@hide_loading"}]})");
  WriteFile(folder / "pump/pump.scene.json", R"([{"name": "Stage", "children": [{"template": "@row"}]}])");
  // Other scenes of the product may be loaded beside it, and need no frame.
  WriteFile(folder / "pump/night.scene.json", "[]");
  // The scene named like the product is held to this, and the empty night scene beside it is not.
  EXPECT_EQ(Run({"check", "app", "pump"}), 1);
  EXPECT_THAT(output, HasSubstr("pump/pump.scene.json: the scene places no @product_frame"));
  EXPECT_THAT(output, Not(HasSubstr("night.scene.json")));

  WriteFile(folder / "pump/pump.scene.json", R"([{"name": "Stage", "children": [{"template": "@frame"}]}])");
  EXPECT_EQ(Run({"check", "app", "pump"}), 0) << output;
  ASSERT_EQ(Run({"pack", "pump", "pump.bundle"}), 0) << output;
  EXPECT_EQ(Run({"check", "app", "pump.bundle"}), 0) << output;
}

TEST_F(ContentTool, CheckPassesAModelsKtxPicturesAndNamesOnlyThoseThatNoModelReads) {
  // The same picture beside a text model, as one with a space in its name, and beside a binary one, which has no
  // buffer to give it a mesh but names the picture all the same.
  const std::string picture = Ktx2File{.width = 1, .height = 1}.Add(std::string(4, '\xFF')).Write();
  const std::string model =
      R"({"asset": {"version": "2.0"}, "materials": [{"pbrMetallicRoughness": {"baseColorTexture": {"index": 0}}}],
    "textures": [{"source": 0}], "images": [{"uri": "URI"}]})";
  WriteFile(folder / "pump/pump.gltf", ReplaceAll(model, "URI", "my%20paint.ktx2"));
  WriteFile(folder / "pump/my paint.ktx2", picture);
  std::string json = ReplaceAll(model, "URI", "parts/rim.ktx2");
  // A binary glTF wants its JSON padded with spaces to a multiple of four: 205 bytes would become
  // 208.
  json.resize((json.size() + 3) / 4 * 4, ' ');
  // Writes a 32-bit number lowest byte first, so 2 gives 02 00 00 00. The upper two bytes are
  // fixed at zero, so the value must stay below 65536.
  const auto word = [](std::size_t value) {
    return std::string{static_cast<char>(value & 0xFF), static_cast<char>(value >> 8 & 0xFF), '\0', '\0'};
  };
  // The header takes 12 bytes and the heading of the JSON part 8, which make the 20 added to the
  // whole length.
  WriteFile(folder / "pump/wheel.glb", "glTF" + word(2) + word(20 + json.size()) + word(json.size()) + "JSON" + json);
  WriteFile(folder / "pump/parts/rim.ktx2", picture);
  WriteFile(folder / "pump/pump.scene.json", R"([{"template": "@pump"}, {"template": "@wheel"}])");
  EXPECT_EQ(Run({"check", "app", "pump"}), 0) << output;

  WriteFile(folder / "pump/parts/spare.ktx2", picture);
  // The order counts: standard error is first led to where standard output goes, and standard
  // output is then thrown away. What is left in output is what the tool wrote as errors.
  EXPECT_EQ(Run({"check", "app", "pump"}, "2>&1 >/dev/null"), 1);
  EXPECT_THAT(output, HasSubstr("pump/parts/spare.ktx2: pictures in the .ktx2 format are not read"));
  EXPECT_THAT(output, testing::Not(HasSubstr("rim.ktx2")));
}

TEST_F(ContentTool, CheckPassesThePicturesThatAModelFallsBackFromAndNamesThoseThatNoModelNames) {
  // Each texture has a WebP or DDS picture and a PNG of its own, which is what the model is drawn with.
  WriteFile(folder / "pump/pump.gltf",
            R"({"asset": {"version": "2.0"}, "extensionsUsed": ["EXT_texture_webp", "MSFT_texture_dds"],
    "materials": [{"pbrMetallicRoughness": {"baseColorTexture": {"index": 0}}, "emissiveTexture": {"index": 1}}],
    "textures": [{"source": 0, "extensions": {"EXT_texture_webp": {"source": 1}}},
                 {"source": 0, "extensions": {"MSFT_texture_dds": {"source": 2}}}],
    "images": [{"uri": "paint.png"}, {"uri": "paint.webp"}, {"uri": "parts/paint.dds"}]})");
  WriteFile(folder / "pump/paint.png", EncodePng(Bitmap(1, 1, ToPixel(kWhite))));
  // These are a few opening bytes and no picture. The check still passes, so a picture that the
  // model has a fallback for need not be readable.
  WriteFile(folder / "pump/paint.webp", "RIFF....WEBPVP8 ");
  WriteFile(folder / "pump/parts/paint.dds", "DDS |");
  WriteFile(folder / "pump/pump.scene.json", R"([{"template": "@pump"}])");
  EXPECT_EQ(Run({"check", "app", "pump"}), 0) << output;
  EXPECT_EQ(output, "");

  WriteFile(folder / "pump/label.webp", "RIFF....WEBPVP8 ");
  EXPECT_EQ(Run({"check", "app", "pump"}, "2>&1 >/dev/null"), 1);
  EXPECT_THAT(output, HasSubstr("pump/label.webp: pictures in the .webp format are not read"));
  // This covers the PNG, the WebP and the DDS at once, as all three are called paint.
  EXPECT_THAT(output, Not(HasSubstr("paint.")));
}

TEST_F(ContentTool, CheckOfABundlePassesAPictureThatAModelNamesWithItsAccentsApart) {
  // Exported on a Mac, the model spells the name as the Mac's files do; the bundle's names are read composed.
  WriteFile(folder / "pump/pump.gltf", R"({"asset": {"version": "2.0"}, "extensionsUsed": ["EXT_texture_webp"],
    "materials": [{"pbrMetallicRoughness": {"baseColorTexture": {"index": 0}}}],
    "textures": [{"source": 0, "extensions": {"EXT_texture_webp": {"source": 1}}}],
    "images": [{"uri": "paint.png"}, {"uri": "cafe%CC%81.webp"}]})");
  WriteFile(folder / "pump/paint.png", EncodePng(Bitmap(1, 1, ToPixel(kWhite))));
  WriteFile(folder / "pump/cafe\xCC\x81.webp", "RIFF....WEBPVP8 ");
  WriteFile(folder / "pump/pump.scene.json", R"([{"template": "@pump"}])");
  // Packing comes first because the bundle is where names are read composed, while the model still
  // spells them apart.
  ASSERT_EQ(Run({"pack", "pump", "pump.bundle"}), 0) << output;
  EXPECT_EQ(Run({"check", "app", "pump.bundle"}, "2>&1"), 0) << output;
  EXPECT_EQ(output, "");
}

TEST_F(ContentTool, CheckFailsNamingEachFileThatWouldLeaveAProductEmpty) {
  // A model whose only picture is a GIF, a model that is not one, one whose mesh has no list, a missing template, a
  // picture that is not read and a model in a format that is not.
  const std::string gif = ToBase64("GIF89a\x01\x00\x01\x00\x00\x00\x00;");
  // Doubled braces come out of fmt::format as single ones. The buffer holds three corners of three
  // floats of four bytes, 36 bytes in all, so the mesh is complete and the GIF is what the check
  // complains of.
  WriteFile(folder / "pump/painted.gltf", fmt::format(R"({{"asset": {{"version": "2.0"}}, "scenes": [{{"nodes": [0]}}],
    "nodes": [{{"name": "Body", "mesh": 0}}], "meshes": [{{"primitives": [{{"attributes": {{"POSITION": 0}}, "material": 0}}]}}],
    "materials": [{{"pbrMetallicRoughness": {{"baseColorTexture": {{"index": 0}}}}}}],
    "textures": [{{"source": 0}}], "images": [{{"name": "Paint", "uri": "data:image/gif;base64,{}"}}],
    "buffers": [{{"byteLength": 36, "uri": "data:application/octet-stream;base64,{}"}}],
    "bufferViews": [{{"buffer": 0, "byteLength": 36}}],
    "accessors": [{{"bufferView": 0, "componentType": 5126, "count": 3, "type": "VEC3", "min": [0, 0, 0], "max": [1, 1, 0]}}]}})",
                                                      gif, "AAAAAAAAAAAAAAAAAACAPwAAAAAAAAAAAAAAAAAAgD8AAAAA"));
  WriteFile(folder / "pump/broken.glb", "glTF, but no more");
  WriteFile(folder / "pump/hollow.gltf", R"({"asset": {"version": "2.0"}, "meshes": [{"primitives": 3}]})");
  WriteFile(folder / "pump/label.webp", "RIFF....WEBPVP8 ");
  WriteFile(folder / "pump/stand.fbx", "Kaydara FBX Binary  ");
  WriteFile(folder / "pump/pump.scene.json", R"([{"template": "@painted"}, {"template": "@stand"}])");
  EXPECT_EQ(Run({"check", "app", "pump"}, "2>&1 >/dev/null"), 1);
  EXPECT_THAT(output, HasSubstr("pump/painted.gltf: the picture \"Paint\" cannot be read"));
  EXPECT_THAT(output, HasSubstr("pump/broken.glb"));
  EXPECT_THAT(output, HasSubstr("pump/hollow.gltf: a mesh has no list of \"primitives\""));
  EXPECT_THAT(output, HasSubstr("pump/label.webp: pictures in the .webp format are not read"));
  EXPECT_THAT(output, HasSubstr("pump/stand.fbx: models in the .fbx format are not read"));
  // The scene is reported as well, since the model it places cannot be had.
  EXPECT_THAT(output, testing::ContainsRegex("pump/pump.scene.json:1:[0-9]+: .*stand"));
  // Each fault is told where it lies, and only there.
  for (const std::string& line : Split(output, '\n', EmptyPieces::Drop)) EXPECT_THAT(line, HasSubstr("pump/"));
}

TEST_F(ContentTool, CheckTellsAModelThatCannotBeImportedOnceHoweverOftenItIsPlaced) {
  // Files are checked in the order of their names: the model before the scene, and after it. The scene places it
  // twice, and names its mesh.
  for (const std::string model : {"broken", "wreck"}) {
    // "broken" sorts before pump.scene.json and "wreck" after it, so the damage is met first in
    // the file itself in one round and first through the scene in the other.
    WriteFile(folder / fmt::format("pump/{}.glb", model), "glTF, but no more");
    WriteFile(folder / "pump/pump.scene.json", fmt::format(R"([{{"template": "@{0}"}}, {{"template": "@{0}"}},
                                       {{"name": "Part", "components": {{"MeshFilter": {{"mesh": "@{0}#Mesh"}}}}}}])",
                                                           model));
    EXPECT_EQ(Run({"check", "app", "pump"}, "2>&1 >/dev/null"), 1);
    // Three uses in the scene and the file itself make one line.
    EXPECT_EQ(Split(output, '\n', EmptyPieces::Drop).size(), 1u) << output;
    EXPECT_THAT(output, HasSubstr(fmt::format("pump/{}.glb: the file is cut short", model)));
    // Otherwise the next round would find two broken models and print a line for each.
    RemoveFile(folder / fmt::format("pump/{}.glb", model));
  }
}

TEST_F(ContentTool, CheckNamesThePicturesThatAModelIsDrawnWithout) {
  // The model is placed and its node found, though its picture was deleted.
  WriteFile(folder / "pump/pump.gltf",
            R"({"asset": {"version": "2.0"}, "scenes": [{"nodes": [0]}], "nodes": [{"name": "Body"}],
    "materials": [{"pbrMetallicRoughness": {"baseColorTexture": {"index": 0}}}],
    "textures": [{"source": 0}], "images": [{"uri": "rust.png"}]})");
  WriteFile(folder / "pump/pump.scene.json", R"([{"template": "@pump"}, {"template": "@pump#Body"}])");
  EXPECT_EQ(Run({"check", "app", "pump"}, "2>&1 >/dev/null"), 1);
  // The whole output is compared, so the node Body must be found without complaint and the missing
  // picture told once.
  EXPECT_EQ(output,
            fmt::format("{}: the image \"rust.png\" cannot be read: there is no file \"rust.png\"; the model is "
                        "drawn without it\n",
                        (folder / "pump/pump.gltf").string()));
}

TEST_F(ContentTool, CheckNamesFilesSpeltBothWaysSideBySide) {
  WriteFile(folder / "pump/pump.scene.json", "[]");
  // The test needs a file system that tells upper from lower case; elsewhere the second write
  // would replace the first file.
  WriteFile(folder / "pump/Paint.png", EncodePng(Bitmap(1, 1)));
  WriteFile(folder / "pump/paint.png", EncodePng(Bitmap(1, 1)));
  // Case alone keeps both readable here; a bundle holds them both too.
  const std::string cases = R"("Paint.png", "paint.png" differ only in upper and lower case)";
  // A difference in case is told but does not fail the check, unlike the accents at the end, where
  // one of the two files would go unread.
  EXPECT_EQ(Run({"check", "app", "pump"}), 0) << output;
  EXPECT_THAT(output, HasSubstr("pump: " + cases));
  ASSERT_EQ(Run({"pack", "pump", "pump.bundle"}), 0) << output;
  EXPECT_EQ(Run({"check", "app", "pump.bundle"}), 0) << output;
  EXPECT_THAT(output, HasSubstr("pump.bundle: " + cases));
  // Names in an old code page, not UTF-8, differ in their letters.
  WriteFile(folder / "pump/caf\xE9.txt", "");
  WriteFile(folder / "pump/caf\xE8.txt", "");
  EXPECT_EQ(Run({"check", "app", "pump"}), 0) << output;
  EXPECT_THAT(output, Not(HasSubstr("caf")));
  // Accents apart and together are one name, of which one file is read.
  WriteFile(folder / "pump/data/caf\xC3\xA9.txt", "together");
  WriteFile(folder / "pump/data/cafe\xCC\x81.txt", "apart");
  EXPECT_EQ(Run({"check", "app", "pump"}), 1);
  EXPECT_THAT(output, HasSubstr("pump: \"data/caf\xC3\xA9.txt\" is there 2 times, spelt with its accents apart"));
}

TEST_F(ContentTool, CheckNamesThePanoramaPicturesThatWouldShowBlankOrStretched) {
  const auto picture = [](int width, int height) { return EncodePng(Bitmap(width, height, ToPixel(kWhite))); };
  // The bytes are a PNG whatever the file's name ends in. The .jpg faces pass below, so a picture
  // is known by its bytes.
  const auto cube = [&](const Path& set, std::string_view extension) {
    for (const char* face : {"back", "bottom", "front", "left", "right", "top"}) {
      WriteFile(set / fmt::format("Cube360_{}{}", face, extension), picture(4, 4));
    }
  };
  WriteFile(folder / "pump/pump.scene.json", "[]");
  cube(folder / "pump/data/360/Hall", ".jpg");
  WriteFile(folder / "pump/data/360/Hall/info.json", "{}");
  WriteFile(folder / "pump/data/Spheres/Lounge/Equirectangular.jpg", picture(8, 4));
  WriteFile(folder / "pump/data/Spheres/Lounge/info.json", "{}");
  cube(folder / "pump/resources/Yard", ".png");
  // The sets pass first, so what is reported later comes from the changes made below.
  EXPECT_EQ(Run({"check", "app", "pump"}), 0) << output;

  // A face under another name, one that is not square, a wide sphere, a cut picture, settings that do not read, and
  // a resource set without a face.
  MoveFile(folder / "pump/data/360/Hall/Cube360_top.jpg", folder / "pump/data/360/Hall/Cube360_top.JPG");
  WriteFile(folder / "pump/data/360/Hall/Cube360_front.jpg", picture(4, 2));
  WriteFile(folder / "pump/data/Spheres/Lounge/Equirectangular.jpg", picture(12, 4));
  // 40 bytes take in the PNG's signature of 8 and its header chunk of 25 and end in the next
  // chunk: the size can still be read, but the pixels cannot.
  WriteFile(folder / "pump/data/Spheres/Lounge/Equirectangular_MaskTint.png", picture(8, 4).substr(0, 40));
  WriteFile(folder / "pump/data/Spheres/Lounge/info.json", "{cut");
  RemoveFile(folder / "pump/resources/Yard/Cube360_left.png");
  EXPECT_EQ(Run({"check", "app", "pump"}), 1);
  // The ending is matched to the letter, so a face renamed to .JPG is reported although its
  // picture is unchanged.
  EXPECT_THAT(output, HasSubstr("pump/data/360/Hall/Cube360_top.JPG: a cube face is read only as Cube360_top.jpg"));
  EXPECT_THAT(output, HasSubstr("Hall/Cube360_front.jpg: a cube face must be square, not 4 x 2 pixels"));
  EXPECT_THAT(output, HasSubstr("Lounge/Equirectangular.jpg: an equirectangular picture is twice as wide as high, "
                                "not 12 x 4 pixels"));
  EXPECT_THAT(output, HasSubstr("Lounge/Equirectangular_MaskTint.png: the picture cannot be read"));
  EXPECT_THAT(output, HasSubstr("Lounge/info.json: the panorama settings are not a JSON object"));
  EXPECT_THAT(output, HasSubstr("pump/resources/Yard: the cube set has no Cube360_left, so that face shows blank"));
}

TEST_F(ContentTool, CheckSaysWhereAFileThatAModelNamesShouldBe) {
  // A picture kept in a folder beside the product, one whose name changed case, one deleted, and a buffer renamed.
  const std::string model = R"({"asset": {"version": "2.0"},
    "materials": [{"pbrMetallicRoughness": {"baseColorTexture": {"index": 0}}}],
    "textures": [{"source": 0}], "images": [{"uri": "PICTURE"}], "buffers": [{"byteLength": 4, "uri": "BUFFER"}]})";
  const std::string png = EncodePng(Bitmap(1, 1));
  WriteFile(folder / "pictures/paint.png", png);
  WriteFile(folder / "pump/Paint.png", png);
  WriteFile(folder / "pump/pump.bin", "abcd");
  // Each row fills the model with one picture and one buffer; the one that is not complained of
  // names a file that is there.
  const struct {
    std::string picture, buffer, told;
  } cases[] = {
      {"../pictures/paint.png", "pump.bin",
       R"(the image "../pictures/paint.png" cannot be read: it lies outside the content folder)"},
      {"paint.png", "pump.bin",
       R"(there is no file "paint.png", only "Paint.png": names differ in upper and lower case)"},
      {"rust.png", "pump.bin", R"(the image "rust.png" cannot be read: there is no file "rust.png")"},
      {"Paint.png", "body.bin", R"(the buffer "body.bin" cannot be read: there is no file "body.bin")"},
      {"/etc/passwd", "pump.bin", R"("/etc/passwd" is not a relative path)"},
      {"file:///etc/passwd", "pump.bin", R"("file:///etc/passwd" is not a relative path)"},
      {"Paint.png", "http://other-host/pump.bin", R"("http://other-host/pump.bin" is not a relative path)"},
      {"C:\\\\Paint.png", "pump.bin", R"("C:\Paint.png" is not a relative path)"},
      {"%2e%2e/%2e%2e/etc/passwd", "pump.bin", "cannot be read: it lies outside the content folder"},
  };
  // The first picture does exist, so it is refused for where it lies. %2e%2e is a pair of dots
  // once unescaped, so the place is judged by the unescaped name. The four backslashes in the
  // literal are two in the JSON and one in the name.
  for (const auto& [picture, buffer, told] : cases) {
    WriteFile(folder / "pump/pump.gltf", ReplaceAll(ReplaceAll(model, "PICTURE", picture), "BUFFER", buffer));
    EXPECT_EQ(Run({"check", "app", "pump"}), 1) << picture << " " << buffer;
    EXPECT_THAT(output, HasSubstr(told));
  }
  // Names of spaces, accents and colons, escaped as the format has it: an escaped colon makes no scheme.
  WriteFile(folder / "pump/tex/my paint é+.png", png);
  WriteFile(folder / "pump/tex/x:y.png", png);
  WriteFile(folder / "pump/a:b.bin", "abcd");
  // %3A is a colon, and %C3%A9 the two bytes of é. These names must be unescaped to be found and
  // yet not be taken for addresses with a scheme.
  for (const auto& [picture, buffer] :
       {std::pair{"tex/my%20paint%20%C3%A9%2B.png", "pump.bin"}, std::pair{"tex/x%3Ay.png", "a%3Ab.bin"}}) {
    WriteFile(folder / "pump/pump.gltf", ReplaceAll(ReplaceAll(model, "PICTURE", picture), "BUFFER", buffer));
    EXPECT_EQ(Run({"check", "app", "pump"}), 0) << picture << " " << buffer << ": " << output;
  }
  // The model itself renamed after a scene placed it, and its buffer with it.
  WriteFile(folder / "pump/Pump.gltf", ReplaceAll(ReplaceAll(model, "PICTURE", "Paint.png"), "BUFFER", "Pump.bin"));
  WriteFile(folder / "pump/Pump.bin", "abcd");
  // The renamed model, picture and buffer fit together, so the failure comes from the scene, which
  // still says "pump".
  RemoveFile(folder / "pump/pump.gltf");
  WriteFile(folder / "pump/pump.scene.json", R"([{"template": "@pump"}])");
  EXPECT_EQ(Run({"check", "app", "pump"}), 1);
  EXPECT_THAT(
      output,
      HasSubstr(R"(there is no template or model "pump", only "Pump.gltf": names differ in upper and lower case)"));
}

TEST_F(ContentTool, CheckNamesTheClipsOfAModelWhenOneNamedIsNotAmongThem) {
  // Two animations of one node, the second without a name of its own.
  WriteFile(folder / "pump/pump.gltf",
            R"({"asset": {"version": "2.0"}, "scenes": [{"nodes": [0]}], "nodes": [{"name": "Arm"}],
    "buffers": [{"byteLength": 32, "uri": "data:application/octet-stream;base64,AAAAAAAAgD8AAAAAAAAAAAAAAAAAAAAAAACAPwAAAAA="}],
    "bufferViews": [{"buffer": 0, "byteLength": 8}, {"buffer": 0, "byteOffset": 8, "byteLength": 24}],
    "accessors": [{"bufferView": 0, "componentType": 5126, "count": 2, "type": "SCALAR", "min": [0], "max": [1]},
                  {"bufferView": 1, "componentType": 5126, "count": 2, "type": "VEC3"}],
    "animations": [
      {"name": "Lift", "samplers": [{"input": 0, "output": 1}], "channels": [{"sampler": 0, "target": {"node": 0, "path": "translation"}}]},
      {"samplers": [{"input": 0, "output": 1}], "channels": [{"sampler": 0, "target": {"node": 0, "path": "translation"}}]}]})");
  const std::string scene =
      R"([{"template": "@pump", "components": {"ClipPlayer": {"clips": [{"clip": "@pump#CLIP"}]}}}])";
  // "Clip 1" is what the unnamed animation is called, after its place in the list counted from 0.
  WriteFile(folder / "pump/pump.scene.json", ReplaceAll(scene, "CLIP", "Clip 1"));
  EXPECT_EQ(Run({"check", "app", "pump"}), 0) << output;
  WriteFile(folder / "pump/pump.scene.json", ReplaceAll(scene, "CLIP", "Walk"));
  EXPECT_EQ(Run({"check", "app", "pump"}), 1);
  // The names come sorted, though Lift is first in the file.
  EXPECT_THAT(output, HasSubstr(R"(there is no AnimationClip "@pump#Walk"; the model has "Clip 1", "Lift")"));
}

TEST_F(ContentTool, PrintsOnlyWhatItIsAskedForAndLogsTheRest) {
  EXPECT_EQ(Run({"check", "app"}), 0);
  EXPECT_EQ(output, "");
  // The log lies under HOME, which Run sets to the scratch folder. It has content although nothing
  // was printed.
  const std::string log = ReadFile(folder / ".cache/veltora/veltora-content.log");
  EXPECT_FALSE(log.empty());
  WriteFile(folder / "app/bad.asset.json", R"({"type": "FloatVariable", "defaultValeu": 1})");
  EXPECT_EQ(Run({"check", "app"}), 1);
  EXPECT_THAT(output, HasSubstr("bad.asset.json:1:27: FloatVariable has no field"));
  EXPECT_EQ(Split(output, '\n', EmptyPieces::Drop).size(), 1u) << output;
}

TEST_F(ContentTool, TellsAMistakeInAPicturesSettingsOnceThoughAScenesNamesThePicture) {
  WriteFile(folder / "app/logo.png", EncodePng(Bitmap(1, 1)));
  // The picture is reached as a file and again through the scene, each a chance to repeat the
  // message. Position 14 is the opening quote of the value that is not known.
  WriteFile(folder / "app/logo.png.import.json", R"({"wrapMode": "Clampy"})");
  WriteFile(folder / "app/main.scene.json",
            R"([{"name": "Screen", "components": {"Canvas": {}}, "children": [
                  {"name": "Logo", "components": {"Image": {"sprite": "@logo"}}}]}])");
  EXPECT_EQ(Run({"check", "app"}), 1);
  EXPECT_THAT(Split(output, '\n', EmptyPieces::Drop),
              testing::ElementsAre(HasSubstr("logo.png.import.json:1:14: expected WrapMode, found \"Clampy\"")));
  EXPECT_THAT(ReadFile(folder / ".cache/veltora/veltora-content.log"), HasSubstr("Clampy")) << "The log has it all";
}

TEST_F(ContentTool, PictureDrawsTheScenesCamerasWithoutItsInterface) {
  WriteFile(folder / "app/card.scene.json", R"([
    {"name": "Camera", "components": {"Camera": {"backgroundColor": "#204080", "clearMode": "SolidColor"}}},
    {"name": "Screen", "components": {"Canvas": {}},
     "children": [{"name": "Panel", "components": {"Rectangle": {}, "Image": {"color": "#FF0000"}}}]}])");
  ASSERT_EQ(Run({"picture", "app", "card", "card.png", "--size", "64x48", "--frames", "2"}), 0) << output;
  const Bitmap picture = DecodeImage(ReadFile(folder / "card.png"));
  EXPECT_EQ(picture.Size(), Int2(64, 48));
  // The background has red 0x20 and blue 0x80, the panel red 0xFF and blue 0. The bounds lie
  // between them, so a panel drawn over the middle would fail both.
  EXPECT_LT(picture.At(32, 24).r, 0x50);
  EXPECT_GT(picture.At(32, 24).b, 0x60);
  EXPECT_EQ(Run({"picture", "app", "card", "card.gif"}), 1);
}

TEST_F(ContentTool, PictureIsTakenAfterAFixedTimeHoweverQuicklyFramesAreDrawn) {
  // A camera turning a quarter of the way round in a second, towards one of two red blocks at its sides.
  WriteFile(folder / "app/turn.scene.json", R"([
    {"name": "Camera", "components": {"Camera": {"backgroundColor": "#204080", "clearMode": "SolidColor"},
                                      "RotateBehaviour": {"speed": 90}}},
    {"name": "Left", "position": [-5, 0, 0], "scale": 3, "components": {"MeshFilter": "@builtin/Cube",
     "MeshRenderer": {"material": {"shader": "Unlit", "color": "#FF0000"}}}},
    {"name": "Right", "position": [5, 0, 0], "scale": 3, "components": {"MeshFilter": "@builtin/Cube",
     "MeshRenderer": {"material": {"shader": "Unlit", "color": "#FF0000"}}}}])");
  // No --frames is given, so the tool's own choice of time is what is tested.
  ASSERT_EQ(Run({"picture", "app", "turn", "turn.png", "--size", "64x48"}), 0) << output;
  const Pixel middle = DecodeImage(ReadFile(folder / "turn.png")).At(32, 24);
  // With a cube one unit wide, a block's near side is 3.5 away and reaches 1.5 to each side, about
  // 23 degrees. The middle is therefore red for about a quarter of a second before and after the
  // camera faces it, and a time that followed the drawing speed could miss it.
  EXPECT_GT(middle.r, 0xE0);
  EXPECT_LT(middle.b, 0x20);
}

TEST_F(ContentTool, TheSampleAndItsPackedProductsHaveNoMistake) {
  // The colon joins two folders into one installation, the second with the generated files.
  std::vector<std::string> arguments{
      "check", VELTORA_SOURCE_DIR "/sample/installation:" VELTORA_BUILD_DIR "/sample/generated/installation"};
  for (const Path& file : ListFiles(VELTORA_BUILD_DIR "/sample/site", Depth::Recursive)) {
    if (file.extension() == ".bundle") arguments.push_back(file);
  }
  // The list starts with two entries, so more than two means that a bundle was found.
  ASSERT_GT(arguments.size(), 2);
  EXPECT_EQ(Run(arguments), 0) << output;
}

TEST_F(ContentTool, RunCallsAnOperationAndSavesWhatChanged) {
  ASSERT_EQ(Run({"run", "app", "main", "#Bulb", "SetActive", "false", "--save", "out"}), 0) << output;
  // No value in this file changed, so it is not saved.
  EXPECT_FALSE(FileExists(folder / "out/state.asset.json"));
  // out stands before app, so its files win. The run starts from the bulb switched off and saved
  // above, and saves into the same folder.
  ASSERT_EQ(Run({"run", "out:app", "main", "@state#speed", "defaultValue", "5", "--save", "out"}), 0) << output;
  EXPECT_EQ(Run({"run", "app", "main", "#Bulb", "Explode"}), 1);

  app.Open(fmt::format("{0}/out:{0}/app", folder.Root().string()));
  Scenes().Load("main", LoadMode::Additive);
  EXPECT_FALSE(app.Find("Lamp/Bulb")->IsActiveSelf());
  EXPECT_EQ(LoadContent<FloatVariable>("@state#speed")->Value(), 5);
  // The other variable of the same file keeps its value through the save.
  EXPECT_EQ(LoadContent<FloatVariable>("@state#size")->Value(), 2);
}

TEST_F(ContentTool, RunSavesNothingWhileTheOperationIsStillAtWork) {
  // Opening waits a moment before it moves; closing at that speed takes a few frames.
  WriteFile(
      folder / "app/main.scene.json",
      R"([{"name": "Drawer", "components": {"CanvasGroup": {}, "AnimationPanel": {"canvasGroup": ".", "speed": 1e6}}}])");
  // Without --frames the tool steps one frame, too few for Open to finish.
  EXPECT_EQ(Run({"run", "app", "main", "#Drawer", "Open", "--save", "out"}), 1);
  EXPECT_THAT(output, HasSubstr("Open is still at work after 1 frame, so nothing was saved"));
  EXPECT_FALSE(FileExists(folder / "out/main.scene.json"));
  ASSERT_EQ(Run({"run", "app", "main", "#Drawer", "Close", "--frames", "4", "--save", "out"}), 0) << output;
  EXPECT_THAT(ReadFile(folder / "out/main.scene.json"), HasSubstr(R"("alpha": 0.0)"));
}

TEST_F(ContentTool, ReferenceListsEachFieldOnceWithItsDefault) {
  ASSERT_EQ(Run({"reference", "Image", "RawImage"}, "2>/dev/null"), 0) << output;
  // The text is cut before the next heading, so that a field of RawImage cannot count as a second
  // one.
  const std::string image = output.substr(0, output.find("## RawImage"));
  EXPECT_THAT(image, HasSubstr("- `enabled`: true or false = `true`\n"));
  // This searches again from just behind the first hit; finding nothing shows that the field is
  // listed once.
  EXPECT_EQ(image.find("`enabled`", image.find("`enabled`") + 1), std::string::npos) << image;
  EXPECT_THAT(output, HasSubstr("- `fillAmount`: number = `1.0`\n"));
  EXPECT_THAT(output, HasSubstr("- `FillAmount`: number (property)\n"));
  // Records and enumerations come after the types that mention them, a record with the defaults of a fresh one.
  EXPECT_THAT(output, HasSubstr("## Image.Fill\n\nNone = 0"));
  EXPECT_THAT(output, HasSubstr("## Rect\n\n- `x`: number = `0.0`\n"));
  // One unknown name fails the call even beside a known one.
  EXPECT_EQ(Run({"reference", "Image", "Nothing"}), 1);
}

TEST_F(ContentTool, TheComponentReferenceIsWhatTheToolPrints) {
  ASSERT_EQ(Run({"reference"}, "2>/dev/null"), 0);
  // The comparison stands inside EXPECT_TRUE, so that a difference prints the advice below instead
  // of two whole documents.
  EXPECT_TRUE(output == ReadFile(VELTORA_SOURCE_DIR "/docs/reference.md"))
      << "docs/reference.md is not what `veltora-content reference` prints now: run scripts/reference";
}

}  // namespace
}  // namespace veltora
