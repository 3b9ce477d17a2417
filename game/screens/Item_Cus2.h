#pragma once

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

#include <array>
#include <cstddef>
#include <string>
#include <vector>

namespace engine {
class Image;
class Text;
class TextAsset;
} // namespace engine

/// One row of the rank leaderboard: a name, a rank and a value, and two images that show whose
/// row it is. The rows of other players take their names from `usernamesText` by rank, so one
/// rank always shows the same name.
class Item_Cus2 : public engine::Component {
    TD_COMPONENT(Item_Cus2)
public:
    engine::Ref<engine::Text> username;
    engine::Ref<engine::Text> rankname;
    engine::Ref<engine::Text> valuename;
    int value = 0;
    int rank = 0;
    engine::Color color = engine::Color::White(); ///< the player's row: texts and images
    engine::Color color2 = engine::Color::White(); ///< another player's row: images
    engine::Ref<engine::Image> sprite;
    engine::Ref<engine::Image> sprite2;
    engine::TextAsset* usernamesText = nullptr; ///< invented names, one per line (line feeds)
    std::string s1; ///< sprite the player's row puts into `sprite`
    std::string s2; ///< sprite the player's row puts into `sprite2`
    std::vector<std::string> _usernames;

    void Fields(engine::FieldVisitor& visitor) override;

    /// The player's row: "YOU", `Value`, and `Rank` (1 when 0 or less), in `color` with `s1`/`s2`.
    void SetUp_Player(int Rank, int Value);
    /// Another player's row: the name of line `Rank` of the names, `Rank` (1 when 0 or less) and
    /// `Value` (0 when negative); the images take `color2`, and a row that was the player's gets
    /// back the texts' colours and the sprites it was built with.
    void SetUp_Enemy(int Rank, int Value);

    /// The line of a names list of `count` lines that `rank` selects. A rank with no line of its
    /// own (negative, or past the end) wraps round the list; `count` must not be 0.
    static std::size_t NameLine(int rank, std::size_t count);
    /// `text` split at line feeds. A final line feed ends the last line rather than starting an
    /// empty one.
    static std::vector<std::string> SplitNames(const std::string& text);

private:
    void RefreshNames();
    /// Keeps the row's authored text colours and sprites, before the player's look first covers them.
    void RememberOwnLook();

    const engine::TextAsset* m_splitFrom = nullptr; ///< the names text `_usernames` was split from
    bool m_namesSplit = false;
    bool m_ownLookKept = false;
    std::array<engine::Color, 3> m_ownTextColours{}; ///< username, rankname, valuename as authored
    std::string m_ownSprite; ///< `sprite`'s sprite as authored
    std::string m_ownSprite2;
};
