#include "app/profile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <utility>

#include "app/app_state.h"
#include "model/image_file.h"
#include "model/profile_text.h"

namespace relvan {

namespace {

QString IniFile(const QString& file) { return file.isEmpty() ? App().iniPath : file; }

std::string Bytes(const QString& s) { return s.toUtf8().toStdString(); }

// A file that could not be read is never written: writing would replace whatever it
// holds by the few keys the program knows. The first refusal of a run is reported.
void RefuseWrite(const QString& path, const SmallFile& f) {
  if (App().profileProblemReported) return;
  App().profileProblemReported = true;
  const QString reason = QString::fromLocal8Bit(SmallFileReason(f));
  App().profileProblem = RuleBText("无法读取 ", "Cannot read ") + QDir::toNativeSeparators(path) + " (" + reason +
                         ")" + RuleBText("，设置未保存", ": the setting is not saved");
}

}  // namespace

QString ReadProfileText(const QString& section, const QString& key, const QString& def, const QString& file) {
  // A file that cannot be read reads as empty; of a long one only the first 64 KiB count.
  const SmallFile f = ReadSmallFile(QFile::encodeName(IniFile(file)).toStdString());
  if (auto value = FindProfileValue(f.content, Bytes(section), Bytes(key))) return QString::fromUtf8(*value);
  return def.left(int(kProfileValueLimit)).trimmed();
}

bool WriteProfileText(const QString& section, const QString& key, const QString& value, const QString& file) {
  const QString path = IniFile(file);
  if (path.isEmpty()) return false;
  const std::string native = QFile::encodeName(path).toStdString();
  const SmallFile f = ReadSmallFile(native);
  if (f.status != SmallFileStatus::Ok && f.status != SmallFileStatus::Missing) {
    RefuseWrite(path, f);
    return false;
  }
  // Only the value changes; every other byte of the file stays as it was.
  const std::string content = SetProfileValue(f.content, Bytes(section), Bytes(key), Bytes(value));
  QDir().mkpath(QFileInfo(path).absolutePath());
  return WriteFileAtomically(native, content.data(), content.size()) == FileError::None;
}

QString TakeProfileProblem() { return std::exchange(App().profileProblem, QString()); }

QString ChooseIniPath(const QString& exeFolder) {
  const QFileInfo folder(exeFolder);
  if (folder.isDir() && folder.isWritable()) return exeFolder + QLatin1String(kIniFileName);
  return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/Relvan/") +
         QLatin1String(kIniFileName);
}

void LoadStartupSettings() {
  const QString section = QStringLiteral("ProductInfo");
  QString language = ReadProfileText(section, QStringLiteral("LanguageType"), {});
  if (language.isEmpty()) {
    language = QStringLiteral("0");
    WriteProfileText(section, QStringLiteral("LanguageType"), language);
  }
  App().languageCode = language.toStdString();
  QString writeLog = ReadProfileText(section, QStringLiteral("WriteLog"), {});
  if (writeLog.isEmpty()) {
    writeLog = QStringLiteral("0");
    WriteProfileText(section, QStringLiteral("WriteLog"), writeLog);
  }
  const int64_t v = LeadingDecimal(writeLog);
  App().diagnosticLogEnabled = v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : int(v);
}

}  // namespace relvan
