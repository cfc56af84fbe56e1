#include "tests/gui/gui_fixture.h"

namespace relvan::test {

QString BinDir() { return qEnvironmentVariable("RELVAN_BIN_DIR"); }

void GuiTest::SetUp() {
  ASSERT_TRUE(dir_.isValid());
  ResetAppState();
  App().exeFolder = dir_.path() + '/';
  App().iniPath = dir_.filePath(QStringLiteral("DeviroZered.ini"));
  msg_ = std::make_unique<RecordingMessenger>();
}

void GuiTest::TearDown() {
  msg_.reset();
  ResetAppState();
}

std::string FakePage::Name(PageId id) {
  static const char* const names[] = {"01", "02", "03", "04", "05", "06", "07", "08",
                                      "09", "10", "12", "13", "A",  "D",  "R"};
  return names[int(id)];
}

void FakePage::ReloadFromImage() {
  Rec("reload");
  digitalCountAtReload = App().digitalChannels.size();
}

void FakePage::PrepareShow(const ShowRequest& r) {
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
