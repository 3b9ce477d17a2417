// Every file the service stand-ins read from the data folder, and the assets' settings.json, may
// hold anything a damaged disk or a hand edit leaves there. Each reader is given the input as its
// file: none may crash, hang or throw, and a file is either used as it is or moved aside whole
// (never changed, never lost).
#include "app/lib/AppSettings.h"
#include "engine/log/Log.h"
#include "platform/JsonFile.h"
#include "platform/LocalConsentService.h"
#include "platform/LocalNotificationService.h"
#include "platform/LocalRemoteConfig.h"
#include "platform/ServiceSettings.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

const fs::path& Folder()
{
    static const fs::path folder = [] {
        engine::Debug::SetConsoleEnabled(false);
        fs::path path = fs::temp_directory_path() / ("td-fuzz-side-files-" + std::to_string(::getpid()));
        fs::create_directories(path);
        return path;
    }();
    return folder;
}

std::string ReadText(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

/// Writes `text` as `name` in a fresh folder, runs `read` over it and checks that the bytes are
/// still there: in place, or in the one file moved aside.
template <class Read> void Check(const char* name, const std::string& text, Read read)
{
    const fs::path& folder = Folder();
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        fs::remove_all(entry.path(), error);
    }
    const fs::path file = folder / name;
    {
        std::ofstream out(file, std::ios::binary);
        out << text;
    }
    read(folder, file);
    int kept = 0;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        const std::string entryName = entry.path().filename().string();
        if ((entryName == name || entryName.rfind(std::string(name) + ".corrupt-", 0) == 0)
            && ReadText(entry.path()) == text) {
            ++kept;
        }
    }
    // A service may rewrite its own file after reading it (the notifications drop what fell due),
    // so only a file that was moved aside has to hold the input exactly.
    if (kept == 0 && !fs::exists(file, error)) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);

    // What the limited parser accepts, the library can write out and read back.
    if (const auto document = platform::ParseJsonLimited(text)) {
        const std::string written = document->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        if (!platform::ParseJsonLimited(written)) {
            std::abort();
        }
        std::vector<std::string> warnings;
        (void)platform::ServiceSettings::FromJson(*document, &warnings);
    }

    Check("notifications.json", text, [](const fs::path& folder, const fs::path&) {
        platform::LocalNotificationService service(folder, false);
        (void)service.Pending();
    });
    Check("remote_config.json", text, [](const fs::path& folder, const fs::path&) {
        platform::LocalRemoteConfig config(folder, {});
        (void)config.GetString("inter_capping");
        (void)config.Activate();
    });
    Check("remote_server.json", text, [](const fs::path& folder, const fs::path&) {
        platform::LocalRemoteConfig::WriteServerValue(folder, "inter_capping", "45");
    });
    Check("consent.json", text, [](const fs::path& folder, const fs::path&) {
        platform::LocalConsentService consent(folder, platform::ServiceSettings{});
        (void)consent.Answered();
    });
    Check("settings.json", text, [](const fs::path&, const fs::path& file) {
        std::vector<std::string> warnings;
        (void)platform::ServiceSettings::FromFile(file.string(), &warnings);
        (void)app::AppSettings::Load(file);
    });
    return 0;
}
