/*
 * Passes a row's data on to its parts: the name to a text, the rank and the bone count to the one
 * counter that holds both. A part that is not set is skipped. The counts go through the counter's
 * quiet setters, so the numbers change without an animation. Showing and hiding switch the object
 * in `content`.
 */
#include "game/screens/Item_Custom.h"

#include "engine/ui/Text.h"
#include "game/screens/Counter_Custom.h"

void Item_Custom::Fields(engine::FieldVisitor& visitor)
{
    visitor.Field("content", content);
    visitor.Field("username", username);
    visitor.Field("placeCounter", placeCounter);
    visitor.Field("score", score);
}

void Item_Custom::Initialize(const PlayerInfo& playerInfo, int rank)
{
    SetPlayerInfo(playerInfo);
    SetRank(rank);
}

void Item_Custom::SetPlayerInfo(const PlayerInfo& playerInfo)
{
    if (username) {
        username->text = playerInfo.Username;
    }
}

void Item_Custom::SetRank(int rank)
{
    if (placeCounter) {
        placeCounter->SetCountQuiet(rank);
    }
}

void Item_Custom::Initialize_Bone(int count)
{
    SetRank_Bone(count);
}

void Item_Custom::SetRank_Bone(int count)
{
    if (placeCounter) {
        placeCounter->SetCountQuiet_Bone(count);
    }
}

void Item_Custom::ShowContent()
{
    if (content) {
        content->SetActive(true);
    }
}

void Item_Custom::HideContent()
{
    if (content) {
        content->SetActive(false);
    }
}
