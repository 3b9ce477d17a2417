#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Template;
class Text;
} // namespace engine

/// Plays one level file in place of every map of the level table (`tumbledown --level FILE`),
/// and with `watch` reads it again whenever its modification time changes: a good version is
/// played from the home screen again at once; a version with errors keeps the last good one in
/// play and shows the errors on screen (the "LevelErrors" panel) and in the log, which goes to
/// the terminal. Lives on a persistent object, so it outlasts the launch scene.
class LevelWatch final : public engine::Component {
    TD_COMPONENT(LevelWatch)
public:
    /// Seconds of real time between two looks at the file's modification time.
    static constexpr float kPollSeconds = 0.25f;

    /// Makes the persistent watcher and reads `file` once. Returns it; false in `loaded` when
    /// that first read had errors (they are shown, and nothing overrides the table yet).
    static LevelWatch* Create(const std::filesystem::path& file, bool watch, bool& loaded);

    void Update() override;
    void OnDestroy() override;

    /// Reads the file now. On success the new version replaces the old one and, when a level is
    /// in play, the level starts again from the home screen. Returns whether the file was good.
    bool Reload();

    /// Lines of the last failed read; empty after a good one.
    const std::vector<std::string>& Errors() const { return m_errors; }

private:
    void ShowErrors();
    static void StartAgain();

    std::filesystem::path m_file;
    bool m_watch = false;
    std::filesystem::file_time_type m_stamp{};
    float m_sinceLook = 0.0f;
    // Every good version read stays alive: copies of the one before may still stand until the
    // end of the frame that cleared them.
    std::vector<std::unique_ptr<engine::Template>> m_versions;
    std::vector<std::string> m_errors;
    engine::Ref<engine::GameObject> m_panel;
    engine::Ref<engine::Text> m_text;
};
