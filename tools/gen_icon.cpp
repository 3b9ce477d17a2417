// gen_icon OUT_DIR
// Draws the game's logo (the stick figure on its orange badge, as the skin shop shows it) with the
// game's own off-screen renderer and writes it as OUT_DIR/<N>x<N>/tumbledown.png for N = 64,
// 128 and 256: the desktop icons the install ships. Run by the build; nothing is committed.

#include "engine/core/Context.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/render/Camera2D.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiFactory.h"
#include "game/screens/LoopLook.h"
#include "game/screens/ProgressionLook.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

constexpr int kCanvasWidth = 1080;
constexpr int kCanvasHeight = 1920;
constexpr int kTile = 1000; ///< canvas units: the badge, centred
constexpr int kSizes[] = {64, 128, 256};

void BuildLogo()
{
    auto* camera = engine::GameObject::Create("MainCamera")->AddComponent<engine::Camera2D>();
    camera->gameObject().SetTag("MainCamera");
    camera->backgroundColor = engine::Color{0.0f, 0.0f, 0.0f, 0.0f};
    engine::Canvas* canvas = engine::UiFactory::CreateCanvas("Canvas");
    engine::Image* tile = engine::UiFactory::CreateImage(
        canvas, "Badge", "rounded", engine::UiLayout::Center({kTile, kTile}), LoopLook::kOrange);
    engine::UiFactory::CreateImage(
        tile, "Glow", "circle", engine::UiLayout::Center({760, 760}, {0, 40}), engine::Color{1.0f, 1.0f, 1.0f, 0.18f});
    ProgressionLook::SkinPortrait(tile, "Figure", 4, engine::UiLayout::Center({560, 860}, {0, -10}));
}

} // namespace

int main(int argc, char** argv)
{
    // Everything the program reaches through the engine lives in this context, for its whole run.
    engine::Context context;
    const engine::ScopedContext makeCurrent(context);
    if (argc != 2) {
        std::fprintf(stderr, "usage: gen_icon OUT_DIR\n");
        return 2;
    }
    engine::Debug::SetConsoleLevel(engine::LogLevel::Warning);
    engine::Engine engine;
    BuildLogo();
    const auto renderer = engine::Renderer::Offscreen(kCanvasWidth, kCanvasHeight);
    if (!renderer) {
        return 1;
    }
    renderer->DrawFrame();
    SDL_Surface* frame = renderer->ReadFrame();
    if (frame == nullptr) {
        std::fprintf(stderr, "gen_icon: the frame cannot be read: %s\n", SDL_GetError());
        return 1;
    }
    SDL_SetSurfaceBlendMode(frame, SDL_BLENDMODE_NONE);
    SDL_Rect from{(kCanvasWidth - kTile) / 2, (kCanvasHeight - kTile) / 2, kTile, kTile};
    int failures = 0;
    for (const int size : kSizes) {
        SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormat(0, size, size, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_Rect to{0, 0, size, size};
        const std::filesystem::path folder
            = std::filesystem::path(argv[1]) / (std::to_string(size) + "x" + std::to_string(size));
        std::error_code error;
        std::filesystem::create_directories(folder, error);
        const std::string file = (folder / "tumbledown.png").string();
        if (icon == nullptr || SDL_BlitScaled(frame, &from, icon, &to) != 0 || IMG_SavePNG(icon, file.c_str()) != 0) {
            std::fprintf(stderr, "gen_icon: cannot write %s: %s\n", file.c_str(), SDL_GetError());
            ++failures;
        }
        SDL_FreeSurface(icon);
    }
    SDL_FreeSurface(frame);
    return failures == 0 ? 0 : 1;
}
