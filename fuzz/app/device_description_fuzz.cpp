// Any device description: read or refused, and what is read applies without surprises.
#include <cstdint>
#include <filesystem>

#include "app/device_description.h"
#include "fuzz_support.h"

using namespace pointrix;
using fuzz::Check;

namespace {

// Writes each input to a description file, parses it and, if that yields a description, applies it
// to a copy of a known device and compares the copy with the original. The raw bytes then go to
// the colour and rectangle parsers as well, whether or not the file was accepted.
bool IsColour(int32_t value) {
    return value >= 0 && value <= 0xFFFFFF;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::filesystem::path file = fuzz::WriteInput("description.xml", data, size);
    const std::optional<DeviceDescription> d = ReadDeviceDescription(file);

    CurrentDevice before;
    before.name = "unchanged";
    before.lighting = true;
    CurrentDevice device = before;
    if (d) {
        ApplyDeviceDescription(*d, fuzz::WorkDir(), device);
        Check(device.name == before.name, "the description renamed the model");
        if (d->buttons) {
            Check(device.buttons.size() == d->buttons->size(), "buttons not taken over");
        }
        // The device starts with lighting on, so a description without that entry which cleared it
        // would show here.
        if (!d->lighting) {
            Check(device.lighting == before.lighting, "lighting changed without a menu entry");
        }
        for (const auto* values : {&d->factoryDpi, &d->factoryOptions}) {
            for (const auto& [key, value] : *values) {
                Check(!key.empty() && !value.empty(), "an empty factory value");
            }
        }
        // The results are dropped; these calls only have to finish without a crash or sanitizer
        // report.
        static_cast<void>(FactoryDpiValues(*d));
        static_cast<void>(FactoryResetValues(*d));
        static_cast<void>(ReportRateResetValues(*d));
    }

    const std::string_view text = fuzz::AsText(data, size);
    Check(IsColour(ParseDescriptionColour(text)), "a colour beyond 24 bits");
    static_cast<void>(ParseDescriptionRect(text));
    return 0;
}
