/*
 * Starts the application once for each of four platforms and checks which web link, document and
 * gallery implementations are registered and which of them is in use. The platform comes from a
 * test device, so all the cases run on one machine. The log shows what was registered, and the
 * plugin classes show what was chosen.
 */
#include <gmock/gmock.h>

#include <typeindex>

#include "app/start_up.h"
#include "engine/scene/application.h"
#include "engine/system/folders.h"
#include "kit/plugins/android/document_android_plugin.h"
#include "kit/plugins/web_link.h"
#include "support/captured_log.h"
#include "support/scratch_folder.h"
#include "support/test_device.h"
#include "widgets/gallery/gallery_plugin.h"

namespace veltora {
namespace {

// One row of the table: the types expected to be in use on a platform, and the names expected in
// the log with their number in brackets.
struct Started {
  Platform platform;
  std::type_index link, document, gallery;
  std::vector<std::string> registered;
};

TEST(PlatformFeatures, EachPlatformStartsWithItsOwnImplementationsBesideTheGenericOnes) {
  // Where a feature has an entry with 10 beside the one with 0, the row expects the 10 to be in
  // use: on the Web that holds for link and gallery, while documents stay with the standalone one.
  const Started cases[] = {
      {Platform::Android,
       typeid(VeltoraWebLinkScenix),
       typeid(QelnDocumentAndroidPlugin),
       typeid(QelnGalleryAndroid),
       {"VeltoraWebLinkScenix[0]", "QelnDocumentStandalonePlugin[0]", "QelnDocumentAndroidPlugin[10]",
        "QelnGalleryStandalone[0]", "QelnGalleryAndroid[10]"}},
      {Platform::IOS,
       typeid(VeltoraWebLinkScenix),
       typeid(QelnDocumentIOSPlugin),
       typeid(QelnGalleryIOS),
       {"VeltoraWebLinkScenix[0]", "QelnDocumentStandalonePlugin[0]", "QelnDocumentIOSPlugin[10]",
        "QelnGalleryStandalone[0]", "QelnGalleryIOS[10]"}},
      {Platform::Web,
       typeid(VeltoraWebLinkWebGL),
       typeid(QelnDocumentStandalonePlugin),
       typeid(QelnGalleryWebGL),
       {"VeltoraWebLinkScenix[0]", "VeltoraWebLinkWebGL[10]", "QelnDocumentStandalonePlugin[0]",
        "QelnGalleryStandalone[0]", "QelnGalleryWebGL[10]"}},
      {Platform::Windows,
       typeid(VeltoraWebLinkScenix),
       typeid(QelnDocumentStandalonePlugin),
       typeid(QelnGalleryStandalone),
       {"VeltoraWebLinkScenix[0]", "QelnDocumentStandalonePlugin[0]", "QelnGalleryStandalone[0]"}}};
  for (const Started& started : cases) {
    // The last name differs in every row, so it tells in a failure which platform it was.
    SCOPED_TRACE(started.registered.back());
    const ScratchFolder home;
    const CapturedLog log;
    const Application application;
    Slot<Folders>().SetHome(home.Root());
    // Folder and platform are set before `StartUp`, so that it already works with them, and the
    // log is captured from before then as well.
    UseTestDevice().platform = started.platform;
    StartUp();
    const auto& link = VeltoraWebLinkPlugin::Implementation();
    const auto& document = QelnDocumentPlugin::Implementation();
    const auto& gallery = QelnGalleryPlugin::Implementation();
    // Through a reference to a polymorphic base, `typeid` gives the type of the object itself,
    // which is what the row names.
    EXPECT_EQ(std::type_index(typeid(link)), started.link);
    EXPECT_EQ(std::type_index(typeid(document)), started.document);
    EXPECT_EQ(std::type_index(typeid(gallery)), started.gallery);
    // The generic implementations stay within reach everywhere.
    EXPECT_NE(VeltoraWebLinkPlugin::Find<VeltoraWebLinkScenix>(), nullptr);
    EXPECT_NE(QelnDocumentPlugin::Find<QelnDocumentStandalonePlugin>(), nullptr);
    EXPECT_NE(QelnGalleryPlugin::Find<QelnGalleryStandalone>(), nullptr);
    // The count catches a registration too many and the loop below a missing one: Android must log
    // five, Windows three. Their order is not checked.
    EXPECT_EQ(log.Count("[AutoRegister => "), std::ssize(started.registered));
    for (const std::string& name : started.registered) {
      EXPECT_TRUE(log.Contains(fmt::format("[AutoRegister => {}]", name))) << name;
    }
  }
}

}  // namespace
}  // namespace veltora
