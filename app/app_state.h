#pragma once
// Process-wide state of the window program: one instance each, alive for the whole
// run. Everything runs on the user-interface thread; nothing here is locked.
#include <QObject>
#include <QString>
#include <cstdint>
#include <string>
#include <vector>

#include "model/settings_image.h"

class QTreeWidgetItem;

namespace relvan {

// An ordered list of (tree item, name) pairs: DigitalChannelList, AnalogChannelList,
// ZoneList. Its size is the channel or zone count the pages and conversions use.
// The items belong to the navigation tree; analog entries have no branch in the tree
// and belong to the main view (see PageHost::AddTreeEntry).
class TreeList {
 public:
  struct Entry {
    QTreeWidgetItem* item;
    QString name;
  };

  int size() const { return int(entries_.size()); }
  bool empty() const { return entries_.empty(); }
  const Entry& at(int i) const { return entries_.at(size_t(i)); }
  QTreeWidgetItem* item(int i) const { return entries_.at(size_t(i)).item; }
  const QString& name(int i) const { return entries_.at(size_t(i)).name; }

  // -1 when absent.
  int indexOf(const QTreeWidgetItem* item) const;
  // The first entry with this name, -1 when none.
  int indexOfName(const QString& name) const;
  bool contains(const QTreeWidgetItem* item) const { return indexOf(item) >= 0; }
  QTreeWidgetItem* itemNamed(const QString& name) const;

  // These change the list only; PageHost keeps the tree and the list together.
  void append(QTreeWidgetItem* item, const QString& name) { entries_.push_back({item, name}); }
  void setName(int i, const QString& name) { entries_.at(size_t(i)).name = name; }
  void removeAt(int i) { entries_.erase(entries_.begin() + i); }
  void clear() { entries_.clear(); }

  auto begin() const { return entries_.begin(); }
  auto end() const { return entries_.end(); }

 private:
  std::vector<Entry> entries_;
};

struct AppState {
  // "0" Chinese, "1" English, "2" Turkish; anything else follows the language rules.
  std::string languageCode = "0";
  // Non-zero switches the diagnostic log of the serial exchange on.
  int diagnosticLogEnabled = 0;
  // The serial port the user chose: a port name or a device path; empty = none chosen.
  // Change it through SetSelectedPort so that the read and write commands follow.
  QString selectedPort;
  // The folder of the running executable, ending in "/".
  QString exeFolder;
  // The path of DeviroZered.ini in use (next to the executable, or the per-user fallback).
  QString iniPath;
  // The program's own settings (recent files, the file dialogs' memory) go to this
  // INI file when it is set, else to the application's QSettings.
  QString programSettingsFile;
  // Automatic backups of what is read from and written to a radio: on unless
  // "AutoBackup" of DeviroZered.ini says 0; kept in this folder (empty: none kept).
  bool autoBackup = true;
  QString backupFolder;
  // A refused write of DeviroZered.ini waiting to be shown in the status bar, and
  // whether one was reported in this run already.
  QString profileProblem;
  bool profileProblemReported = false;

  // The settings image: every value the pages show lives here.
  SettingsImage image;

  TreeList digitalChannels;  // DigitalChannelList
  TreeList analogChannels;   // AnalogChannelList
  TreeList zones;            // ZoneList

  // Kept beside the image; owned by the scan list page.
  int validScanListCount = 0;
  int lastScanListNumber = 0;

  // The general settings page writes its first-use defaults once per run.
  bool generalDefaultsWritten = false;
  // So does the identity page; its first load (at its construction) is the only one
  // that writes the call-time defaults.
  bool identityDefaultsWritten = false;
};

AppState& App();

// Back to the start values (tests; the program starts with them).
void ResetAppState();

// Rule B / rule C of the language on the current LanguageCode, as QString.
// `zh` and `en` are UTF-8.
QString RuleBText(std::string_view zh, std::string_view en);
QString RuleCText(std::string_view zh, std::string_view en);
QString RuleAText(std::string_view zh, std::string_view en, std::string_view tr);
inline bool IsEnglishB() { return App().languageCode == "1"; }

// The usual decimal rule: optional sign, then the leading digits; no digits gives 0.
// A run of digits too long for 64 bits saturates instead of overflowing.
int64_t LeadingDecimal(const QString& text);

// Notifications of changes to the process-wide values.
class AppEvents : public QObject {
  Q_OBJECT
 public:
  static AppEvents* instance();
 signals:
  // The selected port changed (the read and write commands follow it).
  void portChanged();
};

void SetSelectedPort(const QString& port);

}  // namespace relvan
