// Drawing cost: a level-sized world (a few hundred shapes, some turning) with a HUD of about fifty
// widgets, drawn every frame into the window (run under Xvfb: `xvfb-run -a td_bench_render`) or
// off-screen; start-up to the first presented frame; allocations on the render path once warm.
// TD_RENDER_DRIVER=software forces SDL's software renderer in the window.
#include "engine/core/Context.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera2D.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/ShapeRenderer.h"
#include "engine/render/TextCache.h"
#include "engine/render/VirtualCamera.h"
#include "engine/render/Window.h"
#include "engine/render/WindowLoop.h"
#include "engine/render/WorldText.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiFactory.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <new>
#include <string>
#include <vector>

// Every allocation in the process, so the render path can be checked for none once warm.
// (GCC cannot see that these replace the global pair and warns about malloc/delete pairs.)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
// GCC 12 at -O2 reports a false overlap in std::string assignment (its bug 105329).
#pragma GCC diagnostic ignored "-Wrestrict"
namespace {
// Counts calls to plain operator new, and to the default new[] that forwards to it. Memory that C
// libraries take straight from malloc does not pass through here.
std::atomic<std::uint64_t> g_allocations{0};
}
// Replaces the global operator new, so memory comes from malloc and the matching deletes below
// must hand it back with free.
void* operator new(std::size_t size)
{
    // Relaxed order is enough: the number is a tally, and no other data is published through it.
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which would look like exhausted memory here, so a request for
    // zero bytes asks for one.
    if (void* memory = std::malloc(size == 0 ? 1 : size)) {
        return memory;
    }
    // Plain new must not return null; its callers rely on the exception.
    throw std::bad_alloc();
}
void operator delete(void* memory) noexcept
{
    std::free(memory);
}
// The sized form is replaced too, so that both forms of delete release malloc's memory. free has
// no use for the size.
void operator delete(void* memory, std::size_t) noexcept
{
    std::free(memory);
}

namespace {

using engine::Color;
using engine::ShapeKind;
using engine::UiFactory;
using engine::UiLayout;
using engine::Vector2;
using Clock = std::chrono::steady_clock;

// Turns its object by a fixed step per Update, so the scene goes through the same poses in each
// run however long a frame really took.
class Spinner : public engine::Component {
    TD_COMPONENT(Spinner)
public:
    // Per second of simulated time at 60 frames a second: 90 gives a step of 1.5 per Update, and
    // the body's 30 gives 0.5.
    float speed = 90.0f;
    void Update() override { transform().SetLocalRotation(transform().LocalRotation() + speed / 60.0f); }
};

class LabelTicker : public engine::Component {
    TD_COMPONENT(LabelTicker)
public:
    // Must be set before the 30th Update, which writes through it; BuildHud sets it as soon as the
    // component is added.
    engine::Text* label = nullptr;
    int frames = 0;
    int coins = 100;
    // A HUD label changes now and then (an impact pays coins), not every frame.
    void Update() override
    {
        // The increment comes first, so the first change falls on the 30th Update, not on the
        // first: 100 becomes 107, then 114 on the 60th. The 60 warm-up frames therefore already
        // include two changes of the label.
        if (++frames % 30 == 0) {
            coins += 7;
            label->text = std::to_string(coins);
        }
    }
};

// Six colours. Indexes are taken modulo 6 or come from a loop of six, so a change of length has to
// be followed at those places.
const Color kPalette[] = {Color::Hex(0xE74C3C), Color::Hex(0x3498DB), Color::Hex(0x2ECC71), Color::Hex(0xF1C40F),
    Color::Hex(0x9B59B6), Color::Hex(0xE67E22)};

// Takes no engine: the callers construct the Engine and call AddUi first. A count of 0 still
// leaves the camera, the body and the four pop-ups, so even the run without shapes has some world
// to draw.
void BuildWorld(int shapeCount)
{
    auto* camera = engine::GameObject::Create("Main Camera")->AddComponent<engine::Camera2D>();
    camera->gameObject().SetTag("MainCamera");
    camera->orthographicSize = 12.0f;
    camera->followVirtualCameras = true;
    auto* body = engine::GameObject::Create("Body");
    // The followed body turns but nothing here moves it, so the view has a target to track without
    // drifting off the grid.
    body->AddComponent<Spinner>()->speed = 30.0f;
    auto* vcam = engine::GameObject::Create("CM vcam")->AddComponent<engine::VirtualCamera>();
    vcam->SetFollow(&body->transform());

    // Fills rows of 15 from the bottom left: i = 16 is column 1, row 1, at (-5.15, -9.9). With 300
    // shapes there are 20 rows, the top one at y = 9.9.
    for (int i = 0; i < shapeCount; ++i) {
        auto* object = engine::GameObject::Create("Shape");
        object->transform().SetPosition(
            {-6.0f + static_cast<float>(i % 15) * 0.85f, -11.0f + static_cast<float>(i / 15) * 1.1f});
        auto* shape = object->AddComponent<engine::ShapeRenderer>();
        shape->color = kPalette[i % 6];
        // Cycles by 4 while kind and colour cycle by 6, so each sorting order mixes three kinds:
        // even cases land in orders 0 and 2, odd ones in 1 and 3.
        shape->sortingOrder = i % 4;
        switch (i % 6) {
        case 0:
            shape->kind = ShapeKind::Box;
            shape->size = {0.7f, 0.5f};
            shape->outlineWidth = 0.05f;
            break;
        case 1:
            shape->kind = ShapeKind::Circle;
            shape->size = {0.7f, 0.7f};
            break;
        case 2:
            shape->kind = ShapeKind::Capsule;
            shape->size = {0.3f, 0.9f};
            shape->outlineWidth = 0.04f;
            break;
        case 3:
            shape->kind = ShapeKind::RoundedBox;
            shape->size = {0.8f, 0.6f};
            shape->cornerRadius = 0.15f;
            break;
        case 4:
            shape->kind = ShapeKind::Polygon;
            shape->points = engine::Shape::StarPoints(10, 0.45f, 0.33f);
            // This case alone turns, which makes 50 spinning shapes out of 300; the others keep
            // their pose from frame to frame.
            object->AddComponent<Spinner>();
            break;
        // Reached when i % 6 is 5. The three details make one object cost several shapes to draw.
        default: {
            shape->kind = ShapeKind::Circle; // a head with a face
            shape->size = {0.6f, 0.6f};
            shape->outlineWidth = 0.03f;
            engine::Shape eye;
            eye.kind = ShapeKind::Circle;
            eye.size = {0.08f, 0.08f};
            eye.color = Color::Black();
            eye.offset = {-0.1f, 0.06f};
            shape->details.push_back(eye);
            // The second eye is the first with x mirrored; size and colour carry over from the
            // same local.
            eye.offset = {0.1f, 0.06f};
            shape->details.push_back(eye);
            engine::Shape mouth;
            mouth.kind = ShapeKind::Line;
            mouth.points = {{-0.12f, -0.1f}, {0.0f, -0.15f}, {0.12f, -0.1f}};
            mouth.lineWidth = 0.03f;
            mouth.color = Color::Black();
            shape->details.push_back(mouth);
            break;
        }
        }
    }
    // Four pop-ups at x = -3, -1, 1 and 3, reading +10 to +40, whatever the shape count.
    for (int i = 0; i < 4; ++i) {
        auto* popup = engine::GameObject::Create("CoinPopup");
        popup->transform().SetPosition({-3.0f + 2.0f * static_cast<float>(i), 5.0f});
        auto* text = popup->AddComponent<engine::WorldText>();
        text->text = "+" + std::to_string(10 * (i + 1));
        text->color = Color::Hex(0xFFD700);
        text->outlineWidth = 0.06f;
    }
}

// Builds the HUD and returns a hand-kept tally, 53 as it stands, which ends up in the ui_widgets
// counter. Nothing checks it against the canvas, so adding or removing a widget means changing the
// matching increment too.
int BuildHud()
{
    engine::Canvas* canvas = UiFactory::CreateCanvas("Canvas");
    int widgets = 1;
    auto* top = UiFactory::CreateGroup(canvas, "Top", UiLayout::Row(200, 1.0f));
    auto* badge = UiFactory::CreateImage(
        top, "CoinBadge", "pill", UiLayout::At({0, 1}, {340, 100}, {36, -48}), Color{0, 0, 0, 0.35f});
    UiFactory::CreateImage(
        badge, "CoinIcon", "icon_coin", UiLayout::At({0, 0.5f}, {90, 90}, {8, 0}), Color::Hex(0xFFC83D));
    engine::Text* coins = UiFactory::CreateText(
        badge, "txtCoinInGame", "100", 56, UiLayout::Stretch(110, 0, 20, 0), engine::TextAnchor::MiddleLeft);
    coins->outline = true;
    // Makes this one label change during the run, so the cost of new text is part of the measured
    // frames.
    coins->gameObject().AddComponent<LabelTicker>()->label = coins;
    widgets += 4;
    auto* percent = UiFactory::CreateText(
        top, "txtPercent", "37%", 72, UiLayout::At({1, 1}, {300, 100}, {-36, -48}), engine::TextAnchor::MiddleRight);
    percent->shadow = true;
    widgets += 1;
    // The damage figure: fifteen pieces.
    auto* figure = UiFactory::CreateGroup(canvas, "Figure", UiLayout::At({1, 0.5f}, {200, 420}, {-30, 0}));
    // Three columns 50 apart and five rows 80 apart, going down from y = 170: i = 7 is column 1,
    // row 2, at (0, 10). Piece 0 is the round one.
    for (int i = 0; i < 15; ++i) {
        UiFactory::CreateImage(figure, "piece", i == 0 ? "circle" : "pill",
            UiLayout::Center({40, i == 0 ? 60.0f : 90.0f},
                {static_cast<float>((i % 3) - 1) * 50.0f, 170.0f - static_cast<float>(i / 3) * 80.0f}),
            kPalette[i % 6]);
        ++widgets;
    }
    auto* meter = UiFactory::CreateFilledImage(canvas, "Power", "circle", UiLayout::Center({300, 300}, {0, 300}),
        engine::FillMethod::Radial360, 0.65f, Color::Hex(0xE74C3C));
    (void)meter;
    UiFactory::CreateFilledImage(canvas, "Progress", "rounded", UiLayout::Row(40, 0.0f, 260, 120),
        engine::FillMethod::Horizontal, 0.4f, Color::Hex(0x2ECC71));
    UiFactory::CreateSlider(canvas, "sliderCoin", UiLayout::Row(50, 0.0f, 340, 140), 0, 1, 0.3f);
    widgets += 6;
    // Two rows of three: i = 4 sits at (0, 190). The loop must not run past six, because kPalette
    // is indexed here without a modulo.
    for (int i = 0; i < 6; ++i) {
        engine::Button* button = UiFactory::CreateButton(canvas, "Btn", i % 2 ? "SKIP" : "NEXT",
            UiLayout::At({0.5f, 0}, {300, 130},
                {static_cast<float>(i % 3 - 1) * 340.0f, 40.0f + static_cast<float>(i / 3) * 150.0f}),
            56, kPalette[i]);
        // The sprite is set on the Image that shares the button's own object.
        button->GetComponent<engine::Image>()->sprite = "button";
        UiFactory::CreateImage(button, "Icon", "icon_play", UiLayout::At({0, 0.5f}, {70, 70}, {20, 0}), Color::White());
        widgets += 3;
    }
    // Eight labels with the same text and size that differ only in height, from y = 300 down to
    // -190.
    for (int i = 0; i < 8; ++i) {
        UiFactory::CreateText(canvas, "hint", "Tap to nudge", 40,
            UiLayout::At({0, 0.5f}, {400, 60}, {40, 300.0f - static_cast<float>(i) * 70.0f}),
            engine::TextAnchor::MiddleLeft);
        ++widgets;
    }
    return widgets;
}

struct Samples {
    std::vector<double> seconds;
    // Takes the sample at the rank p * (size - 1), rounded down, without interpolating: of 1200
    // samples, 0.5 picks index 599 and 0.99 picks index 1187.
    double Percentile(double p)
    {
        // Sorts in place, so the samples lose their order in time after the first call.
        std::sort(seconds.begin(), seconds.end());
        const auto index = static_cast<std::size_t>(p * static_cast<double>(seconds.size() - 1));
        // With no samples, size() - 1 above wraps round to a huge number; the index is then left
        // unused and the result is 0.
        return seconds.empty() ? 0.0 : seconds[index];
    }
};

double Since(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Turns the samples, in seconds, into counters in milliseconds. Both Samples come by non-const
// reference because Percentile sorts them.
void Report(benchmark::State& state, Samples& update, Samples& present, std::uint64_t allocations, std::uint64_t frames,
    int widgets)
{
    state.counters["median_ms"] = update.Percentile(0.5) * 1e3;
    state.counters["p99_ms"] = update.Percentile(0.99) * 1e3;
    state.counters["present_median_ms"] = present.Percentile(0.5) * 1e3;
    // A mean over the timed frames, so a rare allocation shows as a small fraction; with no frames
    // it is 0 instead of a division by zero.
    state.counters["allocs_per_frame"]
        = frames > 0 ? static_cast<double>(allocations) / static_cast<double>(frames) : 0.0;
    state.counters["ui_widgets"] = widgets;
}

// Update + render of one frame in the window; presenting is timed apart (vsync off).
void BM_WindowFrame(benchmark::State& state)
{
    // Without a display the benchmark is marked as failed and the remaining ones still run.
    if (!engine::Window::VideoAvailable()) {
        state.SkipWithError("no display: run under xvfb-run -a");
        return;
    }
    engine::Engine world;
    engine::AddUi(world);
    BuildWorld(static_cast<int>(state.range(0)));
    const int widgets = BuildHud();
    engine::WindowOptions options;
    // With vsync on, Present could wait for the display, and the present time would show the
    // refresh rate instead of the work.
    options.vsync = false;
    std::string error;
    auto window = engine::Window::Open(options, &error);
    if (!window) {
        state.SkipWithError(error.c_str());
        return;
    }
    // Built from references to the world and the window, so it is declared after both and
    // destroyed before them.
    engine::WindowLoop loop(world, *window);
    for (int i = 0; i < 60; ++i) { // warm: text textures, buffers
        world.Frame(1.0 / 60.0);
        window->Present();
    }
    Samples update;
    Samples present;
    std::uint64_t allocations = 0;
    std::uint64_t frames = 0;
    for (auto _ : state) {
        const std::uint64_t before = g_allocations.load();
        const Clock::time_point start = Clock::now();
        world.Frame(1.0 / 60.0);
        update.seconds.push_back(Since(start));
        allocations += g_allocations.load() - before;
        // A fresh start time keeps the bookkeeping since the update out of the present time.
        const Clock::time_point presentStart = Clock::now();
        window->Present();
        present.seconds.push_back(Since(presentStart));
        ++frames;
    }
    Report(state, update, present, allocations, frames, widgets);
    // Results depend on the driver in use, so its name is printed beside them.
    state.SetLabel(window->RendererName());
}
// The fixed count gives the percentiles a known base: 1200 frames leave 12 samples above the one
// reported as p99.
BENCHMARK(BM_WindowFrame)->Arg(300)->Unit(benchmark::kMillisecond)->Iterations(1200);

// The same frame drawn off-screen (SDL's software renderer on a surface).
void BM_OffscreenFrame(benchmark::State& state)
{
    engine::Engine world;
    engine::AddUi(world);
    // The world takes ownership of the system; the raw pointer is kept to read the statistics and
    // is good only while the world lives.
    engine::RenderSystem* render
        = world.AddSystem(std::make_unique<engine::RenderSystem>(engine::Renderer::Offscreen(540, 960), true));
    BuildWorld(static_cast<int>(state.range(0)));
    const int widgets = BuildHud();
    for (int i = 0; i < 60; ++i) {
        world.Frame(1.0 / 60.0);
    }
    Samples update;
    // Stays empty, as nothing is presented off-screen, so present_median_ms reads 0 for this
    // benchmark.
    Samples none;
    std::uint64_t allocations = 0;
    std::uint64_t frames = 0;
    for (auto _ : state) {
        const std::uint64_t before = g_allocations.load();
        const Clock::time_point start = Clock::now();
        world.Frame(1.0 / 60.0);
        update.seconds.push_back(Since(start));
        allocations += g_allocations.load() - before;
        ++frames;
    }
    Report(state, update, none, allocations, frames, widgets);
    state.counters["world_items"] = render->GetRenderer()->Stats().worldItems;
}
BENCHMARK(BM_OffscreenFrame)->Arg(300)->Unit(benchmark::kMillisecond)->Iterations(600);

// Only the renderer's walk and drawing, nothing else of the frame: the render path itself.
// Arguments: shapes in the world, and whether the HUD is up.
void BM_DrawFrameOnly(benchmark::State& state)
{
    engine::Engine world;
    engine::AddUi(world);
    // Held here and not added to the world as a system, so world.Frame does not draw with it and
    // DrawFrame can be timed alone.
    auto renderer = engine::Renderer::Offscreen(540, 960);
    BuildWorld(static_cast<int>(state.range(0)));
    if (state.range(1) != 0) {
        BuildHud();
    }
    // One frame lets the components run before drawing. No further frame follows, so the spinners
    // and the coin label stand still and the draws below repeat the same picture.
    world.Frame(1.0 / 60.0);
    for (int i = 0; i < 10; ++i) {
        renderer->DrawFrame();
    }
    // Read after the ten warm-up draws, so what the first draws allocate is left out.
    const std::uint64_t before = g_allocations.load();
    std::uint64_t frames = 0;
    for (auto _ : state) {
        renderer->DrawFrame();
        ++frames;
    }
    state.counters["allocs_per_frame"]
        = static_cast<double>(g_allocations.load() - before) / static_cast<double>(frames);
    state.counters["triangles"] = renderer->Stats().triangles;
    state.counters["text_draws"] = renderer->Stats().textDraws;
    state.counters["flushes"] = renderer->Stats().geometryFlushes;
}
// Shapes with the HUD, shapes alone, and the HUD with no shapes: comparing the rows shows what
// each part adds.
BENCHMARK(BM_DrawFrameOnly)->Args({300, 1})->Args({300, 0})->Args({0, 1})->Unit(benchmark::kMillisecond);

// A small surface and SDL's software renderer over it: the renderer a text cache builds for.
struct SoftwareTarget {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
    // Members are initialised in the order declared, so surface has to stay above renderer. If
    // either call fails, renderer is null, which is what the users of this type test.
    SDL_Renderer* renderer = surface != nullptr ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    SoftwareTarget() = default;
    // The struct owns both raw pointers; a copy would release them a second time.
    SoftwareTarget(const SoftwareTarget&) = delete;
    SoftwareTarget& operator=(const SoftwareTarget&) = delete;
    ~SoftwareTarget()
    {
        // The renderer draws into the surface, so it goes first. SDL_FreeSurface accepts null, so
        // the surface needs no test.
        if (renderer != nullptr) {
            SDL_DestroyRenderer(renderer);
        }
        SDL_FreeSurface(surface);
    }
};

// A coin pop-up's text as it grows: a new value ("+N") each iteration, asked for at every size
// its growth passes through (the world text's size rungs from 13 to 34 pixels), each with its
// outline, as the window's software renderer asks for them. Reports the time per text built.
void BM_PopUpTextBuilds(benchmark::State& state)
{
    const SoftwareTarget target;
    if (target.renderer == nullptr) {
        state.SkipWithError("SDL cannot make a software renderer");
        return;
    }
    const int sizes[] = {13, 14, 15, 16, 17, 18, 19, 20, 21, 23, 24, 26, 27, 29, 30, 32, 34};
    std::uint64_t builds = 0;
    {
        // The inner block ends the cache while the target's renderer still exists, as its textures
        // belong to that renderer.
        engine::TextCache cache(target.renderer);
        int value = 0;
        for (auto _ : state) {
            // Gives +6, +12, +18 and so on: a text that no earlier iteration asked for, so the
            // cache cannot answer from what it already holds.
            const std::string text = "+" + std::to_string(6 * ++value);
            for (const int size : sizes) {
                engine::TextKey key;
                key.text = text;
                key.pixelSize = size;
                key.bold = true;
                benchmark::DoNotOptimize(cache.Get(key));
                // The same key is asked for again with an outline: 1 for the nine sizes up to 21,
                // 2 for the eight from 23 up. That makes 34 lookups per iteration.
                key.outline = size < 23 ? 1 : 2;
                benchmark::DoNotOptimize(cache.Get(key));
            }
        }
        builds = cache.Builds();
        // An inverted rate is elapsed time divided by builds: 340 builds in 10 ms come to about 29
        // microseconds each.
        state.counters["us_per_build"] = benchmark::Counter(
            static_cast<double>(builds), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
        state.counters["fonts_refitted"] = static_cast<double>(cache.FontsRefitted());
    }
}
BENCHMARK(BM_PopUpTextBuilds)->Unit(benchmark::kMillisecond);

// Texts at sizes not asked for before, each with its outline: what a font costs to set up.
void BM_NewSizeTextBuilds(benchmark::State& state)
{
    const SoftwareTarget target;
    if (target.renderer == nullptr) {
        state.SkipWithError("SDL cannot make a software renderer");
        return;
    }
    {
        engine::TextCache cache(target.renderer);
        int size = 10;
        for (auto _ : state) {
            engine::TextKey key;
            key.text = "+42";
            key.pixelSize = size;
            key.bold = true;
            benchmark::DoNotOptimize(cache.Get(key));
            key.outline = 2;
            benchmark::DoNotOptimize(cache.Get(key));
            // Steps through 10 to 200 and then starts again, which bounds the font size if the
            // iteration count is ever raised.
            size = size >= 200 ? 10 : size + 1;
        }
        // Has to be read before the block ends, while the cache is still alive.
        state.counters["us_per_build"] = benchmark::Counter(
            static_cast<double>(cache.Builds()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
        state.counters["opened"] = static_cast<double>(cache.FontsOpened());
        state.counters["refitted"] = static_cast<double>(cache.FontsRefitted());
    }
}
// 190 iterations cover sizes 10 to 199 once each. More than 191 would wrap round and ask for sizes
// already seen, which is no longer what this measures.
BENCHMARK(BM_NewSizeTextBuilds)->Iterations(190)->Unit(benchmark::kMillisecond);

// From nothing to the first presented frame: SDL video, the window, its renderer, fonts, the
// scene, one frame and its present.
void BM_StartupToFirstFrame(benchmark::State& state)
{
    if (!engine::Window::VideoAvailable()) {
        state.SkipWithError("no display: run under xvfb-run -a");
        return;
    }
    // Engine, scene and window are built anew in each iteration and destroyed at its end.
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        engine::Engine world;
        engine::AddUi(world);
        BuildWorld(300);
        BuildHud();
        std::string error;
        auto window = engine::Window::Open(engine::WindowOptions{}, &error);
        if (!window) {
            state.SkipWithError(error.c_str());
            return;
        }
        engine::WindowLoop loop(world, *window);
        world.Frame(1.0 / 60.0);
        window->Present();
        // Taken before the locals are destroyed, so closing the window and tearing down the world
        // do not count as start-up.
        state.SetIterationTime(Since(start));
    }
}
// UseManualTime makes the library report the times set in the loop instead of its own.
BENCHMARK(BM_StartupToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    // Everything the program reaches through the engine lives in this context, for its whole run.
    engine::Context context;
    // Declared after the context, so it is undone before the context is destroyed; the benchmarks
    // create their engines while it is in force.
    const engine::ScopedContext makeCurrent(context);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Peak resident memory of the whole run (all benchmarks, windows included).
    std::ifstream status("/proc/self/status");
    // The file exists on Linux; elsewhere the stream fails to open, the loop ends at once and
    // nothing is printed.
    for (std::string line; std::getline(status, line);) {
        // rfind with position 0 looks only at the start of the line, which makes it a prefix test.
        // The substr(6) below then drops the six characters of "VmHWM:".
        if (line.rfind("VmHWM:", 0) == 0) {
            std::printf("peak resident memory: %s\n", line.substr(6).c_str());
        }
    }
    return 0;
}
