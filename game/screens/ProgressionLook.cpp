/*
 * Draws a character portrait from tinted basic shapes, without a picture per skin. SkinPortrait
 * picks a row of kSkins, derives one unit from the layout's height and places each body part in
 * that unit. Part draws a shape twice, as a larger dark copy in the outline group and in colour in
 * the parts group, while Piece adds details without an outline. Later shapes cover earlier ones,
 * so the order of the calls is part of the drawing.
 */
#include "game/screens/ProgressionLook.h"

#include "engine/ui/Image.h"
#include "game/screens/LoopLook.h"

#include <array>
#include <string>

using engine::Color;
using engine::UiFactory;
using engine::UiLayout;
using engine::Vector2;

namespace {

// Colours of one figure, plus two flags for extra pieces. The hair colour has other uses too: the
// clown's side puffs and the headband of skin 0, which has no hair.
struct SkinLook {
    Color head, hair, torso, hips, upperArm, lowerArm, hand, upperLeg, lowerLeg, shoe;
    bool clown;
    bool suit;
};

// Shared by the bare parts: a limb listed with this tone reads as skin, such as the arms and lower
// legs of skin 0.
constexpr Color kTone = Color::Hex(0xF2C29B);
// The position in this table is the skin number, and SkinPortrait also tests for 0 and 2 directly,
// so reordering the rows means changing those tests too.
const std::array<SkinLook, 5> kSkins{{
    // Gym, Clown, Soccer, Suit, Normal.
    {kTone, Color::Hex(0xFFFFFF), Color::Hex(0xE53935), Color::Hex(0x1E3A8A), kTone, kTone, kTone, Color::Hex(0x1E3A8A),
        kTone, Color::Hex(0x424242), false, false},
    {Color::Hex(0xFAFAFA), Color::Hex(0xFF7043), Color::Hex(0xFDD835), Color::Hex(0x8E24AA), Color::Hex(0xFDD835),
        Color::Hex(0x8E24AA), Color::Hex(0xFFFFFF), Color::Hex(0x8E24AA), Color::Hex(0x43A047), Color::Hex(0xE53935),
        true, false},
    {kTone, Color::Hex(0x4E342E), Color::Hex(0x2E7D32), Color::Hex(0xFAFAFA), Color::Hex(0x2E7D32), kTone, kTone,
        Color::Hex(0xFAFAFA), Color::Hex(0x2E7D32), Color::Hex(0x212121), false, false},
    {kTone, Color::Hex(0x5D4037), Color::Hex(0x212121), Color::Hex(0x263238), Color::Hex(0x212121),
        Color::Hex(0x212121), kTone, Color::Hex(0x263238), Color::Hex(0x263238), Color::Hex(0x000000), false, true},
    {kTone, Color::Hex(0x6D4C41), Color::Hex(0x1E88E5), Color::Hex(0x3949AB), Color::Hex(0x1E88E5), kTone, kTone,
        Color::Hex(0x3949AB), Color::Hex(0x3949AB), Color::Hex(0xFAFAFA), false, false},
}};

/// A decoration: an image that takes no pointer, centred at `at` of its parent's middle.
engine::Image* Piece(engine::UiParent parent, std::string_view name, std::string_view sprite, Vector2 at, Vector2 size,
    Color colour, float rotation = 0.0f)
{
    engine::Image* image = UiFactory::CreateImage(parent, name, sprite, UiLayout::Center(size, at), colour);
    // Lets a press pass through to whatever lies under the drawing, such as a button holding the
    // portrait.
    image->raycastTarget = false;
    if (rotation != 0.0f) {
        image->transform().SetLocalRotation(rotation);
    }
    return image;
}

/// A limb or body part with a dark outline: the outline goes into `outlines` (drawn first, so
/// the figure has one silhouette), the part into `parts`.
void Part(engine::GameObject& outlines, engine::GameObject& parts, std::string_view name, std::string_view sprite,
    Vector2 at, Vector2 size, Color colour, float rotation, float outline)
{
    // The outline is added to the full width and height, so half of it shows on each side: an
    // outline of 5.2 leaves a rim of 2.6. Both copies share position and rotation, which keeps the
    // rim even.
    Piece(outlines, name, sprite, at, size + Vector2{outline, outline}, LoopLook::kInk, rotation);
    Piece(parts, name, sprite, at, size, colour, rotation);
}

} // namespace

engine::GameObject* ProgressionLook::SkinPortrait(
    engine::UiParent parent, std::string_view name, int skin, const UiLayout& layout)
{
    // Out-of-range numbers use the nearest row, -1 the first and 9 the last, so the table is never
    // read past its ends.
    const SkinLook& look = kSkins[static_cast<std::size_t>(skin < 0 ? 0 : (skin > 4 ? 4 : skin))];
    engine::GameObject* root = UiFactory::CreateGroup(parent, name, layout);
    // One unit is a hundredth of the height, and the width plays no part. At a height of 200, u is
    // 2 and the head, centred at 30 units, sits 60 above the middle. The layout needs a real
    // height in size.y: with 0 every piece would shrink to nothing.
    const float u = layout.size.y / 100.0f;
    const float line = 2.6f * u;
    Piece(root, "Shadow", "circle", {0.0f, -47.0f * u}, {44.0f * u, 7.0f * u}, Color{0.0f, 0.0f, 0.0f, 0.18f});
    // Created after the shadow and before the parts, so the dark copies lie over the shadow and
    // under every coloured part. Joints between limbs therefore show no dark line.
    engine::GameObject* outlines = UiFactory::CreateGroup(root, "Outline");
    engine::GameObject* parts = UiFactory::CreateGroup(root, "Parts");
    // Mirrors each leg piece: side is -1 for the left and 1 for the right, so the shoes stand at
    // -8.5 and 8.5 units.
    for (const float side : {-1.0f, 1.0f}) {
        const std::string s = side < 0.0f ? "Left" : "Right";
        Part(*outlines, *parts, "UpLeg" + s, "pill", {side * 6.0f * u, -20.0f * u}, {9.0f * u, 18.0f * u},
            look.upperLeg, 0.0f, line);
        Part(*outlines, *parts, "LowLeg" + s, "pill", {side * 6.5f * u, -34.0f * u}, {8.0f * u, 16.0f * u},
            look.lowerLeg, 0.0f, line);
        Part(*outlines, *parts, "Shoe" + s, "pill", {side * 8.5f * u, -43.0f * u}, {13.0f * u, 6.0f * u}, look.shoe,
            0.0f, line);
    }
    Part(*outlines, *parts, "Hips", "rounded", {0.0f, -10.0f * u}, {24.0f * u, 11.0f * u}, look.hips, 0.0f, line);
    Part(*outlines, *parts, "Torso", "rounded", {0.0f, 5.0f * u}, {25.0f * u, 26.0f * u}, look.torso, 0.0f, line);
    for (const float side : {-1.0f, 1.0f}) {
        const std::string s = side < 0.0f ? "Left" : "Right";
        // The side also flips the tilt, -18 on the left and 18 on the right, so the arms spread
        // evenly. They come after the torso and so overlap its edges.
        Part(*outlines, *parts, "UpArm" + s, "pill", {side * 16.5f * u, 9.0f * u}, {8.0f * u, 19.0f * u}, look.upperArm,
            side * 18.0f, line);
        Part(*outlines, *parts, "LowArm" + s, "pill", {side * 20.0f * u, -6.0f * u}, {7.0f * u, 17.0f * u},
            look.lowerArm, side * 6.0f, line);
        Part(*outlines, *parts, "Hand" + s, "circle", {side * 21.0f * u, -15.5f * u}, {7.5f * u, 7.5f * u}, look.hand,
            0.0f, line);
    }
    if (look.clown) {
        Part(*outlines, *parts, "PuffLeft", "circle", {-11.0f * u, 34.0f * u}, {13.0f * u, 13.0f * u}, look.hair, 0.0f,
            line);
        Part(*outlines, *parts, "PuffRight", "circle", {11.0f * u, 34.0f * u}, {13.0f * u, 13.0f * u}, look.hair, 0.0f,
            line);
    } else if (skin != 0) {
        // Drawn before the head, which covers most of it. The hair reaches up to 43.5 units and
        // the head only to 42, so a rim stays visible on top.
        Part(
            *outlines, *parts, "Hair", "circle", {-1.0f * u, 35.0f * u}, {26.0f * u, 17.0f * u}, look.hair, 0.0f, line);
    }
    Part(*outlines, *parts, "Head", "circle", {0.0f, 30.0f * u}, {24.0f * u, 24.0f * u}, look.head, 0.0f, line);
    if (skin == 0) {
        // Added after the head, since an earlier piece would vanish behind it.
        Piece(parts, "Headband", "rounded", {0.0f, 36.0f * u}, {24.0f * u, 4.0f * u}, look.hair);
        Piece(parts, "Stripe", "rounded", {0.0f, 14.0f * u}, {25.0f * u, 3.0f * u}, Color::White());
    }
    if (look.suit) {
        // A square turned by 45 degrees shows as a diamond at the neck; the tie comes next and
        // covers its middle.
        Piece(parts, "Collar", "rounded", {0.0f, 14.0f * u}, {8.0f * u, 8.0f * u}, Color::White(), 45.0f);
        Piece(parts, "Tie", "rounded", {0.0f, 8.0f * u}, {3.0f * u, 12.0f * u}, Color::Hex(0xC62828));
    }
    if (skin == 2) {
        Piece(parts, "Number", "rounded", {0.0f, 5.0f * u}, {4.0f * u, 16.0f * u}, Color::White());
    }
    // The face is drawn last so that nothing hides it. The clown's nose follows the smile and
    // slightly overlaps it, reaching down to 25.25 units where the smile's top is at 25.6.
    Piece(parts, "EyeLeft", "circle", {-4.5f * u, 31.0f * u}, {3.2f * u, 3.2f * u}, LoopLook::kInk);
    Piece(parts, "EyeRight", "circle", {4.5f * u, 31.0f * u}, {3.2f * u, 3.2f * u}, LoopLook::kInk);
    Piece(parts, "Smile", "pill", {0.0f, 24.5f * u}, {8.0f * u, 2.2f * u}, LoopLook::kInk);
    if (look.clown) {
        Piece(parts, "Nose", "circle", {0.0f, 28.0f * u}, {5.5f * u, 5.5f * u}, Color::Hex(0xE53935));
    }
    return root;
}
