/*
 * Adds the `text` subcommand, which prints one numbered text from the language file of the
 * product's language. The argument is kept as a string and parsed by RunText, so a bad number gets
 * this program's own message and usage exit code.
 */
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "cli_support.h"
#include "commands.h"
#include "exit_codes.h"
#include "localization/lan_text.h"
#include "localization/language_file.h"
#include "platform/number_text.h"

namespace pointrix::cli {

namespace {

void RunText(CliContext& ctx, const std::string& numberText) {
    int32_t number = 0;
    if (!ParseStrictInt(numberText, number)) {
        Fail(ctx, "not a text number: '" + numberText + "'", kExitUsage);
        return;
    }
    const CliProduct product = OpenProduct(ctx);
    const auto file = LanguageFilePath(product.dir, product.language);
    const LanguageLookup lookup = LookupProfileString(file, "LAN", std::to_string(number));
    // The file's state is tested before the text, so an absent or unreadable file is not reported
    // as a missing number.
    if (lookup.file != LanguageFileStatus::Ok) {
        Fail(ctx,
             std::string("language file ") + file.string() +
                 (lookup.file == LanguageFileStatus::Missing ? " is missing" : " cannot be read"));
        return;
    }
    if (!lookup.text) {
        Fail(ctx, "text " + std::to_string(number) + " is missing in " + file.string());
        return;
    }
    if (ctx.json) {
        PrintJson({{"number", number}, {"language", product.language}, {"text", *lookup.text}});
    } else {
        PrintText(*lookup.text + "\n");
    }
    ctx.exitCode = 0;
}

}  // namespace

void RegisterTextCommands(CLI::App& app, CliContext& ctx) {
    auto* text = app.add_subcommand("text", "Print a numbered text in the chosen language");
    // Shared ownership is needed because the parser fills the string, and the callback reads it,
    // after this function has returned.
    auto number = std::make_shared<std::string>();
    text->add_option("number", *number, "Text number")->required();
    text->callback([&ctx, number] { RunText(ctx, *number); });
}

}  // namespace pointrix::cli
