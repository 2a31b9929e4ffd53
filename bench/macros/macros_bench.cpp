// The editor's insert into a 1,000-event macro with its save and reload
// through the store, against the same work on a bare SQLite connection in the
// same process (same file folder, same durability). Prints the time ratios.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "macros/event_editing.h"
#include "macros/macro_library.h"
#include "store/settings_database.h"

namespace {

namespace fs = std::filesystem;
using pointrix::macros::RecordList;
using pointrix::macros::RecordRow;
using pointrix::store::SettingsDatabase;

constexpr int kEvents = 1000;

struct Folder {
    Folder() {
        std::string pattern = (fs::temp_directory_path() / "pointrix-macro-bench-XXXXXX").string();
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

RecordList ThousandRows() {
    RecordList list;
    for (int i = 0; i < kEvents; ++i) {
        list.Append(RecordRow{"10 ms", pointrix::macros::kDelay, 10, i});
    }
    return list;
}

// A store with one macro of 1,000 events.
struct StoreSetup {
    StoreSetup() {
        Require(db.OpenForDevice(BenchFolder().path, "bench_store"), "bench_store");
        macroId = db.CreateMacro("bench");
        Require(pointrix::macros::SaveEvents(db, macroId, ThousandRows()), "the bench macro");
    }
    SettingsDatabase db;
    int macroId = 0;
};

StoreSetup& Store() {
    static StoreSetup setup;
    return setup;
}

// The same tables on a bare connection.
struct BareSetup {
    BareSetup() {
        int id = 0;
        {
            SettingsDatabase maker;
            Require(maker.OpenForDevice(BenchFolder().path, "bench_bare"), "bench_bare");
            id = maker.CreateMacro("bench");
            Require(pointrix::macros::SaveEvents(maker, id, ThousandRows()), "the bare macro");
        }
        macroId = id;
        const fs::path file = SettingsDatabase::DatabasePath(BenchFolder().path, "bench_bare");
        sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX, nullptr);
        sqlite3_exec(db, "PRAGMA synchronous = FULL;", nullptr, nullptr, nullptr);
    }
    ~BareSetup() { sqlite3_close(db); }
    BareSetup(const BareSetup&) = delete;
    BareSetup& operator=(const BareSetup&) = delete;
    sqlite3* db = nullptr;
    int macroId = 0;
};

BareSetup& Bare() {
    static BareSetup setup;
    return setup;
}

struct BareRow {
    int type;
    int index;
    std::string desc;
    int value;
    int stamp;
};

std::vector<BareRow> BareLoad(sqlite3* db, int macroId) {
    std::vector<BareRow> rows;
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db,
                       "SELECT type, record_index, desc, value, delay_time FROM t_macrorecord "
                       "WHERE macro_id = ? ORDER BY record_index ASC",
                       -1, &st, nullptr);
    sqlite3_bind_int(st, 1, macroId);
    while (sqlite3_step(st) == SQLITE_ROW) {
        rows.push_back(BareRow{sqlite3_column_int(st, 0), sqlite3_column_int(st, 1),
                               reinterpret_cast<const char*>(sqlite3_column_text(st, 2)),
                               sqlite3_column_int(st, 3), sqlite3_column_int(st, 4)});
    }
    sqlite3_finalize(st);
    return rows;
}

void BareSave(sqlite3* db, int macroId, const std::vector<BareRow>& rows) {
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "DELETE FROM t_macrorecord WHERE macro_id = ?", -1, &st, nullptr);
    sqlite3_bind_int(st, 1, macroId);
    sqlite3_step(st);
    sqlite3_finalize(st);
    sqlite3_prepare_v2(db,
                       "INSERT INTO t_macrorecord(macro_id, type, record_index, desc, value, "
                       "delay_time) VALUES (?, ?, ?, ?, ?, ?)",
                       -1, &st, nullptr);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        sqlite3_reset(st);
        sqlite3_bind_int(st, 1, macroId);
        sqlite3_bind_int(st, 2, rows[i].type);
        sqlite3_bind_int(st, 3, static_cast<int>(i));
        sqlite3_bind_text(st, 4, rows[i].desc.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(st, 5, rows[i].value);
        sqlite3_bind_int(st, 6, rows[i].stamp);
        sqlite3_step(st);
    }
    sqlite3_finalize(st);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
}

// Load, insert a pause in the middle, save; then drop one row again so the
// macro keeps its size from one iteration to the next (also saved).
void BM_InsertAndSave1000_Store(benchmark::State& state) {
    StoreSetup& s = Store();
    for (auto _ : state) {
        RecordList list;
        pointrix::macros::LoadEvents(s.db, s.macroId, list);
        list.Select(kEvents / 2);
        pointrix::macros::InsertFromMenu(list, pointrix::macros::kInsertPause, 12345);
        benchmark::DoNotOptimize(pointrix::macros::SaveEvents(s.db, s.macroId, list));
        list.Remove(kEvents / 2);
        benchmark::DoNotOptimize(pointrix::macros::SaveEvents(s.db, s.macroId, list));
    }
}

void BM_InsertAndSave1000_Bare(benchmark::State& state) {
    BareSetup& b = Bare();
    for (auto _ : state) {
        std::vector<BareRow> rows = BareLoad(b.db, b.macroId);
        rows.insert(rows.begin() + kEvents / 2, BareRow{1, 0, "10 ms", 10, 12345});
        BareSave(b.db, b.macroId, rows);
        rows.erase(rows.begin() + kEvents / 2);
        BareSave(b.db, b.macroId, rows);
    }
}

// The editing step alone, without the store.
void BM_Insert1000_InMemory(benchmark::State& state) {
    const RecordList base = ThousandRows();
    for (auto _ : state) {
        RecordList list = base;
        list.Select(kEvents / 2);
        benchmark::DoNotOptimize(
            pointrix::macros::InsertFromMenu(list, pointrix::macros::kInsertPause, 1));
    }
}

BENCHMARK(BM_InsertAndSave1000_Store)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InsertAndSave1000_Bare)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Insert1000_InMemory)->Unit(benchmark::kMicrosecond);

class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration && !run.error_occurred) {
                times[run.benchmark_name()] = run.GetAdjustedRealTime();
                cpu[run.benchmark_name()] = run.GetAdjustedCPUTime();
            }
        }
    }
    std::map<std::string, double> times;
    std::map<std::string, double> cpu;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const char* store = "BM_InsertAndSave1000_Store";
    const char* bare = "BM_InsertAndSave1000_Bare";
    if (reporter.times.count(store) != 0 && reporter.times.count(bare) != 0 &&
        reporter.times[bare] > 0 && reporter.cpu[bare] > 0) {
        std::printf("\nratio store / bare SQLite (insert into 1000 events, save, same run):\n");
        std::printf("  real %6.3f   cpu %6.3f\n", reporter.times[store] / reporter.times[bare],
                    reporter.cpu[store] / reporter.cpu[bare]);
    }
    benchmark::Shutdown();
    return 0;
}
