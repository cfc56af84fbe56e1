/*
 * Shows device information in a group of read-only label and edit rows built from kRows. ShowBand
 * and ShowVersions write text into the band, hardware and software edits, and nothing here reads
 * or writes the settings image.
 */
#include "pages/machine_info_page.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

#include "link/procedure_texts.h"

namespace relvan {

using namespace screen10;

namespace {

struct Row {
  int label;
  Tr text;
  int edit;
};
constexpr Row kRows[] = {
    {kBandLabel, {"频段", "Frequency band"}, kBand},
    {kSerialLabel, {"SN码", "SN number"}, kSerial},
    {kHardwareLabel, {"硬件版本", "Hardware version"}, kHardware},
    {kSoftwareLabel, {"软件版本", "Software version"}, kSoftware},
};

// Each byte is one character; a zero byte ends the text.
QString ByteText(std::string_view bytes) {
  // Example: the bytes V, 1, zero, x give the text V1. Bytes with no zero are shown whole, and
  // Latin-1 maps each byte to exactly one character.
  const size_t zero = bytes.find('\0');
  if (zero != std::string_view::npos) bytes = bytes.substr(0, zero);
  return QString::fromLatin1(bytes.data(), qsizetype(bytes.size()));
}

}  // namespace

CDlgScreen10::CDlgScreen10(PageHost* host, QWidget* parent) : CPage(host, PageId::Screen10, parent) {
  QGroupBox* group = MakeGroupBox(kGroup, {"对讲机信息", "Walkie-talkie information"});
  auto* grid = new QGridLayout(group);
  int r = 0;
  for (const Row& row : kRows) {
    auto* label = new QLabel(group);
    Register(row.label, label);
    SetControlText(row.label, row.text);
    auto* edit = new QLineEdit(group);
    edit->setReadOnly(true);
    edit->setMinimumWidth(260);
    Register(row.edit, edit);
    grid->addWidget(label, r, 0);
    grid->addWidget(edit, r, 1);
    ++r;
  }
  auto* outer = new QGridLayout(this);
  outer->addWidget(group, 0, 0);
  // The stretch row and column of the outer grid keep the group at its natural size in the top
  // left.
  outer->setRowStretch(1, 1);
  outer->setColumnStretch(1, 1);
  InitPage();
}

void CDlgScreen10::ShowBand(const QString& codeText) {
  // BandRangeText turns the code text into the range shown in the band edit.
  Edit(kBand)->setText(QString::fromStdString(rwtext::BandRangeText(codeText.toStdString())));
}

void CDlgScreen10::ShowVersions(std::string_view hardware, std::string_view software) {
  Edit(kHardware)->setText(ByteText(hardware));
  Edit(kSoftware)->setText(ByteText(software));
}

}  // namespace relvan
