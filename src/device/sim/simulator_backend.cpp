/*
 * Presents a list of simulated mice as HID interfaces and mirrors their memory into a text file.
 * The backend and its open handles share one block of state, so a handle keeps its mouse and the
 * file path alive even after the backend is gone. Traffic through a handle goes to the mouse, and
 * once the mouse reports a change the handle saves at once. A save merges three versions of each
 * mouse: the file now, the last saved memory and the present one. Mice belong in the list before
 * the state file is chosen: one added later is not loaded, and the next save writes its own
 * memory.
 */
#include "simulator_backend.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "device/protocol/frames.h"
#include "platform/file_read.h"
#include "platform/folder_lock.h"

namespace pointrix::device {

// Two locks: mutex guards the list, the path and otherEntries, while saving guards saved and is
// held through a whole save. Where both are needed, saving is taken first; the opposite order
// could deadlock. File work is done without mutex, so listing and opening do not wait for the
// disk.
struct SimulatorBackend::Shared {
    mutable std::mutex mutex;
    std::vector<std::shared_ptr<SimulatedMouse>> mice;
    std::string statePath;
    SimulatorState otherEntries;  // from the file, for mice not simulated now
    // One save at a time; each simulated mouse's memory as the file last held
    // it for this process, so a save knows which parts this process changed.
    std::mutex saving;
    SimulatorState saved;
};

namespace {

// The parser wants exactly this first line, so a changed text makes it refuse existing files.
constexpr const char* kStateHeader = "pointrix-simulated-mouse-memory 1";
// A state file holds a few kilobytes per mouse.
constexpr std::size_t kMaxSimStateBytes = std::size_t{1} << 20;

}  // namespace

// The key stands after "mouse " in the state file and is read back as one word, so it must hold no
// space: spaces between the hex bytes become dots and an empty identity becomes "-". Vendor
// 0x1209, product 0x0a1b, identity "AB" and a cable give "1209:0a1b:41.42:cable". The connection
// is part of the key, so one model has separate entries for cable and receiver.
std::string SimulatedMouseKey(const SimulatedMouse& mouse) {
    const auto& id = mouse.Model().devId;
    std::string hex =
        id.empty() ? "-" : HexBytes({reinterpret_cast<const std::uint8_t*>(id.data()), id.size()});
    for (auto& c : hex) {
        if (c == ' ') {
            c = '.';
        }
    }
    char vidPid[16];
    std::snprintf(vidPid, sizeof vidPid, "%04x:%04x", mouse.Model().vendorId,
                  mouse.Model().productId);
    return std::string(vidPid) + ":" + hex + ":" +
           (mouse.Mode() == ConnectionMode::kCable ? "cable" : "receiver");
}

namespace {

// The index is the mouse's place in the list. Mice are only appended, so a path such as
// "sim:0:upgrade" keeps meaning the same mouse.
std::string InterfacePath(std::size_t index, SimInterface which) {
    return "sim:" + std::to_string(index) +
           (which == SimInterface::kConfiguration ? ":configuration" : ":upgrade");
}

// Takes everything left on the line, so the bytes must be its last field. "0a ff" appends 10 and
// 255, and an empty rest succeeds with no bytes. The two-digit check comes before std::stoi, which
// would throw on a token without digits.
bool ParseHexBytes(std::istringstream& in, std::vector<std::uint8_t>& out) {
    std::string token;
    while (in >> token) {
        if (token.size() != 2 || !std::isxdigit(static_cast<unsigned char>(token[0])) ||
            !std::isxdigit(static_cast<unsigned char>(token[1]))) {
            return false;
        }
        out.push_back(static_cast<std::uint8_t>(std::stoi(token, nullptr, 16)));
    }
    return true;
}

// The text goes to a neighbouring file that is then renamed over the target, so a failed write
// leaves the old state file whole. The inner scope closes the stream first, since Windows can
// refuse to rename an open file.
bool WriteFileAtomically(const std::string& path, const std::string& text, std::string* error) {
    const std::string temp = path + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << text;
        // Buffered output may fail only when it is flushed, so the stream is checked after this.
        out.flush();
        if (!out) {
            if (error != nullptr) {
                *error = "cannot write the simulator state file " + temp;
            }
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        if (error != nullptr) {
            *error = "cannot replace the simulator state file " + path + ": " + ec.message();
        }
        // The message above is already built, so ec can be reused here.
        std::filesystem::remove(temp, ec);
        return false;
    }
    return true;
}

// `theirs` with what this process changed since `base` put over it.
MouseMemory MergeChanges(MouseMemory theirs, const MouseMemory& base, const MouseMemory& ours) {
    // Blocks are compared and taken whole. If base holds A, the file C and this process B, the
    // result is B; if this process still holds A, C stays.
    for (std::size_t code = 0; code < ours.blocks.size(); ++code) {
        if (ours.blocks[code] != base.blocks[code]) {
            theirs.blocks[code] = ours.blocks[code];
        }
    }
    // The numbers of both sides are gathered, because a macro deleted here is found only in base
    // and one added here only in ours.
    std::set<int> buttons;
    for (const auto& [button, bytes] : base.macros) {
        buttons.insert(button);
    }
    for (const auto& [button, bytes] : ours.macros) {
        buttons.insert(button);
    }
    for (const int button : buttons) {
        const auto was = base.macros.find(button);
        const auto now = ours.macros.find(button);
        const bool had = was != base.macros.end();
        const bool has = now != ours.macros.end();
        // Each button is in at least one map, so equal flags mean it is in both, and both
        // iterators can be read.
        if (had != has || (has && was->second != now->second)) {
            if (has) {
                theirs.macros[button] = now->second;
            } else {
                theirs.macros.erase(button);
            }
        }
    }
    if (ours.firmwareRelease != base.firmwareRelease) {
        theirs.firmwareRelease = ours.firmwareRelease;
    }
    return theirs;
}

// Another process may use the same file: under the folder's lock the file is
// read again and only what this process changed goes over it, and a file
// that already holds it all is left as it is.
bool SaveShared(SimulatorBackend::Shared& shared, std::string* error) {
    // Held to the end, so two threads cannot interleave their read, merge and write or change
    // saved in between.
    std::lock_guard saving(shared.saving);
    std::vector<std::shared_ptr<SimulatedMouse>> mice;
    std::string path;
    SimulatorState state;
    {
        std::lock_guard lock(shared.mutex);
        mice = shared.mice;
        path = shared.statePath;
        state = shared.otherEntries;
    }
    // Handles call this after each change whether or not a state file is in use; without one there
    // is nothing to do, and that counts as success.
    if (path.empty()) {
        return true;
    }
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    // A bare file name has an empty parent path, so the current folder stands in. The lock object
    // lives until the function returns and so spans both the read and the replacement.
    const FolderLock lock(folder.empty() ? std::filesystem::path(".") : folder);
    const FileReadResult read = ReadFileCapped(path, kMaxSimStateBytes);
    SimulatorState current;
    // When the file is missing or does not parse, state keeps the entries remembered from
    // UseStateFile, so mice not simulated now are still written out.
    const bool readable = read.ok() && ParseSimulatorState(read.bytes, &current, nullptr);
    if (readable) {
        state = current;
    }
    SimulatorState written;
    for (const auto& mouse : mice) {
        const std::string key = SimulatedMouseKey(*mouse);
        const MouseMemory ours = mouse->Memory();
        const auto base = shared.saved.find(key);
        const auto theirs = state.find(key);
        // A merge needs both a base and an entry in the file. Without a base nothing tells whose
        // value is newer, and without an entry there is nothing to merge with, so this process's
        // memory is taken whole.
        state[key] = base != shared.saved.end() && theirs != state.end()
                         ? MergeChanges(theirs->second, base->second, ours)
                         : ours;
        // The base for the next save is this process's own memory, not the merged result. Had
        // another process changed a block from 1 to 2 while this one still holds 1, a base of 2
        // would make the 1 look like a change and undo the 2.
        written[key] = ours;
    }
    if (!(readable && state == current) &&
        !WriteFileAtomically(path, FormatSimulatorState(state), error)) {
        return false;
    }
    // Only reached once the file holds the data. After a failed write the old base stays, so the
    // next save still sees the same changes.
    for (auto& [key, memory] : written) {
        shared.saved[key] = std::move(memory);
    }
    return true;
}

// One open interface of one mouse. Several handles may share a mouse, so a change made through one
// can be picked up and saved by another. The outcome of a save does not alter what a write or read
// returns.
class SimulatedHandle final : public HidHandle {
  public:
    SimulatedHandle(std::shared_ptr<SimulatorBackend::Shared> shared,
                    std::shared_ptr<SimulatedMouse> mouse, SimInterface which)
        : shared_(std::move(shared)), mouse_(std::move(mouse)), which_(which) {}

    int Write(std::span<const std::uint8_t> report) override {
        const int written = mouse_->HandleWrite(which_, report);
        if (mouse_->TakeChanged()) {
            SaveShared(*shared_, nullptr);
        }
        return written;
    }

    // Changes are asked for here too, so one marked during a read does not wait for the next write
    // to reach the file.
    int Read(std::span<std::uint8_t> buffer, int timeoutMs) override {
        const int read = mouse_->HandleRead(which_, buffer, timeoutMs);
        if (mouse_->TakeChanged()) {
            SaveShared(*shared_, nullptr);
        }
        return read;
    }

    int ReadUnlessCancelled(std::span<std::uint8_t> buffer, int timeoutMs) override {
        const int read = mouse_->HandleRead(which_, buffer, timeoutMs, true);
        if (mouse_->TakeChanged()) {
            SaveShared(*shared_, nullptr);
        }
        return read;
    }

    // No interface is passed on: the request goes to the mouse, not to this handle alone.
    void CancelRead() override { mouse_->CancelRead(); }

    std::string ProductString() override { return ProductName(*mouse_); }

    // Static, so that Enumerate can give the same name without opening a handle.
    static std::string ProductName(const SimulatedMouse& mouse) {
        return mouse.Mode() == ConnectionMode::kReceiver ? mouse.Model().name + " Receiver"
                                                         : mouse.Model().name;
    }

  private:
    std::shared_ptr<SimulatorBackend::Shared> shared_;
    std::shared_ptr<SimulatedMouse> mouse_;
    SimInterface which_;
};

}  // namespace

SimulatorBackend::SimulatorBackend() : shared_(std::make_shared<Shared>()) {}

std::shared_ptr<SimulatedMouse> SimulatorBackend::AddMouse(const SimulatedModel& model,
                                                           ConnectionMode mode) {
    auto mouse = std::make_shared<SimulatedMouse>(model, mode);
    std::lock_guard lock(shared_->mutex);
    shared_->mice.push_back(mouse);
    return mouse;
}

// Returns a copy, so callers can walk the list without the lock while the shared pointers keep the
// mice alive.
std::vector<std::shared_ptr<SimulatedMouse>> SimulatorBackend::Mice() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->mice;
}

// The file is read and parsed in full before a mouse or the path is touched, so a refusal changes
// nothing. A missing file skips the loading and leaves holdsEveryMouse false, which makes the
// final save create it.
bool SimulatorBackend::UseStateFile(const std::string& path, std::string* error) {
    const FileReadResult read = ReadFileCapped(path, kMaxSimStateBytes);
    bool holdsEveryMouse = false;
    if (read.status != FileReadStatus::Missing) {
        if (!read.ok()) {
            if (error != nullptr) {
                *error = "cannot read the simulator state file " + path + ": it is " +
                         DescribeFileReadStatus(read.status);
            }
            return false;
        }
        SimulatorState state;
        std::string why;
        if (!ParseSimulatorState(read.bytes, &state, &why)) {
            if (error != nullptr) {
                *error = "the simulator state file " + path + " is damaged: " + why;
            }
            return false;
        }
        holdsEveryMouse = true;
        SimulatorState loaded;
        for (const auto& mouse : Mice()) {
            const auto it = state.find(SimulatedMouseKey(*mouse));
            if (it == state.end()) {
                holdsEveryMouse = false;
                continue;
            }
            mouse->SetMemory(it->second);
            // Moves the matched entry out, so what remains in state belongs to mice not in the
            // list. With entries A, B and C and mice A and B, loaded gets A and B, and C ends up
            // in otherEntries.
            loaded.insert(state.extract(it));
        }
        std::lock_guard saving(shared_->saving);
        shared_->saved = std::move(loaded);
        std::lock_guard lock(shared_->mutex);
        shared_->otherEntries = std::move(state);
    }
    {
        std::lock_guard lock(shared_->mutex);
        shared_->statePath = path;
    }
    // A file that has every mouse already is not written again: a run that
    // changes nothing leaves it, and whatever another process put there, alone.
    return holdsEveryMouse || SaveShared(*shared_, error);
}

bool SimulatorBackend::SaveState(std::string* error) const {
    return SaveShared(*shared_, error);
}

// Vanished mice are skipped but still counted, so the others keep their paths.
std::vector<HidInterfaceInfo> SimulatorBackend::Enumerate() {
    std::vector<HidInterfaceInfo> list;
    const auto mice = Mice();
    for (std::size_t i = 0; i < mice.size(); ++i) {
        const auto& mouse = *mice[i];
        if (mouse.Vanished()) {
            continue;
        }
        for (auto which : {SimInterface::kConfiguration, SimInterface::kUpgrade}) {
            if (which == SimInterface::kUpgrade && !mouse.Model().upgradeInterface) {
                continue;
            }
            HidInterfaceInfo info;
            info.path = InterfacePath(i, which);
            info.vendorId = mouse.Model().vendorId;
            info.productId = mouse.Model().productId;
            info.releaseNumber = mouse.ReleaseNumber();
            info.usagePage = which == SimInterface::kConfiguration ? 0x0001 : 0xFFEF;
            info.usage = 0x0000;
            info.productString = SimulatedHandle::ProductName(mouse);
            list.push_back(std::move(info));
        }
    }
    return list;
}

// Compares against freshly built paths under the same conditions as Enumerate. A path listed
// earlier is therefore refused once its mouse has vanished.
std::unique_ptr<HidHandle> SimulatorBackend::Open(const std::string& path, std::string* error) {
    const auto mice = Mice();
    for (std::size_t i = 0; i < mice.size(); ++i) {
        for (auto which : {SimInterface::kConfiguration, SimInterface::kUpgrade}) {
            if (path == InterfacePath(i, which) && !mice[i]->Vanished() &&
                (which != SimInterface::kUpgrade || mice[i]->Model().upgradeInterface)) {
                return std::make_unique<SimulatedHandle>(shared_, mice[i], which);
            }
        }
    }
    if (error != nullptr) {
        *error = "no simulated interface " + path;
    }
    return nullptr;
}

std::string FormatSimulatorState(const SimulatorState& state) {
    std::string text = std::string(kStateHeader) + "\n";
    for (const auto& [key, memory] : state) {
        text += "mouse " + key + "\n";
        for (std::size_t code = 0; code < memory.blocks.size(); ++code) {
            const auto& block = memory.blocks[code];
            char label[32];
            // Block numbers are hexadecimal and macro numbers decimal, and the parser must use the
            // same bases: "block 10" is block 16, "macro 10" is button 10.
            std::snprintf(label, sizeof label, "block %02zx ", code);
            text += label + HexBytes(block) + "\n";
        }
        for (const auto& [button, bytes] : memory.macros) {
            text += "macro " + std::to_string(button) + " " + HexBytes(bytes) + "\n";
        }
        // Release 0 gets no line, because the parser refuses a firmware value of 0.
        if (memory.firmwareRelease != 0) {
            char line[32];
            std::snprintf(line, sizeof line, "firmware %04x\n", memory.firmwareRelease);
            text += line;
        }
        text += "end\n";
    }
    return text;
}

// Reads line by line, with current naming the open entry and empty between entries. Results gather
// in found and are handed over only at the very end.
bool ParseSimulatorState(const std::string& text, SimulatorState* state, std::string* error) {
    auto fail = [error](const std::string& why) {
        if (error != nullptr) {
            *error = why;
        }
        return false;
    };
    std::istringstream in(text);
    std::string line;
    if (!std::getline(in, line) || line != kStateHeader) {
        return fail("unknown header");
    }
    SimulatorState found;
    std::string current;
    MouseMemory memory;
    int lineNumber = 1;
    while (std::getline(in, line)) {
        ++lineNumber;
        std::istringstream fields(line);
        std::string word;
        if (!(fields >> word)) {
            continue;
        }
        const std::string where = "line " + std::to_string(lineNumber);
        if (word == "mouse") {
            if (!current.empty() || !(fields >> current)) {
                return fail(where + ": misplaced mouse entry");
            }
            memory = MouseMemory{};
            // Blocks that the entry does not list thus read as zeros, not as what a new
            // MouseMemory starts with.
            memory.blocks = {};
        } else if (word == "block" || word == "macro") {
            if (current.empty()) {
                return fail(where + ": data outside a mouse entry");
            }
            std::string number;
            if (!(fields >> number)) {
                return fail(where + ": missing number");
            }
            std::vector<std::uint8_t> bytes;
            if (!ParseHexBytes(fields, bytes)) {
                return fail(where + ": bad bytes");
            }
            char* end = nullptr;
            const long value = std::strtol(number.c_str(), &end, word == "block" ? 16 : 10);
            // Refuses a number without digits or with text after it. A value too large for long is
            // clamped by strtol and then fails the range checks below.
            if (end == number.c_str() || *end != 0) {
                return fail(where + ": bad number");
            }
            if (word == "block") {
                // The exact length matters for the copy below, which writes as many bytes as the
                // line held.
                if (value < 0 || value >= static_cast<long>(memory.blocks.size()) ||
                    bytes.size() != memory.blocks[0].size()) {
                    return fail(where + ": bad block");
                }
                std::copy(bytes.begin(), bytes.end(),
                          memory.blocks[static_cast<std::size_t>(value)].begin());
            } else {
                if (value < 0 || value > 255 || bytes.size() > 4096) {
                    return fail(where + ": bad macro");
                }
                memory.macros[static_cast<int>(value)] = bytes;
            }
        } else if (word == "firmware") {
            std::string number;
            if (current.empty() || !(fields >> number)) {
                return fail(where + ": misplaced firmware entry");
            }
            char* end = nullptr;
            const long value = std::strtol(number.c_str(), &end, 16);
            if (end == number.c_str() || *end != 0 || value <= 0 || value > 0xFFFF) {
                return fail(where + ": bad firmware release");
            }
            memory.firmwareRelease = static_cast<std::uint16_t>(value);
        } else if (word == "end") {
            if (current.empty()) {
                return fail(where + ": end without mouse entry");
            }
            // An entry counts only once its "end" is reached; a repeated key replaces the earlier
            // entry.
            found[current] = memory;
            current.clear();
        } else {
            std::string message = where;
            message += ": unknown entry '";
            message += word;
            message += "'";
            return fail(message);
        }
    }
    // Catches a file cut off in the middle of an entry.
    if (!current.empty()) {
        return fail("the last mouse entry is not closed");
    }
    *state = std::move(found);
    return true;
}

}  // namespace pointrix::device
