/*
 * Installs Qt's own translation for the program's language and keeps it in a static, so each call
 * first removes the translation installed before. "0" loads qtbase_zh_CN and "2" loads qtbase_tr
 * from Qt's translations folder; any other code installs nothing and returns true.
 */
#include "app/qt_translation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <memory>

namespace relvan {

bool InstallQtTranslation(const std::string& languageCode) {
  static std::unique_ptr<QTranslator> installed;
  if (installed) {
    QCoreApplication::removeTranslator(installed.get());
    installed.reset();
  }
  QString name;
  if (languageCode == "0") name = QStringLiteral("qtbase_zh_CN");
  else if (languageCode == "2") name = QStringLiteral("qtbase_tr");
  else return true;
  auto translator = std::make_unique<QTranslator>();
  // On a failed load nothing is installed, because the earlier translator is already gone.
  if (!translator->load(name, QLibraryInfo::path(QLibraryInfo::TranslationsPath))) return false;
  QCoreApplication::installTranslator(translator.get());
  installed = std::move(translator);
  return true;
}

}  // namespace relvan
