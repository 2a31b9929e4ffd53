// The store against the same statements run on a bare SQLite connection in
// the same process, on files in the same folder with the same durability
// (rollback journal, synchronous = FULL). Prints store / bare time ratios.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "store/profile_list.h"
#include "store/settings_database.h"

namespace {

namespace fs = std::filesystem;
using pointrix::store::ButtonAssignment;
using pointrix::store::MacroEvent;
using pointrix::store::SettingsDatabase;

constexpr int kMacroEvents = 1000;

struct Folder {
    Folder() {
        std::string pattern = (fs::temp_directory_path() / "pointrix-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr) {
            path = pattern;
            fs::create_directories(path / "db");
        }
    }
    ~Folder() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    fs::path path;
};

// A bench without its store would measure nothing.
void Require(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "bench: %s could not be prepared\n", what);
        std::abort();
    }
}

Folder& BenchFolder() {
    static Folder folder;
    return folder;
}

// A store for "bench_store" and a bare connection on "bench_raw", both made
// as a first settings load makes them.
SettingsDatabase& Store() {
    static SettingsDatabase db;
    static const bool ready = [] {
        Require(db.OpenForDevice(BenchFolder().path, "bench_store") &&
                    pointrix::store::InitializeProfileList(
                        db, pointrix::store::DefaultProfileNames("Profile"), {}) > 0,
                "bench_store");
        return true;
    }();
    (void)ready;
    return db;
}

class BareConnection {
  public:
    BareConnection() {
        {
            SettingsDatabase maker;
            Require(maker.OpenForDevice(BenchFolder().path, "bench_raw") &&
                        pointrix::store::InitializeProfileList(
                            maker, pointrix::store::DefaultProfileNames("Profile"), {}) > 0,
                    "bench_raw");
        }
        const fs::path file = SettingsDatabase::DatabasePath(BenchFolder().path, "bench_raw");
        sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX, nullptr);
        sqlite3_exec(db_, "PRAGMA synchronous = FULL; ", nullptr, nullptr, nullptr);
    }
    ~BareConnection() { sqlite3_close(db_); }
    BareConnection(const BareConnection&) = delete;
    BareConnection& operator=(const BareConnection&) = delete;
    sqlite3* get() const { return db_; }

  private:
    sqlite3* db_ = nullptr;
};

sqlite3* Raw() {
    static BareConnection connection;
    return connection.get();
}

void Exec(sqlite3* db, const char* sql) {
    sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
}

void RawSetActive(sqlite3* db, int profile, bool inTransaction) {
    if (inTransaction) {
        Exec(db, "BEGIN");
    }
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "UPDATE t_profile_data SET status = ?", -1, &st, nullptr);
    sqlite3_bind_int(st, 1, 0);
    sqlite3_step(st);
    sqlite3_finalize(st);
    sqlite3_prepare_v2(db, "UPDATE t_profile_data SET status = ? WHERE profile = ?", -1, &st,
                       nullptr);
    sqlite3_bind_int(st, 1, 1);
    sqlite3_bind_int(st, 2, profile);
    sqlite3_step(st);
    sqlite3_finalize(st);
    if (inTransaction) {
        Exec(db, "END");
    }
}

void BM_ProfileSwitch_Store(benchmark::State& state) {
    int i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Store().SetActiveProfile(1 + i++ % 4));
    }
}
void BM_ProfileSwitch_Bare(benchmark::State& state) {
    int i = 0;
    for (auto _ : state) {
        RawSetActive(Raw(), 1 + i++ % 4, true);
    }
}
// The two updates as separate commits, as they ran before being grouped.
void BM_ProfileSwitch_BareUngrouped(benchmark::State& state) {
    int i = 0;
    for (auto _ : state) {
        RawSetActive(Raw(), 1 + i++ % 4, false);
    }
}

ButtonAssignment ButtonRow(int i) {
    ButtonAssignment a;
    a.profile = 1;
    a.key_code = i % 8;
    a.macro_type = 2;
    a.macro_value = 4 + i % 26;
    a.macro_desc = "Key";
    return a;
}

void BM_ButtonRow_Store(benchmark::State& state) {
    int i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Store().SaveButtonAssignment(ButtonRow(i++)));
    }
}
void BM_ButtonRow_Bare(benchmark::State& state) {
    sqlite3* db = Raw();
    int i = 0;
    for (auto _ : state) {
        const ButtonAssignment a = ButtonRow(i++);
        Exec(db, "BEGIN");
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(
            db, "DELETE FROM t_key_macro_data WHERE profile = ? and fn_layer = ? and key_code = ?",
            -1, &st, nullptr);
        sqlite3_bind_int(st, 1, a.profile);
        sqlite3_bind_int(st, 2, a.fn_layer);
        sqlite3_bind_int(st, 3, a.key_code);
        sqlite3_step(st);
        sqlite3_finalize(st);
        sqlite3_prepare_v2(
            db,
            "INSERT INTO t_key_macro_data(profile, fn_layer, key_code, layout_value, "
            "layout_desc, macro_type, macro_value, macro_value2, macro_value3, macro_desc) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?);",
            -1, &st, nullptr);
        sqlite3_bind_int(st, 1, a.profile);
        sqlite3_bind_int(st, 2, a.fn_layer);
        sqlite3_bind_int(st, 3, a.key_code);
        sqlite3_bind_int(st, 4, a.layout_value);
        sqlite3_bind_text(st, 5, a.layout_desc.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(st, 6, a.macro_type);
        sqlite3_bind_int(st, 7, a.macro_value);
        sqlite3_bind_int(st, 8, a.macro_value2);
        sqlite3_bind_int(st, 9, a.macro_value3);
        sqlite3_bind_text(st, 10, a.macro_desc.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_step(st);
        benchmark::DoNotOptimize(sqlite3_last_insert_rowid(db));
        sqlite3_finalize(st);
        Exec(db, "END");
    }
}

std::vector<MacroEvent> MacroSteps(int macroId) {
    std::vector<MacroEvent> events(kMacroEvents);
    for (int i = 0; i < kMacroEvents; ++i) {
        events[i].macro_id = macroId;
        events[i].type = i % 2 == 0 ? 2 : 3;
        events[i].record_index = i;
        events[i].value = 0x04 + i % 26;
        events[i].delay_time = 12;
        events[i].desc = "Key";
    }
    return events;
}

void BM_Macro1000SaveLoad_Store(benchmark::State& state) {
    SettingsDatabase& db = Store();
    const int id = db.CreateMacro("bench");
    const auto events = MacroSteps(id);
    std::vector<MacroEvent> loaded;
    for (auto _ : state) {
        if (!db.ReplaceMacroEvents(id, events)) {
            state.SkipWithError("store refused the events");
            break;
        }
        benchmark::DoNotOptimize(db.LoadMacroEvents(id, loaded));
    }
    if (loaded.size() != kMacroEvents) {
        state.SkipWithError("store lost events");
    }
}

void BM_Macro1000SaveLoad_Bare(benchmark::State& state) {
    sqlite3* db = Raw();
    Exec(db,
         "INSERT INTO t_macro_data(name, play_type, play_times, delay_type, delay_time) "
         "VALUES ('bench', 0, 1, 1, 0)");
    const int id = static_cast<int>(sqlite3_last_insert_rowid(db));
    const auto events = MacroSteps(id);
    std::vector<MacroEvent> loaded;
    for (auto _ : state) {
        Exec(db, "BEGIN");
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "DELETE FROM t_macrorecord WHERE macro_id = ?", -1, &st, nullptr);
        sqlite3_bind_int(st, 1, id);
        sqlite3_step(st);
        sqlite3_finalize(st);
        for (const MacroEvent& e : events) {
            sqlite3_prepare_v2(db,
                               "INSERT INTO t_macrorecord(macro_id, type, record_index, desc, "
                               "value, delay_time) VALUES (?, ?, ?, ?, ?, ?);",
                               -1, &st, nullptr);
            sqlite3_bind_int(st, 1, id);
            sqlite3_bind_int(st, 2, e.type);
            sqlite3_bind_int(st, 3, e.record_index);
            sqlite3_bind_text(st, 4, e.desc.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int(st, 5, e.value);
            sqlite3_bind_int(st, 6, e.delay_time);
            sqlite3_step(st);
            sqlite3_finalize(st);
        }
        Exec(db, "END");
        loaded.clear();
        sqlite3_prepare_v2(
            db, "SELECT * FROM t_macrorecord WHERE macro_id = ? ORDER BY record_index ASC", -1, &st,
            nullptr);
        sqlite3_bind_int(st, 1, id);
        while (sqlite3_step(st) == SQLITE_ROW) {
            MacroEvent e;
            e.record_id = sqlite3_column_int(st, 0);
            e.macro_id = sqlite3_column_int(st, 1);
            e.type = sqlite3_column_int(st, 2);
            e.record_index = sqlite3_column_int(st, 3);
            const unsigned char* text = sqlite3_column_text(st, 4);
            e.desc = text != nullptr ? reinterpret_cast<const char*>(text) : "";
            e.value = sqlite3_column_int(st, 5);
            e.delay_time = sqlite3_column_int(st, 6);
            loaded.push_back(std::move(e));
        }
        sqlite3_finalize(st);
        benchmark::DoNotOptimize(loaded.data());
    }
}

BENCHMARK(BM_ProfileSwitch_Store);
BENCHMARK(BM_ProfileSwitch_Bare);
BENCHMARK(BM_ProfileSwitch_BareUngrouped);
BENCHMARK(BM_ButtonRow_Store);
BENCHMARK(BM_ButtonRow_Bare);
BENCHMARK(BM_Macro1000SaveLoad_Store);
BENCHMARK(BM_Macro1000SaveLoad_Bare);

// Keeps each benchmark's time per iteration (the median when repeated) so
// the ratios can be printed at the end.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    struct Times {
        double real = 0;
        double cpu = 0;
        bool median = false;
    };
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred) {
                continue;
            }
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (run.run_type != Run::RT_Iteration && !median) {
                continue;
            }
            Times& t = times[run.run_name.function_name];
            if (t.median && !median) {
                continue;
            }
            t = {run.GetAdjustedRealTime(), run.GetAdjustedCPUTime(), median};
        }
    }
    std::map<std::string, Times> times;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const std::pair<const char*, const char*> pairs[] = {
        {"BM_ProfileSwitch_Store", "BM_ProfileSwitch_Bare"},
        {"BM_ProfileSwitch_Store", "BM_ProfileSwitch_BareUngrouped"},
        {"BM_ButtonRow_Store", "BM_ButtonRow_Bare"},
        {"BM_Macro1000SaveLoad_Store", "BM_Macro1000SaveLoad_Bare"},
    };
    std::printf("\nratio store / bare SQLite (same statements, same run):\n");
    std::printf("  %-28s   %-32s %8s %8s\n", "", "", "real", "cpu");
    for (const auto& [store, bare] : pairs) {
        const auto s = reporter.times.find(store);
        const auto b = reporter.times.find(bare);
        if (s != reporter.times.end() && b != reporter.times.end() && b->second.real > 0 &&
            b->second.cpu > 0) {
            std::printf("  %-28s / %-32s %8.3f %8.3f\n", store, bare,
                        s->second.real / b->second.real, s->second.cpu / b->second.cpu);
        }
    }
    benchmark::Shutdown();
    return 0;
}
