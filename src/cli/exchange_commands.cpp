// pointrixctl profile export|import: profile files of the chosen model.
#include <memory>
#include <string>
#include <vector>

#include "cli_support.h"
#include "commands.h"
#include "exchange/profile_file.h"
#include "features/lighting.h"
#include "localization/lan_text.h"
#include "model_store.h"
#include "store/profile_list.h"

namespace pointrix::cli {

namespace {

// "[<index>] <file>": the profile (the active one when not given) and the file.
bool ProfileAndFile(CliContext& ctx, const ModelStore& s, const std::vector<std::string>& args,
                    int& profile, std::string& file) {
    // The last word is taken as the file, whatever it looks like: "export 3 a.bin" means profile 3
    // and file a.bin, while "export 3" means the active profile and a file called 3.
    if (args.empty() || args.size() > 2) {
        Fail(ctx, "give [<index>] <file>");
        return false;
    }
    file = args.back();
    profile = s.activeProfile;
    // A typed index of zero or below is refused here, so the same test further down can only mean
    // that the store itself has no active profile.
    if (args.size() == 2 && (!ParseStrictNumber(args[0], profile) || profile <= 0)) {
        Fail(ctx, "bad profile index '" + args[0] + "'");
        return false;
    }
    std::string name;
    // The name is fetched just to learn whether the profile exists and is then dropped. The short
    // circuit keeps the lookup from running with an index of zero.
    if (profile <= 0 || !s.db.GetProfileName(profile, name)) {
        Fail(ctx, profile <= 0 ? std::string("the settings database has no active profile")
                               : "no profile " + std::to_string(profile) +
                                     " (see pointrixctl profile list)");
        return false;
    }
    return true;
}

void RunExport(CliContext& ctx, const std::vector<std::string>& args) {
    ModelStore s;
    int profile = 0;
    std::string file;
    if (!OpenModelStore(ctx, StoreAccess::kRead, s) ||
        !ProfileAndFile(ctx, s, args, profile, file)) {
        return;
    }
    // As the window writes it: the named profile's buttons, the rest of the
    // active profile, under the caption the profile button shows.
    std::string stored;
    // The caption is built from the active profile's name even when another index was typed. With
    // profile 1 active, "export 3 a.bin" takes the buttons of 3 but the name of 1.
    s.db.GetProfileName(s.activeProfile, stored);
    exchange::ProfileExportRequest request;
    request.buttonsProfile = profile;
    request.currentProfile = s.activeProfile;
    request.caption = store::ProfileDisplayName(stored, GetLanText(61));
    request.offersLighting = s.offersLighting;
    if (!exchange::ExportProfileFile(s.db, request, file)) {
        Fail(ctx, "cannot write " + file);
        return;
    }
    PrintChange(ctx, {{"profile", profile}, {"file", file}}, "");
    ctx.exitCode = 0;
}

void RunImport(CliContext& ctx, const std::vector<std::string>& args) {
    ModelStore s;
    int profile = 0;
    std::string file;
    // The store has to be open before the words are read, because the default index and the
    // existence test both come from it.
    if (!OpenModelStore(ctx, StoreAccess::kChange, s) ||
        !ProfileAndFile(ctx, s, args, profile, file)) {
        return;
    }
    // The window's lighting page gives a profile its light rows before any
    // file can reach them; so does this, as part of the import.
    const auto lightRows = [&] {
        // A model without lighting needs no rows, so the callback then reports success without
        // touching the store.
        return !s.offersLighting || features::EnsureLightRows(s.db, profile, s.lightModes);
    };
    const exchange::ProfileImportResult result =
        exchange::ImportProfileFile(s.db, profile, s.offersLighting, file, lightRows);
    if (result.status != exchange::ProfileImportStatus::kImported) {
        Fail(ctx, "cannot import " + file + ": " + exchange::ProfileImportStatusText(result));
        return;
    }
    // A profile that keeps its name does not count as a failure: the import stands, the exit code
    // is 0 and the reader just gets a note.
    PrintChange(ctx, {{"profile", profile}, {"file", file}, {"renamed", result.renamed}},
                result.renamed ? std::string()
                               : "profile " + std::to_string(profile) +
                                     " keeps its name: the file name gives an empty one\n");
    ctx.exitCode = 0;
}

}  // namespace

void RegisterExchangeCommands(CLI::App& app, CliContext& ctx) {
    CLI::App* profile = CommandGroup(app, "profile", "Profiles of the chosen model");
    // The words are filled in when the command line is parsed, after this function has returned,
    // so the callbacks share ownership of the vector. Both subcommands bind the same one.
    auto args = std::make_shared<std::vector<std::string>>();

    auto* exportFile = profile->add_subcommand(
        "export",
        "Write a profile file: the buttons of <index> (default: the active profile), "
        "the other settings of the active profile");
    exportFile->add_option("args", *args, "[<index>] <file>")->required()->expected(1, 2);
    exportFile->callback([&ctx, args] { RunExport(ctx, *args); });

    auto* importFile = profile->add_subcommand(
        "import",
        "Read a profile file into <index> (default: the active profile), which is "
        "renamed after the file");
    importFile->add_option("args", *args, "[<index>] <file>")->required()->expected(1, 2);
    importFile->callback([&ctx, args] { RunImport(ctx, *args); });
}

}  // namespace pointrix::cli
