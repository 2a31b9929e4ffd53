#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "records.h"
#include "sqlite_db.h"

namespace pointrix::store {

class TransactionGroup;
class MacroBatch;

// The settings store of the current device model: one SQLite file per model,
// "db/<device_attr>_data.db" in the data folder. Every operation holds the
// lock for its whole statement sequence, so the UI thread and the worker
// never interleave inside one.
class SettingsDatabase {
  public:
    // The one store the program uses; created on first call.
    static SettingsDatabase& Instance();

    // Further stores are for tools and tests that need two files at once.
    SettingsDatabase() = default;
    ~SettingsDatabase();
    SettingsDatabase(const SettingsDatabase&) = delete;
    SettingsDatabase& operator=(const SettingsDatabase&) = delete;

    enum TraceLevel { kTraceInfo = 0, kTraceError = 1 };
    using TraceHook = std::function<void(int level, const std::string& message)>;
    // Where the store reports what went wrong; nothing by default.
    void SetTraceHook(TraceHook hook);

    static std::filesystem::path DatabasePath(const std::filesystem::path& dataFolder,
                                              std::string_view deviceAttr);

    // Closes the current file and opens the model's one, creating it with the
    // schema when it does not exist. A file that is read-only, not a database
    // or damaged is refused and left exactly as it is.
    [[nodiscard]] bool OpenForDevice(const std::filesystem::path& dataFolder,
                                     std::string_view deviceAttr);
    // Opens the model's existing file for reading only: nothing is created,
    // added or written, so a read-only data folder can still be read. Every
    // write on it fails.
    [[nodiscard]] bool OpenForDeviceToRead(const std::filesystem::path& dataFolder,
                                           std::string_view deviceAttr);
    // Whether the model's file (or, before it exists, its folder) and that
    // folder may be written: by the permission bits, even for root, and by
    // the system.
    static bool AllowsChanges(const std::filesystem::path& dataFolder, std::string_view deviceAttr);
    // Creates the tables on the open connection; false when any statement failed.
    [[nodiscard]] bool CreateSchema();
    void Close();
    // The open flag: the last OpenForDevice succeeded and the file is still open.
    bool IsOpen() const;
    std::filesystem::path path() const;

    // Runs a group of operations as one transaction while holding the lock:
    // committed when `work` returns true, undone when it returns false or when
    // SQLite abandoned the transaction after a failure. Groups may nest.
    [[nodiscard]] bool RunInTransaction(const std::function<bool()>& work);

    // --- Configuration keys (t_configdata) ---
    bool GetConfigValue(int profile, std::string_view key, std::string& value) const;
    // True also when no row matched (nothing is stored then), unless
    // RequireConfigRows is on.
    [[nodiscard]] bool SetConfigValue(int profile, std::string_view key, std::string_view value);
    // On: a configuration write to a key the profile has no row for fails
    // and says so through the trace hook, so a tool never reports a change
    // that was not stored.
    void RequireConfigRows(bool on);
    // The stored value as a number; `fallback` when the profile has no row
    // for the key. Text that is not a number reads as 0.
    int GetConfigInt(int profile, std::string_view key, int fallback = 0) const;
    [[nodiscard]] bool SetConfigInt(int profile, std::string_view key, int value);
    // The forty rows of a new profile, in one transaction; false when one
    // of them was refused (the others are kept).
    [[nodiscard]] bool WriteDefaultConfig(int profile);

    // --- Profiles (t_profile_data) ---
    [[nodiscard]] int AddProfile(const ProfileInfo& info);
    // An empty name is refused: false, and the row keeps its name.
    [[nodiscard]] bool RenameProfile(int profile, std::string_view name);
    bool GetProfileName(int profile, std::string& name) const;
    int LoadProfiles(std::vector<ProfileInfo>& profiles) const;
    [[nodiscard]] bool SetActiveProfile(int profile);
    int GetActiveProfile() const;

    // --- Button assignments (t_key_macro_data) ---
    // Insert-or-replace keyed by (profile, layer, button); a record whose two
    // first values are 0 only removes the row (default function) and gives 0.
    [[nodiscard]] int SaveButtonAssignment(const ButtonAssignment& assignment);
    bool GetButtonAssignment(int profile, int keyCode, ButtonAssignment& assignment) const;
    [[nodiscard]] bool UpdateButtonDescription(int profile, int keyCode, std::string_view text);
    int LoadButtonAssignments(int profile, std::vector<ButtonAssignment>& assignments) const;
    [[nodiscard]] bool DeleteButtonAssignments(int profile);

    // --- Lighting (t_light_data) ---
    int CountLights(int profile) const;
    [[nodiscard]] int AddLight(const LightSetting& light);
    [[nodiscard]] bool UpdateLight(int mode, const LightSetting& light);
    [[nodiscard]] bool SetActiveLight(int profile, int mode);
    int GetActiveLightMode(int profile) const;
    bool GetLight(int profile, int mode, LightSetting& light) const;
    int LoadLights(int profile, std::vector<LightSetting>& lights) const;

    // --- Macros (t_macro_data, t_macrorecord) ---
    [[nodiscard]] int CreateMacro(std::string_view name);
    [[nodiscard]] int AddMacro(const Macro& macro);
    [[nodiscard]] bool RenameMacro(int macroId, std::string_view name);
    [[nodiscard]] bool UpdateMacro(const Macro& macro);
    bool GetMacro(int macroId, Macro& macro) const;
    int LoadMacros(std::vector<Macro>& macros) const;
    // Removes the macro and its events; button rows naming it stay.
    [[nodiscard]] bool DeleteMacro(int macroId);
    [[nodiscard]] int AddMacroEvent(const MacroEvent& event);
    // Inserts the events in order in one transaction; an insert that fails is
    // skipped. Returns how many were stored.
    [[nodiscard]] int SaveMacroEvents(const std::vector<MacroEvent>& events);
    int LoadMacroEvents(int macroId, std::vector<MacroEvent>& events) const;
    // Every macro's events in one pass, keyed by macro, each in record order.
    std::map<int, std::vector<MacroEvent>> LoadAllMacroEvents() const;
    // How many events each macro has (macros without any are absent), by one
    // grouped query.
    std::map<int, int> CountMacroEvents() const;
    [[nodiscard]] bool DeleteMacroEvents(int macroId);
    // The macro's steps replaced by `events` (stored under `macroId`) in one
    // transaction: after a failure or a crash the previous steps are still there.
    [[nodiscard]] bool ReplaceMacroEvents(int macroId, const std::vector<MacroEvent>& events);

    // --- Programs that choose a profile (t_app_profile) ---
    // The table is made on the first add, so a file whose owner never adds
    // a rule stays as it was. No table reads as no rules.
    int LoadAppProfileRules(std::vector<AppProfileRule>& rules) const;
    // The new rule's id; 0 when it was not stored. Its own id is ignored.
    [[nodiscard]] int AddAppProfileRule(const AppProfileRule& rule);
    // False when no rule has that id (nothing changes then).
    [[nodiscard]] bool RemoveAppProfileRule(int id);
    [[nodiscard]] bool SetAppProfileRuleEnabled(int id, bool enabled);
    [[nodiscard]] bool SetAppProfileRuleProfile(int id, int profile);

  private:
    friend class TransactionGroup;
    friend class MacroBatch;
    class MacroBatch;

    // Every row operation runs its statements through these. `sql` is
    // prepared into `statement` and `values` bound to its `?` in order; a
    // statement SQLite refuses to prepare is traced with SQLite's message,
    // and stepping it then fails as well. False when it is not ready to step.
    bool PrepareBound(SQLiteStatement& statement, const char* sql,
                      const SqlValues& values = {}) const;
    // PrepareBound, then one step: true when the step succeeded.
    [[nodiscard]] bool Execute(SQLiteStatement& statement, const char* sql,
                               const SqlValues& values) const;
    // Execute, preparing `sql` only the first time the statement is used.
    [[nodiscard]] bool ExecuteReused(SQLiteStatement& statement, const char* sql,
                                     const SqlValues& values) const;
    int Prepare(SQLiteStatement& statement, const char* sql) const;
    // Prepares `sql` the first time; later calls only make the statement
    // ready for new bindings.
    int PrepareOnce(SQLiteStatement& statement, const char* sql) const;
    // Steps a write statement once; true on success.
    [[nodiscard]] bool StepWrite(SQLiteStatement& statement) const;
    int InsertedId(bool ok) const;
    enum class OpenMode { kExisting, kCreate, kReadOnly };
    bool OpenModel(const std::filesystem::path& dataFolder, std::string_view deviceAttr,
                   bool readOnly);
    bool OpenValidated(const std::filesystem::path& file, OpenMode mode);
    void Trace(int level, const std::string& message) const;
    void AddMissingIndexes();
    int InsertMacro(SQLiteStatement& statement, const Macro& macro);
    int InsertMacroEvent(SQLiteStatement& statement, const MacroEvent& event);
    // A non-zero `macroId` replaces the events' own macro identifier.
    int SaveMacroEventsLocked(const std::vector<MacroEvent>& events, int macroId);

    mutable std::recursive_mutex lock_;
    SQLiteDB db_;
    bool open_ = false;
    bool requireConfigRows_ = false;
    int groupDepth_ = 0;
    std::filesystem::path path_;
    TraceHook trace_;
};

}  // namespace pointrix::store
