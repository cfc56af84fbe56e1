#include "cli/profile.h"

#include "model/profile_text.h"

namespace relvan::cli {

std::string ReadProfileText(const std::string& path, std::string_view section, std::string_view key) {
  // At most 64 KiB of a regular file; anything else reads as empty.
  const SmallFile f = ReadSmallFile(path);
  return FindProfileValue(f.content, section, key).value_or(std::string());
}

std::string ResolveLanguage(const std::string* langOption, const std::string& iniPath) {
  if (langOption != nullptr) return *langOption;
  std::string code = ReadProfileText(iniPath, "ProductInfo", "LanguageType");
  return code.empty() ? "0" : code;
}

}  // namespace relvan::cli
