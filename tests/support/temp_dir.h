#pragma once

#include <filesystem>

namespace pointrix::test {

// A fresh folder under the system temp folder, removed with everything in it.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::filesystem::path& rel) const { return path_ / rel; }

  private:
    std::filesystem::path path_;
};

// Writes bytes to a file, creating parent folders; returns false on failure.
bool WriteFile(const std::filesystem::path& file, const std::string& bytes);
// Reads a whole file; empty when missing.
std::string ReadFile(const std::filesystem::path& file);

}  // namespace pointrix::test
