#include "kit/registration.h"

#include "engine/core/type_registry.h"
#include "kit/actions/actions_object.h"
#include "kit/actions/object_switches.h"
#include "kit/authoring/filter_tags.h"
#include "kit/curves/curve_behaviours.h"
#include "kit/dispatch/command_args_dispatch.h"
#include "kit/dispatch/keyboad_press_behaviour.h"
#include "kit/messages/platform_filter_actions.h"
#include "kit/messages/tag_action_message.h"
#include "kit/messages/veltora_tag_component.h"
#include "kit/resources/streaming_assets_map.h"
#include "kit/state_machine/animator_messages.h"
#include "kit/web/cache/download_cache.h"
#include "kit/web/cache/web_service_cache.h"
#include "kit/web/server_paths.h"
#include "kit/web/test_download.h"

namespace veltora {

void RegisterKit(TypeRegistry& types) {
  types.Add<VeltoraFilterAsset>();
  types.Add<MessageEventStateMachine, MessageEventStateMachineBehaviour, WaitStateMachine, WaitStateMachineBehaviour>();
  types.Add<ActionsBehaviour, ActiveGameObjects, GameobjectsToggle>();
  types.Add<Vector3LinearCurveBehaviour, BezierCurveBehaviour>();
  types.Add<TagActionMessage, VeltoraTagComponent, PlaformFilterActions, PlaformFilterActiveGameObjects>();
  types.Add<DownloadCacheFactory, WebServiceCacheFactory, TestDownload>();
  types.Add<ServerPathSO, ServerPathSingleton, VeltoraStreamingAssetsMap>();
  types.Add<CommandArgsDispatch, KeyboadPressBehaviour>();
}

}  // namespace veltora
