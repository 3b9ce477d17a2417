#include "LoopScreensFixture.h"

#include "engine/core/AssetDatabase.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

// The home and win templates leave some parts to code (the meter's zones and swing, the win
// screen's figure, bands and needle). A template without the object such a part goes into still
// builds its screen; the part is left out and the log names what is missing.
struct MissingPart {
    const char* name;
    const char* panel; ///< the template changed, panels/<panel>.json
    std::vector<std::string> removed; ///< the path of object names of the child taken out
    const char* logged;
    const char* stillThere; ///< a scenario path that the rest of the screen keeps
};

class LoopTemplatesTest : public LoopScreensTest, public ::testing::WithParamInterface<MissingPart> {
protected:
    void TearDown() override
    {
        engine::AssetDatabase& assets = engine::AssetDatabase::Instance();
        assets.Clear();
        assets.SetRoot(m_shipped);
        std::filesystem::remove_all(m_dir);
    }

    /// The shipped assets in a folder of their own, with one child of `panel`'s template gone.
    void UseAssetsWithout(const std::string& panel, const std::vector<std::string>& path)
    {
        engine::AssetDatabase& assets = engine::AssetDatabase::Instance();
        m_shipped = assets.Root();
        m_dir = std::filesystem::temp_directory_path() / ("td-loop-templates-" + std::to_string(::getpid()));
        std::filesystem::remove_all(m_dir);
        std::filesystem::copy(m_shipped, m_dir, std::filesystem::copy_options::recursive);
        const std::filesystem::path file = m_dir / "panels" / (panel + ".json");
        nlohmann::json root = nlohmann::json::parse(std::ifstream(file));
        nlohmann::json* node = &root;
        for (std::size_t i = 0; i < path.size(); ++i) {
            nlohmann::json& children = (*node)["children"];
            auto child = std::find_if(children.begin(), children.end(),
                [&](const nlohmann::json& entry) { return entry["name"] == path[i]; });
            ASSERT_NE(child, children.end()) << path[i];
            if (i + 1 == path.size()) {
                children.erase(child);
            } else {
                node = &*child;
            }
        }
        std::ofstream(file) << root.dump(2);
        assets.Clear();
        assets.SetRoot(m_dir);
    }

private:
    std::filesystem::path m_shipped;
    std::filesystem::path m_dir;
};

TEST_P(LoopTemplatesTest, APartCodeFillsThatIsMissingIsNamedAndTheRestIsBuilt)
{
    const MissingPart& c = GetParam();
    UseAssetsWithout(c.panel, c.removed);
    engine::Debug::ClearBuffer();
    BuildScreens();
    world.Frames(1);

    EXPECT_TRUE(LogHas(engine::LogLevel::Error, c.logged)) << c.logged;
    EXPECT_NE(Find(c.stillThere), nullptr) << c.stillThere;
}

INSTANTIATE_TEST_SUITE_P(Panels, LoopTemplatesTest,
    ::testing::Values(MissingPart{"HomeDialWithoutRim", "PaneHome", {"Push", "Dial", "Rim"},
                          "PaneHome has no Push/Dial/Rim; the meter shows no zones", "PaneHome/Push/Dial/Needle"},
        MissingPart{
            "HomeWithoutDial", "PaneHome", {"Push", "Dial"}, "the power meter does not swing", "PaneHome/BtnPush"},
        MissingPart{"WinWithoutDiagram", "PaneWin", {"Card", "Damage_1"},
            "PaneWin has no Card/Damage_1; the win screen shows no damage diagram", "PaneWin/x6"},
        MissingPart{"WinWithoutLegend", "PaneWin", {"Card", "Tallies", "HeatLegend"},
            "PaneWin has no Card/Tallies/HeatLegend/Ramp; the heat map has no legend", "PaneWin/Damage_1/head_1"}),
    [](const ::testing::TestParamInfo<MissingPart>& param) { return std::string(param.param.name); });

} // namespace
