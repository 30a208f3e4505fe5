/*
 * Checks that a document is first copied from the data folder to the temporary folder and that
 * only the copy is handed to the document plugin. A recording plugin is registered before the
 * scene loads, and the share hook writes to the same list, so one list shows the order of all
 * calls. Copying takes steps, so the tests wait for a new call or a new logged error before they
 * go on.
 */
#include "widgets/documents/document_behaviour.h"

#include <gmock/gmock.h>

#include "engine/system/folders.h"
#include "engine/ui/canvas/rectangle.h"
#include "support/test_app.h"

namespace veltora {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

struct RecordingDocuments final : QelnDocumentPluginNotImplement {
  Routine ShowDocument(std::string path, std::string title, std::string uti, ResultCallback result) override {
    // Notes the file's content, not its path, so a test can tell a fresh copy from an old one.
    calls.push_back(fmt::format("show {} {} {}", ReadFile(path), title, uti));
    return BaseResponse(true, result);
  }
  Routine ShareDocument(std::string path, std::string, std::string, ResultCallback result) override {
    calls.push_back("share " + path);
    // The co_await makes this method a coroutine, so the note above is written when the routine
    // runs, not necessarily when it is made.
    co_await BaseResponse(true, result);
  }
  bool SetPopupOver(int x, int y) override {
    calls.push_back(fmt::format("popup {} {}", x, y));
    return true;
  }

  std::vector<std::string> calls;
};

class DocumentBehaviourTest : public testing::Test {
 protected:
  DocumentBehaviourTest() {
    QelnDocumentPlugin::Register(plugin, 100);
    app.Write("data/sheets/a.pdf", "first edition");
    app.Load(R"([{"name": "Screen", "components": {"Canvas": {}}, "children": [{"name": "Share", "components": {
        "Rectangle": {"anchorMin": [0, 0], "anchorMax": [0, 0], "anchoredPosition": [120.5, 81.5]},
        "QelnDocumentBehaviour": {"popupPosition": ".", "documentAndroidMimeType": "application/pdf"}}}]}])");
    app.Step();
    documents = app.Find<QelnDocumentBehaviour>("Share");
    documents->endShareAction.Add(documents.Get(), [this] { plugin->calls.emplace_back("shared"); });
  }

  TestApp app;
  std::shared_ptr<RecordingDocuments> plugin = std::make_shared<RecordingDocuments>();
  Ref<QelnDocumentBehaviour> documents;
};

TEST_F(DocumentBehaviourTest, WorksOnAFreshCopyInTheTemporaryFolder) {
  documents->ShareDocumentFromStreamingAsset("sheets/a.pdf");
  ASSERT_TRUE(app.StepUntil([&] { return plugin->calls.size() == 3; }));
  app.Write("data/sheets/a.pdf", "second");
  // As data paths are often written, from the root of the data folder.
  documents->ShowDocumentFromStreamingAsset("/sheets/a.pdf");
  ASSERT_TRUE(app.StepUntil([&] { return plugin->calls.size() == 4; }));
  // The hook hears of the share before the share's first step.
  EXPECT_THAT(plugin->calls,
              ElementsAre("popup 120 638", "shared", "share " + (TemporaryFolder() / "sheets/a.pdf").string(),
                          "show second Partage application/pdf"));
}

TEST_F(DocumentBehaviourTest, ACopyThatFailsOrWouldLeaveTheFoldersIsLoggedAndGoesNoFurther) {
  app.Write("secret.txt", "secret");
  app.Write("data/blocked/a.pdf", "unwritable");
  WriteFile(TemporaryFolder() / "blocked", "a file where the folder would go");
  // A source that does not exist, a target folder whose place a file has taken, a relative path
  // that climbs out of the data folder, and an absolute path.
  const std::string paths[] = {"missing.pdf", "blocked/a.pdf", "../secret.txt", app.Home() / "content/secret.txt"};
  for (const std::string& path : paths) {
    // The count grows over the loop, so each path must add an error of its own.
    const int before = app.log.Count("[DocPlugin error] ");
    documents->ShareDocumentFromStreamingAsset(path);
    ASSERT_TRUE(app.StepUntil([&] { return app.log.Count("[DocPlugin error] ") > before; })) << path;
  }
  // Some more steps give a wrongly continued share time to reach the plugin before the list is
  // checked.
  app.Step(3);
  EXPECT_THAT(app.log.TakeErrors(), HasSubstr("missing.pdf"));
  EXPECT_THAT(plugin->calls, ElementsAre());
  EXPECT_FALSE(FileExists(app.Home() / "secret.txt"));
}

}  // namespace
}  // namespace veltora
