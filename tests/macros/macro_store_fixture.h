/*
 * Gives each test a newly opened settings store in its own temporary folder, and a text snapshot
 * of the store's file for before-and-after comparison.
 */
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "store/settings_database.h"
#include "store_snapshot.h"
#include "support/temp_dir.h"

namespace pointrix::test {

// A store for model "mx_macro" in a fresh data folder.
class MacroStoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::filesystem::create_directories(dir_ / "db");
        ASSERT_TRUE(db_.OpenForDevice(dir_.path(), "mx_macro"));
    }
    std::filesystem::path File() const {
        return store::SettingsDatabase::DatabasePath(dir_.path(), "mx_macro");
    }
    std::string Snapshot() const { return StoreSnapshot(File()); }

    // Declared before db_, so the store is destroyed before the folder object.
    TempDir dir_;
    store::SettingsDatabase db_;
};

}  // namespace pointrix::test
