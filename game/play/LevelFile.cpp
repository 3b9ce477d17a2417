/*
 * Reads a level from a JSON file and gives back either a template or errors, never both. Load goes
 * through opening, parsing, an object check and a trial build, and returns at the first of these
 * that fails.
 */
#include "game/play/LevelFile.h"

#include "engine/core/GameObject.h"
#include "engine/core/Template.h"

#include <nlohmann/json.hpp>

#include <fstream>

LevelFile LevelFile::Load(const std::filesystem::path& file)
{
    LevelFile result;
    std::ifstream in(file);
    if (!in) {
        result.errors.push_back(file.string() + ": cannot be read");
        return result;
    }
    nlohmann::json json;
    try {
        // The last two arguments make parse throw on bad input and accept comments in the file.
        json = nlohmann::json::parse(in, nullptr, true, true);
    } catch (const nlohmann::json::exception& error) {
        // Not only parse_error: a number too large for a double throws out_of_range.
        result.errors.push_back(file.string() + ": not valid JSON (" + error.what() + ")");
        return result;
    }
    if (!json.is_object()) {
        result.errors.push_back(file.string() + ": a level must be a JSON object");
        return result;
    }
    auto layout = std::make_unique<engine::Template>(std::move(json), file.string());
    // A trial build: the spawn itself would log these and spawn nothing.
    const std::unique_ptr<engine::GameObject> trial = engine::BuildTemplate(*layout, result.errors, true);
    // A build that fails silently still needs a message, since an empty list lets the layout
    // through below.
    if (trial == nullptr && result.errors.empty()) {
        result.errors.push_back(file.string() + ": the level could not be built");
    }
    if (result.errors.empty()) {
        result.layout = std::move(layout);
    }
    return result;
}
