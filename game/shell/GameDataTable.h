#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// The persistent game properties by their names ("Coin", "Map_4", "ScorceData"), for tools and
/// scenario scripts (`print pref Coin`). Values print as scenarios print them: booleans as
/// true/false, numbers as C++ streams them.
class GameDataTable {
public:
    struct Property {
        const char* name;
        std::string (*read)();
    };

    /// Every property, in the order of `TD_GAME_DATA_KEYS` (GameDataKeys.h).
    static const std::vector<Property>& All();
    /// The current value of the property `name`, or nothing when there is no such property.
    static std::optional<std::string> Read(std::string_view name);
};
