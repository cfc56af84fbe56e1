#pragma once
// The command line's own messages (its argument errors and notes). The messages of the
// file and device operations are those of model/ and link/, in their own languages.
// Chinese for "0", English otherwise (rule C): these texts have no Turkish form.
#include <string>
#include <string_view>

#include "cli/args.h"

namespace relvan::cli {

std::string ArgErrorText(const ArgError& e, std::string_view lang);
std::string_view UsageHint(std::string_view lang);
std::string UnknownSectionText(std::string_view name, std::string_view lang);
std::string UnknownCodePageText(std::string_view name, std::string_view lang);
// A password file that others may read or change (`mode` as four octal digits).
std::string PasswordFileOpenText(std::string_view mode, std::string_view lang);
// A password file that holds no password.
std::string PasswordFileEmptyText(std::string_view lang);

}  // namespace relvan::cli
