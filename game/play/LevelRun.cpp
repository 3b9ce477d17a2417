/*
 * Plays one level without a player and measures the ragdoll's run: time to rest, top speed,
 * impacts, coins. Prepare builds a fresh store, engine, manager and spawner, then presses and
 * holds the push; Release lets go. Run steps fixed frames until the body rests (or the level has
 * had time to clear), the time limit passes or the manager is gone. The store, the layout override
 * and GameManager::Instance are shared by the whole process, so Prepare begins with Reset and the
 * destructor ends with it.
 */
#include "game/play/LevelRun.h"

#include "engine/anim/AnimationSystem.h"
#include "engine/anim/RegisterAnim.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/RegisterAudio.h"
#include "engine/core/AssetDatabase.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/core/Ref.h"
#include "engine/core/Template.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/physics/RegisterPhysics.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Camera2D.h"
#include "engine/render/RegisterRender.h"
#include "engine/render/RenderSystem.h"
#include "engine/store/KeyValueStore.h"
#include "engine/store/PlayerPrefs.h"
#include "engine/ui/RegisterUi.h"
#include "game/data/DataLevel.h"
#include "game/play/BodyCollision.h"
#include "game/play/CheckWin.h"
#include "game/play/CoinPopups.h"
#include "game/play/GameManager.h"
#include "game/play/LevelFile.h"
#include "game/play/RegisterPlay.h"
#include "game/play/SpawnLevel.h"
#include "game/shell/GameData.h"
#include "game/shell/RegisterShell.h"
#include "game/shell/UtilGame.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>

namespace {

struct GroundPiece {
    std::vector<engine::Vector2> points; ///< world units, convex
};

// The box starts inside out, so the first corner sets both limits. With no ground piece it stays
// that way and every position counts as outside.
struct LevelBounds {
    engine::Vector2 min{1e9f, 1e9f};
    engine::Vector2 max{-1e9f, -1e9f};
    std::vector<GroundPiece> pieces;
};

// Takes the corners once, as they are at the call; a piece that moves later keeps its old outline
// here.
LevelBounds GroundOf(engine::GameObject& layout)
{
    LevelBounds bounds;
    for (engine::PolygonCollider2D* collider : layout.GetComponentsInChildren<engine::PolygonCollider2D>()) {
        if (!collider->gameObject().CompareTag("Ground")) {
            continue;
        }
        GroundPiece piece;
        for (const engine::Vector2 local : collider->Points()) {
            // The offset is added in local space, before the transform, so the object's rotation
            // and scale apply to it too.
            const engine::Vector2 world = collider->transform().TransformPoint(local + collider->Offset());
            piece.points.push_back(world);
            bounds.min = {std::min(bounds.min.x, world.x), std::min(bounds.min.y, world.y)};
            bounds.max = {std::max(bounds.max.x, world.x), std::max(bounds.max.y, world.y)};
        }
        bounds.pieces.push_back(std::move(piece));
    }
    return bounds;
}

/// Strictly inside a convex polygon of either winding, with a margin (world units).
bool Inside(const GroundPiece& piece, engine::Vector2 point, float margin)
{
    const std::size_t count = piece.points.size();
    if (count < 3) {
        return false;
    }
    // The side of the first usable edge. The others must agree with it, which is why either
    // winding works.
    int sign = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const engine::Vector2 a = piece.points[i];
        const engine::Vector2 b = piece.points[(i + 1) % count];
        const engine::Vector2 edge = b - a;
        const float length = edge.Magnitude();
        // Two equal corners in a row have no direction, and the division below would be by zero.
        if (length <= 0.0f) {
            continue;
        }
        // Dividing by the edge length turns the cross product into a distance from the edge in
        // world units. For the edge (0,0) to (4,0) and the point (2,1) it is 4 / 4 = 1, beyond a
        // margin of 0.25; the point (2,0.1) gives 0.1, which counts as side 0 and so as not
        // inside.
        const float cross = (edge.x * (point.y - a.y) - edge.y * (point.x - a.x)) / length;
        const int side = cross > margin ? 1 : (cross < -margin ? -1 : 0);
        if (side == 0 || (sign != 0 && side != sign)) {
            return false;
        }
        sign = side;
    }
    return true;
}

} // namespace

LevelRun::LevelRun()
{
    RegisterTypes();
}

LevelRun::~LevelRun()
{
    Reset();
}

void LevelRun::RegisterTypes()
{
    // A static local is initialised once, so any number of LevelRun objects register the types a
    // single time.
    static const bool registered = [] {
        engine::Template::RegisterLoader();
        engine::RegisterPhysicsComponents();
        engine::RegisterAudioComponents();
        engine::RegisterAnimComponents();
        engine::RegisterRenderComponents();
        engine::RegisterUiComponents();
        RegisterShellComponents();
        RegisterPlayComponents();
        return true;
    }();
    (void)registered;
}

void LevelRun::Reset()
{
    // The engine goes first, while the layout its level may have been built from and the store are
    // still alive.
    m_engine.reset();
    if (m_layout) {
        // SpawnLevel was given a plain pointer, so the override is taken back before the template
        // is freed.
        SpawnLevel::OverrideLayout(nullptr);
        m_layout.reset();
    }
    // Outside the block above, because a file that failed to load leaves errors but no layout.
    m_layoutErrors.clear();
    if (m_store) {
        // Detached before the store is freed, for the same reason as the layout.
        engine::PlayerPrefs::Attach(nullptr);
        m_store.reset();
    }
}

GameManager* LevelRun::Manager() const
{
    return GameManager::Instance.Get();
}

// The pointers are good only while the parts live; a caller that runs frames must hold them as
// Ref, as Run does.
std::vector<engine::GameObject*> LevelRun::Parts() const
{
    std::vector<engine::GameObject*> parts;
    for (BodyCollision* part : engine::FindObjectsOfType<BodyCollision>()) {
        parts.push_back(&part->gameObject());
    }
    return parts;
}

void LevelRun::Prepare(const LevelRunOptions& options)
{
    Reset();
    // Kept because Release needs the nudge after this method has returned.
    m_options = options;
    if (options.storeFile.empty()) {
        m_store = engine::KeyValueStore::OpenInMemory();
    } else {
        std::error_code ignored;
        // The write-ahead log and shared memory files go with the database, so nothing old is
        // carried into the new one. A file that does not exist is no problem, as the error code is
        // dropped.
        for (const char* suffix : {"", "-wal", "-shm"}) {
            std::filesystem::remove(options.storeFile + suffix, ignored);
        }
        engine::StoreOptions storeOptions;
        storeOptions.file = options.storeFile;
        m_store = engine::KeyValueStore::Open(storeOptions, nullptr);
    }
    engine::PlayerPrefs::Attach(m_store.get());
    m_engine = std::make_unique<engine::Engine>();
    engine::AddPhysics(*m_engine);
    engine::AddAnimation(*m_engine);
    engine::AddAudio(*m_engine, false);
    if (options.draw) {
        engine::AddOffscreenRendering(*m_engine);
    }
    // Seeded before the level spawns, so its random draws start from the given seed.
    engine::Random::InitState(options.seed);
    if (!options.layoutFile.empty()) {
        // Has to come after the engine is made: the trial build in Load needs a current one.
        LevelFile file = LevelFile::Load(options.layoutFile);
        m_layout = std::move(file.layout);
        m_layoutErrors = std::move(file.errors);
        if (!m_layout) {
            return; // nothing to play; the run reports the errors
        }
        SpawnLevel::OverrideLayout(m_layout.get());
    }

    // Every lockable map owned, so the game manager keeps the stored map at its start.
    GameData::Map_4(1);
    GameData::Map_5(1);
    GameData::Map_6(1);
    GameData::Map_7(1);
    // GameManager::Start spawns whatever map is stored, so this must be set before the first
    // frame.
    GameData::HighestQuiz(options.map);
    GameData::Character(options.skin);

    auto& assets = engine::AssetDatabase::Instance();
    m_engine->BuildDeferred([&] {
        engine::GameObject* object = engine::GameObject::Create("GameManager");
        auto* manager = object->AddComponent<GameManager>();
        manager->coinTemplate = assets.Load<engine::Template>("play/coin");
        // The game's pop-ups, merged and riding with the body, as the main scene sets them up. Its
        // hit-stop is left out: a run's frames are the game's at time scale 1.
        object->AddComponent<CoinPopups>()->coinTemplate = manager->coinTemplate;
        // The force, the pop-up template and the spawner are all wired here, before the first
        // Frame, in which the manager's Start uses the last two.
        manager->ForceData = options.force;
        manager->valueForce = options.bonus;
        auto* spawner = engine::GameObject::Create("SpawnLevel")->AddComponent<SpawnLevel>();
        spawner->LoadTable("data/levels"); // no parent: layouts at the root, as in the game
        spawner->gameController = manager;
        manager->spawner = spawner;
        if (options.draw) {
            engine::GameObject* camera = engine::GameObject::Create("MainCamera");
            camera->SetTag("MainCamera");
            camera->AddComponent<engine::Camera2D>()->followVirtualCameras = true;
        }
    });
    // The level spawns and its parts start, then the press winds the pusher up.
    Frame();
    // The layout exists only after the first frame, so the hazards can be removed no earlier. Only
    // a child called "Hazards" goes; a layout without one is left whole.
    if (GameManager* manager = Manager(); !options.hazards && manager != nullptr && !manager->listLevelObject.empty()) {
        if (engine::GameObject* layout = manager->listLevelObject.front().Get()) {
            if (engine::Transform* group = layout->transform().Find("Hazards")) {
                engine::Destroy(&group->gameObject());
            }
        }
    }
    const int settle = 5;
    for (int i = 0; i < settle; ++i) {
        Frame();
    }
    if (GameManager* manager = Manager()) {
        manager->m_DownAction.Invoke();
    }
    // Rounds up to whole frames. The small subtraction absorbs float error: a quotient of
    // 50.0000001 gives 50 frames, not 51.
    const int hold = static_cast<int>(std::ceil(options.holdSeconds / kFrame - 1e-6));
    for (int i = 0; i < hold; ++i) {
        Frame();
    }
}

// Must follow Prepare, which leaves the push held down. The nudge flags are set from the stored
// options, so without a nudge both become false.
void LevelRun::Release()
{
    GameManager* manager = Manager();
    if (manager == nullptr) {
        return;
    }
    // What the home screen does at the release.
    if (manager->m_UpAction.HasSubscribers()) {
        manager->m_UpAction.Invoke();
    }
    manager->isPlay = true;
    manager->isPlayFall = true;
    manager->isPressLeft = m_options.nudge == Nudge::Left;
    manager->isPressRight = m_options.nudge == Nudge::Right;
}

void LevelRun::Frame()
{
    m_engine->Frame(kFrame);
}

LevelRunResult LevelRun::Run(const LevelRunOptions& options)
{
    Prepare(options);
    LevelRunResult result;
    result.errors = m_layoutErrors;
    // With an unusable level file Prepare stops early and no manager exists; the result then
    // carries only the errors.
    if (!options.layoutFile.empty() && !m_layout) {
        return result;
    }
    GameManager* manager = Manager();
    if (manager == nullptr || manager->listLevelObject.empty() || !manager->listLevelObject.front()) {
        return result;
    }
    const LevelBounds bounds = GroundOf(*manager->listLevelObject.front());
    // Handles: the level clears itself (and frees its parts) when `untilCleared` runs on.
    std::vector<engine::Ref<engine::GameObject>> parts;
    for (engine::GameObject* part : Parts()) {
        parts.emplace_back(part);
    }
    const engine::Ref<CheckWin> detector(engine::FindObjectOfType<CheckWin>());
    // Read before the release, so the subtraction after the loop leaves this run's impacts alone.
    const int scoreBefore = GameData::ScorceData();

    Release();
    const auto started = std::chrono::steady_clock::now();
    const int limit = static_cast<int>(options.timeoutSeconds / kFrame);
    int clearFrames = -1;
    for (int frame = 1; frame <= limit; ++frame) {
        // Let go before the frame is stepped, so this frame already runs without the nudge.
        if (frame == static_cast<int>(options.nudgeSeconds / kFrame) && GameManager::Instance) {
            GameManager::Instance->isPressLeft = false;
            GameManager::Instance->isPressRight = false;
        }
        Frame();
        result.frames = frame;
        // Sampled one second after the nudge ends, to show how far it carried the body.
        if (frame == static_cast<int>((options.nudgeSeconds + 1.0f) / kFrame) && detector && detector->myRigidbody) {
            result.steerPosition = detector->myRigidbody->Position();
        }
        if (options.onFrame) {
            options.onFrame(*m_engine);
        }
        // `manager` is a plain pointer and is read further down, so the loop must end as soon as
        // the manager is gone.
        if (!GameManager::Instance) {
            break;
        }
        for (const auto& part : parts) {
            if (!part || part->IsDestroying()) {
                continue;
            }
            const engine::Vector2 at = part->transform().Position();
            if (at.x < bounds.min.x || at.x > bounds.max.x || at.y < bounds.min.y || at.y > bounds.max.y) {
                // This flag and `tunnelled` stay set once raised, even if the part comes back.
                result.leftLevel = true;
            }
            for (const GroundPiece& piece : bounds.pieces) {
                // A centre a quarter unit deep into the ground is through it, not resting on it.
                if (Inside(piece, at, 0.25f)) {
                    result.tunnelled = true;
                }
            }
            if (const auto* body = part->GetComponent<engine::Rigidbody2D>()) {
                result.topSpeed = std::max(result.topSpeed, body->Velocity().Magnitude());
            }
        }
        // A negative secondsToRest means not yet at rest, so this block is entered once, on the
        // first frame that finds isPlay cleared.
        if (result.secondsToRest < 0.0f && !manager->isPlay) {
            result.secondsToRest = static_cast<float>(frame * kFrame);
            if (detector && detector->myRigidbody) {
                result.restPosition = detector->myRigidbody->Position();
            }
            if (!options.untilCleared) {
                break;
            }
            // The extra 0.1 s lets the run go on past the win delay, so that the clearing falls
            // within it.
            clearFrames = static_cast<int>(std::ceil((CheckWin::kWinDelay + 0.1) / kFrame));
        }
        // The countdown begins in the frame that set it: from 3 it reads 3, 2, 1, 0 and leaves
        // three frames later. The initial -1 keeps it switched off.
        if (clearFrames >= 0 && clearFrames-- == 0) {
            break;
        }
    }
    result.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    // The time ran out before the body rested, so its last position is reported instead.
    if (result.secondsToRest < 0.0f && detector && detector->myRigidbody) {
        result.restPosition = detector->myRigidbody->Position();
    }
    result.hardImpacts = UtilGame::SaturatingSubtract(GameData::ScorceData(), scoreBefore);
    // The manager may have gone during the loop, so it is looked up again.
    result.coins = GameManager::Instance ? GameManager::Instance->coinInGame : 0;
    return result;
}
