// The tuning bench: the ragdoll on a slope with every physics value of the rig open to change
// while it tumbles. Keys (or the buttons): Up/Down choose, Left/Right change, Return prints the
// JSON, Backspace resets; R restarts with the push as tuned. Headless: `sandbox set NAME VALUE`,
// `sandbox reset` and `print tuning [NAME]`.
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "game/sandbox/RagdollTuning.h"
#include "game/sandbox/SandboxDirector.h"
#include "game/sandbox/SandboxRegistry.h"
#include "game/sandbox/SandboxStage.h"
#include "game/sandbox/TuningBench.h"

#include <functional>

using engine::Color;
using engine::UiFactory;
using engine::UiLayout;

namespace {

void BenchButton(SandboxStage& stage, const engine::Ref<TuningBench>& bench, const char* name, const char* label,
    float x, const std::function<void(TuningBench&)>& act)
{
    engine::Button* button = UiFactory::CreateButton(
        &stage.Canvas(), name, label, UiLayout::At({0.5f, 0.0f}, {190, 120}, {x, 270}), 44, Color::Hex(0xC5E1A5));
    button->onClick.Add([bench, act] {
        if (bench) {
            act(*bench);
        }
    });
}

void Build(SandboxStage& stage)
{
    stage.Floor(-15.0f);
    engine::GameObject* ragdoll = stage.Ragdoll(-20.0f);
    stage.Note("Up/Down choose  Left/Right change  Return print");

    auto* bench = engine::GameObject::Create("TuningBench")->AddComponent<TuningBench>();
    engine::Text* listing = UiFactory::CreateText(&stage.Canvas(), "Tuning", "", 34,
        UiLayout::At({0.5f, 1.0f}, {1000, 520}, {0, -640}), engine::TextAnchor::UpperLeft);
    listing->color = Color::Hex(0x1A237E);
    bench->listing = listing;
    if (ragdoll != nullptr) {
        bench->Record(*ragdoll);
    }
    bench->Apply();
    stage.Push({RagdollTuning::Current().Get("push"), 0.0f});

    const engine::Ref<TuningBench> handle(bench);
    BenchButton(stage, handle, "BtnValueUp", "^", -420, [](TuningBench& b) { b.Choose(-1); });
    BenchButton(stage, handle, "BtnValueDown", "v", -210, [](TuningBench& b) { b.Choose(1); });
    BenchButton(stage, handle, "BtnLess", "-", 0, [](TuningBench& b) { b.Change(-1); });
    BenchButton(stage, handle, "BtnMore", "+", 210, [](TuningBench& b) { b.Change(1); });
    BenchButton(stage, handle, "BtnPrint", "JSON", 420, [](TuningBench& b) { b.Print(); });
}

const SandboxRegistrar registrar{
    {"tuning", "the ragdoll's physics, changed live: gravity, masses, joints, damping", Build}};

} // namespace
