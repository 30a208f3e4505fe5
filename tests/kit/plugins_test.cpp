/*
 * Checks how plugin implementations are chosen by priority and what they hand to the system, the
 * web page or Java. The fixture records Java calls as text, so a test sets the answers Java is to
 * give, calls the plugin and then takes the recorded calls. Taking them empties the record, which
 * keeps the steps of one test apart. Registered links and the shared Tessory instance hold state
 * between calls, so the tests unregister or reset where a later step depends on it.
 */
#include <gmock/gmock.h>

#include "engine/scene/application.h"
#include "engine/system/url_opener.h"
#include "kit/plugins/android/native_plugins.h"
#include "kit/plugins/android/tessory.h"
#include "kit/plugins/web_link.h"
#include "support/captured_log.h"
#include "support/recording_hosts.h"
#include "support/scratch_folder.h"
#include "support/test_device.h"

namespace veltora {
namespace {

using namespace testing;
using Links = VeltoraWebLinkPlugin;

class Plugins : public Test {
 protected:
  CapturedLog log;
  SlotStore slots;
  RecordingJava& java = RecordingJava::Install();
};

TEST_F(Plugins, OnlyAHigherPriorityTakesOver) {
  EXPECT_THROW(Links::Implementation().Open("x"), NotImplementedError);
  EXPECT_EQ(Links::Find<VeltoraWebLinkScenix>(), nullptr);
  const auto first = std::make_shared<VeltoraWebLinkScenix>();
  const auto second = std::make_shared<VeltoraWebLinkScenix>();
  Links::Register(first, 0);
  // An equal priority does not displace the current implementation; only a higher one does.
  Links::Register(second, 0);
  EXPECT_EQ(&Links::Implementation(), first.get());
  Links::Register(second, 10);
  // Registering the current implementation again at a lower priority does not dethrone it at once.
  Links::Register(second, -1);
  EXPECT_EQ(&Links::Implementation(), second.get());
  EXPECT_EQ(Links::Find<VeltoraWebLinkScenix>(), first.get());
  // A null argument is accepted, and afterwards first is current again although second held the
  // place until now.
  Links::Unregister(nullptr);
  EXPECT_EQ(&Links::Implementation(), first.get());
  Links::Unregister(first);
  Links::Unregister(second);
  EXPECT_THROW(Links::Implementation().Open("x"), NotImplementedError);

  // Of the highest that remain, the earliest registered takes over.
  const auto a = std::make_shared<VeltoraWebLinkScenix>();
  const auto b = std::make_shared<VeltoraWebLinkScenix>();
  const auto c = std::make_shared<VeltoraWebLinkScenix>();
  Links::Register(a, 5);
  Links::Register(b, 5);
  Links::Register(c, 10);
  Links::Unregister(c);
  EXPECT_EQ(&Links::Implementation(), a.get());
}

TEST_F(Plugins, LinksGoToTheSystemOrToThePageAsAString) {
  const Application application;  // whose frames wait for the system's answers
  std::string opened;
  ReplaceUrlOpener([&](const std::string& url) {
    opened = url;
    return true;
  });
  VeltoraWebLinkScenix::AutoRegister();
  // Off the web this changes nothing: the next link still goes to the system's opener.
  VeltoraWebLinkWebGL::AutoRegister();
  Links::Implementation().Open("mailto:a b");
  EXPECT_EQ(opened, "mailto:a b");

  const RecordingPage& page = RecordingPage::Install();
  UseTestDevice().platform = Platform::Web;
  VeltoraWebLinkWebGL::AutoRegister();
  EXPECT_TRUE(log.Contains("[AutoRegister => VeltoraWebLinkWebGL[10]]"));
  Links::Implementation().Open("a\"'\\\nb");
  EXPECT_THAT(page.statements, ElementsAre(R"js(window.open("a\u0022\u0027\u005c\u000ab");)js"));

  // An address that the page would run as script is refused; one that only mentions the word opens.
  for (const char* url : {"javascript:alert(1)", " \x01JavaScript:x", "java\tscr\nipt:x"}) {
    EXPECT_EQ(Links::Implementation().Open(url)->Result(), false) << url;
  }
  for (const char* url : {"https://a.example/javascript:x", "java script:x", "javascripts:x"}) {
    EXPECT_EQ(Links::Implementation().Open(url)->Result(), true) << url;
  }
  // One statement from the escaped address and three from the accepted ones; the refused addresses
  // wrote none.
  EXPECT_THAT(page.statements, SizeIs(4));
}

TEST_F(Plugins, SharingLeavesOutMissingFilesAndRefusesToShareNothing) {
  const ScratchFolder folder;
  const std::string file = folder / "a.pdf";
  // The missing file is dropped with an error, which leaves nothing to share, so Java is not
  // called at all.
  Tessory::Instance().AddFile(file).Share();
  EXPECT_THAT(log.TakeErrors(), HasSubstr("File does not exist"));
  EXPECT_TRUE(log.Contains("Share Error: attempting to share nothing!"));
  EXPECT_FALSE(log.Contains("Shared!"));
  EXPECT_THAT(java.TakeCalls(), IsEmpty());
  // A subject is something to share.
  Tessory::Instance().SetSubject("s").Share();
  EXPECT_EQ(log.Count("Shared!"), 1);
  EXPECT_THAT(java.TakeCalls(), ElementsAre(R"(Tessory.Share(currentActivity, "", "", [], [], "s", "", ""))"));
  // The subject would otherwise stay in the shared instance and go out with the next share.
  Tessory::Instance().Reset();

  WriteFile(file, "pdf");
  Tessory::Instance()
      .AddFile(file)
      .SetTarget("p", "c")
      .SetTarget("")
      .SetSubject("s")
      .SetText("x")
      .SetTitle("t")
      .Share();
  // The later SetTarget("") did not clear the target "p", "c" set before it.
  EXPECT_THAT(java.TakeCalls(), ElementsAre(fmt::format(
                                    R"(Tessory.Share(currentActivity, "p", "c", ["{}"], [""], "s", "x", "t"))", file)));
}

TEST_F(Plugins, ShowingUsesAContentUriFromLevel24) {
  java.answers["SDK_INT"] = 23;
  Tessory().Show("/a.pdf", "application/pdf");
  EXPECT_THAT(java.TakeCalls(),
              ElementsAre("new Intent#1()", "Intent#1.addFlags(FLAG_GRANT_READ_URI_PERMISSION)",
                          "Intent#1.setAction(ACTION_VIEW)", R"(new File#2("/a.pdf"))", "Uri.fromFile(File#2)",
                          R"(Intent#1.setDataAndType(fromFile, "application/pdf"))",
                          "currentActivity.startActivity(Intent#1)"));
  // From level 24 Android refuses file URIs that leave the app, so the address must come from
  // getUriForFile instead of fromFile. The recorder goes on numbering its objects, which makes the
  // second intent Intent#3.
  java.answers["SDK_INT"] = 24;
  Tessory().Show("/a.pdf", "*/*");
  EXPECT_THAT(java.TakeCalls(), testing::Contains(R"(Intent#3.setDataAndType(getUriForFile, "*/*"))"));
}

TEST_F(Plugins, AShareTargetNeedsBothNames) {
  // The answer is split at ">" and counts only if both sides have text. Otherwise both outputs end
  // up empty, so a half match such as "p>" leaves no package behind.
  for (const std::string answer : {"p>c", ">c", "p>", "pc", ""}) {
    java.answers["FindMatchingTarget"] = answer;
    std::string package, activity;
    EXPECT_EQ(Tessory::FindTarget(package, activity, ".*"), answer == "p>c");
    EXPECT_EQ(package + activity, answer == "p>c" ? "pc" : "");
  }
  java.TakeCalls();
  // Without a package there is nothing to ask.
  std::string package = "old", activity = "old";
  EXPECT_FALSE(Tessory::FindTarget(package, activity, ""));
  EXPECT_EQ(package + activity, "");
  java.answers["TargetExists"] = true;
  // An empty package is refused before Java is asked, even though Java would answer true; an empty
  // activity is passed on.
  EXPECT_FALSE(Tessory::TargetExists("", "c"));
  EXPECT_TRUE(Tessory::TargetExists("p", ""));
  EXPECT_THAT(java.TakeCalls(), ElementsAre(R"(Tessory.TargetExists(currentActivity, "p", ""))"));
}

TEST_F(Plugins, TheNativePluginsGetTheirArgumentsInJavasOrder) {
  // Callers give the chooser before the mime type, but Java takes them the other way round. The
  // Java instance is fetched once and serves both calls.
  QelnAndroidNativePlugin::Instance().Share("file", "chooser", "mime");
  QelnAndroidNativePlugin::Instance().View("file", "chooser", "mime");
  QelnAndroidGalleryPlugin::Instance().ShowGalleryFullImage("folder", 3);
  QelnAndroidGalleryPlugin::Instance().ShowGalleryGrid("folder");
  EXPECT_THAT(
      java.TakeCalls(),
      ElementsAre("AndroidNativePlugin.instance()", R"(instance.shareFile("file", "mime", "chooser"))",
                  R"(instance.previewFile("file", "mime", "chooser"))", R"(FullImageActivity.ShowGallery("folder", 3))",
                  R"(GridViewActivity.ShowGallery("folder"))"));
}

}  // namespace
}  // namespace veltora
