#pragma once

#include "engine/core/Application.h"
#include "engine/store/KeyValueStore.h"
#include "engine/store/PlayerPrefs.h"

#include <gtest/gtest.h>

#include <memory>

/// A fresh in-memory store attached to PlayerPrefs for each test, under a known identifier.
class ShellStoreTest : public ::testing::Test {
protected:
    static constexpr const char* kIdentifier = "org.tumbledown.test";

    void SetUp() override
    {
        engine::Application::SetIdentifier(kIdentifier);
        store = engine::KeyValueStore::OpenInMemory();
        ASSERT_NE(store, nullptr);
        engine::PlayerPrefs::Attach(store.get());
    }
    void TearDown() override { engine::PlayerPrefs::Attach(nullptr); }

    std::unique_ptr<engine::KeyValueStore> store;
};
