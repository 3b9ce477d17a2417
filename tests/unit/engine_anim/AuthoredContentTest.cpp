/*
 * Writes a clip file and a panel template into a temporary folder, loads them through the asset
 * database and checks the widgets that come out. The component types and the template loader are
 * registered first, since the files refer to components by type name. The template is built once
 * only to collect its errors, then instantiated under a canvas, and finally the world is stepped
 * to show that the authored clip plays.
 */
#include "engine/anim/Animation.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/anim/RegisterAnim.h"
#include "engine/core/AssetDatabase.h"
#include "engine/core/Template.h"
#include "engine/ui/RegisterUi.h"
#include "engine/ui/UiFactory.h"
#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

using namespace engine;
using testing_support::TestWorld;

namespace {

/// UI and animation components authored in asset files, as scenes and layouts will carry them.
class AuthoredContentTest : public testing::Test {
protected:
    void SetUp() override
    {
        RegisterUiComponents();
        RegisterAnimComponents();
        Template::RegisterLoader();
        AddAnimation(world.Engine());
        // The process id keeps test processes that run at the same time out of each other's files.
        m_dir = std::filesystem::temp_directory_path() / ("td-ui-authored-" + std::to_string(::getpid()));
        // Write opens files without creating folders, so `ui` has to exist before the first call.
        std::filesystem::create_directories(m_dir / "ui");
        AssetDatabase::Instance().SetRoot(m_dir);
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }
    // The temporary stream closes at the end of the statement, so the text is on disk before
    // anything loads it.
    void Write(const std::string& file, const std::string& text) { std::ofstream(m_dir / file) << text; }

    TestWorld world;
    std::filesystem::path m_dir;
};

TEST_F(AuthoredContentTest, WidgetsAndClipsLoadFromTemplates)
{
    Write("ui/meter.clip.json", R"({"wrapMode": "Loop", "length": 1,
        "curves": [{"path": "Needle", "property": "localRotation", "keys": [[0, 0], [1, 90]]}]})");
    // Object references such as `sliderCoin/Fill` are paths from the panel's root, also when the
    // component that holds them sits on a child.
    Write("ui/panel2.json", R"({"name": "Fixed", "components": [{"type": "RectTransform"}], "children": [
          {"name": "txtCoin", "components": [{"type": "RectTransform", "sizeDelta": [300, 80]},
              {"type": "Text", "text": "120", "fontSize": 64, "alignment": "MiddleRight", "outline": true}]},
          {"name": "sliderCoin", "components": [{"type": "RectTransform", "sizeDelta": [500, 40]},
              {"type": "Slider", "value": 0.3, "fillRect": "sliderCoin/Fill"}],
           "children": [{"name": "Fill", "components": [{"type": "RectTransform"}, {"type": "Image", "imageType": "Filled", "fillAmount": 0.5}]}]},
          {"name": "BtnCollect", "components": [{"type": "RectTransform"}, {"type": "Image", "sprite": "btn_green"},
              {"type": "Button", "targetGraphic": "BtnCollect", "pressedColor": "#C8C8C8"}]},
          {"name": "Meter", "components": [{"type": "RectTransform"}, {"type": "Animation", "clips": ["ui/meter"]}],
           "children": [{"name": "Needle", "components": [{"type": "RectTransform"}]}]}]})");
    auto* source = AssetDatabase::Instance().Load<Template>("ui/panel2");
    ASSERT_NE(source, nullptr);
    std::vector<std::string> errors;
    (void)BuildTemplate(*source, errors);
    // The message is evaluated only when the check fails, so `front()` is not called on an empty
    // list.
    EXPECT_TRUE(errors.empty()) << errors.front();
    Canvas* canvas = UiFactory::CreateCanvas("Canvas");
    GameObject* panel = Instantiate(source, &canvas->transform());
    ASSERT_NE(panel, nullptr);

    const auto* text = panel->transform().Find("txtCoin")->gameObject().GetComponent<Text>();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->ReadText(), "120");
    EXPECT_EQ(text->alignment, TextAnchor::MiddleRight);
    EXPECT_TRUE(text->outline);
    const auto* slider = panel->transform().Find("sliderCoin")->gameObject().GetComponent<Slider>();
    ASSERT_NE(slider, nullptr);
    EXPECT_FLOAT_EQ(slider->Value(), 0.3f);
    ASSERT_TRUE(slider->fillRect);
    // The slider shows its value by moving the fill's right anchor: the authored value 0.3 becomes
    // an anchor at 0.3 of the width, apart from the image's own fill amount.
    EXPECT_FLOAT_EQ(slider->fillRect->anchorMax.x, 0.3f);
    EXPECT_EQ(slider->fillRect->GetComponent<Image>()->type, ImageType::Filled);
    const auto* button = panel->transform().Find("BtnCollect")->gameObject().GetComponent<Button>();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->TargetGraphic()->gameObject().Name(), "BtnCollect");

    world.Frames(1 + 30);
    // The clip started without a Play call, and 30/60 s of a 0 to 90 degree line is 45. The
    // needle's path in the clip is relative to Meter, which holds the Animation.
    EXPECT_NEAR(panel->transform().Find("Meter/Needle")->LocalRotation(), 45.0f, 0.5f);
}

} // namespace
