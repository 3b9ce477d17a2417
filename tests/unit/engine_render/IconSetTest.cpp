/*
 * Checks that icon sprites come from a JSON file in the assets folder, and that a faulty file is
 * reported precisely and yields no icons. An IconFolder writes the JSON to a temporary folder and
 * points the shared asset database at it, after which SpriteLibrary answers from that file. It
 * must stay alive while sprites are queried, since its destructor restores the usual test assets.
 * The wording of errors is checked separately, by handing parsed JSON straight to
 * IconSet::FromJson.
 */
#include "engine/core/IconSet.h"
#include "engine/core/AssetDatabase.h"
#include "engine/render/internal/SpriteLibrary.h"

#include "tests/support/TestAssets.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using engine::Color;
using engine::IconSet;

/// An assets folder of its own holding one icon set, for the duration of a test.
class IconFolder {
public:
    explicit IconFolder(const std::string& icons)
    {
        // The process id keeps test processes that run side by side apart. Within one process the
        // path is the same each time, so two of these objects must not be alive together.
        m_root = std::filesystem::temp_directory_path() / ("td-icons-" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_root / "ui");
        // The unnamed stream is closed at the end of this statement, so the file is complete
        // before the database is pointed at its folder.
        std::ofstream(m_root / "ui" / "look.icons.json") << icons;
        auto& assets = engine::AssetDatabase::Instance();
        assets.Clear();
        assets.SetRoot(m_root);
    }
    // Runs even when an ASSERT leaves the test early. The root moves back before the files are
    // deleted, so the database is not left pointing at a removed folder.
    ~IconFolder()
    {
        auto& assets = engine::AssetDatabase::Instance();
        assets.Clear();
        assets.SetRoot(testing_support::TestAssetDir());
        std::filesystem::remove_all(m_root);
    }

private:
    std::filesystem::path m_root;
};

TEST(IconSet, TheEngineDrawsWhateverIconsTheFileHolds)
{
    IconFolder folder(R"({"icons": [{"name": "gear", "shapes": [
        {"shape": "box", "at": [0, 0.25], "size": [0.1, 0.2], "repeat": 4, "turn": 90, "shade": 0.5},
        {"shape": "star", "at": [0, 0], "tips": 3, "outer": 0.2, "inner": 0.1}]}]})");
    // The whole list is compared, so a name left over from the usual assets would fail here as
    // well.
    ASSERT_EQ(
        std::vector<std::string>(engine::SpriteLibrary::IconNames().begin(), engine::SpriteLibrary::IconNames().end()),
        std::vector<std::string>{"gear"});
    engine::ShapeList unknown;
    EXPECT_FALSE(engine::SpriteLibrary::Build("icon_coin", {0, 0, 100, 100}, Color::White(), false, unknown))
        << "an icon the file does not hold is no sprite";

    engine::ShapeList shapes;
    const Color red{1.0f, 0.0f, 0.0f, 1.0f};
    // A 200 x 100 rectangle: the icon is the 100-unit square in its middle, at (100, 50).
    ASSERT_TRUE(engine::SpriteLibrary::Build("gear", {0, 0, 200, 100}, red, false, shapes));
    // Four repeats of the box and one star.
    ASSERT_EQ(shapes.Shapes().size(), 5u);
    // The box sits 0.25 * 100 = 25 above the middle, at (100, 75). Each repeat turns it another 90
    // degrees counterclockwise around the middle, to the left, the bottom and the right.
    const engine::Vector2 expected[] = {{100, 75}, {75, 50}, {100, 25}, {125, 50}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const engine::Shape& box = shapes.Shapes()[static_cast<std::size_t>(i)];
        EXPECT_NEAR(box.offset.x, expected[i].x, 1e-3f);
        EXPECT_NEAR(box.offset.y, expected[i].y, 1e-3f);
        EXPECT_FLOAT_EQ(box.rotation, 90.0f * static_cast<float>(i));
        EXPECT_NEAR(box.size.x, 10.0f, 1e-4f);
        // The shade of 0.5 scales the red of 1.0. The star gives no shade and keeps the full
        // colour.
        EXPECT_FLOAT_EQ(box.color.r, 0.5f);
    }
    const engine::Shape& star = shapes.Shapes()[4];
    // Three tips with an inner corner after each make six points. They are relative to the star's
    // own offset, so the first tip is at 0.2 * 100 = 20 and not at 70.
    EXPECT_EQ(star.points.size(), 6u);
    EXPECT_NEAR(star.points[0].y, 20.0f, 1e-3f) << "a star's first tip points up unless turned";
    EXPECT_FLOAT_EQ(star.color.r, 1.0f);
}

TEST(IconSet, ABrokenFileNamesItselfTheIconAndTheKeyAndDrawsNoIcon)
{
    // Each text is valid JSON with one fault in its content. The expected problem is only part of
    // a message: the path to the key, then what is wrong there.
    const struct {
        const char* json;
        const char* problem;
    } cases[] = {
        {R"({"icons": {}})", "icons: expected a list of icons"},
        {R"({"icons": [{"shapes": []}]})", "icons[0].name: expected the icon's sprite name"},
        {R"({"icons": [{"name": "a", "shapes": [{"shape": "blob"}]}]})",
            "icons[0] (a).shapes[0].shape: expected circle"},
        {R"({"icons": [{"name": "a", "shapes": [{"shape": "circle", "at": [0, 0]}]}]})",
            "icons[0] (a).shapes[0].diameter: missing"},
        {R"({"icons": [{"name": "a", "shapes": [{"shape": "box", "at": [0], "size": [1, 1]}]}]})",
            "(a).shapes[0].at: expected [x, y]"},
        {R"({"icons": [{"name": "a", "shapes": [{"shape": "line", "points": [[0, 0], [1, "x"]], "width": 1}]}]})",
            "(a).shapes[0].points[1]: expected [x, y]"},
        {R"({"icons": [{"name": "a", "shapes": [{"shape": "circle", "at": [0, 0], "diameter": 1, "radius": 2}]}]})",
            "(a).shapes[0].radius: unknown key for a circle"},
        {R"({"icons": [{"name": "a", "shapes": [{"shape": "box", "at": [0, 0], "size": [1, 1], "repeat": 0}]}]})",
            "(a).shapes[0].repeat: expected a whole number"},
        {R"({"icons": [{"name": "a", "shapes": [{"shape": "circle", "at": [0, 0], "diameter": 1}]},
                       {"name": "a", "shapes": [{"shape": "circle", "at": [0, 0], "diameter": 1}]}]})",
            "icons[1] (a).name: a second icon of this name"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        std::vector<std::string> errors;
        EXPECT_EQ(IconSet::FromJson(nlohmann::json::parse(c.json), "look.icons.json", errors), nullptr);
        bool named = false;
        for (const std::string& line : errors) {
            // The file name and the problem must stand in the same line, but other error lines may
            // come with it.
            named = named || (line.starts_with("look.icons.json: ") && line.find(c.problem) != std::string::npos);
        }
        EXPECT_TRUE(named) << (errors.empty() ? std::string("no error") : errors.front());
    }

    // The same kind of fault, now loaded through the asset database: the circle has neither a
    // position nor a diameter, so no set becomes current and its name draws nothing.
    IconFolder folder(R"({"icons": [{"name": "a", "shapes": [{"shape": "circle"}]}]})");
    EXPECT_EQ(IconSet::Current(), nullptr);
    EXPECT_TRUE(engine::SpriteLibrary::IconNames().empty());
    engine::ShapeList none;
    EXPECT_FALSE(engine::SpriteLibrary::Build("a", {0, 0, 10, 10}, Color::White(), false, none));
}

} // namespace
