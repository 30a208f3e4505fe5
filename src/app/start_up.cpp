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
#include "engine/ui/registration.h"
#include "kit/plugins/android/document_android_plugin.h"
#include "kit/plugins/web_link.h"
#include "kit/registration.h"
#include "maps/registration.h"
#include "media/registration.h"
#include "shell/registration.h"
#include "shop/registration.h"
#include "viewer/registration.h"
#include "widgets/gallery/gallery_plugin.h"
#include "widgets/registration.h"

namespace veltora {

void StartUp() {
  TypeRegistry& types = Types();
  RegisterScene(types);
  RegisterContent(types);
  RegisterNet();
  RegisterRender(types);
  RegisterInput(types);
  RegisterUi(types);
  RegisterPhysics(types);
  RegisterAnimation(types);
  RegisterPlayback(types);
  RegisterKit(types);
  RegisterData(types);
  RegisterWidgets(types);
  RegisterShell(types);
  RegisterViewer(types);
  RegisterMedia(types);
  RegisterConfigurator(types);
  RegisterShop(types);
  RegisterMaps(types);

  VeltoraWebLinkScenix::AutoRegister();
  VeltoraWebLinkWebGL::AutoRegister();
  QelnDocumentStandalonePlugin::AutoRegister();
  QelnDocumentAndroidPlugin::AutoRegister();
  QelnDocumentIOSPlugin::AutoRegister();
  QelnGalleryStandalone::AutoRegister();
  QelnGalleryWebGL::AutoRegister();
  QelnGalleryAndroid::AutoRegister();
  QelnGalleryIOS::AutoRegister();
}

}  // namespace veltora
