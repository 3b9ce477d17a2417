/*
 * Runs the asset checker over small made-up folders and compares the problem lines it returns. A
 * test writes its files below a temporary folder, then calls Check() for the list of lines, or
 * CheckAssets() for the exit code and the printed text. Component types are registered before the
 * check, with further ones added by the tests whose files need them. Besides the wording, most
 * tests fix the number of lines, so a fault that is reported twice, or that sets off a second
 * report, fails as well.
 */
#include "game/scenes/AssetCheck.h"
#include "engine/audio/RegisterAudio.h"
#include "engine/core/AssetDatabase.h"
#include "engine/physics/RegisterPhysics.h"
#include "engine/ui/RegisterUi.h"
#include "game/hazards/RegisterHazards.h"
#include "game/play/RegisterPlay.h"
#include "game/screens/RegisterLoopScreens.h"
#include "game/screens/RegisterProgressionScreens.h"
#include "game/shell/Palette.h"
#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string_view>
#include <unistd.h>

namespace {

/// A throwaway assets folder: each case writes a few small files, checks, and expects one
/// problem line holding every given piece (file, object path, field, what is wrong).
class AssetCheckTest : public ::testing::Test {
protected:
    // Registers the component types the hazard and level fixtures use and starts from a folder
    // that holds only the blast effect.
    void SetUp() override
    {
        engine::RegisterPhysicsComponents();
        engine::RegisterAudioComponents();
        RegisterHazardsComponents();
        RegisterPlayComponents();
        // The process id keeps test processes that run side by side apart. Tests within one
        // process share the path, which is why whatever is there gets removed first.
        m_dir = std::filesystem::temp_directory_path() / ("td-check-" + std::to_string(::getpid()));
        std::filesystem::remove_all(m_dir);
        // The effect the good fixtures refer to.
        Write("effects/blast", R"({"name": "Blast"})");
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }

    // Takes the name without its extension, as assets refer to each other, so "ui/look.sheet" ends
    // up as ui/look.sheet.json. Missing folders are created and an existing file is replaced. The
    // stream is a temporary, so the text is written out and the file closed before the next
    // statement.
    void Write(const std::string& name, const std::string& text)
    {
        const std::filesystem::path file = m_dir / (name + ".json");
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << text;
    }
    // Makes a new AssetCheck for each call, so nothing kept in the checker object carries over
    // between cases that rewrite the files.
    std::vector<std::string> Check()
    {
        AssetCheck check(m_dir);
        return check.Run();
    }
    // Ends each line with a line feed, the form CheckAssets prints; one test compares the two
    // texts directly.
    static std::string Joined(const std::vector<std::string>& lines)
    {
        std::string text;
        for (const std::string& line : lines) {
            text += line + "\n";
        }
        return text;
    }

    testing_support::TestWorld world;
    std::filesystem::path m_dir;
};

/// The colours of a sheet that has every one the screens' palette reads, `extra` (a JSON member
/// list) first, and `without` left out.
std::string PaletteColours(const std::string& extra, std::string_view without = {})
{
    // A name already in the extra members is skipped, so no key appears twice. The search includes
    // the quotes, so a longer name such as "golden" does not count as "gold". The comma is left
    // out only while the list is still empty.
    std::string colours = extra;
    for (const std::string_view name : Palette::SheetNames()) {
        if (name != without && extra.find("\"" + std::string(name) + "\"") == std::string::npos) {
            colours += (colours.empty() ? "\"" : ", \"") + std::string(name) + "\": \"#102030\"";
        }
    }
    return colours;
}

// A sound crate shared by several tests. It needs the effects/blast file from SetUp, and its 4 x 4
// collider sets the distances in the ground test, so changing the size changes the numbers
// expected there.
const char* kGoodTnt = R"({"name": "TNT", "components": [
    {"type": "BoxCollider2D", "size": [4, 4]},
    {"type": "ObsTNT", "fieldofInpact": 8, "force": 200, "layerToHit": 64, "effect": "effects/blast"}]})";

} // namespace

TEST_F(AssetCheckTest, SoundAssetsPass)
{
    Write("hazards/tnt", kGoodTnt);
    // This file is listed in no level table and its name has no number, so it passes without a
    // LevelManager; the layout tests further down show the files that do need one. The override of
    // force replaces the crate's 200 with another valid value.
    Write("levels/map", R"({"name": "Map", "children": [
        {"template": "hazards/tnt", "name": "TNT1", "position": [10, 0], "fields": {"ObsTNT": {"force": 150}}}]})");
    std::ostringstream out;
    EXPECT_EQ(CheckAssets(m_dir, out), 0) << out.str();
    EXPECT_NE(out.str().find("assets OK"), std::string::npos);
}

TEST_F(AssetCheckTest, EachKindOfProblemIsOneLineNamingFileObjectAndField)
{
    struct Case {
        const char* what;
        std::map<std::string, std::string> files;
        std::vector<std::string> pieces; ///< all on one line
    };
    // Each case holds one fault and fills in whatever else would be reported: the misspelt "forse"
    // stands beside a valid "force", for example. For the non-positive force the crate's own file
    // is sound and the override is at fault, so the line names the level and Map/Weak, not
    // hazards/tnt.json.
    const Case cases[] = {
        {"unreadable JSON", {{"levels/map", R"({"name": "Map", "children": [)"}},
            {"levels/map.json", "not valid JSON"}},
        {"unknown component",
            {{"levels/map", R"({"name": "Map", "children": [{"name": "Saw", "components": [{"type": "ObsSaww"}]}]})"}},
            {"levels/map.json", "Map/Saw", "unknown component type \"ObsSaww\""}},
        {"unknown field",
            {{"hazards/tnt",
                R"({"name": "TNT", "components": [{"type": "ObsTNT", "forse": 3, "force": 3, "fieldofInpact": 1, "effect": "effects/blast"}]})"}},
            {"hazards/tnt.json", "TNT", "ObsTNT.forse", "unknown field"}},
        {"wrong type",
            {{"hazards/tnt",
                R"({"name": "TNT", "components": [{"type": "ObsTNT", "force": "big", "fieldofInpact": 1, "effect": "effects/blast"}]})"}},
            {"hazards/tnt.json", "TNT", "ObsTNT.force", "expected an integer"}},
        {"reference that does not resolve",
            {{"hazards/rocket_launcher",
                R"({"name": "Launcher", "components": [{"type": "SpawnRocket", "bulletGame": "effects/blast", "bulletSpawnPoint": "Muzzle"}]})"}},
            {"hazards/rocket_launcher.json", "Launcher", "SpawnRocket.bulletSpawnPoint", "no object at \"Muzzle\""}},
        {"missing nested template",
            {{"levels/map", R"({"name": "Map", "children": [{"template": "hazards/nothing", "name": "TNT1"}]})"}},
            {"levels/map.json", "Map/TNT1", "template \"hazards/nothing\" does not load"}},
        {"effect template that does not load",
            {{"hazards/tnt",
                R"({"name": "TNT", "components": [{"type": "ObsTNT", "force": 3, "fieldofInpact": 1, "effect": "effects/nothing"}]})"}},
            {"hazards/tnt.json", "TNT", "ObsTNT.effect", "\"effects/nothing\" does not load"}},
        {"effect template not set",
            {{"hazards/boom",
                R"({"name": "Boom", "components": [{"type": "ObsBoom", "force": 3, "fieldofInpact": 1}]})"}},
            {"hazards/boom.json", "Boom", "ObsBoom.effect", "missing template"}},
        {"launcher without its projectile",
            {{"hazards/crossbow",
                R"({"name": "Crossbow", "children": [{"name": "Point"}], "components": [{"type": "SpawnCrossbow", "bulletSpawnPoint": "Point"}]})"}},
            {"hazards/crossbow.json", "Crossbow", "SpawnCrossbow.bulletGame", "missing template"}},
        {"non-positive force",
            {{"levels/map",
                 R"({"name": "Map", "children": [{"template": "hazards/tnt", "name": "Weak", "fields": {"ObsTNT": {"force": 0}}}]})"},
                {"hazards/tnt", kGoodTnt}},
            {"levels/map.json", "Map/Weak", "ObsTNT.force", "must be above zero"}},
        {"non-positive radius",
            {{"hazards/mine",
                R"({"name": "Mine", "components": [{"type": "ObsMine", "force": 100, "fieldofInpact": -2, "effect": "effects/blast"}]})"}},
            {"hazards/mine.json", "Mine", "ObsMine.fieldofInpact", "must be above zero, found -2"}},
        {"collider without size",
            {{"hazards/saw",
                R"({"name": "Saw", "components": [{"type": "CircleCollider2D", "radius": 0}, {"type": "ObsSaw", "force": 1, "fieldofInpact": 1, "effect": "effects/blast"}]})"}},
            {"hazards/saw.json", "Saw", "CircleCollider2D.radius", "must be above zero"}},
        {"bolt without its collider",
            {{"hazards/bolt", R"({"name": "Bolt", "components": [{"type": "ObsCrossbow", "force": 10}]})"}},
            {"hazards/bolt.json", "Bolt", "ObsCrossbow.box", "not set"}},
        {"a part tagged BodyPlayer that is no ragdoll part",
            {{"levels/map", R"({"name": "Map", "children": [{"name": "Rock", "tag": "BodyPlayer"}]})"}},
            {"levels/map.json", "Map/Rock", "tagged \"BodyPlayer\" but not a ragdoll part"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the two folders the cases write to, so no file of the previous case is checked
        // again. The effects folder stays, because many fixtures refer to the blast.
        std::filesystem::remove_all(m_dir / "levels");
        std::filesystem::remove_all(m_dir / "hazards");
        for (const auto& [name, text] : c.files) {
            Write(name, text);
        }
        const std::vector<std::string> problems = Check();
        // Stops here on a wrong count, as front() on an empty list is undefined.
        ASSERT_EQ(problems.size(), 1u) << Joined(problems);
        for (const std::string& piece : c.pieces) {
            // The pieces are searched for separately, so the text between them can change without
            // breaking the test.
            EXPECT_NE(problems.front().find(piece), std::string::npos)
                << "missing \"" << piece << "\" in " << problems.front();
        }
    }
}

TEST_F(AssetCheckTest, ProblemsExitWithOneAndNothingButTheLines)
{
    // Two faults in one component, a force of -1 and a radius of 0, must give two lines: the check
    // goes on after the first.
    Write("hazards/mine",
        R"({"name": "Mine", "components": [{"type": "ObsMine", "force": -1, "fieldofInpact": 0, "effect": "effects/blast"}]})");
    std::ostringstream out;
    EXPECT_EQ(CheckAssets(m_dir, out), 1);
    // With problems present the output is exactly the lines, without the "assets OK" that a sound
    // folder prints.
    EXPECT_EQ(out.str(), Joined(Check()));
    EXPECT_EQ(Check().size(), 2u);
}

TEST_F(AssetCheckTest, AMissingFolderIsAProblem)
{
    std::ostringstream out;
    // The parent folder exists and only this child does not, so the result must be a problem and
    // not an empty, sound set of assets.
    EXPECT_EQ(CheckAssets(m_dir / "nowhere", out), 1);
    EXPECT_NE(out.str().find("nowhere"), std::string::npos);
}

TEST_F(AssetCheckTest, LayoutsNeedSkinsWithAFollowChildAndExactlyOneTaggedPart)
{
    // A skin: its root carries the controller; the camera follows its second child.
    const auto skin = [](int tagged, int children) {
        // The first `tagged` parts carry the BodyPlayer tag: skin(2, 3) tags Part0 and Part1 but
        // not Part2. Every part has a BodyCollision, since a tagged object that is no ragdoll part
        // would be reported for that instead.
        std::string parts;
        for (int i = 0; i < children; ++i) {
            const bool tag = i < tagged;
            parts += std::string(i ? ", " : "") + R"({"name": "Part)" + std::to_string(i) + "\""
                + (tag ? R"(, "tag": "BodyPlayer")" : "") + R"(, "components": [{"type": "BodyCollision"}]})";
        }
        return R"({"name": "Skin", "components": [{"type": "CharacterController"}], "children": [)" + parts + "]}";
    };
    // The path "Ragdoll/Skin" works because the nested template gets no name of its own here and
    // keeps "Skin" from its file.
    const std::string layout
        = R"({"name": "Map", "components": [{"type": "LevelManager", "character": ["Ragdoll/Skin"]}],
        "children": [{"name": "Ragdoll", "children": [{"template": "ragdoll/skin"}]}]})";
    struct Case {
        const char* what;
        std::string skin;
        std::string layout;
        std::vector<std::string> pieces; ///< empty: no problem at all
    };
    // The follow child is the second one, so skin(1, 1) lacks it while its tag count is right. The
    // next two cases have enough children and get only the number of tags wrong. The last one
    // drops the LevelManager, and with it the character list.
    const Case cases[] = {
        {"sound", skin(1, 2), layout, {}},
        {"no follow child", skin(1, 1), layout, {"Map", "LevelManager.character[0]", "no follow child"}},
        {"two tagged parts", skin(2, 3), layout, {"Map", "LevelManager.character[0]", "2 \"BodyPlayer\" parts"}},
        {"no tagged part", skin(0, 2), layout, {"Map", "LevelManager.character[0]", "0 \"BodyPlayer\" parts"}},
        {"no level manager", skin(1, 2),
            R"({"name": "Map", "children": [{"name": "Ragdoll", "children": [{"template": "ragdoll/skin"}]}]})",
            {"levels/map.json", "Map", "exactly one LevelManager"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // This removes the blast effect from SetUp too, so it is written again below.
        std::filesystem::remove_all(m_dir);
        Write("effects/blast", R"({"name": "Blast"})");
        Write("ragdoll/skin", c.skin);
        Write("levels/map", c.layout);
        // Listing the file in the level table is what has it judged as a level layout; the name
        // levels/map alone does not do that.
        Write("data/levels", R"({"type": "DataLevel", "entitys": ["levels/map"]})");
        const std::vector<std::string> problems = Check();
        // The skin's own file is checked as well; a level's problems are reported on the level.
        std::vector<std::string> levelProblems;
        for (const std::string& line : problems) {
            if (line.find("levels/map.json") != std::string::npos) {
                levelProblems.push_back(line);
            }
        }
        // The sound case allows no problem in any file, whereas the others count only the lines
        // about the level.
        if (c.pieces.empty()) {
            EXPECT_TRUE(problems.empty()) << Joined(problems);
            continue;
        }
        ASSERT_EQ(levelProblems.size(), 1u) << Joined(problems);
        for (const std::string& piece : c.pieces) {
            EXPECT_NE(levelProblems.front().find(piece), std::string::npos) << levelProblems.front();
        }
    }
}

TEST_F(AssetCheckTest, ALevelTableEntryThatDoesNotLoadIsAMissingTemplate)
{
    // The table itself is well formed and only its target is absent, so the line has to name the
    // table's file and the index of the entry.
    Write("data/levels", R"({"type": "DataLevel", "entitys": ["levels/map9"]})");
    const std::vector<std::string> problems = Check();
    ASSERT_EQ(problems.size(), 1u) << Joined(problems);
    EXPECT_NE(problems.front().find("data/levels.json"), std::string::npos);
    EXPECT_NE(problems.front().find("entitys[0]"), std::string::npos);
    EXPECT_NE(problems.front().find("levels/map9"), std::string::npos);
}

TEST_F(AssetCheckTest, TablesNeedEntriesAndNamesListsNeedNames)
{
    RegisterLoopScreensComponents();
    RegisterProgressionScreensComponents();
    struct Case {
        const char* what;
        // Keys include the extension because names lists are plain text; the Write helper would
        // add .json to them.
        std::map<std::string, std::string> files; ///< name with its extension -> text
        std::vector<std::vector<std::string>> lines; ///< each problem line's pieces, in order
    };
    // Lines with only spaces or a carriage return count as blank. A list made up of such lines
    // gets one report that it has no names, not one for each line; a blank line between names is
    // reported by its number, counted from 1. In the last case names.txt is sound, so the single
    // line must be about the list that usernamesText points to.
    const Case cases[] = {
        {"force table without entries", {{"data/force.json", R"({"type": "DataForce", "entitys": []})"}},
            {{"data/force.json", "DataForce.entitys", "the table has no entries"}}},
        {"price table without entries", {{"data/DataCoinPower.json", R"({"type": "DataCoinPower", "entitys": []})"}},
            {{"data/DataCoinPower.json", "DataCoinPower.entitys", "the table has no entries"}}},
        {"level table without entries", {{"data/levels.json", R"({"type": "DataLevel", "entitys": []})"}},
            {{"data/levels.json", "DataLevel.entitys", "the table has no entries"}}},
        {"empty names list", {{"names.txt", ""}}, {{"names.txt", "a names list needs at least one name"}}},
        {"names list of blank lines", {{"names.txt", "\n  \n\r\n"}}, {{"names.txt", "it has none"}}},
        {"blank line among the names", {{"names.txt", "Kraibazo\n\nStua\n"}}, {{"names.txt", "line 2 is blank"}}},
        {"the rank pop-up's own names list is empty",
            {{"names.txt", "Kraibazo\n"}, {"pop_names.txt", " \n"},
                {"data/LeaderBoardData_Custom.json",
                    R"({"type": "LeaderBoardData_Custom", "usernamesText": "pop_names"})"}},
            {{"pop_names.txt", "a names list needs at least one name"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(m_dir);
        for (const auto& [name, text] : c.files) {
            const std::filesystem::path file = m_dir / name;
            std::filesystem::create_directories(file.parent_path());
            // Binary mode writes the line ends just as given, which the case with a carriage
            // return depends on.
            std::ofstream(file, std::ios::binary) << text;
        }
        const std::vector<std::string> problems = Check();
        ASSERT_EQ(problems.size(), c.lines.size()) << Joined(problems);
        for (std::size_t i = 0; i < problems.size(); ++i) {
            // Problems are matched by position, so a case that expects several lines has to list
            // them in the checker's order.
            for (const std::string& piece : c.lines[i]) {
                EXPECT_NE(problems[i].find(piece), std::string::npos)
                    << "missing \"" << piece << "\" in " << problems[i];
            }
        }
    }
    // A list that ends with a line feed, as editors write it, is sound.
    std::filesystem::remove_all(m_dir);
    // The folder was just removed, and an output stream does not create missing folders.
    std::filesystem::create_directories(m_dir);
    std::ofstream(m_dir / "names.txt") << "Kraibazo\nStua\n";
    // Comparing the joined text instead of a count shows the unexpected lines when this fails.
    EXPECT_EQ(Joined(Check()), "");
}

TEST_F(AssetCheckTest, PanelTemplatesNameAMissingHandlerABadColourAndAnUnknownField)
{
    // The panel below uses Image, Button and Text, which SetUp does not register.
    engine::RegisterUiComponents();
    RegisterProgressionScreensComponents();
    // The sheet holds every colour the palette reads, since a missing one would add a line of its
    // own. It defines "gold" and the style "deco", so the fixture's uses of these are valid.
    Write("ui/look.sheet",
        R"({"colours": {)" + PaletteColours(R"("gold": "#FFC531")")
            + R"(}, "styles": {"Image": {"deco": {"raycastTarget": false}}}})");
    // BtnRate is right in all respects and must not be reported. BtnExit, Star and Message have
    // one fault each: a handler that does not exist, a colour the sheet lacks and a misspelt
    // field.
    Write("panels/PanelRate", R"({"name": "PanelRate", "components": [{"type": "PanelRate"}], "children": [
        {"name": "BtnRate", "components": [{"type": "Image", "color": "gold"}, {"type": "Button", "onClick": ["PanelRate.BtnRate"]}]},
        {"name": "BtnExit", "components": [{"type": "Button", "onClick": ["PanelRate.BtnClose"]}]},
        {"name": "Star", "components": [{"type": "Image", "style": "deco", "color": "golden"}]},
        {"name": "Message", "components": [{"type": "Text", "txt": "hello"}]}]})");
    const std::vector<std::string> problems = Check();
    ASSERT_EQ(problems.size(), 3u) << Joined(problems);
    // Listed in the order of the children in the panel, as the comparison goes by index.
    const std::vector<std::vector<std::string>> expected = {
        {"panels/PanelRate.json", "PanelRate/BtnExit", "Button.onClick[0]", "unknown handler \"PanelRate.BtnClose\""},
        {"panels/PanelRate.json", "PanelRate/Star", "Image.color", "unknown colour \"golden\""},
        {"panels/PanelRate.json", "PanelRate/Message", "Text.txt", "unknown field"},
    };
    for (std::size_t i = 0; i < expected.size(); ++i) {
        for (const std::string& piece : expected[i]) {
            EXPECT_NE(problems[i].find(piece), std::string::npos) << "missing \"" << piece << "\" in " << problems[i];
        }
    }
}

TEST_F(AssetCheckTest, ASheetWithoutAColourThePaletteReadsIsNamed)
{
    // Only "hurt" is left out, so exactly one line may appear, and it must name that colour.
    Write("ui/look.sheet", R"({"colours": {)" + PaletteColours("", "hurt") + "}}");
    const std::vector<std::string> problems = Check();
    ASSERT_EQ(problems.size(), 1u) << Joined(problems);
    EXPECT_NE(problems[0].find("ui/look.sheet.json: colours.hurt: missing"), std::string::npos) << problems[0];
}

TEST_F(AssetCheckTest, ABlastSawOrBumperInALevelMustRestOnTheGround)
{
    // Ground: a slab whose top runs from (0, 0) to (40, 0). The crate's collider is 4 x 4 around
    // its origin, so at y 2 it stands on the slab.
    Write("hazards/tnt", kGoodTnt);
    // The radius of 3.4 sets the distances for the two saw cases below.
    Write("hazards/saw", R"({"name": "Saw", "components": [{"type": "CircleCollider2D", "radius": 3.4},
        {"type": "ObsSaw", "speed": -540, "fieldofInpact": 8, "force": 20, "layerToHit": 64, "effect": "effects/blast"}]})");
    const std::string ground = R"({"name": "Slab", "tag": "Ground", "components": [
        {"type": "PolygonCollider2D", "points": [[0, 0], [40, 0], [40, -20], [0, -20]]}]})";
    struct Case {
        const char* what;
        std::string hazard;
        std::string problem; ///< empty: none
    };
    // Distance is measured from the collider's edge, not from its origin. The crate at y 8 has its
    // bottom at 6, hence 6 units. The saw at (48, 1) is sqrt(64 + 1) = 8.06 from the slab's corner
    // (40, 0), less 3.4 gives 4.7. The saw at (43, -3) is 3 from the slab's end face, within its
    // radius, so it touches. A gap of half a unit still passes.
    const Case cases[] = {
        {"standing on the slab", R"({"template": "hazards/tnt", "name": "TNT1", "position": [10, 2]})", ""},
        {"sunk into the slab", R"({"template": "hazards/tnt", "name": "TNT1", "position": [10, -1]})", ""},
        {"half a unit over it", R"({"template": "hazards/tnt", "name": "TNT1", "position": [10, 2.5]})", ""},
        {"a saw hanging off the slab's end", R"({"template": "hazards/saw", "name": "Saw1", "position": [43, -3]})",
            ""},
        {"floating above it", R"({"template": "hazards/tnt", "name": "TNT1", "position": [10, 8]})",
            "Map/Hazards/TNT1: ObsTNT rests on nothing: the nearest ground is 6 units"},
        {"past the slab's end", R"({"template": "hazards/saw", "name": "Saw1", "position": [48, 1]})",
            "Map/Hazards/Saw1: ObsSaw rests on nothing: the nearest ground is 4.7 units"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Ground and hazard sit in separate branches, so the check has to compare them across the
        // level. Each round overwrites the same file, while the hazard templates stay.
        Write("levels/map",
            R"({"name": "Map", "children": [{"name": "Terrain", "children": [)" + ground
                + R"(]}, {"name": "Hazards", "children": [)" + c.hazard + "]}]}");
        const std::vector<std::string> problems = Check();
        if (c.problem.empty()) {
            EXPECT_TRUE(problems.empty()) << Joined(problems);
            continue;
        }
        ASSERT_EQ(problems.size(), 1u) << Joined(problems);
        EXPECT_NE(problems.front().find("levels/map.json: " + c.problem), std::string::npos) << problems.front();
    }
    // A hazard file on its own has no ground to stand on and is not judged.
    Write("levels/hazards/map",
        R"({"name": "Hazards", "children": [{"template": "hazards/tnt", "position": [10, 80]}]})");
    // Replaces the last case's level, whose saw rests on nothing and would still be reported.
    Write("levels/map", R"({"name": "Map"})");
    EXPECT_TRUE(Check().empty()) << Joined(Check());
}

TEST_F(AssetCheckTest, AMapFileOutsideTheLevelTableIsCheckedAsALayout)
{
    // No level table is written, so the name alone decides: map8 is held to the layout rule, while
    // "mapping", which merely starts with the same letters, must not be reported.
    Write("levels/map8", R"({"name": "Map8"})");
    Write("levels/mapping", R"({"name": "NotAMap"})");
    const std::string problems = Joined(Check());
    EXPECT_NE(problems.find("levels/map8.json: Map8: a level layout needs exactly one LevelManager"), std::string::npos)
        << problems;
    EXPECT_EQ(problems.find("mapping.json"), std::string::npos) << problems;
}
