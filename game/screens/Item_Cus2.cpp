/*
 * Fills one leaderboard row, as the player's or as someone else's, and lets the same row switch
 * between the two. Both set-up methods first call `RememberOwnLook`, which stores the authored
 * look once, so that `SetUp_Enemy` can undo what `SetUp_Player` covered. Other players' names come
 * from a text asset that `RefreshNames` splits into `_usernames`, where `NameLine` picks one by
 * rank.
 */
#include "game/screens/Item_Cus2.h"

#include "engine/core/TextAsset.h"
#include "engine/log/Log.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include <array>

void Item_Cus2::Fields(engine::FieldVisitor& visitor)
{
    visitor.Field("username", username);
    visitor.Field("rankname", rankname);
    visitor.Field("valuename", valuename);
    visitor.Field("value", value);
    visitor.Field("rank", rank);
    visitor.Field("color", color);
    visitor.Field("color2", color2);
    visitor.Field("sprite", sprite);
    visitor.Field("sprite2", sprite2);
    visitor.Field("usernamesText", usernamesText);
    visitor.Field("s1", s1);
    visitor.Field("s2", s2);
    visitor.Field("_usernames", _usernames);
}

namespace {

void SetText(const engine::Ref<engine::Text>& label, std::string text)
{
    if (label) {
        label->text = std::move(text);
    }
}

int ShownRank(int rank)
{
    return rank <= 0 ? 1 : rank;
}

} // namespace

void Item_Cus2::RememberOwnLook()
{
    if (m_ownLookKept) {
        return;
    }
    // Without this flag, a second run after `SetUp_Player` would store the player's colours and
    // sprites as the authored ones. The images' colours are not kept, as `SetUp_Enemy` gives them
    // `color2`.
    m_ownLookKept = true;
    const std::array<const engine::Ref<engine::Text>*, 3> labels{&username, &rankname, &valuename};
    for (std::size_t i = 0; i < labels.size(); ++i) {
        m_ownTextColours[i] = *labels[i] ? (*labels[i])->color : engine::Color::White();
    }
    m_ownSprite = sprite ? sprite->sprite : std::string();
    m_ownSprite2 = sprite2 ? sprite2->sprite : std::string();
}

void Item_Cus2::SetUp_Player(int Rank, int Value)
{
    RememberOwnLook();
    for (const auto* label : {&username, &rankname, &valuename}) {
        if (*label) {
            (*label)->color = color;
        }
    }
    if (sprite) {
        sprite->color = color;
        sprite->sprite = s1;
    }
    if (sprite2) {
        sprite2->color = color;
        sprite2->sprite = s2;
    }
    SetText(username, "YOU");
    SetText(valuename, std::to_string(Value));
    SetText(rankname, std::to_string(ShownRank(Rank)));
}

void Item_Cus2::SetUp_Enemy(int Rank, int Value)
{
    // A row that was the player's last time takes back its own texts' colours and sprites, so
    // the list never shows a second starred row.
    RememberOwnLook();
    const std::array<const engine::Ref<engine::Text>*, 3> labels{&username, &rankname, &valuename};
    for (std::size_t i = 0; i < labels.size(); ++i) {
        if (*labels[i]) {
            (*labels[i])->color = m_ownTextColours[i];
        }
    }
    if (sprite) {
        sprite->color = color2;
        sprite->sprite = m_ownSprite;
    }
    if (sprite2) {
        sprite2->color = color2;
        sprite2->sprite = m_ownSprite2;
    }
    RefreshNames();
    SetText(username, _usernames.empty() ? std::string() : _usernames[NameLine(Rank, _usernames.size())]);
    SetText(rankname, std::to_string(ShownRank(Rank)));
    SetText(valuename, std::to_string(Value < 0 ? 0 : Value));
}

std::size_t Item_Cus2::NameLine(int rank, std::size_t count)
{
    const auto lines = static_cast<long long>(count);
    // The remainder takes the sign of `rank`: with 1500 lines, -1 gives -1 and becomes 1499, while
    // 1500 gives 0. The count is made signed first, or a negative rank would turn into a huge
    // unsigned number.
    const long long line = static_cast<long long>(rank) % lines;
    return static_cast<std::size_t>(line < 0 ? line + lines : line);
}

// An empty line in the middle is kept as an empty name, so the names after it keep their line
// numbers.
std::vector<std::string> Item_Cus2::SplitNames(const std::string& text)
{
    std::vector<std::string> names;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            names.push_back(text.substr(start));
            break;
        }
        names.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return names;
}

void Item_Cus2::RefreshNames()
{
    // Splitting 1,500 names for every row would cost more than the whole layout may; the split
    // is redone only when the row is given another names text.
    if (m_namesSplit && usernamesText == m_splitFrom) {
        return;
    }
    // The flag is needed beside the pointer: a missing text equals the initial null `m_splitFrom`,
    // so the pointer alone would skip the error below. Changed contents of the same asset are not
    // noticed.
    m_namesSplit = true;
    m_splitFrom = usernamesText;
    _usernames = usernamesText != nullptr ? SplitNames(usernamesText->Contents()) : std::vector<std::string>{};
    if (_usernames.empty()) {
        engine::Debug::LogError("Item_Cus2 " + gameObject().Name() + ": the names text is missing or empty");
    }
}
