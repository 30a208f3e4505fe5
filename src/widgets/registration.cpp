/*
 * Passes the widget classes to a type registry, in one function made of nothing but template
 * calls. The classes are template arguments, so the list is fixed when the program is built and no
 * widget object is handed over. The calls share only the registry given by the caller, and none
 * uses the result of another. The includes above supply the class declarations that these calls
 * name.
 */
#include "widgets/registration.h"

#include "engine/core/type_registry.h"
#include "widgets/actions/click_actions.h"
#include "widgets/actions/ui_asset_web_action.h"
#include "widgets/animators/animator_helpers.h"
#include "widgets/animators/camera_animation.h"
#include "widgets/animators/control_animation.h"
#include "widgets/animators/save_animators_state.h"
#include "widgets/backgrounds/slideshow.h"
#include "widgets/clicks/click_animations.h"
#include "widgets/clocks/clocks.h"
#include "widgets/colors/graphic_colors.h"
#include "widgets/dialogs/dialog_keys.h"
#include "widgets/dialogs/info_dialog_message.h"
#include "widgets/documents/document_behaviour.h"
#include "widgets/dragging/multitouch_drag.h"
#include "widgets/effects/mesh_effects.h"
#include "widgets/facing/billboards.h"
#include "widgets/facing/constant_size.h"
#include "widgets/fitters/rect_fitters.h"
#include "widgets/followers/transform_followers.h"
#include "widgets/gallery/gallery_behaviour.h"
#include "widgets/gallery/grid_item_size.h"
#include "widgets/gallery/scroll_gallery.h"
#include "widgets/grids/hexagonal_grid.h"
#include "widgets/language/language_controls.h"
#include "widgets/language/language_dialog.h"
#include "widgets/layouts/animated_layout_group.h"
#include "widgets/layouts/grid_settings.h"
#include "widgets/layouts/layout_overflow.h"
#include "widgets/layouts/layout_systems.h"
#include "widgets/layouts/orientation_layouts.h"
#include "widgets/layouts/rect_toggles.h"
#include "widgets/lists/ui_list_adapter.h"
#include "widgets/loading/loading_panel_manager.h"
#include "widgets/menus/menu_tile_item.h"
#include "widgets/menus/page_menus.h"
#include "widgets/menus/popup_menu.h"
#include "widgets/motion/animated_item_spawner.h"
#include "widgets/motion/drifting.h"
#include "widgets/motion/forwarders.h"
#include "widgets/motion/move_uv.h"
#include "widgets/motion/rotate_behaviour.h"
#include "widgets/motion/wheel_animation.h"
#include "widgets/notifications/info_notification.h"
#include "widgets/notifications/info_overlay.h"
#include "widgets/panels/size_animations.h"
#include "widgets/panels/viewer_panel.h"
#include "widgets/projects/file_dialog.h"
#include "widgets/projects/simple_file_manager.h"
#include "widgets/radial/circle_menu.h"
#include "widgets/scale/layout_scale.h"
#include "widgets/scale/scale_factor.h"
#include "widgets/scale/user_experience.h"
#include "widgets/screen/orientation.h"
#include "widgets/scrolling/auto_scrollbars.h"
#include "widgets/scrolling/scroll_companions.h"
#include "widgets/sliders/repeat_and_group.h"
#include "widgets/sliders/slider_move_object.h"
#include "widgets/sound/audio_triggers.h"
#include "widgets/sound/equalizer_animator.h"
#include "widgets/sound/play_sound_on_click.h"
#include "widgets/text/input_validators.h"
#include "widgets/text/text_links.h"
#include "widgets/text/ui_text_helpers.h"
#include "widgets/themes/menu_theme.h"
#include "widgets/tiles/border_separator.h"
#include "widgets/toggles/enum_toggle_menu.h"
#include "widgets/toggles/toggle_followers.h"
#include "widgets/toggles/toggle_group_check.h"
#include "widgets/tweens/material_tweens.h"
#include "widgets/tweens/tween_audio_source.h"
#include "widgets/tweens/ui_alpha_fade.h"
#include "widgets/visibility/auto_hide.h"
#include "widgets/zoom/ui_zoom_rect.h"

namespace veltora {

// To add a widget, include its header and name the class in one of these calls. A class that is
// renamed or removed but still listed stops the build here, whereas one that is left off the list
// compiles without a word and is simply not passed on. No class is listed twice; search the whole
// function before adding one, as the grouping is loose.
void RegisterWidgets(TypeRegistry& types) {
  types.Add<ScrollGallery, ScrollGalleryItem, GridItemSize, QelnGalleryBehaviour, QelnDocumentBehaviour>();
  types.Add<UiAlphaFade, TweenAudioSource, TweenMaterialColor, TweenMaterialValue, TweenMaterialColorMulti>();
  // A type is passed here, not an object, for the one called a singleton as for its neighbours.
  types.Add<InfoDialogSingleton, InfoDialogButton, InfoDialogMessage, DialogKeys>();
  types.Add<InfoNotificationSingleton, InfoNotifItem, InfoOverlay>();
  // A call may join classes from different headers, as here and in the next one, so the include
  // folders are no sure guide to where a class is listed.
  types.Add<LoadingPanelManager, UiListAdapter>();
  types.Add<RotateBehaviour, ScaleFactor>();
  types.Add<AnimatorBooleanHelper, CheckAnimationState, SaveAnimatorsState>();
  types.Add<AnimatedItemSpawner, AnimatedItemLife, WheelAnimation>();
  types.Add<TransformNoise, FloatingTransform, MoveUV, ForwardFloatValue, ParticlesHelper, MoveObject>();
  types.Add<BillboardRendererBehaviour, CameraFacingBillboard, CameraHidingBillboard>();
  types.Add<ConstantObjectPixelSizeScale, ConstantObjectSizeScale, AnalogClock, TextClock>();
  types.Add<AudioSoundPlayTrigger, SnapshotTrigger, SnapshotActivator, EqualizerAnimator>();
  types.Add<DialogLanguageParameters, LanguageParameterItemBehaviour>();
  // Some class names start with a small letter, here and further down. They are identifiers and
  // have to match their declarations letter for letter.
  types.Add<SetLanguage, uiToggleLanguage, uiAvailableLanguagesText>();
  types.Add<UiZoomRect, UiInverseZoomRectItem>();
  types.Add<ColorGraphicClickAnimation, GradientGraphicClickAnimation, InverseGraphicColor, UIScaleColor>();
  types.Add<UiTextHelper, UiTextList, ToggleGroupCheck, EnumToggleSwitcherMenu, LocalizeToggle, LocalizeToggleItem>();
  types.Add<UIRectLine, FitToTargetUi, CopyLayoutProperty, AspectRatioFitterBasedOnScreenSize, SetCanvasWorldCam>();
  types.Add<UiRectCamSize, VeltoraRoundCapSettings, VeltoraRoundCapSettingsParent>();
  types.Add<ClampTransformPosition, CopyTransformFull, SetParentBehaviour>();
  types.Add<ScrollSnapItemCenter, ScrollSnapPageIntBinding, ScrollSnapSwipe, ScrollRectLimits>();
  types.Add<AutoHideUIScrollbar, AutoAlignScrollContentPivot, VRScrollbar>();
  types.Add<MultitouchForwardDragEvents, VeltoraMultiTouchScrollRect, UiDragControl, ForceScrollrectPosition>();
  // These names live inside VeltoraApplicationMenu, so each needs that qualifier. The outer name
  // is not itself an argument of any call.
  types.Add<VeltoraApplicationMenu::MenuText, VeltoraApplicationMenu::MenuImageSprite,
            VeltoraApplicationMenu::MenuHeader, VeltoraApplicationMenu::MenuTile,
            VeltoraApplicationMenu::ApplicationMenuData>();
  // One call like the others; only the line break before `.Add` differs.
  types
      .Add<QelnUiLayoutSystem, AnimatedUiLayoutSystem, ToggleRectTransform, RadioToggleRectTransform, AnimatedBurger>();
  types.Add<VeltoraLayoutOverflow, VeltoraLayoutOverflowItem, AnimatedVerticalLayoutGroup>();
  types.Add<UserExperience, UserExperiencePlayerPref, UserLevelToggleBinding, LayoutScale, LinearGroupScale>();
  types.Add<VeltoraHorizontalLayoutScale, VeltoraVerticalLayoutScale, VeltoraFlowLayoutScale, VeltoraGridLayoutScale>();
  types.Add<VeltoraLayoutElementScale, VeltoraLabelScale>();
  // The manager's base, AVeltoraSimpleFileManager, is not listed: it has pure virtual methods, so
  // no object of that class alone can exist. The manager's Describe names it as its base, which
  // ties in the folder, extension and encryption fields described there.
  types.Add<VeltoraDataSetFileManager, VeltoraSimpleFileDialogBehaviour, VeltoraSimpleFileDialogItem>();
  types.Add<UiAssetWebAction, UiAssetWebActionPreloader, UiAssetPathAction, UiClickCountActionBehaviour>();
  types.Add<VeltoraUiMenu, PageSelector, MenuTileItem, uiPopupMenu, uiPopupMenuItem, uiPopupMenuitemInfo>();
  // The first three work as a set. CircleMenu sets the radius of a CircleLayout and looks for
  // CircleMenuItem components below that layout's object, so a scene with a working menu uses all
  // of them. Each has a static Describe that lists its fields.
  types.Add<CircleLayout, CircleMenu, CircleMenuItem, HexagonalGrid>();
  // TestCompression is passed on the same terms as the rest; no condition or build switch sets it
  // apart.
  types.Add<uiGradientCircle, VertBend, ImageRaycastMask, TestCompression>();
  // RandowUiSideMove is spelled as its class is, and so is UiToogleHelper below. Changing the
  // spelling in this list alone would break the build.
  types.Add<BackgroundDiaporama, BackgroundRawImageFader, RandowUiSideMove>();
  types.Add<TextMeshLinkHandler, TextMeshLinkHandlerEvent, ToggleTextMeshStyle>();
  types.Add<PushButtonRepeat, SliderGroup, SliderMoveObject, PlaySoundOnClick, UiBorderSeparator>();
  types.Add<UiToggleCanvasAlpha, UiToggleColor, UiToggleSprite, UiToogleHelper, UiTweenCanvas>();
  // The underscore is part of these two class names and does not mark a nested type, unlike the
  // `::` of the menu types above.
  types.Add<UserInterfaceVisibilityController, ValidateInputField_LowerUpper, ValidateInputField_Regex>();
  types.Add<VeltoraLockOrientation, VeltoraOrientationManager, QualitySettingsToggle>();
  types.Add<ControlAnimation, TouchControlAnimation, CameraAnimation, AnimSequence, AnimTransition>();
  types.Add<CustomGridLayoutSetting, RelativeGridLayoutCellSetting, MainMenuSquaredLayout, LayoutGroupSwitcher>();
  types.Add<LayoutElementSizeAnimation, VerticalLayoutElementSizeAnimation, RectTransformSizeAnimation,
            AnimationPanel>();
  // The last call has no special role: nothing after it closes or checks the list, so further
  // calls can follow it.
  types.Add<ShowHideViewerPanel, ShowHideViewerPanelItem, ToggleAnimator>();
}

}  // namespace veltora
