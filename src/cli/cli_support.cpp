/*
 * Gives the commands their common footing: opening the product, choosing the data folder, and
 * writing results to stdout and complaints to stderr. OpenProduct comes first and leaves its
 * parsed configuration in CliProduct; LoadCatalog reuses that document or, when there is none,
 * loads from the product folder. Fail does not end the run by itself: it records the exit code in
 * the shared context, and the caller has to return.
 */
#include "cli_support.h"

#include <cstdio>
#include <string>
#include <vector>

#include "app/startup.h"
#include "app/xml_file.h"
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

void PrintText(std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
}

void PrintJson(const nlohmann::json& j, int indent) {
    // The replace handler matters for strings that come from devices or files: the library's
    // default handler throws on invalid UTF-8.
    PrintText(j.dump(indent, ' ', false, nlohmann::json::error_handler_t::replace) + "\n");
}

void PrintChange(const CliContext& ctx, const nlohmann::json& outcome, const std::string& text) {
    if (ctx.json) {
        PrintJson(outcome);
        return;
    }
    PrintText(text);
}

CliProduct OpenProduct(const CliContext& ctx) {
    if (ctx.trace) {
        SetTraceSink(StderrTraceSink());
    }
    CliProduct product;
    product.dir = ProductDir(ctx.productDir);
    // product.config stays null when this document does not load; startup then keeps its defaults,
    // and LoadCatalog tries the folder itself.
    auto config = std::make_shared<pugi::xml_document>();
    if (LoadProductXmlFile(ConfigFilePath(product.dir), *config, "product configuration")) {
        product.startup = ReadStartupProductInfo(*config);
        product.config = std::move(config);
    }
    product.settings = SettingsStore::ForProduct(product.startup.caption, ctx.configDir);
    SetLanguageProductDir(product.dir);
    // 0 stands for no --lang, so an explicit --lang 0 also ends in the start-up choice.
    if (ctx.lang != 0) {
        product.language = ctx.lang;
    } else {
        const std::vector<int32_t> shipped =
            ShippedLanguages(product.dir, product.startup.languages);
        // The warning and the decision below rest on this one result; an unreadable settings file
        // warns but does not stop the run.
        const SettingsStore::ReadResult stored = product.settings.Read(kSettingLanguage);
        if (stored.status == SettingsStore::ReadStatus::Unavailable) {
            Warn("cannot read " + product.settings.FilePath().string() + "; using language " +
                 std::to_string(SettingsStore::kFallbackLanguage));
        }
        product.language =
            DecideLanguage(product.settings.ReadLanguage(stored),
                           PreferredSystemLanguage(CurrentLocaleEnvironment(), shipped), shipped)
                .language;
    }
    SetCurrentLanguage(product.language);
    return product;
}

std::string TabField(std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    auto escape = [&out](unsigned char c) {
        out += "\\x";
        out.push_back(kHex[c >> 4]);
        out.push_back(kHex[c & 0x0F]);
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Without the cast, a byte such as 0xC2 would be negative where char is signed, and the
        // range tests below would misjudge it.
        const auto c = static_cast<unsigned char>(text[i]);
        // C1 controls arrive as UTF-8 C2 80..9F; terminals act on them too.
        if (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
            static_cast<unsigned char>(text[i + 1]) <= 0x9F) {
            // Both bytes are escaped and the second is consumed here: C2 9B comes out as \xc2\x9b.
            // C2 followed by A0 or higher is ordinary text and passes unchanged.
            escape(c);
            escape(static_cast<unsigned char>(text[++i]));
        } else if (c == '\t' || c == '\n' || c == '\r') {
            out.push_back(' ');  // one line, one field
        } else if (c < 0x20 || c == 0x7F) {
            escape(c);
        } else {
            out.push_back(static_cast<char>(c));
        }
    }
    return out;
}

std::filesystem::path CliDataFolder(const CliContext& ctx, std::string_view caption) {
    std::filesystem::path data = DataFolder(caption, ctx.dataDir);
    if (ctx.dataDir.empty() && !ctx.simulate.empty()) {
        data /= "simulated";
    }
    return data;
}

bool LoadCatalog(CliContext& ctx, const CliProduct& product, DeviceCatalog& catalog) {
    const bool loaded =
        product.config
            ? catalog.LoadDocument(*product.config, ConfigFilePath(product.dir), product.dir)
            : catalog.Load(product.dir);
    if (!loaded) {
        const std::filesystem::path file = ConfigFilePath(product.dir);
        // Asked only after a failure, to word the message: an empty answer means the XML itself
        // gave no complaint, so the missing config element is named instead.
        std::string problem = XmlFileProblem(file);
        Fail(ctx, "cannot read the product configuration " + file.string() + ": " +
                      (problem.empty() ? "it has no config element" : "it " + problem));
        return false;
    }
    return true;
}

void TraceReportsToStderr(device::DeviceManager& devices) {
    // The lambda captures nothing, so the hook stays valid however long the device manager keeps
    // it.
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
