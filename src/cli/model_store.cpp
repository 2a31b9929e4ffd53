/*
 * Opens the settings store of the chosen model for the commands that need one. OpenModelStore goes
 * from product to catalog to model, and the model's attribute then gives both the database path
 * and the description file. What the description says about lighting is copied into the ModelStore
 * before the database is opened with it.
 */
#include "model_store.h"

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
    // Copied out because the catalog is local to this function, while the ModelStore lives on in
    // the caller.
    s.deviceAttr = choice.model->deviceAttr;
    s.deviceCode = choice.model->modelNumber;
    const fs::path data = CliDataFolder(ctx, product.startup.caption);
    s.file = store::SettingsDatabase::DatabasePath(data, s.deviceAttr);
    CurrentDevice device;
    const fs::path descriptionFile = DescriptionFilePath(product.dir, s.deviceAttr);
    const std::optional<DeviceDescription> description = ReadDeviceDescription(descriptionFile);
    // Without a description the device keeps its default values, and opening goes on.
    if (description) {
        ApplyDeviceDescription(*description, product.dir, device);
    }
    s.offersLighting = device.lighting;
    s.lightModes = device.lightModes;
    const auto opened =
        OpenCommandStore(ctx, s.db, s.lastTrace,
                         {data, s.deviceAttr, &device, &description, descriptionFile}, access);
    if (!opened) {
        return false;
    }
    s.activeProfile = opened->activeProfile;
    return true;
}

bool ParseStrictNumber(const std::string& text, int& value) {
    int32_t parsed = 0;
    // One leading plus sign is dropped before the strict parse, so "+12" is read as "12". On
    // failure value is left unchanged.
    const std::string digits = !text.empty() && text[0] == '+' ? text.substr(1) : text;
    if (!ParseStrictInt(digits, parsed)) {
        return false;
    }
    value = parsed;
    return true;
}

}  // namespace pointrix::cli
