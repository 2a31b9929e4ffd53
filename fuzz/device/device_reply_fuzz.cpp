// Any reply or unsolicited report, in a buffer exactly its size (so that reading one byte past
// it is an error the sanitizer sees): every decoder either declines or gives values in range.
// The same bytes then serve as the stored values the frame builders and the macro encoder
// take, which reach the store from imported files.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <vector>

#include "device/protocol/button_codes.h"
#include "device/protocol/dpi_codes.h"
#include "device/protocol/frames.h"
#include "device/protocol/macro_encoding.h"
#include "fuzz_support.h"

using namespace pointrix::device;
using pointrix::fuzz::Check;

namespace {

// Runs the input through both directions of the protocol code. DecodeAll hands the raw bytes to
// the reply decoders and checks the ranges of what they accept. EncodeFromValues then draws
// settings, button rows and macro steps from the same bytes, builds frames from them and passes
// these to CheckFrame. The order of the draws fixes what each input byte means, so moving or
// adding one changes what saved inputs exercise. The sensor codes here serve both halves: decoding
// tries them all, encoding picks one.
constexpr int kSensors[] = {0, 4, 5, 16, 17, 18, 25, 37, 38, 53, 149, 255};

void DecodeAll(std::span<const std::uint8_t> reply) {
    const std::size_t n = reply.size();
    // An equality, so both sides are checked: 4 bytes must be declined and 5 must decode.
    Check(DecodeReportRate(reply).has_value() == (n >= 5), "report rate length rule");
    for (const int sensor : kSensors) {
        if (const auto dpi = DecodeDpiStages(reply, sensor)) {
            Check(dpi->index >= 0 && dpi->index <= 15 && dpi->count >= 0 && dpi->count <= 15,
                  "a stage number beyond its nibble");
            // A stage may be empty, which is accepted; only a present value has to reach the
            // minimum.
            for (const auto& stage : dpi->dpi) {
                Check(!stage || *stage >= kLowestStoredDpi, "a stage below the lowest DPI");
            }
        }
    }
    if (const auto colours = DecodeDpiColours(reply)) {
        for (const auto rgb : colours->rgb) {
            Check(rgb <= 0xFFFFFF, "a colour beyond 24 bits");
        }
    }
    if (const auto light = DecodeLightingState(reply)) {
        Check(light->brightness <= 15 && light->speed <= 15, "a nibble beyond 15");
    }
    if (const auto sensor = DecodeSensorOptions(reply)) {
        // The start value has bits 4 to 30 set, so once the two switch bits are masked out, a
        // merge that clears or adds another bit breaks the equality.
        const int flag = MergeSensorFlag(0x7FFFFFF0, *sensor);
        Check((flag & ~(kSensorSwitchA | kSensorSwitchB)) == 0x7FFFFFF0, "other flag bits lost");
    }
    static_cast<void>(DecodePowerOptions(reply));
    if (const auto version = DecodeReceiverVersion(reply)) {
        Check(version->size() >= 3 && version->size() <= 4, "a version of odd length");
    }
    if (const auto info = DecodeDeviceInfo(reply)) {
        Check(info->identity.size() == 4, "an identity not of four bytes");
        Check(info->rateLevel >= 4 && info->rateLevel <= 7, "a rate level beyond 4..7");
    }
    // Only a link report has checks of its own; the other kinds merely have to decode.
    const Notification note = DecodeNotification(reply);
    if (const auto* link = std::get_if<LinkReport>(&note)) {
        Check(n >= 4 && link->batteryLevel <= 255, "a link report from too few bytes");
    }
    const std::string hex = HexBytes(reply);
    // Two digits a byte and a separator between bytes: 3 bytes give 8 characters. Empty input
    // needs its own case because 3 * 0 - 1 would wrap round in size_t.
    Check(hex.size() == (n == 0 ? 0 : 3 * n - 1), "hex text of the wrong length");
}

// Applied to the built frames whatever values went in. The checksum is recomputed from the
// finished bytes, so a builder that changes a byte after summing fails here.
void CheckFrame(const Frame& frame) {
    Check(frame.length == kShortFrameLength || frame.length == kLongFrameLength,
          "a frame of odd length");
    Check(frame.bytes[0] == 0, "a frame without report number 0");
    Check(frame.bytes[kChecksumOffset] == FrameChecksum(frame.View()), "a wrong checksum");
}

void EncodeFromValues(FuzzedDataProvider& in) {
    const int sensor = kSensors[in.ConsumeIntegralInRange<std::size_t>(0, std::size(kSensors) - 1)];
    const SensorLimits limits = LookupSensorLimits(
        sensor, in.ConsumeBool() ? SensorTableVariant::kLinked : SensorTableVariant::kRefresh);
    DpiStages stages;
    stages.index = in.ConsumeIntegral<int>();
    stages.count = in.ConsumeIntegral<int>();
    for (int& dpi : stages.dpi) {
        dpi = in.ConsumeIntegral<int>();
        // The clamped value is used for this code alone; stages.dpi keeps the raw number, so
        // BuildDpiStagesFrame meets out-of-range values itself.
        const int code = EncodeDpi(sensor, ClampDpi(dpi, limits));
        Check(code >= 0 && code <= 0xFFFF, "a DPI code beyond 16 bits");
        static_cast<void>(DecodeDpi(sensor, code));
    }
    CheckFrame(BuildDpiStagesFrame(stages, sensor, limits));
    CheckFrame(BuildReportRateFrame(in.ConsumeIntegral<int>()));
    DpiColours colours;
    for (auto& rgb : colours.rgb) {
        rgb = in.ConsumeIntegral<std::uint32_t>();
    }
    CheckFrame(BuildDpiColoursFrame(colours));
    LightingRow light;
    light.mode = in.ConsumeIntegral<int>();
    light.brightness = in.ConsumeIntegral<int>();
    light.speed = in.ConsumeIntegral<int>();
    for (auto& rgb : light.colours) {
        rgb = in.ConsumeIntegral<std::uint32_t>();
    }
    CheckFrame(BuildLightingFrame(light));
    CheckFrame(BuildSensorOptionsFrame({in.ConsumeIntegral<int>(), in.ConsumeIntegral<int>()}));
    CheckFrame(BuildPowerOptionsFrame({in.ConsumeIntegral<int>(), in.ConsumeIntegral<int>(),
                                       in.ConsumeIntegral<int>(), in.ConsumeIntegral<int>()}));

    // With the input used up the provider returns the lower bound, so short inputs end with no
    // rows and no macro steps.
    std::vector<ButtonRow> rows(in.ConsumeIntegralInRange<std::size_t>(0, 24));
    for (ButtonRow& row : rows) {
        // Narrow ranges, negatives included, let the fuzzer reach particular codes often;
        // full-width integers would rarely hit them.
        row.buttonCode = in.ConsumeIntegralInRange<int>(-2, 40);
        row.type = in.ConsumeIntegralInRange<int>(-1, 11);
        row.value = in.ConsumeIntegral<int>();
        row.value2 = in.ConsumeIntegral<int>();
        row.value3 = in.ConsumeIntegral<int>();
        if (in.ConsumeBool()) {
            row.macro = MacroPlay{in.ConsumeIntegral<int>(), in.ConsumeIntegral<int>()};
        }
        static_cast<void>(EncodeButtonFunction(row));
    }
    CheckFrame(BuildButtonMapFrame(rows));
    static_cast<void>(BuildButtonBlock(rows));

    std::vector<MacroStep> steps(in.ConsumeIntegralInRange<std::size_t>(0, 140));
    for (MacroStep& step : steps) {
        step.type = in.ConsumeIntegralInRange<int>(0, 6);
        step.value = in.ConsumeIntegral<int>();
    }
    const std::vector<MacroEntry> entries = EncodeMacro(steps);
    const std::vector<Frame> frames =
        BuildMacroFrames(in.ConsumeIntegralInRange<int>(-1, 40), entries);
    Check(frames.size() <= static_cast<std::size_t>(kMaxMacroParts),
          "more parts than the byte numbers");
    for (const Frame& frame : frames) {
        CheckFrame(frame);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::uint8_t> reply(data, data + size);  // exactly the reply's size
    DecodeAll(std::span<const std::uint8_t>(reply.data(), reply.size()));
    // A second view of the same bytes from their start; decoding has consumed nothing.
    FuzzedDataProvider in(data, size);
    EncodeFromValues(in);
    return 0;
}
