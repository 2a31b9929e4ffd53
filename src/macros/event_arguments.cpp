/*
 * Translates written event words into record rows. Each word is split at its first colon, its
 * argument is resolved to a key, button or pause, and the row gets the base stamp plus the word's
 * index. An up row then looks back for its down row and takes over that stamp. Rows gather in a
 * local vector that is handed over only after the last word has passed, so a failure leaves the
 * caller's list empty.
 */
#include "event_arguments.h"

#include <optional>
#include <string_view>

#include "device/protocol/key_tables.h"
#include "event_text.h"
#include "features/key_names.h"
#include "platform/number_text.h"

namespace pointrix::macros {

bool RowsFromArguments(const std::vector<std::string>& words, std::uint64_t ticks,
                       std::vector<RecordRow>& rows, std::string& error) {
    rows.clear();
    const std::int32_t base = StampFromTicks(ticks);
    std::vector<RecordRow> made;
    std::vector<std::size_t> open;  // down rows no up row has taken yet
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        const std::size_t colon = word.find(':');
        // Without a colon, substr with npos takes the whole word as the kind and arg is empty.
        // Only the first colon splits, so "down::" asks for a key named ":".
        const std::string kind = word.substr(0, colon);
        const std::string arg = colon == std::string::npos ? "" : word.substr(colon + 1);
        const std::int32_t stamp = StampPlus(base, static_cast<std::uint32_t>(i));
        RecordRow row;
        if (kind == "delay") {
            std::int32_t ms = 0;
            if (!ParseStrictInt(arg, ms) || ms < kMinPauseMs || ms > kMaxPauseMs) {
                error = "bad pause '" + word + "': give 1 to 10000 milliseconds";
                return false;
            }
            row = RecordRow{PauseRowText(ms), kDelay, ms, stamp};
        } else if (kind == "down" || kind == "up") {
            const std::optional<int> found = features::VirtualKeyFromName(arg);
            if (!found) {
                error = "unknown key '" + arg;
                error += "' in '" + word + "'";
                return false;
            }
            const int vk = *found;
            // A macro entry carries a keyboard usage or a modifier bit.
            if (device::VirtualKeyToUsage(vk) == 0 && device::VirtualKeyToModifierBit(vk) == 0) {
                error = "key '" + arg;
                error += "' in '" + word + "' cannot be played by a macro";
                return false;
            }
            // The row shows the name found for the key code, not the word as typed, so an alias
            // leaves no trace in the list.
            const std::string name = features::KeyNameOf(vk);
            row = kind == "down" ? RecordRow{DownRowText(name), kKeyDown, vk, stamp}
                                 : RecordRow{UpRowText(name), kKeyUp, vk, stamp};
        } else if (kind == "bdown" || kind == "bup") {
            const int bit = ButtonBitFromName(arg);
            if (bit == 0) {
                error = "unknown button '" + arg;
                error += "' in '" + word + "' (LB, RB, MB, Backward, Forward)";
                return false;
            }
            // Goes back from the bit to the table's spelling: "bdown:lb" is shown as "LB".
            const std::string name = ButtonName(bit);
            row = kind == "bdown" ? RecordRow{DownRowText(name), kButtonDown, bit, stamp}
                                  : RecordRow{UpRowText(name), kButtonUp, bit, stamp};
        } else {
            error = "bad event '" + word + "' (down:<key>, up:<key>, bdown:<button>, " +
                    "bup:<button>, delay:<ms>)";
            return false;
        }
        // With base 1000, "down:A delay:10 up:A" is stamped 1000, 1001 and, after pairing, 1000.
        // Comparing the type as well as the value keeps a key code from pairing with a button bit
        // of the same number. An up row without a partner keeps its own stamp.
        if (row.type == kKeyUp || row.type == kButtonUp) {
            const int downType = row.type == kKeyUp ? kKeyDown : kButtonDown;
            // Searches from the newest open down row. The test decrements after comparing, so the
            // unsigned index stops cleanly at 0 and an empty list is skipped.
            for (std::size_t k = open.size(); k-- > 0;) {
                const RecordRow& down = made[open[k]];
                if (down.type == downType && down.value == row.value) {
                    row.timestamp = down.timestamp;
                    open.erase(open.begin() + static_cast<std::ptrdiff_t>(k));
                    break;
                }
            }
        } else if (row.type == kKeyDown || row.type == kButtonDown) {
            // The row is appended just below, so the current size is the index it will have.
            // Indices stay valid when the vector grows, which pointers would not.
            open.push_back(made.size());
        }
        made.push_back(std::move(row));
    }
    rows = std::move(made);
    return true;
}

}  // namespace pointrix::macros
