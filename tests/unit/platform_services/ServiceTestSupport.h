#pragma once

#include "engine/core/Application.h"
#include "platform/MainThreadQueue.h"
#include "platform/Services.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace service_tests {

/// A fresh, empty data folder for one test, removed afterwards.
class TempFolder {
public:
    TempFolder()
    {
        std::random_device device;
        m_path = std::filesystem::temp_directory_path()
            / ("td-services-" + std::to_string(device()) + "-" + std::to_string(device()));
        std::filesystem::create_directories(m_path);
    }
    ~TempFolder()
    {
        std::error_code error;
        std::filesystem::remove_all(m_path, error);
    }
    const std::filesystem::path& Path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

/// Every line of a JSON Lines file, parsed.
inline std::vector<nlohmann::json> ReadLines(const std::filesystem::path& file)
{
    std::vector<nlohmann::json> lines;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        lines.push_back(nlohmann::json::parse(line));
    }
    return lines;
}

/// Advances the event pump in frames of 1/60 s for `seconds`.
inline void Pump(double seconds)
{
    const int frames = static_cast<int>(std::ceil(seconds * 60.0 - 1e-9));
    for (int i = 0; i < frames; ++i) {
        platform::MainThreadQueue::Instance().Advance(1.0 / 60.0);
    }
}

/// Pumps until `done` holds, also letting worker threads run; fails the test after many tries.
inline bool PumpUntil(const std::function<bool()>& done)
{
    for (int attempt = 0; attempt < 2000; ++attempt) {
        platform::MainThreadQueue::Instance().Advance(1.0 / 60.0);
        if (done()) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

/// A headless run on a reachable network (each test's context starts with no services installed).
class ServiceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        engine::Application::OverrideReachability(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
        engine::Application::SetHeadless(true);
    }
};

} // namespace service_tests
