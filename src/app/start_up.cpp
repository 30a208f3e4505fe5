#include "app/start_up.h"

#include "configurator/registration.h"
#include "data/registration.h"
#include "engine/animation/registration.h"
#include "engine/content/registration.h"
#include "engine/core/type_registry.h"
#include "engine/input/registration.h"
#include "engine/net/registration.h"
#include "engine/physics/registration.h"
#include "engine/playback/registration.h"
#include "engine/render/registration.h"
#include "engine/scene/registration.h"
#include "engine/system/folders.h"
#include "engine/system/memory.h"
#include "engine/ui/registration.h"
#include "kit/plugins/android/document_android_plugin.h"
#include "kit/plugins/web_link.h"
#include "kit/registration.h"
#include "maps/registration.h"
#include "media/registration.h"
#include "shell/catalogue/messages.h"
#include "shell/registration.h"
#include "shop/registration.h"
#include "viewer/registration.h"
#include "widgets/gallery/gallery_plugin.h"
#include "widgets/registration.h"

namespace veltora {

void StartUp() {
  GiveLargeBlocksBack();
  KeepFewPools();
  // A run that was killed while it wrote left its drafts beside what it keeps: hidden, unread, and of any size.
  const Folders& folders = Slot<Folders>();
  MarkFoldersInUse();
  RemoveAbandonedDrafts(folders.persistent, Depth::Recursive);
  RemoveAbandonedDrafts(folders.temporary, Depth::Recursive);
  RemoveAbandonedDrafts(folders.preferencesFile.parent_path(), Depth::Top);
  RemoveEarlierDocuments();
  using Registration = void (*)(TypeRegistry&);
  static constexpr std::pair<std::string_view, Registration> kLayers[] = {
      {"engine/scene", &RegisterScene},
      {"engine/content", &RegisterContent},
      {"engine/net", [](TypeRegistry&) { RegisterNet(); }},
      {"engine/render", &RegisterRender},
      {"engine/input", &RegisterInput},
      {"engine/ui", &RegisterUi},
      {"engine/physics", &RegisterPhysics},
      {"engine/animation", &RegisterAnimation},
      {"engine/playback", &RegisterPlayback},
      {"kit", &RegisterKit},
      {"data", &RegisterData},
      {"widgets", &RegisterWidgets},
      {"shell", &RegisterShell},
      {"viewer", &RegisterViewer},
      {"media", &RegisterMedia},
      {"configurator", &RegisterConfigurator},
      {"shop", &RegisterShop},
      {"maps", &RegisterMaps},
  };
  TypeRegistry& types = Types();
  for (const auto& [layer, registration] : kLayers) {
    types.BeginLayer(layer);
    registration(types);
  }
  types.BeginLayer({});

  VeltoraWebLinkScenix::AutoRegister();
  VeltoraWebLinkWebGL::AutoRegister();
  QelnDocumentStandalonePlugin::AutoRegister();
  QelnDocumentAndroidPlugin::AutoRegister();
  QelnDocumentIOSPlugin::AutoRegister();
  QelnGalleryStandalone::AutoRegister();
  QelnGalleryWebGL::AutoRegister();
  QelnGalleryAndroid::AutoRegister();
  QelnGalleryIOS::AutoRegister();
  CatalogueMessages::ToastUnopenedLinks();
  CatalogueMessages::ToastUnsavedPreferences();
}

}  // namespace veltora
