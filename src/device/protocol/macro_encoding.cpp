#include "macro_encoding.h"

#include <algorithm>

#include "key_tables.h"

namespace pointrix::device {

namespace {

constexpr std::uint8_t kCodeMacro = 0x08;

void SetPause(MacroEntry& entry, long long pause) {
    // A pause of nothing is sent as 1 ms; longer than 16 bits holds is sent
    // as the longest pause rather than wrapping round to a short one.
    const auto ms = static_cast<unsigned>(std::clamp<long long>(pause <= 0 ? 1 : pause, 1, 0xFFFF));
    entry[1] = static_cast<std::uint8_t>(ms & 0xFF);
    entry[2] = static_cast<std::uint8_t>((ms >> 8) & 0xFF);
}

std::optional<MacroEntry> EntryFor(const MacroStep& step) {
    const auto kind = static_cast<MacroEventKind>(step.type);
    switch (kind) {
        case MacroEventKind::kKeyDown:
        case MacroEventKind::kKeyUp: {
            const bool down = kind == MacroEventKind::kKeyDown;
            if (IsModifierVirtualKey(step.value)) {
                return MacroEntry{static_cast<std::uint8_t>(down ? 0x20 : 0xA0), 0x01, 0x00,
                                  static_cast<std::uint8_t>(VirtualKeyToModifierBit(step.value))};
            }
            return MacroEntry{static_cast<std::uint8_t>(down ? 0x30 : 0xB0), 0x01, 0x00,
                              static_cast<std::uint8_t>(VirtualKeyToUsage(step.value))};
        }
        case MacroEventKind::kButtonDown:
            return MacroEntry{0x10, 0x01, 0x00, static_cast<std::uint8_t>(step.value & 0xFF)};
        case MacroEventKind::kButtonUp:
            return MacroEntry{0x90, 0x01, 0x00, static_cast<std::uint8_t>(step.value & 0xFF)};
        default:
            return std::nullopt;
    }
}

}  // namespace

std::vector<MacroEntry> EncodeMacro(std::span<const MacroStep> steps) {
    std::vector<MacroEntry> entries;
    long long pause = 0;
    for (const auto& step : steps) {
        if (step.type == static_cast<int>(MacroEventKind::kDelay)) {
            pause += step.value;
            continue;
        }
        // Key, button and unknown events all settle the pending pause on the
        // previous entry; before the first entry it carries over.
        if (!entries.empty()) {
            SetPause(entries.back(), pause);
            pause = 0;
        }
        if (auto entry = EntryFor(step)) {
            entries.push_back(*entry);
        }
    }
    if (!steps.empty() && steps.back().type == static_cast<int>(MacroEventKind::kDelay) &&
        !entries.empty()) {
        SetPause(entries.back(), pause);
    }
    return entries;
}

std::vector<Frame> BuildMacroFrames(int buttonCode, std::span<const MacroEntry> entries) {
    std::vector<Frame> frames;
    if (entries.size() > kMaxMacroEntries) {
        return frames;
    }
    std::vector<std::uint8_t> payload;
    payload.reserve(entries.size() * 4 + 1);
    payload.push_back(static_cast<std::uint8_t>(buttonCode & 0xFF));
    for (const auto& entry : entries) {
        payload.insert(payload.end(), entry.begin(), entry.end());
    }
    if (payload.size() <= 25) {
        Frame frame = MakeFrame(kCodeMacro, kShortFrameLength, 0x01,
                                static_cast<std::uint8_t>(payload.size()));
        std::copy(payload.begin(), payload.end(), frame.bytes.begin() + kPayloadOffset);
        ApplyChecksum(frame.Span());
        frames.push_back(frame);
        return frames;
    }
    const std::size_t parts = (payload.size() + kMaxPartPayload - 1) / kMaxPartPayload;
    for (std::size_t i = 0; i < parts; ++i) {
        const std::size_t begin = i * kMaxPartPayload;
        const std::size_t size = std::min(kMaxPartPayload, payload.size() - begin);
        Frame frame =
            MakeFrame(kCodeMacro, kShortFrameLength, static_cast<std::uint8_t>((i << 4) | parts),
                      static_cast<std::uint8_t>(size));
        std::copy_n(payload.begin() + static_cast<std::ptrdiff_t>(begin), size,
                    frame.bytes.begin() + kPayloadOffset);
        ApplyChecksum(frame.Span());
        frames.push_back(frame);
    }
    return frames;
}

}  // namespace pointrix::device
