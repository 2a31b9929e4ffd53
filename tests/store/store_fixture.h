/*
 * Gives store tests an opened database in a temporary folder and collects the lines the store
 * traces, so a test can check both results and messages.
 */
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "raw_db.h"
#include "store/settings_database.h"
#include "support/temp_dir.h"

namespace pointrix::test {

// A data folder with its "db" folder and an open store for model "mx_test".
class StoreTest : public ::testing::Test {
  protected:
    static constexpr const char* kModel = "mx_test";

    void SetUp() override {
        std::filesystem::create_directories(dir_ / "db");
        // The hook goes in before the open, so that messages from the open itself are collected
        // too.
        db_.SetTraceHook([this](int, const std::string& line) { trace_.push_back(line); });
        ASSERT_TRUE(db_.OpenForDevice(dir_.path(), kModel));
    }

    std::filesystem::path File() const {
        return store::SettingsDatabase::DatabasePath(dir_.path(), kModel);
    }
    std::string TraceText() const {
        std::string all;
        for (const auto& line : trace_) {
            all += line + "\n";
        }
        return all;
    }

    // Declared before the store, so the store is destroyed first and the folder outlives it.
    TempDir dir_;
    store::SettingsDatabase db_;
    std::vector<std::string> trace_;
};

}  // namespace pointrix::test
