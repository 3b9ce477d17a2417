/*
 * Answers the scenario command `print bodies` by walking the scene objects and turning every rigid
 * body on an active one into a line of text. The command exists only once `InstallBodyListing` has
 * handed `ListBodies` to the scenario hooks.
 */
#include "app/lib/BodyListing.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/scenario/ScenarioHooks.h"
#include "engine/scenario/ScenarioParser.h"
#include "engine/scenario/ScenarioPath.h"

#include <string>
#include <vector>

namespace app {
namespace {

// Climbs from the object to its root, putting each parent's name in front: C under B under A grows
// as "C", "B/C", "A/B/C". A root object gives its bare name.
std::string PathOf(const engine::GameObject& object)
{
    std::string path = object.Name();
    for (const engine::Transform* parent = object.transform().Parent(); parent != nullptr; parent = parent->Parent()) {
        path = parent->gameObject().Name() + "/" + path;
    }
    return path;
}

engine::ScenarioResult ListBodies(const engine::ScenarioArgs& args)
{
    if (!args.empty()) {
        return engine::ScenarioResult::Failed("usage: print bodies");
    }
    std::vector<std::string> lines;
    for (engine::GameObject* object : engine::ScenarioPath::SearchOrder()) {
        if (!object->ActiveInHierarchy()) {
            continue;
        }
        // An object with several bodies gives a line for each, all with the same path, so a path
        // alone does not identify a line.
        for (const engine::Rigidbody2D* body : object->GetComponents<engine::Rigidbody2D>()) {
            const engine::Vector2 position = body->Position();
            lines.push_back("body " + engine::ScenarioParser::Quote(PathOf(*object)) + " "
                + engine::FormatScenarioNumber(position.x) + " " + engine::FormatScenarioNumber(position.y) + " "
                + engine::FormatScenarioNumber(body->Rotation()));
        }
    }
    return engine::ScenarioResult::Listing(std::move(lines));
}

} // namespace

void InstallBodyListing()
{
    engine::ScenarioHooks::InstallListing("bodies", ListBodies);
}

} // namespace app
