#pragma once

#include "engine/core/Fields.h"

#include <string>

/// One entry of the rank pop-up's list: a name and a bone count.
struct PlayerInfo {
    std::string Username;
    int valueBone = 0; ///< always 0 as created by `LeaderBoardData_Custom`

    void Fields(engine::FieldVisitor& visitor)
    {
        visitor.Field("Username", Username);
        visitor.Field("valueBone", valueBone);
    }
};
