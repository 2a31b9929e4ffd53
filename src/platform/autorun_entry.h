// The entry that starts the program when the user logs on; each desktop
// platform has its own (platform/linux: the XDG autostart file).
#pragma once

#include <filesystem>

namespace pointrix {

// It exists exactly while autorun is on; one written by another tool counts as on too.
class AutorunEntry {
  public:
    virtual ~AutorunEntry() = default;
    virtual bool Exists() const = 0;
    // Starts `executable` with " -autorun"; false when nothing could be written.
    virtual bool Write(const std::filesystem::path& executable) = 0;
    // True also when there was no entry.
    virtual bool Remove() = 0;
};

// Where no entry was handed in: autorun is off and cannot be turned on.
class NoAutorunEntry final : public AutorunEntry {
  public:
    bool Exists() const override { return false; }
    bool Write(const std::filesystem::path&) override { return false; }
    bool Remove() override { return true; }
};

}  // namespace pointrix
