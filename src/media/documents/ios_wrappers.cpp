/*
 * Stands in for the iOS photo browser and document viewer with fixed answers: showing a photo
 * collection fails, while the document calls report success and open nothing. The streaming-asset
 * variants of the document calls resolve their path with `InDataFolder` and pass it to the plain
 * call, with `documentUti` as the type where one is needed. Opening and presenting options both
 * end in `OpenDoc`, which works out the pop-up anchor from `popupPosition`; that point goes to the
 * log and is not stored.
 */
#include "media/documents/ios_wrappers.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/core/type_builder.h"
#include "engine/system/folders.h"
#include "engine/ui/canvas/canvas.h"
#include "engine/ui/canvas/rectangle.h"

// The native sides of these live in the iOS build only; this build has the fallbacks, whose answers callers rely on.
namespace veltora {

void OrlixPlugin::Describe(TypeBuilder<OrlixPlugin>& type) {
  type.Operations(OPERATION(ShowCollection), OPERATION(ShowCollectionFromStreamingAsset));
}

bool OrlixPlugin::ShowCollection(const std::string& /*filePath*/) { return false; }

void OrlixPlugin::ShowCollectionFromStreamingAsset(const std::string& filePath) { InDataFolder(filePath); }

void OpenDocumentPluginBehaviour::Describe(TypeBuilder<OpenDocumentPluginBehaviour>& type) {
  type.Fields(FIELD(documentUti), FIELD(popupPosition));
  type.Operations(OPERATION(SetPopupOver), OPERATION(SetPopupPosition), OPERATION(CanOpen), OPERATION(OpenDoc),
                  OPERATION(OpenDocStreamingAsset), OPERATION(CanPresentOptions), OPERATION(PresentOptions),
                  OPERATION(PresentOptionsFromStreamingAsset), OPERATION(ShowDocPreview),
                  OPERATION(ShowDocPreviewFromStreamingAsset));
}

void OpenDocumentPluginBehaviour::SetPopupOver(int /*x*/, int /*y*/) {}

void OpenDocumentPluginBehaviour::SetPopupPosition(const Ref<Rectangle>& rTransform) {
  if (!rTransform) {
    LogError("SetPopupPosition : no element to anchor the pop-up over");
    return;
  }
  // World position of the element's owner; with no canvas among its parents it is logged
  // unrounded.
  Vec3 point = rTransform->Owner().Position();
  if (const auto canvas = rTransform->Owner().GetInParents<Canvas>(Search::WithInactive)) {
    // To whole pixels of the screen or view, counted from the lower left corner of the root, whose units take
    // `scale` pixels each.
    Canvas& root = canvas->Root();
    // A factor of zero or less becomes 1, since the rounding below divides by it.
    const float scale = root.ScaleFactor() > 0 ? root.ScaleFactor() : 1;
    const Vec2 corner = root.GetRectangle().LocalRect().Min();
    Vec3 local = root.Owner().PointToLocal(point);
    // With scale 2 and the corner at -100, a local 10.3 is 220.6 pixels from the corner, rounds to
    // 221 and comes back as 10.5. Depth is left alone.
    for (const int axis : {0, 1}) local[axis] = std::round((local[axis] - corner[axis]) * scale) / scale + corner[axis];
    point = root.Owner().PointToWorld(local);
  }
  LogInfo("SetPopupPosition : ({:.5g}, {:.5g})", point.x, point.y);
}

bool OpenDocumentPluginBehaviour::CanOpen(const std::string& /*filePath*/, const std::string& /*uti*/) { return true; }

bool OpenDocumentPluginBehaviour::OpenDoc(const std::string& /*filePath*/, const std::string& /*uti*/) {
  // The anchor is optional: testing it here keeps a component without one from logging the error
  // in `SetPopupPosition`.
  if (popupPosition) SetPopupPosition(popupPosition);
  return true;
}

bool OpenDocumentPluginBehaviour::OpenDocStreamingAsset(const std::string& filePath) {
  return OpenDoc(InDataFolder(filePath).string(), documentUti);
}

bool OpenDocumentPluginBehaviour::CanPresentOptions(const std::string& /*filePath*/, const std::string& /*uti*/) {
  return true;
}

bool OpenDocumentPluginBehaviour::PresentOptions(const std::string& filePath, const std::string& uti) {
  return OpenDoc(filePath, uti);
}

bool OpenDocumentPluginBehaviour::PresentOptionsFromStreamingAsset(const std::string& filePath) {
  return PresentOptions(InDataFolder(filePath).string(), documentUti);
}

bool OpenDocumentPluginBehaviour::ShowDocPreview(const std::string& /*filePath*/) { return true; }

bool OpenDocumentPluginBehaviour::ShowDocPreviewFromStreamingAsset(const std::string& filePath) {
  return ShowDocPreview(InDataFolder(filePath).string());
}

}  // namespace veltora
