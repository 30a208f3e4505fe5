/*
 * Writes small products as zip files or loose files, loads them, and checks that scenes,
 * templates, texts and resources are found by name and let go again. Bundles go to one fixed path
 * in the test's home folder. Several tests then load a scene whose Wired component points at other
 * content, so a broken reference shows as an empty field or a logged error. The resource tests
 * look loose files up by path and type, at once or in the background.
 */
#include <gmock/gmock.h>

#include <thread>

#include "data/variables/variables.h"
#include "engine/content/bundle.h"
#include "engine/content/importers.h"
#include "engine/content/resources.h"
#include "engine/formats/image.h"
#include "engine/formats/zip.h"
#include "engine/scene/instantiate.h"
#include "engine/text/localization/localization.h"
#include "wired.h"

namespace veltora {
namespace {

using testing::HasSubstr;
using Files = std::map<std::string, std::string>;

// The files reach each other by name: Pump is built from part, whose Wired names the notes, and
// the scene adds the speed and the target. So one look at Pump shows whether references across
// files resolve.
const Files kProduct{{"pump.scene.json", R"([{"name": "Pump", "template": "@part",
                             "components": {"Wired": {"speed": "@speed", "target": "@part"}}}])"},
                     {"part.template.json", R"({"components": {"Wired": {"notes": "@notes"}}})"},
                     {"speed.asset.json", R"({"type": "FloatVariable", "defaultValue": 3})"},
                     {"notes.txt", "oil weekly"},
                     {"resources/texts.asset.json",
                      R"({"type": "TermSource", "languages": ["en"], "terms": {"pump": ["Water pump"]}})"}};

// Each call overwrites the same file, so a second call replaces a bundle that may still be loaded.
Path Packed(const TestApp& app, const Files& files) {
  WriteFile(app.Home() / "product", MakeZip(files));
  return app.Home() / "product";
}

TEST(Bundles, AScenePlaysFromABundleWhoseFileHasBeenReplaced) {
  WiredApp app;
  app.Write("notes.txt", "the installation's");
  const Task<Ref<Bundle>> loading = Bundle::LoadAsync(Packed(app, kProduct));
  EXPECT_FALSE(loading.IsDone());
  ASSERT_TRUE(app.StepUntil([&] { return loading.IsDone(); }));
  // The scene is asked for after this, so what it reads must come from the bundle as it was loaded
  // and not from the file now at that path.
  Packed(app, {{"other.txt", "newer"}});

  const SceneRequest request = Scenes().LoadAsync("pump");
  ASSERT_TRUE(app.StepUntil([&] { return request.IsDone(); }));
  const Ref<Wired> pump = app.Find<Wired>("Pump");
  EXPECT_EQ(pump->notes->text, "oil weekly");
  EXPECT_EQ(pump->speed.Value(), 3);
  EXPECT_EQ(Translate("pump"), "Water pump");

  const Ref<FloatVariable> speed = LoadContent<FloatVariable>("@speed");
  loading.Result()->Unload(true);
  // Unload(true) takes the loaded content along, even what is still referred to; Unload(false) in
  // the next test leaves it usable.
  EXPECT_FALSE(speed || pump->notes || pump->target || loading.Result());
  EXPECT_FALSE(Scenes().CanLoad("pump"));
  EXPECT_EQ(Translate("pump"), "pump");
}

TEST(Bundles, TemplatesOutliveTheirBundleOnlyWhileTheyAreUsed) {
  WiredApp app;
  const Path file = Packed(app, kProduct);
  Ref<SceneObject> kept;
  for (int visit = 0; visit < 5; ++visit) {
    const Ref<Bundle> bundle = Bundle::Load(file);
    const Ref<SceneObject> part = LoadContent<SceneObject>("@part");
    // The first visit's template is kept and the later ones are let go. After five visits, a count
    // of at most 2 shows that the others were cleared away.
    if (!kept) kept = part;
    bundle->Unload(false);
    app.Step();
  }
  EXPECT_EQ(Instantiate(kept)->Get<Wired>()->notes->text, "oil weekly");
  EXPECT_LE(Scenes().Templates().Roots().size(), 2);
}

/// An archive whose one file says that it holds `bytes` once read, whatever it holds.
std::string Declaring(std::uint32_t bytes) {
  std::string zip = MakeZip({{"film.bytes", "frames"}});
  const auto declare = [&](std::string_view header, std::size_t offset) {
    const std::size_t at = zip.find(header) + offset;
    for (std::size_t i = 0; i < 4; ++i) zip.at(at + i) = static_cast<char>(bytes >> (8 * i));
  };
  // A zip tells the inflated size twice, at byte 22 of a file's local header and at byte 24 of its
  // directory entry, so both are changed. 1536 << 20 is 0x60000000, written lowest byte first as
  // 00 00 00 60.
  declare("PK\x03\x04", 22);
  declare("PK\x01\x02", 24);
  return zip;
}

TEST(Bundles, AHostileOrDamagedBundleIsRefused) {
  const TestApp app;
  const std::string whole = MakeZip(kProduct);
  // The first three names would lead out of the bundle's folder, by "..", from the root and with
  // backslashes. The 90 MB of one digit shrink to very little and are refused for that ratio. The
  // archive cut in half has lost the directory that a zip keeps at its end.
  const std::pair<std::string, const char*> kCases[] = {
      {MakeZip({{"a/../../escape.txt", "x"}}), "not allowed"},
      {MakeZip({{"/etc/escape.txt", "x"}}), "not allowed"},
      {MakeZip({{"..\\escape.txt", "x"}}), "not allowed"},
      {MakeZip({{"bomb.txt", std::string(90 << 20, '0')}}), "inflates too far"},
      // Told as what the publisher can mend, however little the archive weighs.
      {Declaring(1536 << 20),
       R"("film.bytes" holds 1536 MB, more than the 1024 MB that one file of a bundle may hold)"},
      {whole.substr(0, whole.size() / 2), "product"},
  };
  for (const auto& [bytes, reason] : kCases) {
    WriteFile(app.Home() / "product", bytes);
    EXPECT_THAT([&] { Bundle::Load(app.Home() / "product"); }, testing::ThrowsMessage<Error>(HasSubstr(reason)));
  }
}

TEST(Bundles, AProductFolderZippedOnADesktopIsReadAsTheFolder) {
  WiredApp app;
  // The length is given because the bytes hold zeros, at the first of which a plain string would
  // end.
  const std::string appleDouble("\x00\x05\x16\x07\x00\x02\x00\x00Mac OS X", 16);
  // Zipped with its folder round it, the Mac's records beside each file, and the name in the Mac's normal form.
  Files zipped{{"__MACOSX/Pump/._pump.scene.json", appleDouble},
               {"Pump/._part.template.json", appleDouble},
               {"Pump/.DS_Store", "Bud1"},
               {"Pump/part.template.json", R"({"components": {"Wired": {"notes": "@caf\u00e9"}}})"},
               {"Pump/cafe\xCC\x81.txt", "oil weekly"}};
  for (const auto& [path, bytes] : kProduct) {
    if (path != "part.template.json") zipped["Pump/" + path] = bytes;
  }
  const Ref<Bundle> bundle = Bundle::Load(Packed(app, zipped));
  // The scene is "pump" and not under "Pump/": the folder round the product is dropped from the
  // names.
  EXPECT_THAT(bundle->SceneNames(), testing::ElementsAre("pump"));
  Scenes().Load("pump", LoadMode::Additive);
  EXPECT_EQ(app.Find<Wired>("Pump")->notes->text, "oil weekly");
  EXPECT_EQ(Translate("pump"), "Water pump");
  EXPECT_EQ(app.log.TakeErrors(), "");
  bundle->Unload(true);

  // Files that are found by their path stay where they are.
  Bundle::Load(Packed(app, {{"resources/texts.asset.json", kProduct.at("resources/texts.asset.json")}}));
  EXPECT_EQ(Translate("pump"), "Water pump");
}

TEST(Bundles, FilesNamedWithTheirAccentsApartAreFoundInABundle) {
  WiredApp app;
  // Exported or written on a Mac, a model and a scene spell the names as the Mac's files do, with the accent apart.
  const std::string model = R"({"asset": {"version": "2.0"}, "textures": [{"source": 0}],
    "materials": [{"pbrMetallicRoughness": {"baseColorTexture": {"index": 0}}}], "images": [{"uri": "cafe%CC%81.png"}]})";
  const Ref<Bundle> bundle = Bundle::Load(
      Packed(app, {{"pump.scene.json",
                    R"([{"name": "Pump", "template": "@pump", "components": {"Wired": {"notes": "@cafe\u0301"}}}])"},
                   {"pump.gltf", model},
                   {"cafe\xCC\x81.png", EncodePng(Bitmap(1, 1, Pixel{}))},
                   {"cafe\xCC\x81.txt", "oil weekly"}}));
  Scenes().Load("pump", LoadMode::Additive);
  EXPECT_EQ(app.log.TakeErrors(), "");
  const Ref<Wired> pump = app.Find<Wired>("Pump");
  ASSERT_TRUE(pump->notes);
  EXPECT_EQ(pump->notes->text, "oil weekly");
  bundle->Unload(true);
}

TEST(Bundles, FilesNamedWithTheirAccentsApartAreFoundInAFolderAsInABundle) {
  WiredApp app;
  // A folder copied from a Mac keeps the names as the Mac spelt them, with the accents apart; the scene, the model
  // are written composed, the notes as the files are, and the name of the scene to open either way.
  app.Write("e\xCC\x81te\xCC\x81.scene.json",
            R"([{"name": "Pump", "template": "@caf\u00e9", "components": {"Wired": {"notes": "@cafe\u0301 notes"}}}])");
  app.Write("cafe\xCC\x81.gltf", R"({"asset": {"version": "2.0"}, "textures": [{"source": 0}],
    "materials": [{"pbrMetallicRoughness": {"baseColorTexture": {"index": 0}}}], "images": [{"uri": "caf%C3%A9.png"}]})");
  app.Write("cafe\xCC\x81.png", EncodePng(Bitmap(1, 1, Pixel{})));
  app.Write("cafe\xCC\x81 notes.txt", "oil weekly");
  // A name in an old code page, not UTF-8, is its own.
  app.Write("caf\xE9.scene.json", "[]");
  // Composed, apart, and the name in the old code page, whose single byte must not be changed by
  // composing.
  for (const char* spelling : {"\u00e9t\u00e9", "e\xCC\x81te\xCC\x81", "caf\xE9"}) {
    EXPECT_TRUE(Scenes().CanLoad(spelling)) << spelling;
  }
  Scenes().Load("\u00e9t\u00e9", LoadMode::Additive);
  EXPECT_EQ(app.log.TakeErrors(), "");
  const Ref<Wired> pump = app.Find<Wired>("Pump");
  ASSERT_TRUE(pump && pump->notes);
  EXPECT_EQ(pump->notes->text, "oil weekly");
}

TEST(Bundles, TemplatesThatMultiplyWithoutBoundAreCutOff) {
  TestApp app;
  Files files{{"t0.template.json", "{}"}, {"bomb.scene.json", R"([{"template": "@t40"}])"}};
  // Each level places the one below twice, so t1 makes 2 objects at the bottom, t2 makes 4 and t40
  // 2^40, over a million million. The load must be stopped while it grows, not after.
  for (int level = 1; level <= 40; ++level) {
    files[fmt::format("t{}.template.json", level)] =
        fmt::format(R"({{"children": [{{"template": "@t{0}"}}, {{"template": "@t{0}"}}]}})", level - 1);
  }
  Bundle::Load(Packed(app, files));
  Scenes().Load("bomb", LoadMode::Additive);
  EXPECT_THAT(app.log.TakeErrors(), HasSubstr("too many objects"));
}

TEST(Resources, AreFoundByPathAndTypeInFixedOrder) {
  TestApp app;
  app.Write("resources/help/b.txt", "B");
  // The text begins with a byte order mark, which reading drops. The literal is split because
  // \xBFA would be taken as one longer escape.
  app.Write("resources/help/a.txt",
            "\xEF\xBB\xBF"
            "A");
  app.Write("resources/help/a.asset.json", R"({"type": "FloatVariable", "defaultValue": 2})");
  // Its name begins with "help" as well, so the search must match whole folder names.
  app.Write("resources/helpers.txt", "not in the folder");

  EXPECT_EQ(LoadResource<TextAsset>("help/a")->text, "A");
  EXPECT_EQ(LoadResource<FloatVariable>("help/a")->Value(), 2);
  EXPECT_FALSE(LoadResource<FloatVariable>("help/b"));
  std::string all;
  for (const Ref<TextAsset>& text : LoadAllResources<TextAsset>("help")) all += text->text;
  EXPECT_EQ(all, "AB");
}

TEST(Resources, AsynchronousLoadsDecodeOffTheMainThreadAndReportDamage) {
  WiredApp app;
  // The outer function decodes and the one it returns makes the asset. The thread is looked up
  // when the inner one is created, so the text tells where the decoding ran.
  Slot<Importers>().Add<TextAsset>({".slow"}, [main = std::this_thread::get_id()](ImportSource source) -> FinishImport {
    if (source.bytes.empty()) throw Error("it is empty");
    return [text = std::this_thread::get_id() == main ? "main" : "worker"] {
      const Ref<TextAsset> asset = MakeAsset<TextAsset>();
      asset->text = text;
      return ImportedFile{.main = asset};
    };
  });
  // inner.slow lies outside resources and is reached through the scene's template, so that loading
  // a scene is tested for its thread as well.
  for (const char* path : {"resources/good.slow", "inner.slow"}) app.Write(path, "x");
  app.Write("resources/bad.slow", "");
  app.Write("part.template.json", R"({"components": {"Wired": {"notes": "@inner"}}})");
  app.Write("next.scene.json", R"([{"name": "Part", "template": "@part"}])");

  const auto good = LoadResourceAsync<TextAsset>("good");
  const auto bad = LoadResourceAsync<TextAsset>("bad");
  const auto missing = LoadResourceAsync<TextAsset>("missing");
  const SceneRequest scene = Scenes().LoadAsync("next");
  EXPECT_FALSE(missing.IsDone());
  ASSERT_TRUE(app.StepUntil([&] { return good.IsDone() && bad.IsDone() && missing.IsDone() && scene.IsDone(); }));
  EXPECT_EQ(good.Result()->text, "worker");
  EXPECT_EQ(app.Find<Wired>("Part")->notes->text, "worker");
  // Damaged and missing files both end with an empty result rather than an exception.
  EXPECT_FALSE(bad.Result() || missing.Result());
  EXPECT_THAT(app.log.TakeErrors(), HasSubstr("bad.slow: it is empty"));
}

TEST(Resources, TermSourcesAreKnownFromTheStartInTheRememberedLanguage) {
  TestApp app;
  app.Write("resources/texts.asset.json",
            R"({"type": "TermSource", "languages": ["en", "fr"], "terms": {"OK": ["Fine", "Bien"]}})");
  EXPECT_EQ(Translate("OK"), "Fine");
  Localization().SetCurrentLanguage("fr");
  // The choice of French has to outlive the restart, and the texts must be known although the test
  // loads nothing.
  app.Restart();
  EXPECT_EQ(Translate("OK"), "Bien");
}

}  // namespace
}  // namespace veltora
