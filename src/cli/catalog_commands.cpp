/*
 * Prints what the product's data says about the supported mice, without opening a mouse. `catalog`
 * lists the connections or just the first model; `describe` picks one model, reads its description
 * file and shows the parsed result. Both open the product and load the catalog first, then write
 * either JSON or text. The exit code becomes 0 only once the output is written, so an early return
 * leaves it as it was.
 */
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "app/device_catalog.h"
#include "app/device_description.h"
#include "app/xml_file.h"
#include "cli_support.h"
#include "commands.h"
#include "model_choice.h"

namespace pointrix::cli {

namespace {

// The first-model form is decided before the JSON option is looked at, so it prints a plain line
// either way.
void RunCatalog(CliContext& ctx, bool firstModel) {
    const CliProduct product = OpenProduct(ctx);
    DeviceCatalog catalog;
    if (!LoadCatalog(ctx, product, catalog)) {
        return;
    }
    if (firstModel) {
        // front() on an empty list is undefined, so this case has to be caught first.
        if (catalog.Models().empty()) {
            Fail(ctx, "the catalog has no models");
            return;
        }
        PrintText(TabField(catalog.Models().front().deviceAttr) + "\n");
        ctx.exitCode = 0;
        return;
    }
    if (ctx.json) {
        // One row per connection, not per model, so a model that works by cable and by receiver
        // can appear twice.
        nlohmann::json rows = nlohmann::json::array();
        for (const auto& c : catalog.Connections()) {
            rows.push_back({{"name", c.modelName},
                            {"device_type", c.modelNumber},
                            {"device_attr", c.deviceAttr},
                            {"mode", c.mode == ConnectionMode::kReceiver ? "receiver" : "cable"},
                            {"vid", FormatUsbId(c.vid)},
                            {"pid", FormatUsbId(c.pid)},
                            {"dev_id", c.devId},
                            {"desc", c.desc},
                            {"hid_interface", c.hidInterface},
                            {"image", c.image.string()}});
        }
        PrintJson(rows);
    } else {
        // The text form is shorter than the JSON: it leaves out the description, HID interface and
        // image, and gives the mode as a number instead of a word.
        for (const auto& c : catalog.Connections()) {
            PrintText(TabField(c.modelName) + "\t" + std::to_string(c.modelNumber) + "\t" +
                      TabField(c.deviceAttr) + "\t" + std::to_string(ModeNumber(c.mode)) + "\t" +
                      FormatUsbId(c.vid) + ":" + FormatUsbId(c.pid) + "\t" + TabField(c.devId) +
                      "\n");
        }
    }
    ctx.exitCode = 0;
}

// Keeps three states apart: "1" and "0" are values the description gives, "-" means it gives none.
std::string Flag(const std::optional<bool>& v) {
    return v ? (*v ? "1" : "0") : "-";
}

// The JSON counterpart of Flag: a missing value becomes null, so it is not mistaken for false.
nlohmann::json OptionalJson(const std::optional<bool>& v) {
    return v ? nlohmann::json(*v) : nlohmann::json(nullptr);
}

// Works from two objects: `d` holds what the file states and tells whether an entry is present,
// while `device` holds the values after ApplyDeviceDescription has worked them in.
void RunDescribe(CliContext& ctx, const std::string& name) {
    const CliProduct product = OpenProduct(ctx);
    DeviceCatalog catalog;
    if (!LoadCatalog(ctx, product, catalog)) {
        return;
    }
    // Without a name this follows the usual choice of model, which may depend on the command line
    // and the settings; a given name is looked up in the catalog alone.
    const ModelChoice choice =
        name.empty() ? ChooseModel(catalog, ctx, product.settings) : FindNamedModel(catalog, name);
    if (choice.model == nullptr) {
        Fail(ctx, choice.error);
        return;
    }
    const DeviceModel& model = *choice.model;
    const auto file = DescriptionFilePath(product.dir, model.deviceAttr);
    const auto d = ReadDeviceDescription(file);
    // ReadDeviceDescription gives no reason, so the file is loaded once more to find one. If it
    // loads, the XML is fine and the mouse element is what is lacking. The phrase starts with its
    // verb, so "it " in front makes "it is too large (over 4 MiB)".
    if (!d) {
        const std::string problem = XmlFileProblem(file);
        Fail(ctx, "cannot read the device description " + file.string() + ": " +
                      (problem.empty() ? "it has no mouse element" : "it " + problem));
        return;
    }
    // Filled in by hand because no mouse is involved: name and deviceAttr come from the catalog,
    // the rest from the description.
    CurrentDevice device;
    device.name = model.name;
    device.deviceAttr = model.deviceAttr;
    ApplyDeviceDescription(*d, product.dir, device);

    if (ctx.json) {
        nlohmann::json j;
        j["name"] = model.name;
        j["device_type"] = model.modelNumber;
        j["device_attr"] = model.deviceAttr;
        j["file"] = file.string();
        // Presence is judged by `d`, but the path shown is the one in `device`, after the
        // description was applied with the product folder.
        j["image"] = d->mouseImage ? nlohmann::json(device.mouseImage.string()) : nullptr;
        j["lighting"] = OptionalJson(d->lighting);
        if (d->flags) {
            j["custom"] = {{"show_dpitips", d->flags->showDpiTips},
                           {"show_savetips", d->flags->showSaveTips},
                           {"show_lod", d->flags->showLod},
                           {"show_sensor", d->flags->showSensor}};
        } else {
            j["custom"] = nullptr;
        }
        j["firmware"] = d->firmwareUrl ? nlohmann::json(*d->firmwareUrl) : nullptr;
        nlohmann::json modes = nlohmann::json::object();
        // The position in lightModes becomes the key, so the first entry is "0". Modes without a
        // value are kept as null, so the numbering has no gaps.
        for (std::size_t mode = 0; mode < d->lightModes.size(); ++mode) {
            modes[std::to_string(mode)] = OptionalJson(d->lightModes[mode]);
        }
        j["light_modes"] = modes;
        nlohmann::json buttons = nlohmann::json::array();
        for (const auto& b : device.buttons) {
            // The label line is horizontal, so leaderY serves both ends: from 10 to 90 at height
            // 40 gives [10,40,90,40].
            buttons.push_back({{"code", b.code},
                               {"name", b.nameText},
                               {"name_text", b.DisplayName()},
                               {"direction", b.direction},
                               {"line", {b.leaderFromX, b.leaderY, b.leaderToX, b.leaderY}},
                               {"func_type", b.funcType},
                               {"func_value", b.funcValue},
                               {"func_desc", b.funcDescText},
                               {"func_desc_text", b.FunctionDescription()}});
        }
        // Null means the file has no button section; an empty array means it has one without
        // buttons.
        j["buttons"] = d->buttons ? buttons : nlohmann::json(nullptr);
        nlohmann::json factory = nlohmann::json::object();
        for (const auto& [key, value] : FactoryResetValues(*d)) {
            factory[key] = value;
        }
        j["factory"] = factory;
        // Reported in the JSON form only; the text below has no line for it.
        j["factory_report_rate"] =
            d->factoryReportRate ? nlohmann::json(*d->factoryReportRate) : nullptr;
        PrintJson(j);
        ctx.exitCode = 0;
        return;
    }

    // Collected in one string and printed at the end. Entries the file lacks are shown as "-".
    std::string out;
    out += "model: " + model.name + "\n";
    out += "device_type: " + std::to_string(model.modelNumber) + "\n";
    out += "device_attr: " + model.deviceAttr + "\n";
    out += "file: " + file.string() + "\n";
    out += "image: " + (d->mouseImage ? device.mouseImage.string() : std::string("-")) + "\n";
    out += "lighting: " + Flag(d->lighting) + "\n";
    if (d->flags) {
        out += "show_dpitips: " + Flag(d->flags->showDpiTips) + "\n";
        out += "show_savetips: " + Flag(d->flags->showSaveTips) + "\n";
        out += "show_lod: " + Flag(d->flags->showLod) + "\n";
        out += "show_sensor: " + Flag(d->flags->showSensor) + "\n";
    } else {
        // One line stands in for the four show_ lines when the whole group is absent, unlike a "-"
        // on one of them, where just that flag is unset.
        out += "custom: -\n";
    }
    out += "firmware: " + d->firmwareUrl.value_or("-") + "\n";
    out += "light modes:";
    for (std::size_t mode = 0; mode < d->lightModes.size(); ++mode) {
        // Three modes that are on, off and not given come out as "light modes: 0=1 1=0 2=-".
        out += " " + std::to_string(mode) + "=" + Flag(d->lightModes[mode]);
    }
    out += "\n";
    if (d->buttons) {
        out += "buttons (code, name, direction, label line, factory type/value, description):\n";
        for (const auto& b : device.buttons) {
            // Names and function descriptions are shown twice, as the stored text number and as
            // the quoted text it leads to, so a wrong number is easy to spot.
            out += "  " + std::to_string(b.code) + "\t" + std::to_string(b.nameText) + " \"" +
                   b.DisplayName() + "\"\t" + std::to_string(b.direction) + "\t(" +
                   std::to_string(b.leaderFromX) + "," + std::to_string(b.leaderY) + ")-(" +
                   std::to_string(b.leaderToX) + "," + std::to_string(b.leaderY) + ")\t" +
                   std::to_string(b.funcType) + "/" + std::to_string(b.funcValue) + "\t" +
                   std::to_string(b.funcDescText) + " \"" + b.FunctionDescription() + "\"\n";
        }
    } else {
        out += "buttons: -\n";
    }
    out += "factory values:\n";
    // The same values as "factory" in the JSON, one key=value per line; the heading above is
    // printed even if there are none.
    for (const auto& [key, value] : FactoryResetValues(*d)) {
        out.append("  ").append(key).append("=").append(value).append("\n");
    }
    PrintText(out);
    ctx.exitCode = 0;
}

}  // namespace

// The option values are shared pointers because CLI11 fills them in and runs the callbacks after
// this function has returned.
void RegisterCatalogCommands(CLI::App& app, CliContext& ctx) {
    auto* catalog = app.add_subcommand("catalog", "List the supported models and connections");
    auto firstModel = std::make_shared<bool>(false);
    catalog->add_flag("--first-model", *firstModel, "Print only the first model's device_attr");
    catalog->callback([&ctx, firstModel] { RunCatalog(ctx, *firstModel); });

    auto* describe = app.add_subcommand("describe", "Show a model's parsed description file");
    auto model = std::make_shared<std::string>();
    // Optional: left out, the name stays empty and RunDescribe falls back to the chosen model.
    describe->add_option("model", *model, "device_attr or device_type (default: the chosen model)");
    describe->callback([&ctx, model] { RunDescribe(ctx, *model); });
}

}  // namespace pointrix::cli
