/*
 * Makes the UI layer usable by content in one call: it sets up canvas drawing, adds the font
 * importers and a texture-to-sprite conversion to the shared Importers slot, then adds the types
 * to the registry given by the caller. A class left out of these lists is not added here, so a new
 * one needs its own entry.
 */
#include "engine/ui/registration.h"

#include "engine/content/importers.h"
#include "engine/core/type_registry.h"
#include "engine/ui/canvas/canvas_group.h"
#include "engine/ui/canvas/masks.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/controls/color_picker.h"
#include "engine/ui/controls/dropdown.h"
#include "engine/ui/controls/input_field.h"
#include "engine/ui/controls/scroll_snap.h"
#include "engine/ui/controls/scroll_view.h"
#include "engine/ui/controls/scrollbar.h"
#include "engine/ui/controls/slider.h"
#include "engine/ui/controls/toggle.h"
#include "engine/ui/drawing/canvas_batches.h"
#include "engine/ui/events/pointer_dispatch.h"
#include "engine/ui/events/pointer_trigger.h"
#include "engine/ui/graphics/image.h"
#include "engine/ui/graphics/shapes.h"
#include "engine/ui/layout/fitters.h"
#include "engine/ui/layout/groups.h"
#include "engine/ui/layout/layout_element.h"
#include "engine/ui/text/label.h"
#include "engine/ui/text/localized_label.h"

namespace veltora {

void RegisterUi(TypeRegistry& types) {
  RegisterCanvasDrawing();
  Font::AddImporters(Slot<Importers>());
  // Each conversion makes a new sprite asset around the texture given.
  Slot<Importers>().AddConversion<Texture, Sprite>([](Texture& texture) { return MakeAsset<Sprite>(texture); });
  types.Add<Rectangle, Canvas, CanvasScaler, CanvasGroup, RectMask, Mask>();
  types.Add<Graphic, Sprite, Image, RoundedImage, RawImage, Circle, Polyline, Polygon, Shadow, GraphicOutline>();
  types.Add<Font, LabelBase, Label, RichLabel, LocalizedLabel>();
  types.Add<RowGroup, ColumnGroup, GridGroup, FlowGroup, LayoutElement, SizeFitter, AspectFitter>();
  types.Add<PointerTrigger, Selectable, Button, Toggle, ToggleGroup>();
  types.Add<Slider, Scrollbar, ScrollView, ScrollSnap>();
  types.Add<Dropdown, RichDropdown, InputField, RichInputField, ColorPicker, ColorPickerArea>();
  // The result is dropped: the call is made for what reaching the slot does, not for its value.
  Slot<PointerDispatch>();
}

}  // namespace veltora
