// Every read command's JSON uses only the names the README documents.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "store/config_keys.h"
#include "support/run_process.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"

namespace pointrix::test {
namespace {

// The backticked names of the first column of the README's JSON table.
std::set<std::string> DocumentedNames() {
    std::ifstream in(std::string(POINTRIX_SOURCE_DIR) + "/README.md");
    std::set<std::string> names;
    bool inSection = false;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("## ", 0) == 0) {
            inSection = line == "## JSON output";
            continue;
        }
        if (!inSection || line.rfind("| `", 0) != 0) {
            continue;
        }
        const std::string first = line.substr(0, line.find(" |", 2));
        for (std::size_t at = first.find('`'); at != std::string::npos;
             at = first.find('`', first.find('`', at + 1) + 1)) {
            const std::size_t end = first.find('`', at + 1);
            names.insert(first.substr(at + 1, end - at - 1));
        }
    }
    return names;
}

void CollectNames(const nlohmann::json& j, std::set<std::string>& names) {
    if (j.is_object()) {
        for (const auto& [key, value] : j.items()) {
            names.insert(key);
            CollectNames(value, names);
        }
    } else if (j.is_array()) {
        for (const auto& value : j) {
            CollectNames(value, names);
        }
    }
}

TEST(JsonVocabulary, EveryReadCommandUsesTheDocumentedNames) {
    const std::set<std::string> documented = DocumentedNames();
    ASSERT_GT(documented.size(), 40u);
    TempDir tmp;
    auto run = [&](std::vector<std::string> args) {
        args.insert(args.begin(), {"--json", "--data-dir", (tmp / "data").string(), "--config-dir",
                                   (tmp / "cfg").string(), "--lang", "1033"});
        return RunProcess((BinDir() / "pointrixctl").string(), args);
    };
    ASSERT_EQ(run({"macro", "new", "M"}).exitCode, 0);
    ASSERT_EQ(run({"macro", "add", "1", "down:A", "up:A"}).exitCode, 0);
    ASSERT_EQ(run({"app-profile", "add", "nebula-racer", "2"}).exitCode, 0);
    const std::vector<std::vector<std::string>> commands = {
        {"catalog"},
        {"devices"},
        {"--simulate", "talon_wireless:receiver", "devices"},
        {"--simulate", "vireo", "info"},
        {"--simulate", "vireo", "read"},
        {"profile", "list"},
        {"get", "dpi_index"},
        {"button", "list"},
        {"buttons"},
        {"macro", "list"},
        {"macro", "show", "1"},
        {"dpi", "show"},
        {"rate"},
        {"sensor"},
        {"power"},
        {"--model", "talon_wireless", "light", "show"},
        {"options"},
        {"app-profile", "list"},
        {"text", "61"},
    };
    for (const auto& command : commands) {
        std::string shown;
        for (const auto& word : command) {
            shown += word + " ";
        }
        SCOPED_TRACE(shown);
        const ProcessResult r = run(command);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        const nlohmann::json j = nlohmann::json::parse(r.out, nullptr, false);
        ASSERT_FALSE(j.is_discarded()) << r.out;
        std::set<std::string> names;
        CollectNames(j, names);
        for (const std::string& name : names) {
            EXPECT_TRUE(documented.count(name) == 1 || store::IsConfigKey(name))
                << "'" << name << "' is not in the README's JSON table";
        }
    }
    // Without a mouse, still JSON.
    EXPECT_EQ(run({"devices"}).out, "[]\n");
}

}  // namespace
}  // namespace pointrix::test
