/*
 * Builds the main scene in dependency order: camera, canvas, hub, fitter and audio manager first,
 * then the game manager, then the panels, which reach the shared objects through one bundle of
 * references. The pause and quit panels are picked out on the way for the key router, which is why
 * it is built after the loop. Audio clips are not listed by hand: a field visitor walks the audio
 * manager and loads clips by field name.
 */
#include "game/scenes/MainScene.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/AssetDatabase.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/render/Camera2D.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/UiFactory.h"
#include "game/screens/KeyRouter.h"
#include "game/screens/PanelAssets.h"
#include "game/screens/ScreenLayouts.h"
#include "game/shell/Accessibility.h"
#include "game/shell/AudioManager.h"
#include "game/shell/SaveNotice.h"
#include "game/shell/UIController.h"
#include "game/shell/UIMeage.h"

#include <string>
#include <typeinfo>

namespace {

// Number of sources in listFxSound; their objects are named with the indices 0 to 5.
constexpr int kEffectSources = 6;

/// Fills every clip field of a component from the sound file of the same name
/// (`bg` <- assets/sounds/bg.wav), so the files and the fields cannot drift apart unseen.
class ClipFieldLoader final : public engine::FieldVisitor {
public:
    void Value(std::string_view, int&) override { }
    void Value(std::string_view, float&) override { }
    void Value(std::string_view, bool&) override { }
    void Value(std::string_view, std::string&) override { }
    void Value(std::string_view, engine::Vector2&) override { }
    void Value(std::string_view, engine::Color&) override { }
    void Enumeration(std::string_view, int&, std::span<const char* const>) override { }
    void Reference(std::string_view, const engine::ReferenceSlot&) override { }
    void AssetReference(std::string_view name, const engine::AssetSlot& slot) override
    {
        // Asset fields can hold other asset types, so the slot's type is compared first and only
        // AudioClip slots are filled. For `bg` the key is "sounds/bg", without an extension.
        if (*slot.type == typeid(engine::AudioClip)) {
            slot.assign(engine::AssetDatabase::Instance().Load<engine::AudioClip>("sounds/" + std::string(name)));
        }
    }
    bool BeginList(std::string_view, std::size_t&) override { return false; }
    void EndList() override { }
    bool BeginRecord(std::string_view) override { return false; }
    void EndRecord() override { }
};

engine::AudioSource* AddSource(engine::GameObject& parent, const std::string& name)
{
    engine::GameObject* object = engine::GameObject::Create(name, &parent.transform());
    auto* source = object->AddComponent<engine::AudioSource>();
    // Keeps the source silent until something tells it to play.
    source->playOnAwake = false;
    return source;
}

AudioManager& BuildAudioManager()
{
    engine::GameObject* object = engine::GameObject::Create("AudioManager");
    auto* audio = object->AddComponent<AudioManager>();
    audio->musicSources_Home = AddSource(*object, "musicSources_Home");
    for (int i = 0; i < kEffectSources; ++i) {
        audio->listFxSound.emplace_back(AddSource(*object, "listFxSound[" + std::to_string(i) + "]"));
    }
    // The visitor keeps no state and assigns through the slots during the walk, so it can be a
    // local that ends with this function.
    ClipFieldLoader clips;
    audio->Fields(clips);
    return *audio;
}

// Only the home screen is up when the scene starts.
constexpr std::string_view kVisibleAtStart = "PaneHome";

} // namespace

void BuildMainScene()
{
    // The larger-text setting reaches every label, also of canvases built later.
    Accessibility::ApplyTextScale();
    engine::GameObject* camera = engine::GameObject::Create("MainCamera");
    camera->SetTag("MainCamera");
    camera->AddComponent<engine::Camera2D>();

    engine::Canvas* canvas = engine::UiFactory::CreateCanvas("Canvas");

    engine::GameObject* hubObject = engine::GameObject::Create("UIController");
    UIController& ui = *hubObject->AddComponent<UIController>();

    engine::GameObject* fitterObject = engine::GameObject::Create("UIMeage");
    auto* fitter = fitterObject->AddComponent<UIMeage>();
    fitter->mainCamera = camera;
    fitter->can = canvas->GetComponent<engine::CanvasScaler>();

    AudioManager& audio = BuildAudioManager();

    engine::GameObject* gameManager = engine::GameObject::Create("GameManager");

    MainSceneParts parts{*camera, canvas->gameObject(), ui, audio, *gameManager};
    BuildGameManager(parts);
    // Each stays null when no panel of its name gets built, and BuildKeyRouter is then handed that
    // null.
    engine::GameObject* pause = nullptr;
    engine::GameObject* quit = nullptr;
    for (const std::string_view name : PanelNames()) {
        engine::GameObject* root = BuildPanel(parts, name);
        if (root == nullptr) {
            engine::Debug::LogError("main scene: the layout of " + std::string(name) + " made no panel");
            continue;
        }
        // A wrong name is logged but the panel stays. Visibility goes by the listed name, while
        // pause and quit go by the object's own: a root listed as PanelPause but named Pause
        // starts hidden and is not passed to the key router as the pause panel.
        if (root->Name() != name) {
            engine::Debug::LogError(
                "main scene: the layout of " + std::string(name) + " made a panel named " + root->Name());
        }
        // The match is letter for letter; if no listed name equals kVisibleAtStart, every panel
        // starts inactive.
        root->SetActive(name == kVisibleAtStart);
        if (root->Name() == "PanelPause") {
            pause = root;
        } else if (root->Name() == "PanelQuit") {
            quit = root;
        }
    }
    BuildKeyRouter(canvas->gameObject(), pause, quit);
    SaveNotice::Build();
}
