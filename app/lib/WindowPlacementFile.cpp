/*
 * Keeps the window's position, size and fullscreen flag in a JSON file and turns them into options
 * for opening a window. Loading is all or nothing: one bad field discards the whole placement, so
 * a caller does not get a half-filled one. Saving writes the same five fields that loading
 * requires, so the two must change together. An absent file passes without a warning, while one
 * that does not parse is logged.
 */
#include "app/lib/WindowPlacementFile.h"

#include "engine/log/Log.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <string>
#include <system_error>

namespace app::WindowPlacementFile {
namespace {

// Positions beyond this are no desktop's; sizes beyond it no display's.
constexpr int kLargest = 100000;

bool ReadInt(const nlohmann::json& root, const char* field, int least, int& value, const std::filesystem::path& file)
{
    const auto found = root.find(field);
    // The type is tested before the value is read, and the range is tested as long long, so
    // 5000000000 is refused rather than cut down to fit an int.
    if (found == root.end() || !found->is_number_integer() || found->get<long long>() < least
        || found->get<long long>() > kLargest) {
        engine::Debug::LogWarning("window: " + file.string() + ": \"" + field
            + "\" is missing or not a whole number from " + std::to_string(least) + " to " + std::to_string(kLargest)
            + "; the window opens at its default size and place");
        return false;
    }
    value = found->get<int>();
    return true;
}

} // namespace

std::optional<engine::WindowPlacement> Load(const std::filesystem::path& file)
{
    std::error_code error;
    // With an error code passed in, a check that fails does not throw and counts as no file.
    if (!std::filesystem::exists(file, error)) {
        return std::nullopt;
    }
    std::ifstream in(file);
    // With exceptions turned off, broken or empty text gives a discarded value instead of
    // throwing.
    const nlohmann::json root = nlohmann::json::parse(in, nullptr, false);
    if (root.is_discarded() || !root.is_object()) {
        engine::Debug::LogWarning(
            "window: " + file.string() + " is not a JSON object; the window opens at its default size and place");
        return std::nullopt;
    }
    engine::WindowPlacement placement;
    // The first bad field ends the chain, so at most one of these warnings is logged. Positions
    // may be negative, but a width or height of 0 is refused.
    if (!ReadInt(root, "x", -kLargest, placement.x, file) || !ReadInt(root, "y", -kLargest, placement.y, file)
        || !ReadInt(root, "width", 1, placement.width, file) || !ReadInt(root, "height", 1, placement.height, file)) {
        return std::nullopt;
    }
    const auto fullscreen = root.find("fullscreen");
    if (fullscreen == root.end() || !fullscreen->is_boolean()) {
        engine::Debug::LogWarning("window: " + file.string()
            + ": \"fullscreen\" is missing or not true or false; the window opens at its default size and place");
        return std::nullopt;
    }
    placement.fullscreen = fullscreen->get<bool>();
    return placement;
}

bool Save(const std::filesystem::path& file, const engine::WindowPlacement& placement)
{
    const nlohmann::json root = {{"x", placement.x}, {"y", placement.y}, {"width", placement.width},
        {"height", placement.height}, {"fullscreen", placement.fullscreen}};
    const std::filesystem::path temporary = file.string() + ".tmp";
    {
        // The inner scope closes the stream before the file is renamed.
        std::ofstream out(temporary, std::ios::trunc);
        out << root.dump(2) << '\n';
        if (!out.flush()) {
            engine::Debug::LogWarning(
                "window: cannot write " + temporary.string() + "; the window's place is not remembered");
            return false;
        }
    }
    std::error_code error;
    std::filesystem::rename(temporary, file, error);
    if (error) {
        engine::Debug::LogWarning("window: cannot write " + file.string() + ": " + error.message());
        // The warning comes first because this call reuses `error` and overwrites the rename's
        // reason.
        std::filesystem::remove(temporary, error);
        return false;
    }
    return true;
}

engine::WindowOptions OptionsFor(const std::optional<engine::WindowPlacement>& stored)
{
    engine::WindowOptions options;
    if (stored) {
        options.width = stored->width;
        options.height = stored->height;
        options.positioned = true;
        options.x = stored->x;
        options.y = stored->y;
        options.fullscreen = stored->fullscreen;
    }
    return options;
}

} // namespace app::WindowPlacementFile
