#include "sim_script.h"

#include <charconv>
#include <sstream>

#include "device/protocol/command_codes.h"

namespace pointrix::device {

namespace {

constexpr int kMaxWaitMs = 24 * 60 * 60 * 1000;

std::optional<int> Number(const std::string& word, int lowest, int highest) {
    int value = 0;
    const auto* end = word.data() + word.size();
    const auto [ptr, ec] = std::from_chars(word.data(), end, value);
    if (ec != std::errc() || ptr != end || value < lowest || value > highest) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

SimScript ParseSimScript(const std::string& text) {
    SimScript script;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    auto fail = [&](const std::string& why) {
        script.steps.clear();
        script.error = "line " + std::to_string(number) + ": " + why;
        return script;
    };
    while (std::getline(in, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string word; words >> word;) {
            w.push_back(word);
        }
        if (w.empty() || w[0][0] == '#') {
            continue;
        }
        SimScriptStep step;
        step.line = number;
        const std::string& verb = w[0];
        auto arguments = [&](std::size_t least, std::size_t most) {
            return w.size() - 1 >= least && w.size() - 1 <= most;
        };
        if (verb == "wait") {
            const auto ms = arguments(1, 1) ? Number(w[1], 0, kMaxWaitMs) : std::nullopt;
            if (!ms) {
                return fail("wait needs milliseconds (0 to " + std::to_string(kMaxWaitMs) + ")");
            }
            step = {SimScriptStep::Kind::kWait, *ms, 0, number};
        } else if (verb == "link" || verb == "unlink" || verb == "unplug" || verb == "plug") {
            if (!arguments(0, 0)) {
                return fail(verb + " takes no value");
            }
            step.kind = verb == "link"     ? SimScriptStep::Kind::kLink
                        : verb == "unlink" ? SimScriptStep::Kind::kUnlink
                        : verb == "unplug" ? SimScriptStep::Kind::kUnplug
                                           : SimScriptStep::Kind::kPlug;
        } else if (verb == "battery") {
            const auto level = arguments(1, 2) ? Number(w[1], 0, 100) : std::nullopt;
            const auto charging = w.size() == 3 ? Number(w[2], 0, 1) : std::optional<int>(0);
            if (!level || !charging) {
                return fail("battery needs a level 0 to 100 and optionally charging 0 or 1");
            }
            step = {SimScriptStep::Kind::kBattery, *level, *charging, number};
        } else if (verb == "dpi-stage") {
            const auto stage = arguments(1, 2) ? Number(w[1], 1, 6) : std::nullopt;
            const auto count = w.size() == 3 ? Number(w[2], 1, 6) : std::optional<int>(0);
            if (!stage || !count || (*count != 0 && *stage > *count)) {
                return fail("dpi-stage needs a stage 1 to 6 and optionally a count not below it");
            }
            step = {SimScriptStep::Kind::kDpiStage, *stage, *count, number};
        } else if (verb == "fail-writes") {
            if (!arguments(1, 1) || (w[1] != "on" && w[1] != "off")) {
                return fail("fail-writes needs on or off");
            }
            step = {SimScriptStep::Kind::kFailWrites, w[1] == "on" ? 1 : 0, 0, number};
        } else {
            return fail("unknown step '" + verb + "'");
        }
        script.steps.push_back(step);
    }
    return script;
}

std::string SimScriptPlayer::Apply(const SimScriptStep& step) {
    switch (step.kind) {
        case SimScriptStep::Kind::kWait:
            return "wait " + std::to_string(step.first) + " ms";
        case SimScriptStep::Kind::kLink:
            mouse_->SetLinked(true);
            return "the mouse links to its receiver";
        case SimScriptStep::Kind::kUnlink:
            mouse_->SetLinked(false);
            return "the mouse loses its link";
        case SimScriptStep::Kind::kBattery:
            mouse_->SetBattery(step.first, step.second);
            mouse_->EmitLinkReport();
            return "the mouse reports battery " + std::to_string(step.first) + "%" +
                   (step.second != 0 ? ", charging" : "");
        case SimScriptStep::Kind::kDpiStage: {
            int count = step.second;
            if (count == 0) {
                count = mouse_->Memory().blocks[kCmdWriteDpiStages][0] & 0x0F;
                if (count < step.first) {
                    count = step.first;
                }
            }
            mouse_->EmitDpiStageReport(step.first - 1, count);
            return "the mouse switches to DPI stage " + std::to_string(step.first) + " of " +
                   std::to_string(count);
        }
        case SimScriptStep::Kind::kUnplug:
            if (!plugged_) {
                return "unplug: not plugged in";
            }
            hotplug_.Unplug(mouse_);
            plugged_ = false;
            return "unplugged";
        case SimScriptStep::Kind::kPlug:
            if (plugged_) {
                return "plug: already plugged in";
            }
            mouse_ = hotplug_.Replug(mouse_);
            plugged_ = true;
            return "plugged in";
        case SimScriptStep::Kind::kFailWrites:
            mouse_->SetFailWrites(step.first != 0);
            return step.first != 0 ? "the mouse stops confirming writes"
                                   : "the mouse confirms writes again";
    }
    return {};
}

}  // namespace pointrix::device
