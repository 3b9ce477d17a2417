/*
 * Makes the play code known to the engine: component types first, then the animation event
 * methods, the two data tables and the name of the limbs' layer. It creates no objects and keeps
 * no state of its own; everything goes into the engine's registries.
 */
#include "game/play/RegisterPlay.h"

#include "engine/anim/AnimationEvents.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Layers.h"
#include "game/data/DataForce.h"
#include "game/data/DataLevel.h"
#include "game/play/ActionPush.h"
#include "game/play/Blance.h"
#include "game/play/BodyAdd.h"
#include "game/play/BodyCollision.h"
#include "game/play/CameraFollow.h"
#include "game/play/CharacterController.h"
#include "game/play/CheckFocre.h"
#include "game/play/CheckWin.h"
#include "game/play/CoinFly.h"
#include "game/play/CoinPopups.h"
#include "game/play/GameManager.h"
#include "game/play/GroundSound.h"
#include "game/play/HitFeedback.h"
#include "game/play/LevelManager.h"
#include "game/play/RagdollJitter.h"
#include "game/play/RestBeat.h"
#include "game/play/SlowTime.h"
#include "game/play/SpawnLevel.h"
#include "game/play/TestAddForce.h"

void RegisterPlayComponents()
{
    using engine::ComponentRegistry;
    // PopupParking has no entry in this list: PopupPool adds it from code, by its type, when a
    // copy is released.
    ComponentRegistry::Register<GameManager>();
    ComponentRegistry::Register<SpawnLevel>();
    ComponentRegistry::Register<LevelManager>();
    ComponentRegistry::Register<CoinPopups>();
    ComponentRegistry::Register<HitFeedback>();
    ComponentRegistry::Register<RestBeat>();
    ComponentRegistry::Register<BodyCollision>();
    ComponentRegistry::Register<Blance>();
    ComponentRegistry::Register<BodyAdd>();
    ComponentRegistry::Register<CharacterController>();
    ComponentRegistry::Register<RagdollJitter>();
    ComponentRegistry::Register<TestAddForce>();
    ComponentRegistry::Register<ActionPush>();
    ComponentRegistry::Register<CheckFocre>();
    ComponentRegistry::Register<CheckWin>();
    ComponentRegistry::Register<CameraFollow>();
    ComponentRegistry::Register<GroundSound>();
    ComponentRegistry::Register<CoinFly>();
    ComponentRegistry::Register<SlowTime>();
    // Events of the pusher's clip and of the power meter's.
    engine::AnimationEvents::Register(&ActionPush::OnEffect, "OnEffect");
    engine::AnimationEvents::Register(&ActionPush::StopAnim, "StopAnim");
    // Each call ties a member function to the name a clip's event carries. The string is what has
    // to match the clip, so renaming the method alone must leave the string, odd spelling
    // included, as it is.
    engine::AnimationEvents::Register(&CheckFocre::FocerBig1, "FocerBig1");
    engine::AnimationEvents::Register(&CheckFocre::FocerBig2, "FocerBig2");
    engine::AnimationEvents::Register(&CheckFocre::FocerSmal1, "FocerSmal1");
    engine::AnimationEvents::Register(&CheckFocre::FocerSmal2, "FocerSmal2");
    // The tables are data types rather than components, hence the separate registration call.
    ComponentRegistry::RegisterData<DataLevel>();
    ComponentRegistry::RegisterData<DataForce>();
    // Set only while the layer has no name, so a name given earlier stays and a repeated call
    // changes nothing here.
    if (engine::LayerMask::LayerToName(kLimbLayer).empty()) {
        engine::LayerMask::SetLayerName(kLimbLayer, "Player");
    }
}
