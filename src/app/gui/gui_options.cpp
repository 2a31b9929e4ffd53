#include "app/gui/gui_options.h"

namespace pointrix::gui {

GuiOptions ParseGuiOptions(const std::vector<std::string>& args) {
    GuiOptions options;
    for (const std::string& arg : args) {
        if (arg.find("-hide") != std::string::npos) {
            options.startHidden = true;
        }
    }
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
    auto is = [](const std::string& arg, const std::string& name) {
        return arg == name || arg.rfind(name + "=", 0) == 0;
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--quit") {
            options.quit = true;
        } else if (arg == "--about") {
            options.about = true;
        } else if (is(arg, "--simulate")) {
            options.simulate = takeValue(i, "--simulate");
        } else if (is(arg, "--product-dir")) {
            options.productDir = takeValue(i, "--product-dir");
        } else if (is(arg, "--screenshot")) {
            options.screenshot = takeValue(i, "--screenshot");
        } else if (is(arg, "--page")) {
            const auto value = takeValue(i, "--page");
            if (value && !value->empty() &&
                value->find_first_not_of("0123456789") == std::string::npos && value->size() < 3) {
                options.page = std::stoi(*value);
            } else if (value) {
                options.error = "--page needs a tab index";
            }
        }
        // Anything else ("-autorun", Qt's own options) is not ours to refuse.
    }
    return options;
}

}  // namespace pointrix::gui
