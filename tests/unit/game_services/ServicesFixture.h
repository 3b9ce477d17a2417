#pragma once

#include "FakeMediationSdk.h"

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/store/KeyValueStore.h"
#include "engine/store/PlayerPrefs.h"
#include "engine/ui/Button.h"
#include "game/services/AdsManager.h"
#include "game/services/RootManager.h"
#include "game/shell/LaunchOptions.h"
#include "platform/Services.h"
#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace services_tests {

/// A headless world with a fresh in-memory store, the services' event pump, the fake mediation
/// SDK installed, and a root manager and an ad manager (with its loading overlay) when asked.
class ServicesFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        engine::Debug::SetConsoleEnabled(false);
        engine::Application::OverrideReachability(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
        engine::Application::SetHeadless(true);
        LaunchOptions::Current() = LaunchOptions{};
        store = engine::KeyValueStore::OpenInMemory();
        engine::PlayerPrefs::Attach(store.get());
        world = std::make_unique<testing_support::TestWorld>();
        platform::Services::AddPump(world->Engine());
        sdk = std::make_shared<FakeMediationSdk>();
        platform::MediationSdk::SetInstance(sdk);
    }

    void TearDown() override
    {
        world.reset();
        engine::PlayerPrefs::Attach(nullptr);
        engine::Debug::SetConsoleEnabled(true);
    }

    /// Builds `RootManager` and `AdsManager` as the launch scene does, and lets the SDK finish
    /// initialising.
    void BuildAds()
    {
        world->Engine().BuildDeferred([this] { CreateRootAndAds(true); });
        sdk->FinishInitialization();
    }

    /// Inside a build: `RootManager`, and `AdsManager` with its hidden loading overlay, as the
    /// launch scene has them; the overlay's close button only when `withCloseButton`.
    void CreateRootAndAds(bool withCloseButton)
    {
        root = engine::GameObject::Create("RootManager")->AddComponent<RootManager>();
        engine::GameObject* object = engine::GameObject::Create("AdsManager");
        ads = object->AddComponent<AdsManager>();
        engine::GameObject* loading = engine::GameObject::Create("_loadingAds", &object->transform());
        if (withCloseButton) {
            closeButton
                = engine::GameObject::Create("btn_X_ads", &loading->transform())->AddComponent<engine::Button>();
            ads->btn_X_ads = closeButton;
        }
        loading->SetActive(false);
        ads->_loadingAds = loading;
    }

    /// How many log lines since the buffer was last cleared read exactly `line`.
    static int Count(const std::string& line)
    {
        int count = 0;
        for (const engine::LogEntry& entry : engine::Debug::EntriesSince(0)) {
            count += entry.text == line ? 1 : 0;
        }
        return count;
    }

    bool LoadingVisible() const { return ads->_loadingAds && ads->_loadingAds->ActiveInHierarchy(); }
    void PressClose() { closeButton->onClick.Invoke(); }

    std::unique_ptr<engine::KeyValueStore> store;
    std::unique_ptr<testing_support::TestWorld> world;
    std::shared_ptr<FakeMediationSdk> sdk;
    RootManager* root = nullptr;
    AdsManager* ads = nullptr;
    engine::Button* closeButton = nullptr;
};

} // namespace services_tests
