/*
 * Turns the argument list into a GuiOptions value and holds the help text. Parsing reads the list
 * twice, first for the hide switch and then for the named options, whose values may follow after
 * "=" or as the next argument. Nothing is printed and nothing ends here: a mistake becomes a
 * sentence in the error field, and the caller decides what to do with it.
 */
#include "app/gui/gui_options.h"

namespace pointrix::gui {

// Parsing goes on after an error or --help, so help and error can both be set. If an option is
// repeated, its last value counts.
GuiOptions ParseGuiOptions(const std::vector<std::string>& args) {
    GuiOptions options;
    for (const std::string& arg : args) {
        // A substring search, so a combined argument such as "-autorun-hide" also counts.
        if (arg.find("-hide") != std::string::npos) {
            options.startHidden = true;
        }
    }
    // Returns the value of the option at i. "--page=3" yields "3" from the same argument; for
    // "--page 3" the index moves on, so the loop does not read the value as an option. If the list
    // ends first, the error is set and nothing is returned.
    auto takeValue = [&](std::size_t& i, const std::string& name) -> std::optional<std::string> {
        const std::string& arg = args[i];
        if (arg.size() > name.size() && arg.compare(0, name.size() + 1, name + "=") == 0) {
            return arg.substr(name.size() + 1);
        }
        if (i + 1 < args.size()) {
            return args[++i];
        }
        options.error = name + " needs a value";
        return std::nullopt;
    };
    // Needs the whole name or the name followed by "=", so "--pages" is not taken for "--page".
    // Searching backwards from position 0 tests for a prefix.
    auto is = [](const std::string& arg, const std::string& name) {
        return arg == name || arg.rfind(name + "=", 0) == 0;
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--help" || arg == "-h") {
            options.help = true;
        } else if (arg == "--version") {
            options.version = true;
        } else if (arg == "--quit") {
            options.quit = true;
        } else if (arg == "--about") {
            options.about = true;
        } else if (is(arg, "--simulate")) {
            options.simulate = takeValue(i, "--simulate");
        } else if (is(arg, "--sim-state")) {
            options.simState = takeValue(i, "--sim-state");
        } else if (is(arg, "--sim-script")) {
            options.simScript = takeValue(i, "--sim-script");
        } else if (is(arg, "--product-dir")) {
            options.productDir = takeValue(i, "--product-dir");
        } else if (is(arg, "--screenshot")) {
            options.screenshot = takeValue(i, "--screenshot");
        } else if (is(arg, "--check-layout")) {
            options.checkLayout = takeValue(i, "--check-layout");
        } else if (is(arg, "--page")) {
            const std::optional<std::string> page = takeValue(i, "--page");
            // A single digit from 0 to 5 becomes its number, '3' - '0' being 3. "10" has two
            // characters and ends in the error below. A missing value matches no branch, since
            // takeValue has already set the error.
            if (page && page->size() == 1 && (*page)[0] >= '0' && (*page)[0] <= '5') {
                options.page = (*page)[0] - '0';
            } else if (page && *page == "settings") {
                options.settingsPage = true;
            } else if (page) {
                options.error = "--page takes a tab index 0-5 or \"settings\"";
            }
        }
        // Anything else ("-autorun", Qt's own options) is not ours to refuse.
    }
    // Tested after the loop because the two options may come in either order. An earlier error is
    // kept.
    if (options.simState && !options.simulate && options.error.empty()) {
        options.error = "--sim-state needs --simulate";
    }
    return options;
}

std::string GuiUsage() {
    // This text is kept apart from the parser, so a new or changed option has to be edited in both
    // places.
    return "Usage: pointrix [options]\n"
           "Configures the supported mice; one copy runs per user.\n"
           "\n"
           "Options:\n"
           "  -hide                     start hidden in the notification area\n"
           "  --simulate MODEL[:cable|:receiver]\n"
           "                            run against the built-in simulated mouse\n"
           "  --sim-script FILE         with --simulate: play this simulator script into the\n"
           "                            mouse (wait MS, link, unlink, battery LEVEL CHARGING,\n"
           "                            dpi-stage N [COUNT], unplug, plug,\n"
           "                            fail-writes on|off)\n"
           "  --sim-state FILE          with --simulate: keep the simulated mouse's memory here\n"
           "  --product-dir DIR         product files (config.xml, device/, language/)\n"
           "  --page N|settings         open tab N (0-5) or the settings page\n"
           "  --screenshot FILE         save the shown window as PNG, then quit\n"
           "  --check-layout DIR        save every page as DIR/page-N.png, list each text\n"
           "                            that does not fit, then quit (exit 1 when any)\n"
           "  --quit                    end the running copy\n"
           "  --about                   the running copy shows its about box\n"
           "  --version                 print the version and exit\n"
           "  -h, --help                print this help and exit\n";
}

}  // namespace pointrix::gui
