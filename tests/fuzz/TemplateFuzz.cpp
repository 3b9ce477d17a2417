// Assets are JSON files that people edit by hand and tools write; whatever a file holds, loading
// it must end in a built object tree or in error lines, never in a crash. The input is read as a
// template (an object tree) and as a data asset, with every component and data type the game
// registers, so each type's Fields declaration is walked over hostile values.
#include "app/lib/Modules.h"
#include "engine/core/AssetDatabase.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Template.h"
#include "engine/log/Log.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

std::unique_ptr<engine::Engine> g_engine;
std::filesystem::path g_dataFile;

} // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/)
{
    // Nested templates and asset fields load the real assets, so inputs can reach into them.
    const char* assets = std::getenv("TD_ASSETS");
    engine::AssetDatabase::Instance().SetRoot(assets != nullptr && *assets ? assets : TD_SOURCE_ASSETS);
    // Millions of error lines would drown the fuzzer's own output.
    engine::Debug::SetConsoleEnabled(false);
    app::RegisterModules();
    g_engine = std::make_unique<engine::Engine>();
    g_dataFile = std::filesystem::temp_directory_path() / ("td-fuzz-asset-" + std::to_string(getpid()) + ".json");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    // As the template loader reads a file: comments allowed, a parse error is an error line.
    nlohmann::json root = nlohmann::json::parse(text, nullptr, false, true);
    if (!root.is_discarded() && root.is_object()) {
        const engine::Template source(std::move(root), "fuzz.json");
        std::vector<std::string> errors;
        std::unique_ptr<engine::GameObject> tree = engine::BuildTemplate(source, errors, true);
        if (!tree && errors.empty()) {
            std::abort(); // nothing built must say why
        }
    }

    {
        std::ofstream out(g_dataFile, std::ios::binary | std::ios::trunc);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
    }
    std::vector<std::string> errors;
    std::unique_ptr<engine::Asset> asset = engine::LoadDataAsset(g_dataFile, errors);
    if (!asset && errors.empty()) {
        std::abort();
    }
    return 0;
}
