/*
 * Loads a level file, makes its layout the one SpawnLevel uses, and polls the file's modification
 * time to do so again after a change. Create builds the error panel and the watcher, then calls
 * Reload; Update calls Reload whenever the stamp differs. Reload either stores a new version and
 * restarts the level, or keeps the errors and leaves the current override alone. SpawnLevel holds
 * only a raw pointer to the layout, so m_versions has to own it for as long as it is in use.
 */
#include "game/entry/LevelWatch.h"

#include "engine/core/AssetDatabase.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Template.h"
#include "engine/core/Time.h"
#include "engine/log/Log.h"
#include "engine/ui/Text.h"
#include "game/play/GameManager.h"
#include "game/play/LevelFile.h"
#include "game/play/SpawnLevel.h"
#include "game/shell/GameData.h"
#include "game/shell/SingletonMonoBehavior.h"
#include "game/shell/UIController.h"

namespace {

/// The errors panel: a canvas of its own over the game's panels and the ads, under nothing (an
/// error must be seen), with the label kErrorText.
constexpr const char* kErrorPanel = "panels/LevelErrors";
constexpr const char* kErrorText = "Page/Message";
constexpr std::size_t kShownLines = 12;

// Uses the error_code overload so that a file that is missing for a moment, as when an editor
// replaces it, gives a default stamp instead of throwing.
std::filesystem::file_time_type StampOf(const std::filesystem::path& file)
{
    std::error_code error;
    const std::filesystem::file_time_type stamp = std::filesystem::last_write_time(file, error);
    return error ? std::filesystem::file_time_type{} : stamp;
}

} // namespace

LevelWatch* LevelWatch::Create(const std::filesystem::path& file, bool watch, bool& loaded)
{
    engine::GameObject* root = nullptr;
    engine::Text* text = nullptr;
    if (const auto* source = engine::AssetDatabase::Instance().Load<engine::Template>(kErrorPanel)) {
        root = engine::Instantiate(source);
    }
    // Each stage may fail without stopping the watcher: no panel leaves both pointers null, while
    // a panel without its label still shows and hides but carries no text.
    if (root != nullptr) {
        engine::DontDestroyOnLoad(root);
        engine::Transform* label = root->transform().Find(kErrorText);
        text = label != nullptr ? label->gameObject().GetComponent<engine::Text>() : nullptr;
    }
    if (text == nullptr) {
        engine::Debug::LogError(std::string("--level: ") + kErrorPanel
            + (root == nullptr ? " does not build" : " has no text " + std::string(kErrorText))
            + "; a level's errors show in the terminal only");
    }
    auto* self = engine::GameObject::Create("LevelWatch")->AddComponent<LevelWatch>();
    engine::DontDestroyOnLoad(&self->gameObject());
    // The fields are set before Reload, which reads m_file and reports through m_panel and m_text.
    self->m_file = file;
    self->m_watch = watch;
    self->m_panel = root;
    self->m_text = text;
    loaded = self->Reload();
    return self;
}

void LevelWatch::Update()
{
    if (!m_watch) {
        return;
    }
    // Unscaled time keeps the polling going while the game is paused or slowed. With frames of 0.1
    // s the file is looked at on every third frame, at 0.3 s; the 0.05 s beyond the interval is
    // dropped by the reset.
    m_sinceLook += engine::Time::UnscaledDeltaTime();
    if (m_sinceLook < kPollSeconds) {
        return;
    }
    m_sinceLook = 0.0f;
    // Tests for a different stamp, not a later one, so putting back an older copy of the file also
    // counts as a change. A deleted file triggers one read, after which the default stamp is
    // stored and matches until the file returns.
    if (StampOf(m_file) != m_stamp) {
        Reload();
    }
}

void LevelWatch::OnDestroy()
{
    // The layouts die with this component, so the override must not outlive them. It is cleared
    // only if it is still this watcher's newest version; an override set by someone else stays.
    if (!m_versions.empty() && SpawnLevel::LayoutOverride() == m_versions.back().get()) {
        SpawnLevel::OverrideLayout(nullptr);
    }
}

bool LevelWatch::Reload()
{
    // The stamp is taken first: a save during the read is read again at the next look.
    m_stamp = StampOf(m_file);
    LevelFile file = LevelFile::Load(m_file);
    // A failed read touches neither m_versions nor the override, which is what keeps the last good
    // version in play.
    if (!file.layout) {
        m_errors = std::move(file.errors);
        for (const std::string& line : m_errors) {
            engine::Debug::LogError(line);
        }
        engine::Debug::LogWarning(m_versions.empty()
                ? "--level: " + m_file.string() + " has errors; nothing of it plays yet"
                : "--level: " + m_file.string() + " has errors; the last good version plays on");
        ShowErrors();
        return false;
    }
    // Must be taken before the push_back below, after which the list is never empty.
    const bool first = m_versions.empty();
    m_errors.clear();
    // The vector may move its unique_ptrs as it grows, but the templates stay where they are, so
    // pointers handed out earlier remain valid.
    m_versions.push_back(std::move(file.layout));
    SpawnLevel::OverrideLayout(m_versions.back().get());
    ShowErrors();
    engine::Debug::Log("--level: playing " + m_file.string());
    // With the first good version and no GameManager yet, there is no level to restart.
    if (!first || GameManager::Instance) {
        StartAgain();
    }
    return true;
}

void LevelWatch::ShowErrors()
{
    if (m_panel) {
        m_panel->SetActive(!m_errors.empty());
    }
    if (!m_text) {
        return;
    }
    std::string message
        = m_versions.empty() ? "This level has errors:\n" : "This level has errors; the last good version plays on:\n";
    for (std::size_t i = 0; i < m_errors.size() && i < kShownLines; ++i) {
        message += "\n" + m_errors[i];
    }
    // With 15 errors, 12 are listed and the last line reports 3 more; the full list has already
    // gone to the log.
    if (m_errors.size() > kShownLines) {
        message += "\n... and " + std::to_string(m_errors.size() - kShownLines) + " more in the terminal";
    }
    m_text->text = m_errors.empty() ? std::string() : message;
}

void LevelWatch::StartAgain()
{
    GameManager* game = GameManager::Instance.Get();
    if (game == nullptr) {
        return; // the main scene has not started: its start spawns the new version
    }
    // Back to the home screen, as leaving a shop goes: the level from the top, the push ahead.
    if (UIController* ui = SingletonMonoBehavior<UIController>::Instance()) {
        // Walks pointers to members, so each panel is hidden by the same call whichever one was
        // open. A new panel that can cover the home screen has to be added to this list.
        for (auto field : {&UIController::panelGamePlay, &UIController::panelWin, &UIController::panelLeader,
                 &UIController::panelUnlock, &UIController::panelShopMap, &UIController::panelShopPlayer,
                 &UIController::panelShopCoin, &UIController::panelSetting, &UIController::panelRateUs}) {
            ui->Hide(field);
        }
        ui->Show(&UIController::panelHome);
    }
    // The interrupted level may have left the time scale changed, and the new one must start at
    // normal speed.
    engine::Time::SetTimeScale(1.0f);
    // The old level's objects are removed and both play flags dropped before startGame, so the new
    // layout does not start among leftovers or in the middle of a push.
    game->RemoveLevelObjects();
    game->isPlay = false;
    game->isPlayFall = false;
    game->startGame(GameData::HighestQuiz());
}
