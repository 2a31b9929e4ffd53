/*
 * Opens the settings database of one model for a command, or reports why it can't and returns
 * nothing. The refusals that need no open database come first, then the folder is created, then
 * the database is opened. Two facts steer the path: whether the window holds the settings and
 * whether the store may be written. If the window holds them or writing is not allowed, the
 * first-use preparation is skipped and just the active profile is read.
 */
#include "store_opening.h"

#include <system_error>

#include "cli_support.h"
#include "features/settings_first_use.h"
#include "gui_guard.h"
#include "localization/lan_text.h"
#include "platform/folders.h"
#include "platform/trace.h"

namespace pointrix::cli {

namespace fs = std::filesystem;

std::optional<OpenedStore> OpenCommandStore(CliContext& ctx, store::SettingsDatabase& db,
                                            std::string& lastError, const StoreTarget& target,
                                            StoreAccess access) {
    if (target.description == nullptr || !target.description->has_value()) {
        Fail(ctx, "cannot read the description file " + target.descriptionFile.string() +
                      " of model '" + target.deviceAttr + "' (missing or not well-formed)");
        return std::nullopt;
    }
    OpenedStore opened;
    opened.windowHoldsIt = WindowHoldsSettings(target.dataFolder);
    if (access == StoreAccess::kChange && RefuseWhileGuiRuns(ctx, target.dataFolder)) {
        return std::nullopt;
    }
    const fs::path file =
        store::SettingsDatabase::DatabasePath(target.dataFolder, target.deviceAttr);
    std::error_code ec;
    // With the error code overload a failed lookup gives false instead of throwing, so a path that
    // cannot be examined counts as a store that does not exist yet.
    const bool exists = fs::exists(file, ec);
    // A store that may not be written is still read; only a change, or a
    // first use that has to create it, is refused.
    const bool writable =
        store::SettingsDatabase::AllowsChanges(target.dataFolder, target.deviceAttr);
    // A read of an existing read-only store passes; a change to it, or any access while the file
    // is absent, stops here.
    if (!writable && (access == StoreAccess::kChange || !exists)) {
        Fail(ctx, exists ? "the settings of model '" + target.deviceAttr + "' (" + file.string() +
                               ") are read-only; nothing was changed"
                         : "no settings stored for model '" + target.deviceAttr + "' yet, and " +
                               file.parent_path().string() + " is read-only");
        return std::nullopt;
    }
    if (!exists && opened.windowHoldsIt) {
        Fail(ctx, "no settings stored for model '" + target.deviceAttr + "' yet (" + file.string() +
                      ")");
        return std::nullopt;
    }
    if (!exists && !CreateFolders(DatabaseFolder(target.dataFolder))) {
        Fail(ctx, "cannot create the folder " + DatabaseFolder(target.dataFolder).string());
        return std::nullopt;
    }
    // Installed before the open, so that the reason for a failed open is already in lastError when
    // the message below is chosen. The hook keeps a reference to the caller's string, which must
    // therefore live as long as the database may trace.
    db.SetTraceHook([&lastError](int level, const std::string& message) {
        if (level == store::SettingsDatabase::kTraceError) {
            lastError = message;
        }
        Trace(level == store::SettingsDatabase::kTraceError ? TraceLevel::Error : TraceLevel::Info,
              message);
    });
    db.RequireConfigRows(true);
    const bool isOpen = writable ? db.OpenForDevice(target.dataFolder, target.deviceAttr)
                                 : db.OpenForDeviceToRead(target.dataFolder, target.deviceAttr);
    if (!isOpen) {
        Fail(ctx,
             lastError.empty() ? "cannot open the settings database " + file.string() : lastError);
        return std::nullopt;
    }
    if (opened.windowHoldsIt || !writable) {
        opened.activeProfile = db.GetActiveProfile();
        return opened;
    }
    // Stands in for a null device pointer, which must not be dereferenced; being static, one empty
    // device serves every call.
    static const CurrentDevice kNoDevice;
    opened.activeProfile =
        features::PrepareModelSettings(db, target.device != nullptr ? *target.device : kNoDevice,
                                       *target.description, GetLanText(61));
    return opened;
}

}  // namespace pointrix::cli
