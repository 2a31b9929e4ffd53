#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace pointrix {

// Folder of the running executable.
std::filesystem::path ModuleDir();

// Where config.xml, device/, language/ and skin/ are: the override when
// given; else the module folder when config.xml is there; else the shared
// data folder of the installation (<moduledir>/../share/pointrix).
std::filesystem::path ProductDir(const std::filesystem::path& override = {});
std::filesystem::path ProductDirFor(const std::filesystem::path& moduleDir);

// The caption as one safe folder-name component ("pointrix" when empty).
std::string CaptionFolderName(std::string_view caption);

// $XDG_CONFIG_HOME/<caption> (else ~/.config/<caption>); the override wins.
std::filesystem::path ConfigFolder(std::string_view caption,
                                   const std::filesystem::path& override = {});

// $XDG_DATA_HOME/<caption> Files (else ~/.local/share/<caption> Files); the
// override wins. Databases go to its db/, downloads to its temp/.
std::filesystem::path DataFolder(std::string_view caption,
                                 const std::filesystem::path& override = {});
std::filesystem::path DatabaseFolder(const std::filesystem::path& dataFolder);
std::filesystem::path TempFolder(const std::filesystem::path& dataFolder);

// Creates every missing folder along the path; true when the final folder
// exists afterwards (also when it existed already).
bool CreateFolders(const std::filesystem::path& folder);

}  // namespace pointrix
