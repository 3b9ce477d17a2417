#pragma once

#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/scenario/ScenarioPath.h"
#include "engine/ui/Text.h"

#include <string>

namespace testing_support {

/// What a screens test reads back from the scene, by the scenario paths the scripts use
/// ("Canvas/PaneWin/Coin"). Fixtures derive from it so tests call these unqualified.
struct SceneQueries {
    static engine::GameObject* Find(const std::string& path) { return engine::ScenarioPath::Find(path); }
    /// The label's text, or a marker naming the path when there is no label there.
    static std::string TextAt(const std::string& path)
    {
        engine::GameObject* object = Find(path);
        const engine::Text* label = object != nullptr ? object->GetComponent<engine::Text>() : nullptr;
        return label != nullptr ? label->text : "<no label at " + path + ">";
    }
    static bool Visible(const std::string& path)
    {
        const engine::GameObject* object = Find(path);
        return object != nullptr && object->ActiveInHierarchy();
    }
    /// True when a log line of `level` since the buffer was last cleared contains `fragment`.
    static bool LogHas(engine::LogLevel level, const std::string& fragment)
    {
        for (const engine::LogEntry& entry : engine::Debug::EntriesSince(0)) {
            if (entry.level == level && entry.text.find(fragment) != std::string::npos) {
                return true;
            }
        }
        return false;
    }
};

} // namespace testing_support
