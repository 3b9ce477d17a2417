// gen_play_assets: writes the ragdoll's five skins, the pusher and its clip, and the terrain of
// maps 1 to 3 as templates under assets/.
//
//   gen_play_assets [assets-folder]        (default: assets)
//
// Written: ragdoll/gym.json, clown.json, soccer.json, suit.json, normal.json (one skin each: the
// twelve parts with bodies, hinges, impact detectors, bones and skin pieces), ragdoll/pusher.json
// and ragdoll/pusher_push.clip.json, levels/terrain/map1.json ... map3.json. The level layouts
// (levels/mapN.json) are written by hand and include these; rerunning this tool never touches
// them, so hazards placed in a layout stay.
//
// The rig follows the measured ragdoll figures: part sizes and masses (masses three times a
// realistic split, 225 kg in all), joint heights and limits, joint friction, self-collision
// between every pair of parts that is not hinged together (the thighs and the upper arms are
// tied by a second, free hinge so they never collide with each other). World scale is 10 units
// per metre, so 18 units is a 1.8 m figure.

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Json = nlohmann::ordered_json;

constexpr double kPi = 3.14159265358979323846;
constexpr double kUnits = 10.0; // world units per metre

struct Vec {
    double x = 0.0;
    double y = 0.0;
};
Vec operator+(Vec a, Vec b)
{
    return {a.x + b.x, a.y + b.y};
}
Vec operator-(Vec a, Vec b)
{
    return {a.x - b.x, a.y - b.y};
}
Vec Rotate(Vec v, double degrees)
{
    const double r = degrees * kPi / 180.0;
    return {v.x * std::cos(r) - v.y * std::sin(r), v.x * std::sin(r) + v.y * std::cos(r)};
}
double Round(double v, double step = 1e-3)
{
    return std::round(v / step) * step;
}
Json Pair(double x, double y)
{
    return Json::array({Round(x), Round(y)});
}
Json Pair(Vec v)
{
    return Pair(v.x, v.y);
}

// ------------------------------------------------------------------------------------------
// The rig

enum class Side { Middle, Left, Right };

struct PartSpec {
    std::string name; // also the zone name of BodyCollision and Blance
    std::string parent; // "" for the root part (the hips)
    bool circle = false;
    double width = 0.0; // metres (circle: diameter)
    double height = 0.0;
    double centre = 0.0; // height above the soles in the straight pose, metres
    double mass = 0.0; // kg
    double anchor = 0.0; // joint height in the straight pose, metres
    double limitMin = 0.0, limitMax = 0.0; // degrees, child relative to parent, from straight
    double pose = 0.0; // start angle relative to the parent, degrees
    Side side = Side::Middle;
};

// Zone order of the enumeration; the skin's children follow it, so the second child is the chest.
const std::vector<PartSpec>& Parts()
{
    static const std::vector<PartSpec> parts = {
        {"Head", "Body1", true, 0.22, 0.22, 1.67, 18.3, 1.55, -50, 40, 0, Side::Middle},
        {"Body1", "Body2", false, 0.28, 0.26, 1.41, 48.6, 1.28, -25, 10, 0, Side::Middle},
        {"Body2", "Body3", false, 0.24, 0.18, 1.19, 31.2, 1.10, -35, 15, 0, Side::Middle},
        {"Body3", "", false, 0.26, 0.18, 1.01, 32.1, 0.0, 0, 0, 0, Side::Middle},
        {"UpHandLeft", "Body1", false, 0.09, 0.30, 1.33, 6.3, 1.48, -50, 170, 70, Side::Left},
        {"UpHandRight", "Body1", false, 0.09, 0.30, 1.33, 6.3, 1.48, -50, 170, 45, Side::Right},
        {"LowerHandLeft", "UpHandLeft", false, 0.075, 0.42, 0.97, 4.95, 1.18, 0, 145, 20, Side::Left},
        {"LowerHandRight", "UpHandRight", false, 0.075, 0.42, 0.97, 4.95, 1.18, 0, 145, 40, Side::Right},
        {"UpLegLeft", "Body3", false, 0.14, 0.46, 0.71, 22.5, 0.94, -20, 120, 15, Side::Left},
        {"UpLegRight", "Body3", false, 0.14, 0.46, 0.71, 22.5, 0.94, -20, 120, -10, Side::Right},
        {"LowerLegLeft", "UpLegLeft", false, 0.10, 0.48, 0.24, 13.8, 0.48, -140, 0, -5, Side::Left},
        {"LowerLegRight", "UpLegRight", false, 0.10, 0.48, 0.24, 13.8, 0.48, -140, 0, -5, Side::Right},
    };
    return parts;
}

const PartSpec& Find(const std::string& name)
{
    for (const PartSpec& part : Parts()) {
        if (part.name == name) {
            return part;
        }
    }
    throw std::runtime_error("no part " + name);
}

struct Placed {
    Vec centre; // world units, relative to the skin root (soles at 0)
    double angle; // degrees, absolute
    Vec anchorLocal; // the hinge point in the part's own frame, units
};

/// Forward kinematics of the start pose from the straight one.
std::map<std::string, Placed> Pose()
{
    std::map<std::string, Placed> placed;
    std::function<Placed(const PartSpec&)> place = [&](const PartSpec& part) -> Placed {
        if (auto it = placed.find(part.name); it != placed.end()) {
            return it->second;
        }
        const Vec straightCentre{0.0, part.centre * kUnits};
        Placed result;
        if (part.parent.empty()) {
            result = {straightCentre, 0.0, {}};
        } else {
            const PartSpec& parent = Find(part.parent);
            const Placed parentPlaced = place(parent);
            const Vec anchorStraight{0.0, part.anchor * kUnits};
            const Vec parentStraight{0.0, parent.centre * kUnits};
            const Vec anchorWorld = parentPlaced.centre + Rotate(anchorStraight - parentStraight, parentPlaced.angle);
            const double angle = parentPlaced.angle + part.pose;
            result.centre = anchorWorld + Rotate(straightCentre - anchorStraight, angle);
            result.angle = angle;
            result.anchorLocal = anchorStraight - straightCentre;
        }
        placed[part.name] = result;
        return result;
    };
    for (const PartSpec& part : Parts()) {
        place(part);
    }
    // Soles on the ground: the lowest corner of any part at 0.
    double lowest = 1e9;
    for (const PartSpec& part : Parts()) {
        const Placed& p = placed[part.name];
        const double hw = part.width * kUnits / 2.0;
        const double hh = part.height * kUnits / 2.0;
        for (Vec corner : {Vec{-hw, -hh}, Vec{hw, -hh}, Vec{-hw, hh}, Vec{hw, hh}}) {
            lowest = std::min(lowest, (p.centre + Rotate(corner, p.angle)).y);
        }
    }
    for (auto& [name, p] : placed) {
        p.centre.y -= lowest;
    }
    return placed;
}

// ------------------------------------------------------------------------------------------
// Looks

struct Detail {
    Json shape;
};

Json Shape(const std::string& kind, Vec size, Vec offset, const std::string& color, double rotation = 0.0)
{
    Json s;
    s["kind"] = kind;
    s["size"] = Pair(size);
    if (offset.x != 0.0 || offset.y != 0.0) {
        s["offset"] = Pair(offset);
    }
    if (rotation != 0.0) {
        s["rotation"] = Round(rotation);
    }
    s["color"] = color;
    return s;
}

Json PolygonShape(const std::vector<Vec>& points, const std::string& color)
{
    Json s;
    s["kind"] = "Polygon";
    Json list = Json::array();
    for (Vec p : points) {
        list.push_back(Pair(p));
    }
    s["points"] = list;
    s["color"] = color;
    return s;
}

struct SkinLook {
    std::string name; // object name, "Gym"
    std::string file; // "gym"
    std::string label; // Player label
    std::map<std::string, std::string> colors; // part name -> main colour
    // Details per part, in the part's units (before the skin piece's 10x scale).
    std::map<std::string, std::vector<Json>> details;
};

constexpr const char* kSkinTone = "#F2C29B";
constexpr const char* kOutline = "#3E2723";

/// Extra shapes every head carries: an eye and a mouth on the side the figure faces.
std::vector<Json> Face()
{
    return {
        Shape("Circle", {2.8, 2.8}, {4.5, 2.0}, "#212121"), Shape("RoundedBox", {3.2, 0.8}, {5.0, -4.0}, "#8D3B3B")};
}

std::vector<SkinLook> Skins()
{
    std::vector<SkinLook> skins;
    const auto legs = [](SkinLook& s, const std::string& thigh, const std::string& shin) {
        for (const char* side : {"Left", "Right"}) {
            s.colors[std::string("UpLeg") + side] = thigh;
            s.colors[std::string("LowerLeg") + side] = shin;
        }
    };
    const auto arms = [](SkinLook& s, const std::string& upper, const std::string& lower) {
        for (const char* side : {"Left", "Right"}) {
            s.colors[std::string("UpHand") + side] = upper;
            s.colors[std::string("LowerHand") + side] = lower;
        }
    };
    const auto shoes = [](SkinLook& s, const std::string& color, double length) {
        for (const char* side : {"Left", "Right"}) {
            s.details[std::string("LowerLeg") + side].push_back(
                Shape("RoundedBox", {length, 5.0}, {length / 2.0 - 5.0, -21.5}, color));
        }
    };
    const auto hands = [](SkinLook& s, const std::string& color) {
        for (const char* side : {"Left", "Right"}) {
            s.details[std::string("LowerHand") + side].push_back(Shape("Circle", {9.0, 9.0}, {0.0, -19.0}, color));
        }
    };

    {
        SkinLook s{"Gym", "gym", "gym", {}, {}};
        s.colors = {{"Head", kSkinTone}, {"Body1", "#E53935"}, {"Body2", "#E53935"}, {"Body3", "#1E3A8A"}};
        arms(s, kSkinTone, kSkinTone);
        legs(s, "#1E3A8A", kSkinTone);
        s.details["Head"] = Face();
        s.details["Head"].push_back(Shape("RoundedBox", {22.5, 4.0}, {0.0, 4.5}, "#FFFFFF"));
        s.details["Head"].push_back(Shape("RoundedBox", {22.5, 1.2}, {0.0, 4.5}, "#E53935"));
        s.details["Body1"].push_back(Shape("RoundedBox", {28.0, 3.0}, {0.0, 4.0}, "#FFFFFF"));
        for (const char* side : {"Left", "Right"}) {
            s.details[std::string("LowerHand") + side].push_back(
                Shape("RoundedBox", {8.5, 4.0}, {0.0, -13.0}, "#E53935"));
            s.details[std::string("LowerLeg") + side].push_back(
                Shape("RoundedBox", {10.5, 6.0}, {0.0, -15.0}, "#FFFFFF"));
        }
        shoes(s, "#424242", 15.0);
        skins.push_back(s);
    }
    {
        SkinLook s{"Clown", "clown", "clown", {}, {}};
        s.colors = {{"Head", "#FAFAFA"}, {"Body1", "#FDD835"}, {"Body2", "#FDD835"}, {"Body3", "#8E24AA"}};
        arms(s, "#FDD835", "#8E24AA");
        legs(s, "#8E24AA", "#43A047");
        s.details["Head"] = Face();
        s.details["Head"].push_back(Shape("Circle", {4.5, 4.5}, {10.5, 0.0}, "#E53935"));
        Json puffLeft = Shape("Circle", {9.0, 9.0}, {-8.0, 6.0}, "#FF7043");
        puffLeft["behind"] = true;
        Json puffRight = Shape("Circle", {8.0, 8.0}, {-2.0, 10.0}, "#FF7043");
        puffRight["behind"] = true;
        s.details["Head"].push_back(puffLeft);
        s.details["Head"].push_back(puffRight);
        for (Vec dot : {Vec{-7.0, 5.0}, Vec{6.0, -4.0}, Vec{-2.0, -8.0}, Vec{8.0, 7.0}}) {
            s.details["Body1"].push_back(Shape("Circle", {4.0, 4.0}, dot, "#1E88E5"));
        }
        s.details["Body2"].push_back(Shape("Circle", {4.0, 4.0}, {3.0, 2.0}, "#E53935"));
        hands(s, "#FFFFFF");
        shoes(s, "#E53935", 19.0);
        skins.push_back(s);
    }
    {
        SkinLook s{"Soccer", "soccer", "socer", {}, {}};
        s.colors = {{"Head", kSkinTone}, {"Body1", "#2E7D32"}, {"Body2", "#2E7D32"}, {"Body3", "#FAFAFA"}};
        arms(s, "#2E7D32", kSkinTone);
        legs(s, "#FAFAFA", "#2E7D32");
        s.details["Head"] = Face();
        Json hair = Shape("Circle", {22.0, 14.0}, {-2.0, 5.5}, "#4E342E");
        hair["behind"] = true;
        s.details["Head"].push_back(hair);
        s.details["Body1"].push_back(Shape("RoundedBox", {4.0, 26.0}, {0.0, 0.0}, "#FAFAFA"));
        s.details["Body2"].push_back(Shape("RoundedBox", {4.0, 18.0}, {0.0, 0.0}, "#FAFAFA"));
        for (const char* side : {"Left", "Right"}) {
            s.details[std::string("LowerLeg") + side].push_back(
                Shape("RoundedBox", {10.5, 3.0}, {0.0, 4.0}, "#FAFAFA"));
        }
        shoes(s, "#212121", 15.0);
        skins.push_back(s);
    }
    {
        SkinLook s{"Suit", "suit", "suit", {}, {}};
        s.colors = {{"Head", kSkinTone}, {"Body1", "#212121"}, {"Body2", "#212121"}, {"Body3", "#263238"}};
        arms(s, "#212121", "#212121");
        legs(s, "#263238", "#263238");
        s.details["Head"] = Face();
        Json hair = Shape("Circle", {22.0, 12.0}, {-1.0, 6.5}, "#5D4037");
        hair["behind"] = true;
        s.details["Head"].push_back(hair);
        s.details["Body1"].push_back(PolygonShape({{3.0, 13.0}, {14.0, 13.0}, {8.0, -6.0}}, "#FAFAFA"));
        s.details["Body1"].push_back(
            PolygonShape({{7.0, 11.0}, {9.5, 11.0}, {10.0, -2.0}, {8.2, -5.0}, {6.5, -2.0}}, "#C62828"));
        hands(s, kSkinTone);
        for (const char* side : {"Left", "Right"}) {
            s.details[std::string("LowerHand") + side].push_back(
                Shape("RoundedBox", {8.0, 2.5}, {0.0, -14.0}, "#FAFAFA"));
        }
        shoes(s, "#000000", 15.0);
        skins.push_back(s);
    }
    {
        SkinLook s{"Normal", "normal", "normal", {}, {}};
        s.colors = {{"Head", kSkinTone}, {"Body1", "#1E88E5"}, {"Body2", "#1E88E5"}, {"Body3", "#3949AB"}};
        arms(s, "#1E88E5", kSkinTone);
        legs(s, "#3949AB", "#3949AB");
        s.details["Head"] = Face();
        Json hair = Shape("Circle", {22.5, 13.0}, {-2.5, 6.0}, "#6D4C41");
        hair["behind"] = true;
        s.details["Head"].push_back(hair);
        s.details["Body1"].push_back(Shape("RoundedBox", {12.0, 2.0}, {4.0, 11.5}, "#1565C0"));
        shoes(s, "#FAFAFA", 15.0);
        skins.push_back(s);
    }
    return skins;
}

int SortingOrder(Side side)
{
    switch (side) {
    case Side::Left:
        return 10; // the far limbs, behind the torso
    case Side::Middle:
        return 20;
    case Side::Right:
        return 40; // the near limbs, in front
    }
    return 20;
}

/// Scales the lengths of a shape (sizes, offsets, outline points, corner and line widths).
void ScaleShape(Json& shape, double factor)
{
    const auto scalePair
        = [factor](Json& pair) { pair = Pair(pair[0].get<double>() * factor, pair[1].get<double>() * factor); };
    for (const char* key : {"size", "offset"}) {
        if (shape.contains(key)) {
            scalePair(shape[key]);
        }
    }
    for (const char* key : {"cornerRadius", "outlineWidth", "lineWidth"}) {
        if (shape.contains(key)) {
            shape[key] = Round(shape[key].get<double>() * factor, 1e-4);
        }
    }
    if (shape.contains("points")) {
        for (Json& point : shape["points"]) {
            scalePair(point);
        }
    }
    if (shape.contains("details")) {
        for (Json& detail : shape["details"]) {
            ScaleShape(detail, factor);
        }
    }
}

/// The skin piece's scale: a mirror of the figure sets it to -10 (`CharacterController`).
constexpr double kSkinScale = 10.0;

/// The part's skin piece. Its looks are authored in hundredths of a unit (a 2.2-unit head is 22
/// across) and drawn at `kSkinScale`.
Json SkinPiece(const PartSpec& part, const SkinLook& look)
{
    const double w = part.width * kUnits * 10.0;
    const double h = part.height * kUnits * 10.0;
    Json renderer;
    renderer["type"] = "ShapeRenderer";
    if (part.circle) {
        renderer["kind"] = "Circle";
        renderer["size"] = Pair(w, h);
    } else {
        renderer["kind"] = "RoundedBox";
        renderer["size"] = Pair(w, h);
        renderer["cornerRadius"] = Round(std::min(w, h) * (part.name.rfind("Body", 0) == 0 ? 0.25 : 0.5));
    }
    renderer["color"] = look.colors.at(part.name);
    renderer["outlineColor"] = kOutline;
    renderer["outlineWidth"] = 1.0;
    renderer["sortingOrder"] = SortingOrder(part.side) + (part.name == "Head" ? 5 : 0);
    Json details = Json::array();
    if (auto it = look.details.find(part.name); it != look.details.end()) {
        for (const Json& detail : it->second) {
            details.push_back(detail);
        }
    }
    if (!details.empty()) {
        renderer["details"] = details;
    }
    ScaleShape(renderer, 1.0 / (10.0 * kSkinScale));
    Json piece;
    piece["name"] = "skin";
    piece["scale"] = Pair(kSkinScale, kSkinScale);
    piece["components"] = Json::array({renderer});
    return piece;
}

/// The part's bones, shown through the faded skin after a hard impact.
Json BonePiece(const PartSpec& part)
{
    const double w = part.width * kUnits;
    const double h = part.height * kUnits;
    Json renderer;
    renderer["type"] = "ShapeRenderer";
    renderer["outlineColor"] = "#9E9E9E";
    renderer["outlineWidth"] = 0.08;
    renderer["sortingOrder"] = SortingOrder(part.side) + (part.name == "Head" ? 5 : 0) + 1;
    Json details = Json::array();
    if (part.name == "Head") {
        renderer["kind"] = "Circle";
        renderer["size"] = Pair(w * 0.8, h * 0.8);
        renderer["color"] = "#F5F5EE";
        details.push_back(Shape("Circle", {0.35, 0.35}, {0.35, 0.15}, "#424242"));
        details.push_back(Shape("RoundedBox", {0.45, 0.12}, {0.4, -0.4}, "#9E9E9E"));
    } else if (part.name.rfind("Body", 0) == 0) {
        // A spine with a pair of ribs.
        renderer["kind"] = "RoundedBox";
        renderer["size"] = Pair(0.3, h * 0.9);
        renderer["cornerRadius"] = 0.15;
        renderer["color"] = "#F5F5EE";
        for (double y : {-h * 0.22, h * 0.18}) {
            details.push_back(Shape("RoundedBox", {w * 0.75, 0.22}, {0.0, y}, "#F5F5EE"));
        }
    } else {
        renderer["kind"] = "RoundedBox";
        renderer["size"] = Pair(w * 0.35, h * 0.85);
        renderer["cornerRadius"] = w * 0.17;
        renderer["color"] = "#F5F5EE";
        for (double y : {-h * 0.42, h * 0.42}) {
            details.push_back(Shape("Circle", {w * 0.6, w * 0.6}, {0.0, y}, "#F5F5EE"));
        }
    }
    renderer["details"] = details;
    Json piece;
    piece["name"] = "bone";
    piece["components"] = Json::array({renderer});
    return piece;
}

constexpr double kLinearDrag = 0.035; // 1/s
constexpr double kAngularDrag = 0.1; // 1/s
constexpr double kBounciness = 0.15;
constexpr double kJointFrictionTorque = 1500.0; // kg·unit²/s², 15 N·m

Json Hinge(const std::string& connected, Vec anchor, bool limited, double min, double max, bool friction)
{
    Json hinge;
    hinge["type"] = "HingeJoint2D";
    hinge["connectedBody"] = connected;
    hinge["anchor"] = Pair(anchor);
    hinge["autoConfigureConnectedAnchor"] = true;
    hinge["useLimits"] = limited;
    if (limited) {
        hinge["limits"] = Json{{"min", Round(min)}, {"max", Round(max)}};
    }
    hinge["useMotor"] = friction;
    if (friction) {
        hinge["motor"] = Json{{"motorSpeed", 0.0}, {"maxMotorTorque", kJointFrictionTorque}};
    }
    return hinge;
}

/// The limb steerers: off in the shipped rig. Steering turns a part by a fixed share of its
/// error each step whatever its own spin, which holds the limbs stiff in flight and takes most
/// of the tumble away; the dormant health model switches them off anyway.
constexpr bool kSteerLimbs = false;
constexpr double kSteerRate = 2.0; // 1/s

bool IsLimb(const PartSpec& part)
{
    return part.side != Side::Middle;
}

std::string TwinOf(const std::string& name)
{
    const auto swap = [](std::string text, const std::string& from, const std::string& to) {
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    return name.find("Left") != std::string::npos ? swap(name, "Left", "Right") : swap(name, "Right", "Left");
}

constexpr double kLimbHealth = 100.0;

// The steerer fields that name each limb, for the dormant health model's breaks.
const std::vector<std::pair<std::string, std::string>> kLimbFields = {
    {"bla_Uphand_L", "UpHandLeft"},
    {"bla_Uphand_R", "UpHandRight"},
    {"bla_Lowhand_L", "LowerHandLeft"},
    {"bla_Lowhand_R", "LowerHandRight"},
    {"bla_Upleg_L", "UpLegLeft"},
    {"bla_Upleg_R", "UpLegRight"},
    {"bla_Lowleg_L", "LowerLegLeft"},
    {"bla_Lowleg_R", "LowerLegRight"},
};

Json SkinTemplate(const SkinLook& look)
{
    const std::map<std::string, Placed> placed = Pose();
    Json limbs = Json::array();
    for (const auto& entry : kLimbFields) {
        limbs.push_back(entry.second);
    }
    Json children = Json::array();
    for (const PartSpec& part : Parts()) {
        const Placed& p = placed.at(part.name);
        Json node;
        node["name"] = part.name;
        if (part.name == "Body1") {
            node["tag"] = "BodyPlayer";
        }
        node["layer"] = 6;
        node["position"] = Pair(p.centre);
        if (p.angle != 0.0) {
            node["rotation"] = Round(p.angle);
        }
        Json components = Json::array();
        components.push_back(Json{{"type", "Rigidbody2D"}, {"mass", part.mass}, {"linearDrag", kLinearDrag},
            {"angularDrag", kAngularDrag}, {"constraints", "FreezeAll"}});
        if (part.circle) {
            components.push_back(Json{{"type", "CircleCollider2D"}, {"bounciness", kBounciness},
                {"radius", Round(part.width * kUnits / 2.0)}});
        } else {
            components.push_back(Json{{"type", "BoxCollider2D"}, {"bounciness", kBounciness},
                {"size", Pair(part.width * kUnits, part.height * kUnits)}});
        }
        if (!part.parent.empty()) {
            components.push_back(
                Hinge(part.parent, p.anchorLocal, true, part.limitMin - part.pose, part.limitMax - part.pose, true));
            // The twins of a pair hang from the same point and would always overlap there.
            if (part.side == Side::Right && (part.name == "UpHandRight" || part.name == "UpLegRight")) {
                components.push_back(Hinge(TwinOf(part.name), p.anchorLocal, false, 0, 0, false));
            }
        }
        components.push_back(Json{{"type", "BodyCollision"}, {"body", part.name},
            {"sprObj", Json::array({part.name + "/skin"})}, {"bone", Json::array({part.name + "/bone"})}});
        if (IsLimb(part)) {
            Json steer{{"type", "Blance"}, {"body", part.name}, {"targetRotation", Round(p.angle)},
                {"force", kSteerRate}, {"player", "."}, {"healthy", kLimbHealth}, {"blance", limbs}};
            for (const auto& [field, limb] : kLimbFields) {
                steer[field] = limb;
            }
            if (!kSteerLimbs) {
                steer["enabled"] = false;
            }
            components.push_back(steer);
        }
        node["components"] = components;
        node["children"] = Json::array({SkinPiece(part, look), BonePiece(part)});
        children.push_back(node);
    }

    Json parts = Json::array();
    Json controller{{"type", "CharacterController"}};
    for (const char* name : {"Head", "Body1", "Body2", "Body3", "UpHandLeft", "LowerHandLeft", "UpHandRight",
             "LowerHandRight", "UpLegLeft", "LowerLegLeft", "UpLegRight", "LowerLegRight"}) {
        controller[name] = name;
    }
    Json pieces = Json::array();
    for (const PartSpec& part : Parts()) {
        pieces.push_back(part.name + "/skin");
        parts.push_back(part.name);
    }
    controller["body"] = pieces;

    Json root;
    root["name"] = look.name;
    root["comment"] = "Generated by tools/gen_play_assets; edit the tool, not this file.";
    root["components"] = Json::array({
        controller,
        Json{{"type", "TestAddForce"}, {"name", look.label}, {"rb", "Body1"}, {"rb2", parts}},
        Json{{"type", "CheckWin"}, {"myRigidbody", "Body3"}},
        Json{{"type", "RagdollJitter"}, {"pushDegrees", 3.0}, {"jointDegrees", 2.0}},
    });
    root["children"] = children;
    return root;
}

// ------------------------------------------------------------------------------------------
// The pusher

Json Piece(const std::string& name, Vec position, const Json& shape, int order, const Json& children = Json::array())
{
    Json renderer = shape;
    renderer["type"] = "ShapeRenderer";
    renderer["outlineColor"] = kOutline;
    renderer["outlineWidth"] = 0.1;
    renderer["sortingOrder"] = order;
    Json node;
    node["name"] = name;
    node["position"] = Pair(position);
    node["components"] = Json::array({renderer});
    if (!children.empty()) {
        node["children"] = children;
    }
    return node;
}

/// An arm hangs from its shoulder (the object's origin), so turning the object swings it.
Json Arm(const std::string& name, int order)
{
    Json arm;
    arm["name"] = name;
    arm["position"] = Pair(0.0, 14.6);
    arm["children"] = Json::array({
        Piece("upper", {0.0, -1.6}, Shape("RoundedBox", {1.0, 3.4}, {}, "#FB8C00"), order),
        Piece("lower", {0.0, -5.0}, Shape("RoundedBox", {0.85, 4.0}, {}, kSkinTone), order),
    });
    return arm;
}

Json PusherTemplate()
{
    Json figure;
    figure["name"] = "Figure";
    figure["children"] = Json::array({
        Arm("ArmBack", 4),
        Piece("LegBack", {-0.4, 4.6}, Shape("RoundedBox", {1.4, 9.2}, {}, "#5D4037"), 5),
        Piece("Body", {0.0, 12.2}, Shape("RoundedBox", {3.0, 6.4}, {}, "#FB8C00"), 6),
        Piece("Head", {0.3, 16.8}, Shape("Circle", {2.3, 2.3}, {}, kSkinTone), 7),
        Piece("LegFront", {0.4, 4.6}, Shape("RoundedBox", {1.4, 9.2}, {}, "#6D4C41"), 8),
        Arm("ArmFront", 9),
    });
    // A cap and an eye on the head.
    figure["children"][3]["components"][0]["details"] = Json::array({
        Shape("Circle", {0.3, 0.3}, {0.5, 0.2}, "#212121"),
        Shape("RoundedBox", {2.5, 0.8}, {0.4, 0.9}, "#1565C0"),
    });

    Json star = Shape("Polygon", {1.0, 1.0}, {}, "#FFEB3B");
    star["points"] = Json::array();
    for (int i = 0; i < 16; ++i) {
        const double radius = i % 2 == 0 ? 2.2 : 1.0;
        const Vec p = Rotate({radius, 0.0}, 22.5 * i);
        star["points"].push_back(Pair(p));
    }
    star["outlineColor"] = "#F57F17";
    star["outlineWidth"] = 0.15;
    star["type"] = "ShapeRenderer";
    star["sortingOrder"] = 50;
    Json effect;
    effect["name"] = "Effect";
    effect["position"] = Pair(8.8, 14.2); // where the hands meet the body at the shove
    effect["components"] = Json::array({star});

    Json root;
    root["name"] = "Pusher";
    root["comment"] = "Generated by tools/gen_play_assets; edit the tool, not this file.";
    root["components"] = Json::array({
        Json{{"type", "Animator"}, {"enabled", false}, {"clips", Json::array({"ragdoll/pusher_push"})}},
        Json{{"type", "ActionPush"}, {"anim", "."}, {"effect", "Effect"}},
    });
    root["children"] = Json::array({figure, effect});
    return root;
}

/// Wind up while the button is held (pull back over 0.4 s, then quiver), shove after 1.5 s; at the
/// release the player runs five times faster, so the shove comes a moment after it.
Json PusherClip()
{
    const auto curve
        = [](const std::string& path, const std::string& property, std::vector<std::pair<double, double>> keys) {
              Json list = Json::array();
              for (auto [t, v] : keys) {
                  list.push_back(Json::array({t, v}));
              }
              return Json{{"path", path}, {"property", property}, {"interpolation", "Smooth"}, {"keys", list}};
          };
    Json clip;
    clip["type"] = "AnimationClip";
    clip["name"] = "pusher_push";
    clip["length"] = 1.8;
    clip["wrapMode"] = "Once";
    clip["curves"] = Json::array({
        curve("Figure", "localPosition.x", {{0, 0}, {0.4, -1.2}, {1.5, -1.4}, {1.62, 2.0}, {1.8, 2.2}}),
        curve("Figure", "localRotation",
            {{0, 0}, {0.4, 8}, {0.7, 7}, {1.0, 8.5}, {1.3, 7}, {1.5, 8}, {1.62, -12}, {1.8, -12}}),
        curve("Figure/ArmFront", "localRotation", {{0, 20}, {0.4, -35}, {1.5, -40}, {1.62, 95}, {1.8, 92}}),
        curve("Figure/ArmBack", "localRotation", {{0, 10}, {0.4, -45}, {1.5, -50}, {1.62, 85}, {1.8, 82}}),
    });
    clip["events"] = Json::array({
        Json{{"time", 1.6}, {"function", "ActionPush.OnEffect"}},
        Json{{"time", 1.8}, {"function", "ActionPush.StopAnim"}},
    });
    return clip;
}

// ------------------------------------------------------------------------------------------
// Terrain

struct Ground {
    std::string name;
    std::vector<Vec> points; // convex, units
    std::string color;
};

/// Builds terrain left to right from the top of the platform. Every surface is tilted at least
/// 3 degrees, so a body never rests while sliding on the flat, and slopes stay well away from the
/// friction angle (about 16.7 degrees at friction 0.3), where a body creeps without stopping.
class TerrainBuilder {
public:
    static constexpr double kTop = 280.0; // top of the walls

    /// `base` is the bottom of every ground piece: it must lie below the lowest surface, or that
    /// surface's piece turns inside out and its top becomes the flat base line.
    explicit TerrainBuilder(double platformLength, double platformTilt, double base = -40.0)
        : m_base(base)
    {
        m_at = {0.0, 196.4};
        const double rise = platformLength * std::tan(platformTilt * kPi / 180.0);
        Add("Platform", {-platformLength, m_at.y + rise}, m_at, "#8D6E63");
        m_pieces.push_back({"BackWall",
            {{-platformLength - 10.0, m_base}, {-platformLength, m_base}, {-platformLength, kTop},
                {-platformLength - 10.0, kTop}},
            "#616161"});
    }
    /// A straight slope going down `degrees` for `length` units.
    void Slope(const std::string& name, double degrees, double length, const std::string& color = "#7CB342")
    {
        const Vec end = m_at + Vec{length * std::cos(degrees * kPi / 180.0), -length * std::sin(degrees * kPi / 180.0)};
        Add(name, m_at, end, color);
        m_at = end;
    }
    /// `count` steps of `tread` by `riser` units, each tread tilted `tilt` degrees towards its edge.
    void Stairs(const std::string& name, int count, double tread, double riser, double tilt)
    {
        for (int i = 0; i < count; ++i) {
            const Vec start = m_at;
            const Vec edge = start + Vec{tread, -tread * std::tan(tilt * kPi / 180.0)};
            char label[64];
            std::snprintf(label, sizeof label, "%s%02d", name.c_str(), i + 1);
            Add(label, start, edge, i % 2 == 0 ? "#B0BEC5" : "#CFD8DC");
            m_at = {edge.x, start.y - riser};
        }
    }
    void Drop(double units) { m_at.y -= units; }
    /// A floor tilted `tilt` degrees down to the end wall, which closes the level.
    void Floor(double length, double tilt)
    {
        Slope("Floor", tilt, length, "#A1887F");
        m_pieces.push_back(
            {"EndWall", {{m_at.x, m_base}, {m_at.x + 10.0, m_base}, {m_at.x + 10.0, kTop}, {m_at.x, kTop}}, "#616161"});
    }

    Json ToJson(const std::string& name) const
    {
        Json children = Json::array();
        for (const Ground& piece : m_pieces) {
            Json points = Json::array();
            for (Vec p : piece.points) {
                points.push_back(Pair(p));
            }
            Json node;
            node["name"] = piece.name;
            node["tag"] = "Ground";
            node["components"] = Json::array({
                Json{{"type", "PolygonCollider2D"}, {"points", points}},
                Json{{"type", "ShapeRenderer"}, {"kind", "Polygon"}, {"points", points}, {"color", piece.color},
                    {"outlineColor", "#4E342E"}, {"outlineWidth", 0.4}, {"sortingOrder", -10}},
                Json{{"type", "GroundSound"}},
            });
            children.push_back(node);
        }
        Json root;
        root["name"] = name;
        root["comment"] = "Generated by tools/gen_play_assets; edit the tool, not this file.";
        root["children"] = children;
        return root;
    }

private:
    void Add(const std::string& name, Vec from, Vec to, const std::string& color)
    {
        m_pieces.push_back({name, {from, to, {to.x, m_base}, {from.x, m_base}}, color});
    }

    double m_base;
    Vec m_at;
    std::vector<Ground> m_pieces;
};

Json Map1()
{
    TerrainBuilder t(45.0, 3.0);
    t.Slope("Slope", 20.0, 100.0);
    t.Stairs("Step", 20, 5.0, 6.0, 3.0);
    t.Drop(40.0);
    t.Floor(156.0, 3.0);
    return t.ToJson("Terrain");
}

Json Map2()
{
    // No ledge between the stairs and the second slope: a shallow one stopped the body every
    // time, and the second half of the map went unplayed.
    TerrainBuilder t(45.0, 3.0, -160.0);
    t.Slope("Slope", 25.0, 80.0);
    t.Stairs("Step", 12, 6.0, 5.0, 3.0);
    t.Slope("Slope2", 24.0, 70.0);
    t.Stairs("StepB", 24, 5.0, 6.0, 3.0);
    t.Drop(30.0);
    t.Floor(140.0, 3.0);
    return t.ToJson("Terrain");
}

Json Map3()
{
    TerrainBuilder t(45.0, 3.0, -100.0);
    t.Slope("Slope", 30.0, 60.0);
    t.Drop(20.0);
    t.Slope("Slope2", 22.0, 80.0);
    t.Stairs("Step", 24, 5.0, 5.5, 3.0);
    t.Drop(30.0);
    t.Floor(160.0, 3.0);
    return t.ToJson("Terrain");
}

bool Write(const std::filesystem::path& file, const Json& json)
{
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file);
    out << json.dump(2) << "\n";
    if (!out) {
        std::cerr << "gen_play_assets: cannot write " << file << "\n";
        return false;
    }
    std::cout << "wrote " << file.string() << "\n";
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    const std::filesystem::path assets = argc > 1 ? argv[1] : "assets";
    bool ok = true;
    for (const SkinLook& look : Skins()) {
        ok &= Write(assets / "ragdoll" / (look.file + ".json"), SkinTemplate(look));
    }
    ok &= Write(assets / "ragdoll" / "pusher.json", PusherTemplate());
    ok &= Write(assets / "ragdoll" / "pusher_push.clip.json", PusherClip());
    ok &= Write(assets / "levels" / "terrain" / "map1.json", Map1());
    ok &= Write(assets / "levels" / "terrain" / "map2.json", Map2());
    ok &= Write(assets / "levels" / "terrain" / "map3.json", Map3());
    return ok ? 0 : 1;
}
