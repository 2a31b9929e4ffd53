#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace pointrix {

// The process-wide language state every text lookup uses.
inline constexpr int kInitialLanguage = 2052;
inline constexpr int kFallbackLanguage = 1033;

int CurrentLanguage();
void SetCurrentLanguage(int lcid);

// The folder holding language/ (the product folder; until one is set, the
// one found beside the program).
std::filesystem::path LanguageProductDir();
void SetLanguageProductDir(const std::filesystem::path& productDir);

// <productDir>/language/<lcid>.lan
std::filesystem::path LanguageFilePath(const std::filesystem::path& productDir, int lcid);

// Text `number` of the current language's file; empty when the file, the
// section or the number is missing.
std::string GetLanText(int number, std::string_view section = "LAN");

}  // namespace pointrix
