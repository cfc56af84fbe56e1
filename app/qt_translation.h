#pragma once
// Qt's own texts (the Yes and No of a question, the file dialogs) in the language of
// the program: Chinese for "0", Turkish for "2", Qt's English otherwise.
#include <string>

namespace relvan {

// Replaces the Qt translation the program installed before. Returns false when the
// translation for the language is not on this system (Qt's English stays).
bool InstallQtTranslation(const std::string& languageCode);

}  // namespace relvan
