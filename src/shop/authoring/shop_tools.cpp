/*
 * Builds a shop database from the parts of a scene: item codes and descriptions, spare kits with
 * their contents, and preview pictures. The jobs share one path: open the database, let
 * `ForEachPair` visit each part with its term, change the database in the handler, then save.
 * `ExtractTerm` turns a term's translations into code and descriptions, and `RenderPreview` writes
 * the pictures. `TestShoppingList` and `BrenmarShopHelper` set the policy for the shared steps,
 * such as how a kit's code is read from its name and whether a bad term stops the extraction.
 */
#include "shop/authoring/shop_tools.h"

#include <charconv>
#include <filesystem>
#include <limits>

#include "configurator/previews/cam_preview.h"
#include "engine/content/files/data_folder.h"
#include "engine/core/log.h"
#include "engine/core/type_builder.h"
#include "engine/formats/image.h"
#include "engine/render/assets/texture.h"
#include "engine/scene/scene_object.h"
#include "engine/system/files.h"
#include "engine/system/folders.h"
#include "engine/text/localization/localization.h"
#include "engine/text/pattern.h"
#include "engine/text/strings.h"
#include "shop/database/shop_manager.h"
#include "shop/points/poi_helper.h"
#include "viewer/looks/highlights.h"

namespace veltora {

namespace {

// Bold tags and colons are turned into line breaks and the text is cut there, so "Ref:<b>A1</b>2x
// Screw" gives "Ref", "A1" and "2x Screw". Emptiness is tested before trimming: a piece made of
// blanks alone still counts and keeps its position.
std::vector<std::string> SplitPieces(const std::string& text) {
  std::string unified = text;
  for (const char* mark : {"<b>", "</b>", ":"}) unified = ReplaceAll(unified, mark, "\n");
  std::vector<std::string> pieces;
  for (const std::string& piece : Split(unified, "\n")) {
    if (piece.empty()) continue;
    pieces.push_back(Trim(piece));
  }
  return pieces;
}

// Takes a quantity out of the description, so "2x Screw" becomes "Screw".
std::string CleanDescription(const std::string& text) { return Trim(Pattern::Cached(R"(\d+x)").Replace(text, "")); }

/// Activates the inactive objects from the part up, and deactivates them again at the end of the scope.
class Revealed {
 public:
  explicit Revealed(const Ref<SceneObject>& part) {
    // An object is active in the scene only if its ancestors are too, hence the climb to the root.
    // Only objects changed here are remembered, so those that were already active stay so
    // afterwards.
    for (SceneObject* object = part.Get(); object; object = object->ParentOrNull()) {
      if (!object->IsActiveSelf()) {
        object->SetActive(true);
        shown_.emplace_back(object);
      }
    }
  }
  ~Revealed() {
    for (const Ref<SceneObject>& object : shown_) {
      if (object) object->SetActive(false);
    }
  }
  // A copy would deactivate the objects at the end of its own life, while the first still needs
  // them shown.
  Revealed(const Revealed&) = delete;
  Revealed& operator=(const Revealed&) = delete;

 private:
  std::vector<Ref<SceneObject>> shown_;
};

// A code becomes part of a path whose folder may be removed with all its contents, so names that
// could point to another folder are refused: "A1" passes, while "..", "a/b" and an empty code do
// not.
bool IsSafeFolderName(std::string_view code) {
  return !code.empty() && code != "." && code != ".." && code.find_first_of("/\\") == std::string_view::npos;
}

// Each preview shows its part isolated on an opaque white background; only the view and the size
// vary.
VeltoraCamPreview::Options PreviewOptions(float fov, Quat rotation, int width, int height) {
  VeltoraCamPreview::Options options;
  options.fov = fov;
  options.rotation = rotation;
  options.width = width;
  options.height = height;
  options.backgroundColor = Color{1, 1, 1, 1};
  options.clearFlag = ClearMode::SolidColor;
  options.antiAliasing = 1;
  options.isolateObjects = true;
  options.layerBitToUse = 31;
  options.viewportCoverage = 1;
  options.isolateCamLayer = 0;
  return options;
}

}  // namespace

void ShopAuthoringTool::Describe(TypeBuilder<ShopAuthoringTool>& type) {
  type.Fields(FIELD(databasePath), FIELD(overwrite), FIELD(spareKitExtractNode), FIELD(previewPath), FIELD(previewName),
              FIELD(prewiewsAngleAndFov));
  type.Operations(OPERATION(ExtractItemsFromScene), OPERATION(ExtractSparekitFromScene),
                  OPERATION(CreateAllPreviewFromScene), OPERATION(OpenDatabase), OPERATION(SaveDatabase),
                  OPERATION(DatabaseFullPath), OPERATION(PrintHierarchie));
}

void TestShoppingList::Describe(TypeBuilder<TestShoppingList>& type) {
  type.Base<ShopAuthoringTool>();
  type.Fields(FIELD(overwriteCode), FIELD(removeOldPreviews), FIELD(onlyCreateMissingPreviews),
              FIELD(extraxtIndexRegex));
  type.Operations(OPERATION(CheckAndCreateMissingPreviewFromScene), OPERATION(AddShopCode2GO), OPERATION(ProcessAll),
                  OPERATION(CreatePreview));
}

// The two parts are joined as they are, so `databasePath` has to begin with its own separator.
std::string ShopAuthoringTool::DatabaseFullPath() const { return DataFolder().string() + databasePath; }

void ShopAuthoringTool::OpenDatabase() {
  // Starting from an empty database drops what an earlier run left in memory. A missing file is no
  // error: the database stays empty and the first save creates the file.
  database = ShopDatabase();
  // Where the data folder holds copies, the file of its layer is the one that saves change.
  const std::string path = LayerFileOf(DatabaseFullPath()).string();
  if (!FileExists(path)) return;
  if (!database.Deserialize(ReadFile(path))) {
    throw std::runtime_error("The database " + path + " cannot be read, and would be lost by saving over it");
  }
}

// Finds the root of the authored data by cutting `databasePath` off the end of the database file's
// real path. With "/Database/shop.json" and a real file at "/work/data/Database/shop.json", the
// result is "/work/data". When the file is not layered, or its path does not end that way, the
// plain data folder is returned.
std::string ShopAuthoringTool::AuthoredDataFolder() const {
  std::string data = DataFolder().string();
  const std::string real = LayerFileOf(DatabaseFullPath()).string();
  const std::string tail = std::filesystem::path(databasePath).lexically_normal().string();
  if (real == DatabaseFullPath() || tail.empty() || !real.ends_with(tail)) return data;
  return real.substr(0, real.size() - tail.size());
}

// New previews are written to the authored folder and may not be in the data folder yet, so a file
// counts as present if either has it.
bool ShopAuthoringTool::HasDataFile(const std::string& relative) const {
  return FileExists(DataFolder().string() + relative) || FileExists(AuthoredDataFolder() + relative);
}

void ShopAuthoringTool::SaveDatabase() {
  // Writes to the authored root, where `OpenDatabase` looks for a layered file, so that the next
  // opening finds the change.
  const std::filesystem::path path = AuthoredDataFolder() + databasePath;
  if (!path.parent_path().empty()) std::filesystem::create_directories(path.parent_path());
  WriteFile(path, database.Serialize());
}

// Joins the term's texts in the first two languages and reads the pieces by position: 1 is the
// code, 2 the English description and 5 the French one. Nothing is put between the texts, so the
// first must end in a mark or line break. "Ref:<b>A1</b>2x Screw" with a line break, then
// "Ref:<b>A1</b>2x Vis", gives code "A1", "Screw" and "Vis".
ShopTermPieces ShopAuthoringTool::ExtractTerm(const std::string& term) {
  const std::vector<Language> languages = Localization().Languages();
  std::string text;
  for (std::size_t index = 0; index < 2 && index < languages.size(); ++index) {
    text += Localization().FindTranslation(term, languages[index]).value_or("");
  }
  ShopTermPieces result;
  result.pieces = SplitPieces(text);
  const auto piece = [&](std::size_t index) { return index < result.pieces.size() ? result.pieces[index] : ""; };
  // A missing language or translation was taken as empty text above and shows up here as too few
  // pieces. Pieces beyond the sixth are ignored.
  if (result.pieces.size() < 6) {
    throw std::runtime_error(fmt::format("The texts of {} have {} pieces in place of 6", term, result.pieces.size()));
  }
  result.code = piece(1);
  result.english = CleanDescription(piece(2));
  result.french = CleanDescription(piece(5));
  return result;
}

std::string ShopAuthoringTool::PrintHierarchie(const Ref<SceneObject>& object) {
  std::vector<std::string> names;
  // The walk goes from the object up, so each name is put in front and the root comes first, as in
  // "Machine|Arm|Bolt".
  for (SceneObject* at = object.Get(); at; at = at->ParentOrNull()) names.insert(names.begin(), at->name);
  std::string path;
  for (const std::string& name : names) path += (path.empty() ? "" : "|") + name;
  return path;
}

// Calls the handler for each part and term of each points component, inactive ones included. With
// `stopOnError` an exception leaves the loop and the caller, which therefore never reaches its
// save. Otherwise the failure is logged and the next pair follows; this covers failures of the
// handler as well as unreadable terms.
void ShopAuthoringTool::ForEachPair(const std::function<void(const Pair&, const ShopTermPieces&)>& handle,
                                    bool stopOnError, bool logComponents) {
  for (const Ref<BrenmarPoiHelperBehaviour>& points : FindAll<BrenmarPoiHelperBehaviour>(Search::WithInactive)) {
    if (logComponents) LogInfo("[Processing] => {}", points->Owner().name);
    for (const Pair& pair : points->ExtractData()) {
      ShopTermPieces pieces;
      if (stopOnError) {
        pieces = ExtractTerm(pair.second);
        handle(pair, pieces);
        continue;
      }
      try {
        pieces = ExtractTerm(pair.second);
        handle(pair, pieces);
      } catch (const std::exception& failure) {
        // The term is looked up afresh, because the exception may have come before `pieces` was
        // filled.
        const std::vector<Language> languages = Localization().Languages();
        const auto text = [&](std::size_t index) {
          return index < languages.size() ? Localization().FindTranslation(pair.second, languages[index]).value_or("")
                                          : std::string();
        };
        std::string joined;
        for (const std::string& piece : SplitPieces(text(0) + text(1)))
          joined += (joined.empty() ? "" : " -- ") + piece;
        LogError("{}", failure.what());
        LogError("[Processing] Error => {}", PrintHierarchie(pair.first));
        LogError("[Processing] Term key => {}", pair.second);
        LogError("[Processing] Term 0 => {}", text(0));
        LogError("[Processing] Term 1 => {}", text(1));
        LogError("[Processing] Error => {}", joined);
      }
    }
  }
}

void ShopAuthoringTool::ExtractItems(bool stopOnError) {
  OpenDatabase();
  ForEachPair(
      [this](const Pair& pair, const ShopTermPieces& term) {
        LogInfo("[Processing] => {} --> {} >>> en: {} # fr: {}", PrintHierarchie(pair.first), term.code, term.english,
                term.french);
        // `overwrite` is handed on to the database with each item, and the contents stay empty
        // because a single part is not a kit.
        database.AddItem(term.code, {{"en", term.english}, {"fr", term.french}}, {}, overwrite);
      },
      stopOnError, true);
  SaveDatabase();
}

void TestShoppingList::ExtractItemsFromScene() { ExtractItems(false); }

// With `splitName`, a name of exactly two non-empty parts around "###" yields the second:
// "Lamp###K7" gives "K7". Any other name, and each name without `splitName`, only loses "Tbtn_",
// so "Tbtn_K7" gives "K7" too.
std::string ShopAuthoringTool::KitCode(const SceneObject& kit, bool splitName) const {
  std::string code = ReplaceAll(kit.name, "Tbtn_", "");
  if (!splitName) return code;
  std::vector<std::string> pieces;
  for (const std::string& piece : Split(kit.name, "###")) {
    if (!piece.empty()) pieces.push_back(piece);
  }
  return pieces.size() == 2 ? pieces[1] : code;
}

// Works in two passes: the first notes the code of each part in the scene, the second counts those
// parts under the objects that a kit highlights. The codes must be complete before any kit is
// counted.
void ShopAuthoringTool::ExtractSparekits(bool splitName) {
  if (!spareKitExtractNode) return;
  OpenDatabase();
  std::map<const SceneObject*, std::string> codes;
  // The map is keyed by object address, which serves only within this call. Names that are not
  // split go with stopping at the first bad term.
  ForEachPair([&codes](const Pair& pair, const ShopTermPieces& term) { codes[pair.first.Get()] = term.code; },
              !splitName);
  for (const Ref<SceneObject>& kit : spareKitExtractNode->Children()) {
    LogInfo("Extracting : {}", kit->name);
    const std::string code = KitCode(*kit, splitName);
    const std::string description = "Spare kit " + code;
    std::map<std::string, int> contents;
    if (const Ref<VeltoraHighLightBehaviour> highlight =
            kit->GetInChildren<VeltoraHighLightBehaviour>(Search::WithInactive)) {
      for (const Ref<SceneObject>& target : highlight->targets) {
        if (!target) continue;
        for (const Ref<SceneObject>& object : target->Subtree(Search::WithInactive)) {
          // Objects without a code are passed over, and each further part with the same code
          // raises its count: two parts coded "A1" give a quantity of 2.
          if (const auto found = codes.find(object.Get()); found != codes.end()) ++contents[found->second];
        }
      }
    }
    database.AddItem(code, {{"en", description}, {"fr", description}}, contents, overwrite);
  }
  SaveDatabase();
}

void TestShoppingList::ExtractSparekitFromScene() { ExtractSparekits(true); }

// Gives a path relative to a data root. With the path "/Database/Previews/" and the name
// "[{code}]/[{index}]", code "A1" and index 2 give "/Database/Previews/A1/2.jpg".
std::string ShopAuthoringTool::PreviewFile(const std::string& code, int index) const {
  const std::string name = ReplaceAll(ReplaceAll(previewName, "[{code}]", code), "[{index}]", std::to_string(index));
  return previewPath + name + ".jpg";
}

// Renders one picture of the part and returns its path in the form the database lists. Code and
// part are checked before any folder is touched, and emptying comes before the search for a free
// number, so that numbering can start over.
std::string ShopAuthoringTool::RenderPreview(const Ref<SceneObject>& object, const std::string& code, float fov,
                                             Quat rotation, int width, int height, bool clearFolder, int index) {
  if (!IsSafeFolderName(code)) throw std::runtime_error("The shop code \"" + code + "\" cannot name a preview folder");
  if (!object) throw std::runtime_error("There is no part to render for " + code);
  const std::string data = AuthoredDataFolder();
  // Only a folder of this code's own is emptied: one that other codes' previews share, or the data folder itself,
  // stays whole.
  const auto folderOf = [&](const std::string& someCode) {
    return std::filesystem::path(PreviewFile(someCode, index)).parent_path();
  };
  // Asks for the folder of a second, made-up code: if it is the same, the folder does not depend
  // on the code.
  if (clearFolder && folderOf(code) == folderOf(code + "~")) {
    LogError("The previews of {} share their folder with other codes; it is not emptied", code);
  } else if (clearFolder) {
    // Both roots are emptied, since a picture left in either would still count as present when the
    // free number is sought.
    for (const std::string& root : {DataFolder().string(), data}) {
      const std::filesystem::path folder = std::filesystem::path(root + PreviewFile(code, index)).parent_path();
      if (std::filesystem::exists(folder)) std::filesystem::remove_all(folder);
    }
  }
  // The index is where the search starts: with 0 and 1 taken, 0 leads to 2. The upper limit keeps
  // the counter from overflowing.
  index = std::max(index, 0);
  // A name without the index gives one file whatever the index: it is written again in place.
  const bool numbered = PreviewFile(code, 0) != PreviewFile(code, 1);
  while (numbered && index < std::numeric_limits<int>::max() && HasDataFile(PreviewFile(code, index))) ++index;
  const std::filesystem::path file = data + PreviewFile(code, index);
  std::filesystem::create_directories(file.parent_path());
  const Ref<Texture> picture = VeltoraCamPreview::Preview({object}, PreviewOptions(fov, rotation, width, height));
  if (!picture) throw std::runtime_error("The preview of " + code + " could not be rendered");
  WriteFile(file, EncodeJpeg(picture->ReadPixels()));
  // Listed paths leave out "/Database": "/Database/Previews/A1/2.jpg" is returned as
  // "/Previews/A1/2.jpg". Code that looks for the file must put it back.
  return ReplaceAll(PreviewFile(code, index), "/Database", "");
}

std::string TestShoppingList::CreatePreview(const Ref<SceneObject>& object, const std::string& code, float fov,
                                            Quat rotation, int width, int height, bool clearFolder, int index) {
  return RenderPreview(object, code, fov, rotation, width, height, clearFolder, index);
}

void TestShoppingList::CreateAllPreviewFromScene() {
  OpenDatabase();
  ForEachPair([this](const Pair& pair, const ShopTermPieces& term) {
    // A part can sit under inactive objects; it is shown for the length of this handler and hidden
    // again on each way out, exceptions included.
    const Revealed revealed(pair.first);
    // Clearing comes before the list is read, so that entries about to be replaced do not make the
    // part look finished below.
    if (removeOldPreviews) database.ClearPreviewsFor(term.code);
    const std::optional<std::vector<Json>> listed = database.GetPreviewsFor(term.code);
    if (onlyCreateMissingPreviews && listed && !listed->empty()) return;
    bool first = true;
    for (const Vec4& view : prewiewsAngleAndFov) {
      // Only the first view may empty the folder; a later one would delete the pictures just made.
      // The views all start from index 0 and rely on the search for a free number to get files of
      // their own.
      const std::string path =
          CreatePreview(pair.first, term.code, view.w, FromEuler(Vec3(view)), 512, 512, first && removeOldPreviews, 0);
      first = false;
      database.AddPreviewsFor(term.code, path);
    }
  });
  SaveDatabase();
}

// Goes through the previews the database lists and renders again those whose file is gone, under
// the number read from the listed path.
void TestShoppingList::CheckAndCreateMissingPreviewFromScene() {
  OpenDatabase();
  const Pattern pattern(extraxtIndexRegex);
  ForEachPair([&](const Pair& pair, const ShopTermPieces& term) {
    const Revealed revealed(pair.first);
    for (const Json& listed : database.GetPreviewsFor(term.code).value_or(std::vector<Json>())) {
      const std::string path = listed.AsString();
      const std::optional<PatternMatch> match = pattern.Find(path);
      // The groups include the whole match, so 2 means that the expression has exactly one group,
      // the one holding the index.
      if (!match || match->groups.size() != 2) {
        LogError("Missing reg for : {}", path);
        continue;
      }
      int index = 0;
      const std::string& digits = match->groups[1];
      const auto [end, failure] = std::from_chars(digits.data(), digits.data() + digits.size(), index);
      // The whole group has to be a number that fits an `int`; a partial or overflowing one is
      // skipped.
      if (failure != std::errc() || end != digits.data() + digits.size()) continue;
      if (HasDataFile("/Database" + path)) continue;
      LogError("Missing preview for : {} # {} # {} ==> {}", pair.first->name, term.code, index, path);
      for (const Vec4& view : prewiewsAngleAndFov) {
        // Nothing is emptied here, as the part's other pictures are still in use. The path is
        // already listed, so the returned one is not added.
        CreatePreview(pair.first, term.code, view.w, FromEuler(Vec3(view)), 512, 512, false, index);
      }
    }
  });
  SaveDatabase();
}

void TestShoppingList::AddShopCode2GO() {
  int added = 0;
  int found = 0;
  // Gives an object its code, or compares it with the one it has. A different code is replaced
  // only with `overwriteCode` and otherwise reported; either way the object counts as found.
  const auto place = [&](SceneObject& object, const std::string& code, std::string_view where) {
    const Ref<ShopCode> existing = object.Get<ShopCode>();
    if (!existing) {
      object.Add<ShopCode>()->SetCode(code);
      ++added;
      return;
    }
    ++found;
    if (existing->Code() == code) return;
    if (overwriteCode) {
      existing->SetCode(code);
    } else {
      LogWarning("There is already a different shop code in {}{}", where, object.name);
    }
  };
  ForEachPair([&](const Pair& pair, const ShopTermPieces& term) { place(*pair.first, term.code, ""); });
  if (spareKitExtractNode) {
    // Kits get their code by the same split of the name as in this class's kit extraction, so that
    // scene and database agree.
    for (const Ref<SceneObject>& kit : spareKitExtractNode->Children()) place(*kit, KitCode(*kit, true), "sparekit ");
  }
  LogInfo("[AddShopCode2GO] Added {}, found {} => Total {}", added, found, added + found);
}

void BrenmarShopHelper::Describe(TypeBuilder<BrenmarShopHelper>& type) {
  type.Base<ShopAuthoringTool>();
  type.Operations(OPERATION(CreatePreview));
}

void BrenmarShopHelper::ExtractItemsFromScene() { ExtractItems(true); }

void BrenmarShopHelper::ExtractSparekitFromScene() { ExtractSparekits(false); }

std::string BrenmarShopHelper::CreatePreview(const Ref<SceneObject>& object, const std::string& code, float fov,
                                             Quat rotation, int width, int height) {
  // Previews are never emptied here: with a numbered name, each run adds pictures after those
  // already there.
  return RenderPreview(object, code, fov, rotation, width, height, false, 0);
}

void BrenmarShopHelper::CreateAllPreviewFromScene() {
  OpenDatabase();
  ForEachPair(
      [this](const Pair& pair, const ShopTermPieces& term) {
        for (const Vec4& view : prewiewsAngleAndFov) {
          database.AddPreviewsFor(term.code,
                                  CreatePreview(pair.first, term.code, view.w, FromEuler(Vec3(view)), 512, 512));
        }
      },
      true);
  SaveDatabase();
}

}  // namespace veltora
