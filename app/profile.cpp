#include "app/profile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>

#include "app/app_state.h"
#include "model/image_file.h"

namespace relvan {

namespace {

QString IniFile(const QString& file) { return file.isEmpty() ? App().iniPath : file; }

bool IsSectionLine(const QString& t, QString* name) {
  if (!t.startsWith('[')) return false;
  const qsizetype close = t.indexOf(']');
  if (close < 0) return false;
  *name = t.mid(1, close - 1).trimmed();
  return true;
}

bool IsKeyLine(const QString& t, const QString& key, QString* value) {
  const qsizetype eq = t.indexOf('=');
  if (eq < 0 || t.startsWith(';')) return false;
  if (t.left(eq).trimmed().compare(key, Qt::CaseInsensitive) != 0) return false;
  *value = t.mid(eq + 1);
  return true;
}

QStringList ReadLines(const QString& path, bool* crlf) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  const QString all = QString::fromUtf8(f.readAll());
  if (crlf) *crlf = all.contains(QStringLiteral("\r\n"));
  QStringList lines = all.split('\n');
  for (QString& l : lines)
    if (l.endsWith('\r')) l.chop(1);
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  return lines;
}

}  // namespace

QString ReadProfileText(const QString& section, const QString& key, const QString& def, const QString& file) {
  bool inSection = false;
  for (const QString& line : ReadLines(IniFile(file), nullptr)) {
    const QString t = line.trimmed();
    QString name, value;
    if (IsSectionLine(t, &name)) {
      inSection = name.compare(section, Qt::CaseInsensitive) == 0;
    } else if (inSection && IsKeyLine(t, key, &value)) {
      value = value.trimmed();
      if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.mid(1, value.size() - 2);
      // The value is read into a buffer of 200 characters with its terminating zero.
      return value.left(199).trimmed();
    }
  }
  return def.left(199).trimmed();
}

bool WriteProfileText(const QString& section, const QString& key, const QString& value, const QString& file) {
  const QString path = IniFile(file);
  if (path.isEmpty()) return false;
  bool crlf = false;
  QStringList lines = ReadLines(path, &crlf);
  const QString entry = key + '=' + value;
  int sectionAt = -1, lastInSection = -1;
  bool done = false;
  for (int i = 0; i < lines.size() && !done; ++i) {
    const QString t = lines[i].trimmed();
    QString name, old;
    if (IsSectionLine(t, &name)) {
      if (sectionAt >= 0) break;  // past our section
      if (name.compare(section, Qt::CaseInsensitive) == 0) sectionAt = lastInSection = i;
    } else if (sectionAt >= 0) {
      if (IsKeyLine(t, key, &old)) {
        lines[i] = entry;
        done = true;
      } else if (!t.isEmpty()) {
        lastInSection = i;
      }
    }
  }
  if (!done) {
    if (sectionAt >= 0) {
      lines.insert(lastInSection + 1, entry);
    } else {
      lines << '[' + section + ']' << entry;
    }
  }
  QDir().mkpath(QFileInfo(path).absolutePath());
  const QByteArray bytes = (lines.join(crlf ? QStringLiteral("\r\n") : QStringLiteral("\n")) +
                            (crlf ? QStringLiteral("\r\n") : QStringLiteral("\n")))
                               .toUtf8();
  return WriteFileAtomically(QFile::encodeName(path).toStdString(), bytes.constData(), size_t(bytes.size())) ==
         FileError::None;
}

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
