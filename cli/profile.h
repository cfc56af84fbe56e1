#pragma once
// Reading DeviroZered.ini the way the window does: section and key names compare
// without regard to case, values are at most 199 characters, trimmed on both sides.
// The command line only reads the file; it never writes defaults back.
#include <string>
#include <string_view>

namespace relvan::cli {

// The value of `key` in `[section]` of the INI file at `path`; empty when the file,
// the section or the key is missing.
std::string ReadProfileText(const std::string& path, std::string_view section, std::string_view key);

// The language code of the user: --lang when given, else "LanguageType" of the
// "ProductInfo" section of `iniPath`, else "0".
std::string ResolveLanguage(const std::string* langOption, const std::string& iniPath);

}  // namespace relvan::cli
