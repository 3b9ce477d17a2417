/*
 * Builds small UI panels from JSON and checks what is resolved by name on the way: button
 * handlers, colours and styles. SetUp() registers the component types, the handlers and the
 * template loader and writes a style sheet before anything is loaded. Most tests then go through
 * Build(), which rewrites one template file, loads it and returns the build errors along with the
 * tree if asked. The last test runs the other way too, writing components out as JSON and building
 * a second tree from the result.
 */
#include "engine/core/AssetDatabase.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/HandlerRegistry.h"
#include "engine/core/JsonFieldWriter.h"
#include "engine/core/StyleSheet.h"
#include "engine/core/Template.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RegisterUi.h"
#include "engine/ui/Text.h"
#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

using namespace engine;
using testing_support::TestWorld;

namespace {

/// A panel-like owner of handlers, registered as "Owner.Hit" and "Owner.Down".
class Owner : public Component {
    TD_COMPONENT(Owner)
public:
    // Two counters, so that a click wired to the wrong handler shows up as a wrong number in one
    // of them.
    int hits = 0;
    int downs = 0;
    void Hit() { ++hits; }
    void Down() { ++downs; }
    void Fields(FieldVisitor&) override { }
};

/// Templates with buttons wired by name, named colours and styles, in a throwaway assets folder
/// with its own style sheet.
class TemplateWiringTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterUiComponents();
        ComponentRegistry::Register<Owner>();
        HandlerRegistry::Register<Owner>({{"Hit", &Owner::Hit}, {"Down", &Owner::Down}});
        Template::RegisterLoader();
        m_dir = std::filesystem::temp_directory_path() / ("td-wiring-" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_dir / "ui");
        std::filesystem::create_directories(m_dir / "t");
        AssetDatabase::Instance().SetRoot(m_dir);
        // "ink" is given as a hex string and "dim" as four numbers, red to alpha. The caption
        // style refers to "ink" by name, so names must resolve inside the sheet as well as in
        // templates.
        WriteFile("ui/look.sheet.json", R"({"colours": {"ink": "#102030", "dim": [0.1, 0.2, 0.3, 0.5]},
            "styles": {"Text": {"caption": {"bold": true, "fontSize": 30, "outlineColor": "ink"}}}})");
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }
    void WriteFile(const std::string& name, const std::string& text) { std::ofstream(m_dir / name) << text; }
    /// Builds `text` as the template t/panel; the errors of the build.
    std::vector<std::string> Build(const std::string& text, std::unique_ptr<GameObject>* built = nullptr)
    {
        // Every build reuses the name t/panel, so the database is emptied first; otherwise a
        // template kept from an earlier build could be returned in place of the new text.
        AssetDatabase::Instance().Clear();
        WriteFile("t/panel.json", text);
        std::vector<std::string> errors;
        auto* source = AssetDatabase::Instance().Load<Template>("t/panel");
        // A failed load is reported as an error like those of the build, so callers have a single
        // list to check. `built` is left untouched in that case.
        if (source == nullptr) {
            return {"t/panel does not load"};
        }
        std::unique_ptr<GameObject> root = BuildTemplate(*source, errors, true);
        // Without `built` the tree is destroyed when this function returns, and only its errors
        // are kept.
        if (built != nullptr) {
            *built = std::move(root);
        }
        return errors;
    }
    static std::string Joined(const std::vector<std::string>& lines)
    {
        std::string text;
        for (const std::string& line : lines) {
            text += line + "\n";
        }
        return text;
    }

    // As a member of the fixture it exists before SetUp() runs and until after TearDown().
    TestWorld world;
    std::filesystem::path m_dir;
};

} // namespace

TEST_F(TemplateWiringTest, ButtonsCallTheNamedHandlersOfTheNearestOwnerAndNothingOnceItIsGone)
{
    // The owner sits on the root and the button two levels below it, so binding has to search up
    // through Row, which has no components.
    WriteFile("t/panel.json", R"({"name": "Panel", "components": [{"type": "Owner"}], "children": [
        {"name": "Row", "children": [{"name": "Btn", "components": [{"type": "Image"},
            {"type": "Button", "onClick": ["Owner.Hit", "Owner.Hit"], "onPointerDown": ["Owner.Down"]}]}]}]})");
    GameObject* panel = Instantiate(AssetDatabase::Instance().Load<Template>("t/panel"));
    ASSERT_NE(panel, nullptr);
    auto* owner = panel->GetComponent<Owner>();
    auto* button = panel->transform().Find("Row/Btn")->gameObject().GetComponent<Button>();
    ASSERT_NE(button, nullptr);
    // The button keeps the names next to the bound calls, in order and with duplicates.
    EXPECT_EQ(button->onClickHandlers, (std::vector<std::string>{"Owner.Hit", "Owner.Hit"}));
    EXPECT_EQ(button->onPointerDownHandlers, (std::vector<std::string>{"Owner.Down"}));
    EXPECT_TRUE(button->onPointerUpHandlers.empty());

    button->onClick.Invoke();
    button->onPointerDown.Invoke();
    // "Owner.Hit" is listed twice, so one click calls it twice; onPointerDown names its handler
    // once.
    EXPECT_EQ(owner->hits, 2);
    EXPECT_EQ(owner->downs, 1);

    Engine::Current().Destroy(owner);
    world.Frames(1);
    button->onClick.Invoke(); // the owner is gone: nothing to call, nothing to crash
    // The panel is asked again because `owner` must not be read through once the component has
    // been destroyed.
    EXPECT_EQ(panel->GetComponent<Owner>(), nullptr);
}

TEST_F(TemplateWiringTest, StylesApplyFirstAndTheEntryOverridesThemAndColourNamesResolve)
{
    std::unique_ptr<GameObject> root;
    const auto errors = Build(R"({"name": "Panel", "components": [{"type": "Image", "color": "dim"}], "children": [
        {"name": "Label", "components": [{"type": "Text", "style": "caption", "fontSize": 44, "color": "ink"}]}]})",
        &root);
    ASSERT_TRUE(errors.empty()) << Joined(errors);
    // The colour comes from the four-number entry in the sheet: red is 0.1 and alpha is 0.5.
    const Color dim = root->GetComponent<Image>()->color;
    EXPECT_FLOAT_EQ(dim.r, 0.1f);
    EXPECT_FLOAT_EQ(dim.a, 0.5f);
    const auto* label = root->transform().Find("Label")->gameObject().GetComponent<Text>();
    EXPECT_TRUE(label->bold); // from the style
    EXPECT_EQ(label->fontSize, 44); // the entry over the style
    EXPECT_EQ(label->outlineColor, Color::Hex(0x102030)); // a colour name inside the style
    EXPECT_EQ(label->color, Color::Hex(0x102030));
}

TEST_F(TemplateWiringTest, EachWiringOrStyleProblemIsOneErrorNamingFileObjectAndField)
{
    struct Case {
        const char* what;
        const char* child; ///< the one child of a panel that owns the handlers
        // Each piece must occur somewhere in the one error; their order in the message is not
        // checked.
        std::vector<std::string> pieces;
    };
    // An index such as [0] is expected when one entry of a handler list is wrong, and none when
    // the value is no list at all. Likewise "golden" is looked up as a name, while "#12" is
    // reported as a malformed colour.
    const Case cases[] = {
        {"unknown handler", R"({"name": "Btn", "components": [{"type": "Button", "onClick": ["Owner.Hitt"]}]})",
            {"t/panel.json", "Panel/Btn", "Button.onClick[0]", "unknown handler \"Owner.Hitt\""}},
        {"handler of a type not on the object or its parents",
            R"({"name": "Btn", "components": [{"type": "Button", "onPointerUp": ["Owner.Hit"]}]})",
            {"t/panel.json", "Other/Btn", "Button.onPointerUp[0]", "no Owner on Btn or its parents"}},
        {"a handler that is not a name", R"({"name": "Btn", "components": [{"type": "Button", "onClick": [3]}]})",
            {"t/panel.json", "Panel/Btn", "Button.onClick[0]", "expected a handler name"}},
        {"handlers not a list", R"({"name": "Btn", "components": [{"type": "Button", "onClick": "Owner.Hit"}]})",
            {"t/panel.json", "Panel/Btn", "Button.onClick", "expected a list of handler names"}},
        {"unknown colour name", R"({"name": "Pic", "components": [{"type": "Image", "color": "golden"}]})",
            {"t/panel.json", "Panel/Pic", "Image.color", "unknown colour \"golden\""}},
        {"malformed colour", R"({"name": "Pic", "components": [{"type": "Image", "color": "#12"}]})",
            {"t/panel.json", "Panel/Pic", "Image.color", "expected a colour"}},
        {"unknown style", R"({"name": "Label", "components": [{"type": "Text", "style": "headline"}]})",
            {"t/panel.json", "Panel/Label", "Text.style", "no style \"headline\" for Text"}},
        {"a style of another component type",
            R"({"name": "Pic", "components": [{"type": "Image", "style": "caption"}]})",
            {"t/panel.json", "Panel/Pic", "Image.style", "no style \"caption\" for Image"}},
        {"unknown field", R"({"name": "Btn", "components": [{"type": "Button", "onClik": ["Owner.Hit"]}]})",
            {"t/panel.json", "Panel/Btn", "Button.onClik", "unknown field"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The wording of `what` matters here: a case that starts with "handler of a type" gets a
        // panel without the Owner component. Rewording that text would put the owner back and the
        // expected error would not occur.
        const std::string owner = std::string(c.what).starts_with("handler of a type") ? "" : R"({"type": "Owner"})";
        // The panel without an owner is called "Other", which is why that case expects the path
        // "Other/Btn".
        const std::string name = owner.empty() ? "Other" : "Panel";
        const auto errors
            = Build(R"({"name": ")" + name + R"(", "components": [)" + owner + R"(], "children": [)" + c.child + "]}");
        // One mistake must give exactly one error, with no follow-up errors. Stopping here on a
        // mismatch also keeps front() below from being called on an empty list.
        ASSERT_EQ(errors.size(), 1u) << Joined(errors);
        for (const std::string& piece : c.pieces) {
            EXPECT_NE(errors.front().find(piece), std::string::npos)
                << "missing \"" << piece << "\" in " << errors.front();
        }
    }
}

TEST_F(TemplateWiringTest, ABrokenStyleSheetNamesItsEntry)
{
    struct Case {
        const char* what;
        const char* sheet;
        std::string piece;
    };
    // Every sheet holds a single mistake. "dim" is refused because a colour in the sheet has to be
    // given as a value, though styles may use colour names. The number 1 does not pass for true.
    const Case cases[] = {
        {"a colour that is no colour", R"({"colours": {"ink": "#1020"}})", "colours.ink: expected"},
        {"a colour defined by a name", R"({"colours": {"ink": "dim"}})", "colours.ink: expected"},
        {"a style of an unknown type", R"({"styles": {"Txt": {"caption": {}}}})",
            "styles.Txt.caption: unknown component type"},
        {"an unknown field in a style", R"({"styles": {"Text": {"caption": {"bolt": true}}}})",
            "styles.Text.caption.bolt: unknown field"},
        {"a field of the wrong type in a style", R"({"styles": {"Text": {"caption": {"bold": 1}}}})",
            "styles.Text.caption: Text.bold: expected true or false"},
        {"an unknown key", R"({"colors": {}})", "unknown key \"colors\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case overwrites the same sheet file, including the one SetUp() wrote, so the
        // database must forget the previous load.
        AssetDatabase::Instance().Clear();
        WriteFile("ui/look.sheet.json", c.sheet);
        std::vector<std::string> errors;
        // One bad entry is enough for the whole sheet to be refused: the load returns null, not a
        // sheet with the entry left out.
        EXPECT_EQ(AssetDatabase::Instance().LoadAny(typeid(StyleSheet), StyleSheet::kName, &errors), nullptr);
        ASSERT_EQ(errors.size(), 1u) << Joined(errors);
        EXPECT_NE(errors.front().find("look.sheet.json"), std::string::npos) << errors.front();
        EXPECT_NE(errors.front().find(c.piece), std::string::npos) << errors.front();
    }
}

TEST_F(TemplateWiringTest, WrittenFieldsReadBackToTheSameValues)
{
    // What the panel tool writes must build the very tree it was written from.
    std::unique_ptr<GameObject> root;
    ASSERT_TRUE(
        Build(R"({"name": "Panel", "components": [{"type": "Owner"}], "children": [{"name": "Btn"}]})", &root).empty());
    GameObject& button = root->transform().Find("Btn")->gameObject();
    auto* rect = button.AddComponent<RectTransform>();
    // Values that suffer when written with too few digits: a third has no finite decimal form, and
    // 1e-5 would turn into 0 with four decimals.
    rect->anchoredPosition = {0.1f + 0.2f, 120.0f * 0.04f};
    rect->sizeDelta = {1.0f / 3.0f, 1e-5f};
    auto* image = button.AddComponent<Image>();
    image->color = Color{0.05f, 0.07f, 0.16f, 0.72f};
    image->type = ImageType::Filled;
    auto* clicker = button.AddComponent<Button>();
    clicker->targetGraphic = image;
    std::string problem;
    // The search starts at the button and finds the Owner on the panel above it. Bind() is given
    // the event but not the list of names, so the name is added separately below.
    ASSERT_TRUE(HandlerRegistry::Bind("Owner.Hit", button, clicker->onClick, problem)) << problem;
    clicker->onClickHandlers.push_back("Owner.Hit");

    nlohmann::json node{{"name", "Btn"}, {"components", nlohmann::json::array()}};
    // The element type is spelled out because the three pointers have different types, from which
    // a plain braced list could not deduce one.
    for (Component* component : std::initializer_list<Component*>{rect, image, clicker}) {
        // Each component gets a fresh writer, so Result() holds the fields of that component
        // alone. Fields() is the same method that names the fields when a template is read.
        JsonFieldWriter writer(root.get());
        component->Fields(writer);
        nlohmann::json entry = writer.Result();
        // The type is added next to the fields; a template entry needs it to say which component
        // to create.
        entry["type"] = component->TypeName();
        node["components"].push_back(entry);
    }
    std::unique_ptr<GameObject> copy;
    // The innermost braces make a key and value, the next an object and the outer ones an array of
    // one: [{"type": "Owner"}]. The owner has to be in the copy as well, or "Owner.Hit" would find
    // nothing to bind to. This build clears the database, yet the first tree is still read below.
    const auto errors = Build(
        nlohmann::json{{"name", "Panel"}, {"components", {{{"type", "Owner"}}}}, {"children", {node}}}.dump(), &copy);
    ASSERT_TRUE(errors.empty()) << Joined(errors);
    GameObject& copied = copy->transform().Find("Btn")->gameObject();
    EXPECT_EQ(copied.GetComponent<RectTransform>()->anchoredPosition, rect->anchoredPosition);
    EXPECT_EQ(copied.GetComponent<RectTransform>()->sizeDelta, rect->sizeDelta);
    EXPECT_EQ(copied.GetComponent<Image>()->color, image->color);
    EXPECT_EQ(copied.GetComponent<Image>()->type, ImageType::Filled);
    // The reference must lead to the Image of the copy, not to the one it was written from.
    EXPECT_EQ(copied.GetComponent<Button>()->targetGraphic.Get(), copied.GetComponent<Image>());
    EXPECT_EQ(copied.GetComponent<Button>()->onClickHandlers, clicker->onClickHandlers);
}
