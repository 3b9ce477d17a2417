/*
 * Checks how JSON templates become object trees. The fixture registers the component type and the
 * template loader, then points the shared AssetDatabase at a temporary folder. Each test writes
 * its JSON there, loads it by a name without the extension, and passes the result to Instantiate()
 * for live objects or to BuildTemplate() for the list of errors. The fixture does not clear the
 * database between loads, so the tests keep to file names of their own.
 */
#include "engine/core/Template.h"
#include "engine/core/AssetDatabase.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/log/Log.h"
#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace engine;
using testing_support::TestWorld;

enum class Zone { Head, Body, Leg };
// The names stand in the order of the enumerators, so a name's index is the enum value: "Head" is
// 0 and "Leg" is 2. Reordering one list means reordering the other.
template <> struct engine::EnumNames<Zone> {
    static constexpr std::array kNames{"Head", "Body", "Leg"};
};

namespace {

class Part : public Component {
    TD_COMPONENT(Part)
public:
    Zone zone = Zone::Body;
    float force = 1.0f;
    Ref<GameObject> partner;
    std::vector<int> values;
    // Stays -1 until Awake() runs, then keeps the zone seen at that moment. An Awake() that ran
    // before the fields were set would record Body (1) instead of the Head (0) in the JSON.
    int awakeZone = -1;
    void Awake() override { awakeZone = static_cast<int>(zone); }
    void Fields(FieldVisitor& v) override
    {
        v.Field("zone", zone);
        v.Field("force", force);
        v.Field("partner", partner);
        v.Field("values", values);
    }
};

class TemplateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ComponentRegistry::Register<Part>();
        Template::RegisterLoader();
        m_dir = std::filesystem::temp_directory_path() / ("td-template-" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_dir / "t");
        AssetDatabase::Instance().SetRoot(m_dir);
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }
    // The temporary stream closes at the end of the statement, so the text is on disk before a
    // test loads it. It does not create folders, which is why SetUp() makes "t" first.
    void Write(const std::string& name, const std::string& text) { std::ofstream(m_dir / (name + ".json")) << text; }
    TestWorld world;
    std::filesystem::path m_dir;
};

TEST_F(TemplateTest, InstantiateSetsFieldsBeforeAwakeAndResolvesReferences)
{
    Write("t/body", R"({"name": "Body", "children": [
        {"name": "Head", "components": [{"type": "Part", "zone": "Head", "force": 2.5, "partner": "Leg", "values": [1, 2]}]},
        {"name": "Leg", "position": [0, -3]}]})");
    auto* source = AssetDatabase::Instance().Load<Template>("t/body");
    ASSERT_NE(source, nullptr);
    GameObject* body = Instantiate(source, Vector2{10, 20}, 0.0f);
    ASSERT_NE(body, nullptr);
    auto* part = body->transform().Find("Head")->gameObject().GetComponent<Part>();
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->awakeZone, static_cast<int>(Zone::Head));
    EXPECT_FLOAT_EQ(part->force, 2.5f);
    // Leg is listed after Head in the JSON, so the reference has to resolve to a sibling that
    // comes later in the file.
    EXPECT_EQ(part->partner.Get(), &body->transform().Find("Leg")->gameObject());
    EXPECT_EQ(part->values, (std::vector<int>{1, 2}));
    // Body is spawned at (10, 20) and Leg sits at (0, -3) below it without rotation, which gives
    // (10, 17).
    EXPECT_EQ(part->partner->transform().Position(), (Vector2{10, 17}));
}

TEST_F(TemplateTest, NestedTemplatesTakeOverrides)
{
    Write("t/leaf", R"({"name": "Leaf", "components": [{"type": "Part", "force": 1}]})");
    // Overrides are keyed by component type and then by field. The entry's own name replaces
    // "Leaf", so the child is found as "A".
    Write("t/tree", R"({"name": "Tree", "children": [{"template": "t/leaf", "name": "A", "position": [5, 0],
        "fields": {"Part": {"force": 9}}}]})");
    GameObject* tree = Instantiate(AssetDatabase::Instance().Load<Template>("t/tree"));
    ASSERT_NE(tree, nullptr);
    Transform* a = tree->transform().Find("A");
    ASSERT_NE(a, nullptr);
    EXPECT_FLOAT_EQ(a->gameObject().GetComponent<Part>()->force, 9.0f);
    EXPECT_EQ(a->LocalPosition(), (Vector2{5, 0}));
}

TEST_F(TemplateTest, ErrorsNameFileObjectPathAndField)
{
    struct Case {
        const char* json;
        const char* expected;
    };
    const Case cases[] = {
        {R"({"name": "R", "components": [{"type": "Part", "force": "strong"}]})", "R: Part.force: expected a number"},
        {R"({"name": "R", "components": [{"type": "Part", "zone": "Tail"}]})", "R: Part.zone: unknown member \"Tail\""},
        {R"({"name": "R", "components": [{"type": "Part", "partner": "Nope"}]})",
            "R: Part.partner: no object at \"Nope\""},
        {R"({"name": "R", "components": [{"type": "Part", "forse": 1}]})", "R: Part.forse: unknown field"},
        {R"({"name": "R", "components": [{"type": "Wheel"}]})", "R: unknown component type \"Wheel\""},
        {R"({"name": "R", "children": [{"template": "t/missing"}]})", "template \"t/missing\" does not load"},
    };
    int index = 0;
    for (const Case& c : cases) {
        const std::string name = "t/bad" + std::to_string(index++);
        Write(name, c.json);
        // Each case is valid JSON, so loading succeeds and the mistake only shows when the tree is
        // built.
        auto* source = AssetDatabase::Instance().Load<Template>(name);
        ASSERT_NE(source, nullptr) << name;
        std::vector<std::string> errors;
        BuildTemplate(*source, errors);
        ASSERT_FALSE(errors.empty()) << c.json;
        EXPECT_NE(errors.front().find(name + ".json"), std::string::npos) << errors.front();
        EXPECT_NE(errors.front().find(c.expected), std::string::npos) << errors.front();
        EXPECT_EQ(Instantiate(source), nullptr) << "a broken template spawns nothing";
    }
}

TEST_F(TemplateTest, UnreadableJsonIsAnErrorNotACrash)
{
    Write("t/broken", "{ \"name\": ");
    std::vector<std::string> errors;
    EXPECT_EQ(AssetDatabase::Instance().LoadAny(typeid(Template), "t/broken", &errors), nullptr);
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors.front().find("not valid JSON"), std::string::npos);
    // The list still holds the error from the load above, so only the returned pointer is checked
    // here.
    EXPECT_EQ(AssetDatabase::Instance().LoadAny(typeid(Template), "../etc/passwd", &errors), nullptr);
}

} // namespace
