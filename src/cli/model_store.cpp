#include "model_store.h"

#include <cstdio>
#include <system_error>

#include "app/device_catalog.h"
#include "app/device_description.h"
#include "cli_support.h"
#include "gui_guard.h"
#include "localization/lan_text.h"
#include "model_choice.h"
#include "platform/folders.h"
#include "platform/number_text.h"
#include "platform/running_instance.h"
#include "platform/trace.h"
#include "store/profile_list.h"

namespace pointrix::cli {

namespace fs = std::filesystem;

bool OpenModelStore(CliContext& ctx, StoreAccess access, ModelStore& s) {
    const bool guiRunning = platform::IsGuiRunning();
    if (access == StoreAccess::kChange && RefuseWhileGuiRuns(ctx)) {
        return false;
    }
    const CliProduct product = OpenProduct(ctx);
    DeviceCatalog catalog;
    if (!LoadCatalog(ctx, product, catalog)) {
        return false;
    }
    const ModelChoice choice = ChooseModel(catalog, ctx, product.settings);
    if (choice.model == nullptr) {
        Fail(ctx, choice.error);
        return false;
    }
    s.deviceAttr = choice.model->deviceAttr;
    s.deviceCode = choice.model->modelNumber;
    const fs::path data = CliDataFolder(ctx, product.startup.caption);
    s.file = store::SettingsDatabase::DatabasePath(data, s.deviceAttr);
    std::error_code ec;
    const bool exists = fs::exists(s.file, ec);
    if (!exists && guiRunning) {
        Fail(ctx,
             "no settings stored for model '" + s.deviceAttr + "' yet (" + s.file.string() + ")");
        return false;
    }
    if (!exists && !CreateFolders(DatabaseFolder(data))) {
        Fail(ctx, "cannot create the folder " + DatabaseFolder(data).string());
        return false;
    }
    s.db.SetTraceHook([&s](int level, const std::string& message) {
        s.lastTrace = message;
        Trace(level == store::SettingsDatabase::kTraceError ? TraceLevel::Error : TraceLevel::Info,
              message);
    });
    if (!s.db.OpenForDevice(data, s.deviceAttr)) {
        Fail(ctx, s.lastTrace.empty() ? "cannot open the settings database " + s.file.string()
                                      : s.lastTrace);
        return false;
    }
    store::FactoryValues factory;
    if (const auto d = ReadDeviceDescription(DescriptionFilePath(product.dir, s.deviceAttr))) {
        factory = FirstUseFactoryValues(*d);
        s.offersLighting = d->lighting.value_or(false);
        for (std::size_t mode = 0; mode < s.lightModes.size(); ++mode) {
            s.lightModes[mode] = d->lightModes[mode].value_or(false);
        }
    }
    if (guiRunning) {
        s.activeProfile = s.db.GetActiveProfile();
        return true;
    }
    s.activeProfile =
        store::InitializeProfileList(s.db, store::DefaultProfileNames(GetLanText(61)), factory);
    return true;
}

bool ParseStrictNumber(const std::string& text, int& value) {
    int32_t parsed = 0;
    const std::string digits = !text.empty() && text[0] == '+' ? text.substr(1) : text;
    if (!ParseStrictInt(digits, parsed)) {
        return false;
    }
    value = parsed;
    return true;
}

void PrintText(const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
}

std::string TabField(std::string text) {
    for (char& c : text) {
        if (c == '\t' || c == '\n' || c == '\r') {
            c = ' ';
        }
    }
    return text;
}

}  // namespace pointrix::cli
