#pragma once

/// Registers the services' components (ad pacing, both ad networks, analytics facade,
/// attribution, notifications, launch screen and consent) and the notification schedule type.
void RegisterServicesComponents();

/// Lets scenario scripts drive the simulated services: `set ads-fill on|off`,
/// `set remote KEY VALUE`, `ad finish`, `ad close`, and `print events|attribution|notifications`.
void InstallServicesScenarioHooks();

namespace engine {
class Engine;
}

/// Puts the local service stand-ins in place for this run: the "services" settings of
/// assets/settings.json with this run's command-line overrides, records in the data folder, the
/// event pump added to `engine`. Call once after the data folder is set, before the first scene.
void InstallServices(engine::Engine& engine);
