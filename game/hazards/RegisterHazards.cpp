/*
 * Makes the hazard, launcher and projectile component types known to the engine's component
 * registry in a single call.
 */
#include "game/hazards/RegisterHazards.h"

#include "engine/core/ComponentRegistry.h"
#include "game/hazards/ObsBoom.h"
#include "game/hazards/ObsBoxPush.h"
#include "game/hazards/ObsCrossbow.h"
#include "game/hazards/ObsMine.h"
#include "game/hazards/ObsRocket.h"
#include "game/hazards/ObsSaw.h"
#include "game/hazards/ObsTNT.h"
#include "game/hazards/SpawnCrossbow.h"
#include "game/hazards/SpawnRocket.h"

void RegisterHazardsComponents()
{
    using engine::ComponentRegistry;
    ComponentRegistry::Register<ObsTNT>();
    ComponentRegistry::Register<ObsMine>();
    ComponentRegistry::Register<ObsBoom>();
    ComponentRegistry::Register<ObsSaw>();
    ComponentRegistry::Register<ObsBoxPush>();
    // Launcher has pure virtual methods and cannot be instantiated, so its two concrete subclasses
    // are registered and the base is not.
    ComponentRegistry::Register<SpawnRocket>();
    ComponentRegistry::Register<SpawnCrossbow>();
    ComponentRegistry::Register<ObsRocket>();
    ComponentRegistry::Register<ObsCrossbow>();
}
