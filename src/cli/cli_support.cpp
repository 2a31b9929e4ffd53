#include "cli_support.h"

#include <cstdio>
#include <string>
#include <vector>

#include "app/startup.h"
#include "localization/lan_text.h"
#include "platform/folders.h"
#include "platform/trace.h"

namespace pointrix::cli {

void Warn(std::string_view message) {
    std::string line = "pointrixctl: ";
    line.append(message);
    line.push_back('\n');
    std::fwrite(line.data(), 1, line.size(), stderr);
}

void Fail(CliContext& ctx, std::string_view message, int exitCode) {
    Warn(message);
    ctx.exitCode = exitCode;
}

CliProduct OpenProduct(const CliContext& ctx) {
    if (ctx.trace) {
        SetTraceSink(StderrTraceSink());
    }
    CliProduct product;
    product.dir = ProductDir(ctx.productDir);
    product.startup = ReadStartupProductInfo(product.dir);
    product.settings = SettingsStore::ForProduct(product.startup.caption, ctx.configDir);
    SetLanguageProductDir(product.dir);
    if (ctx.lang != 0) {
        product.language = ctx.lang;
    } else {
        const std::vector<int32_t> shipped =
            ShippedLanguages(product.dir, product.startup.languages);
        product.language =
            DecideLanguage(product.settings.ReadLanguage(),
                           PreferredSystemLanguage(CurrentLocaleEnvironment(), shipped), shipped)
                .language;
    }
    SetCurrentLanguage(product.language);
    return product;
}

std::filesystem::path CliDataFolder(const CliContext& ctx, std::string_view caption) {
    std::filesystem::path data = DataFolder(caption, ctx.dataDir);
    if (ctx.dataDir.empty() && !ctx.simulate.empty()) {
        data /= "simulated";
    }
    return data;
}

bool LoadCatalog(CliContext& ctx, const CliProduct& product, DeviceCatalog& catalog) {
    if (!catalog.Load(product.dir)) {
        Fail(ctx, "cannot read the product configuration " + ConfigFilePath(product.dir).string() +
                      " (missing or not well-formed)");
        return false;
    }
    return true;
}

void TraceReportsToStderr(device::DeviceManager& devices) {
    devices.SetTraceHook([](int level, const std::string& message) {
        if (level == device::kTraceReport) {
            const std::string line = message + "\n";
            std::fwrite(line.data(), 1, line.size(), stderr);
        } else {
            Trace(TraceLevel::Debug, message);
        }
    });
}

}  // namespace pointrix::cli
