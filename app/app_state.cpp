/*
 * Implements the process-wide values: TreeList lookups by linear search, a decimal prefix parser,
 * the single AppState with its reset, and text helpers. The helpers apply the language rules to
 * App().languageCode and turn their UTF-8 results into QString. SetSelectedPort stores the port
 * and then tells listeners through the one AppEvents object.
 */
#include "app/app_state.h"

#include <limits>

#include "model/lang.h"

namespace relvan {

int TreeList::indexOf(const QTreeWidgetItem* item) const {
  for (size_t i = 0; i < entries_.size(); ++i)
    if (entries_[i].item == item) return int(i);
  return -1;
}

int TreeList::indexOfName(const QString& name) const {
  // The first match wins, so with duplicate names indexOfName and itemNamed report the earliest
  // entry.
  for (size_t i = 0; i < entries_.size(); ++i)
    if (entries_[i].name == name) return int(i);
  return -1;
}

QTreeWidgetItem* TreeList::itemNamed(const QString& name) const {
  const int i = indexOfName(name);
  return i < 0 ? nullptr : entries_[size_t(i)].item;
}

int64_t LeadingDecimal(const QString& text) {
  int i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  // Digits stop being added once v reaches this cap, so v * 10 + digit never overflows. For
  // example "12a" gives 12, "-7" gives -7 and "-" alone gives 0, while a very long run of digits
  // stays just below the int64 maximum.
  constexpr int64_t kCap = std::numeric_limits<int64_t>::max() / 10 - 10;
  int64_t v = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
    if (v < kCap) v = v * 10 + (text[i].unicode() - '0');
  return negative ? -v : v;
}

AppState& App() {
  // A function-local static, built on the first call and kept for the rest of the run.
  static AppState state;
  return state;
}

void ResetAppState() {
  AppState& s = App();
  s.languageCode = std::string(1, '0');
  s.diagnosticLogEnabled = 0;
  s.selectedPort.clear();
  s.iniPath.clear();
  s.programSettingsFile.clear();
  s.autoBackup = true;
  s.backupFolder.clear();
  s.profileProblem.clear();
  s.profileProblemReported = false;
  s.image = SettingsImage();
  s.digitalChannels.clear();
  s.analogChannels.clear();
  s.zones.clear();
  s.validScanListCount = 0;
  s.lastScanListNumber = 0;
  s.generalDefaultsWritten = false;
  s.identityDefaultsWritten = false;
}

static QString U8(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

QString RuleBText(std::string_view zh, std::string_view en) { return U8(RuleB(App().languageCode, zh, en)); }
QString RuleCText(std::string_view zh, std::string_view en) { return U8(RuleC(App().languageCode, zh, en)); }
QString RuleAText(std::string_view zh, std::string_view en, std::string_view tr) {
  return U8(RuleA(App().languageCode, zh, en, tr));
}

AppEvents* AppEvents::instance() {
  // Allocated once and never deleted, so the object outlives every window that connects to it.
  static AppEvents* events = new AppEvents;
  return events;
}

void SetSelectedPort(const QString& port) {
  App().selectedPort = port;
  // The port is assigned before the signal, so handlers such as CMainFrame::UpdateCommandStates
  // already read the new value.
  emit AppEvents::instance()->portChanged();
}

}  // namespace relvan
