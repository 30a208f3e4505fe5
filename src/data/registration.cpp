/*
 * Adds the types of the data layer to the type registry it is given. Each Add call takes its types
 * as template arguments, so the headers included above have to declare them. The calls are grouped
 * by purpose, running roughly from variables and collections through events and bindings to skins
 * and snapshots. Nothing is stored here; the whole effect is on the registry.
 */
#include "data/registration.h"

#include "data/authoring/sample_components.h"
#include "data/bindings/boolean_activator_binding.h"
#include "data/bindings/check_float_variable_range.h"
#include "data/bindings/display_enum_flag.h"
#include "data/bindings/enum_choice_bindings.h"
#include "data/bindings/event_bindings.h"
#include "data/bindings/float_variable_setter.h"
#include "data/bindings/materials_color_binding.h"
#include "data/bindings/scene_name_binding.h"
#include "data/bindings/slider_binding.h"
#include "data/bindings/string_set_binding.h"
#include "data/bindings/text_bindings.h"
#include "data/bindings/toggle_bindings.h"
#include "data/bindings/value_tests.h"
#include "data/bindings/veltora_input_binding.h"
#include "data/collections/enum_variable.h"
#include "data/collections/sets.h"
#include "data/collections/string_float_dictionary_variable.h"
#include "data/events/data_events.h"
#include "data/events/simple_event_message.h"
#include "data/events/veltora_event_listener.h"
#include "data/language/lang_code_binding.h"
#include "data/language/localize_dispatch.h"
#include "data/links/open_web_link.h"
#include "data/skins/data_skins.h"
#include "data/skins/toggle_skins.h"
#include "data/snapshots/data_sets.h"
#include "data/snapshots/serialized_data_set_save_behaviour.h"
#include "data/variables/color_assets.h"
#include "data/variables/slider_variables.h"
#include "data/variables/style_variables.h"
#include "engine/core/type_registry.h"

namespace veltora {

void RegisterData(TypeRegistry& types) {
  // No condition guards these, so they are registered whenever the rest is.
  types.Add<TestLocalisation, TestResources, TestCustomArrayProperty>();
  types.Add<BooleanVariable, IntVariable, FloatVariable, StringVariable, ColorVariable>();
  types.Add<SliderVariableFloat, SliderVariableInt>();
  types.Add<GradientVariable, ThemeColorVariable>();
  types.Add<GameObjectSet, MaterialSet, StringSet, StringFloatDictionaryVariable, EnumVariable>();
  types.Add<VeltoraDataEvent, VeltoraEvent>();
  // The nested SimpleEventMessageItem is not listed, although it has a Describe of its own.
  types.Add<VeltoraEventListener, SimpleEventMessage>();
  types.Add<DispatchBooleanEvent, ColorEventBinding, FloatEventBinding, IntValueEvent, StringEventBinding>();
  types.Add<EnumStateTest, IntValueTest, IntValueRegexTest, StringValueTest, CheckFloatVariableRange>();
  types.Add<FloatVariableSetter, BooleanActivatorBinding, MaterialsColorBinding, StringSetBinding>();
  types.Add<LocalizeDispatch, VeltoraInputBinding>();
  types.Add<TextUiBindingFloat, TextUiBindingInt, TextUiBindingString, InputUiBindingString,
            ImageFilledUiBindingFloat>();
  types.Add<SliderBinding, SliderOperation>();
  types.Add<ToggleBooleanBinding, ToggleEnumBinding, ToggleIntBinding, DisplayEnumFlag>();
  types.Add<DropdownEnumBinding, SliderEnumBinding, LocalizeParameterEnumBinding>();
  // SkinUiLayout and SkinUiLineThickness declare no Describe and inherit the one of
  // SkinUiBindingBase. That base is a template with a pure virtual ProcessBinding, so it cannot be
  // instantiated itself.
  types.Add<TextSettingsData, uiLayoutElementData, SkinUiGraphics, SkinUiLayout, SkinUiLineThickness>();
  // Their common base ToggleSkin is not listed; its pure virtual Apply keeps it from being
  // instantiated.
  types.Add<ToggleSkinUiGraphics, ToggleSkinUiLayout, ToggleSkinUiSprite, ToggleMaterialColor>();
  types.Add<LangCodeBinding, SceneNameBinding>();
  types.Add<SerializableDataSet, ResetDataSet>();
  types.Add<OpenWebLink>();
  // Holds a reference to a SerializableDataSet, the asset type added above.
  types.Add<SerializedDataSetSaveBehaviour>();
}

}  // namespace veltora
