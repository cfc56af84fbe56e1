/*
 * Gives each window test its own process state: SetUp resets the state, points the executable
 * folder, the ini file and the program settings file into a fresh temporary folder, and installs a
 * messenger that records message boxes. TearDown drops the recorder and resets the state again.
 * The free helpers send synthetic focus events, type into a line edit the way a user would, check
 * loaded lists against stored bytes, and write names into the settings image. FakePage turns each
 * call the view makes into a "<page>.<call>" log entry.
 */
#include "tests/gui/gui_fixture.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFocusEvent>
#include <QLineEdit>

namespace relvan::test {

// qEnvironmentVariable returns an empty string when the variable is unset.
QString BinDir() { return qEnvironmentVariable("RELVAN_BIN_DIR"); }

void GuiTest::SetUp() {
  ASSERT_TRUE(dir_.isValid());
  // The reset comes before the paths are set, so the paths are not wiped by it.
  ResetAppState();
  App().exeFolder = dir_.path() + '/';
  App().iniPath = dir_.filePath(QStringLiteral("DeviroZered.ini"));
  // Recent files and the file dialogs' memory stay inside the test's folder.
  App().programSettingsFile = dir_.filePath(QStringLiteral("program.ini"));
  msg_ = std::make_unique<RecordingMessenger>();
}

void GuiTest::TearDown() {
  // The recorder is dropped before the state reset.
  msg_.reset();
  ResetAppState();
}

void GuiTest::WriteIni(const QByteArray& text) {
  QFile f(App().iniPath);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(text);
}

QByteArray GuiTest::IniText() const {
  QFile f(App().iniPath);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void SendFocus(QWidget* w, QEvent::Type type, Qt::FocusReason reason) {
  QFocusEvent e(type, reason);
  QApplication::sendEvent(w, &e);
}

void TypeInto(QLineEdit* edit, const QString& text) {
  // Focus in comes first so the field sees a whole edit, which ends in the focus-out that commits
  // it.
  SendFocus(edit, QEvent::FocusIn);
  edit->setText(text);
  SendFocus(edit, QEvent::FocusOut);
}

void ExpectListsShow(CPage& page, std::span<const StoredChoice> cases) {
  for (const StoredChoice& c : cases) {
    App().image.setU8(c.offset, c.stored);
    page.LoadFromImage();
    EXPECT_EQ(page.List(c.control)->currentIndex(), c.shown) << c.control << " " << int(c.stored);
    // The byte is read back after the load, so a list that writes its own choice on load fails
    // here.
    EXPECT_EQ(App().image.u8(c.offset), c.stored) << "loading must not rewrite the byte";
  }
}

std::string FakePage::Name(PageId id) {
  static const char* const names[] = {"01", "02", "03", "04", "05", "06", "07", "08",
                                      "09", "10", "12", "13", "A",  "D",  "R"};
  // The array is indexed by the id's integer value and holds fifteen names, one for each page.
  return names[int(id)];
}

void FakePage::ReloadFromImage() {
  Rec("reload");
  digitalCountAtReload = App().digitalChannels.size();
}

void FakePage::PrepareShow(const ShowRequest& r) {
  // Logs the target and previous node indices; node 3 reached from node 1 gives "show:3<1".
  Rec("show:" + std::to_string(r.nodeIndex) + "<" + std::to_string(r.previousNodeIndex));
  shownItem = r.item;
}

CMainDlg::PageFactory FakePages(std::vector<std::string>* log) {
  return [log](PageId id, PageHost* host, QWidget* parent) -> CPage* { return new FakePage(host, id, parent, log); };
}

void SetDigitalNames(const std::vector<std::string>& names) {
  for (size_t i = 0; i < names.size(); ++i)
    App().image.setText(SettingsImage::DigitalOffset(uint32_t(i)), dch::kNameWidth, names[i]);
}

void SetZoneNames(const std::vector<std::string>& names) {
  for (size_t i = 0; i < names.size(); ++i)
    App().image.setText(img::kZones + img::kZoneStride * uint32_t(i), 32, names[i]);
}

}  // namespace relvan::test
