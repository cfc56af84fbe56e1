/*
 * Checks the communication-port dialog through its child widgets, which are found by object names
 * made from their numeric control ids. Each test builds a dialog for a language code and fills it
 * with SetPorts. It then reads the combo box, label and buttons, or clicks OK or Cancel and
 * inspects result() and chosenPort(). A RecordingMessenger alive in the test records the message
 * boxes the dialog raises, so a refused OK can be checked without a modal box. Tests that set
 * RELVAN_VIRTUAL_RADIO unset it again, so later tests see no virtual-radio entry.
 */
#include "view/dlg_com_port.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "app/messenger.h"

namespace relvan {
namespace {

// Finds a child of type T whose object name is the decimal text of id; the result is null when no
// such child exists, which is why callers assert on it before use.
template <class T>
T* Control(QWidget& w, int id) {
  return w.findChild<T*>(QString::number(id));
}

TEST(DlgComPort, ListsSortedAsTextWithNothingChosen) {
  CDlgComPort dlg("1");
  dlg.SetPorts({"COM2", "COM10", "COM1"});
  EXPECT_EQ(dlg.objectName(), "319");
  auto* list = Control<QComboBox>(dlg, CDlgComPort::kListId);
  ASSERT_TRUE(list);
  ASSERT_EQ(list->count(), 3);
  // Sorting is by text, not by number: "COM10" comes before "COM2" because '1' is less than '2' at
  // the fourth character.
  EXPECT_EQ(list->itemText(0), "COM1");
  EXPECT_EQ(list->itemText(1), "COM10");
  EXPECT_EQ(list->itemText(2), "COM2");
  // Nothing is preselected after filling, so OK is refused until the user picks or types a port.
  EXPECT_EQ(list->currentIndex(), -1);
  EXPECT_TRUE(list->currentText().isEmpty());
}

TEST(DlgComPort, ALongEntryIsShownWhole) {
  const QString longest = "/dev/serial/by-id/usb-Relvan_Programming_Cable_0123456789-if00-port0";
  CDlgComPort dlg("0");
  dlg.SetPorts({"COM1", longest});
  dlg.show();
  auto* list = Control<QComboBox>(dlg, CDlgComPort::kListId);
  // Selecting the long entry puts its full text into the editable line edit, which must be wide
  // enough for all of it.
  list->setCurrentIndex(1);
  // The line edit keeps a margin of 2 pixels on each side of its text.
  EXPECT_GE(list->lineEdit()->width(), list->lineEdit()->fontMetrics().horizontalAdvance(longest) + 4);
}

TEST(DlgComPort, TextsInBothLanguages) {
  // Language "2" must give the same texts as "0".
  struct Case {
    const char* lang;
    const char* title;
    const char* ok;
    const char* cancel;
    const char* virtualRadio;
  } cases[] = {{"1", "Communication port", "OK", "Cancel", "Virtual radio (/tmp/relvan-vr)"},
               {"0", "通信端口", "确定", "取消", "虚拟电台 (/tmp/relvan-vr)"},
               {"2", "通信端口", "确定", "取消", "虚拟电台 (/tmp/relvan-vr)"}};
  // The virtual-radio entry shows this path in its label and is appended after the serial ports,
  // so it is the last item.
  qputenv("RELVAN_VIRTUAL_RADIO", "/tmp/relvan-vr");
  for (const Case& c : cases) {
    CDlgComPort dlg(c.lang);
    EXPECT_EQ(dlg.windowTitle(), c.title);
    EXPECT_EQ(Control<QLabel>(dlg, CDlgComPort::kLabelId)->text(), c.title);
    EXPECT_EQ(Control<QPushButton>(dlg, CDlgComPort::kOkId)->text(), c.ok);
    EXPECT_EQ(Control<QPushButton>(dlg, CDlgComPort::kCancelId)->text(), c.cancel);
    auto* list = Control<QComboBox>(dlg, CDlgComPort::kListId);
    ASSERT_GE(list->count(), 1);
    EXPECT_EQ(list->itemText(list->count() - 1), c.virtualRadio) << c.lang;
  }
  qunsetenv("RELVAN_VIRTUAL_RADIO");
}

TEST(DlgComPort, OkWithoutAChoiceSaysSoAndStays) {
  RecordingMessenger msg;
  CDlgComPort dlg("1");
  dlg.SetPorts({"COM3"});
  dlg.show();
  Control<QPushButton>(dlg, CDlgComPort::kOkId)->click();
  // The refusal joins the prompt with the dialog's title text, and the box caption is "Relvan",
  // not the dialog title.
  EXPECT_EQ(msg.texts(), QStringList{"Please select Communication port"});
  EXPECT_EQ(msg.boxes[0].caption, "Relvan");
  // The dialog stays open with nothing stored, so the user can still choose.
  EXPECT_TRUE(dlg.isVisible());
  EXPECT_TRUE(dlg.chosenPort().isEmpty());
}

TEST(DlgComPort, OkStoresTheChosenEntryOrTypedPath) {
  RecordingMessenger msg;
  {
    CDlgComPort dlg("0");
    dlg.SetPorts({"COM2", "COM10", "COM1"});
    dlg.show();
    // Index 1 of the sorted list COM1, COM10, COM2 is COM10.
    Control<QComboBox>(dlg, CDlgComPort::kListId)->setCurrentIndex(1);
    Control<QPushButton>(dlg, CDlgComPort::kOkId)->click();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.chosenPort(), "COM10");
  }
  {
    CDlgComPort dlg("1");
    dlg.SetPorts({});
    dlg.show();
    // Typed text has its surrounding spaces trimmed before it is stored.
    Control<QComboBox>(dlg, CDlgComPort::kListId)->lineEdit()->setText(" /tmp/relvan-radio ");
    Control<QPushButton>(dlg, CDlgComPort::kOkId)->click();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.chosenPort(), "/tmp/relvan-radio");
  }
  {
    CDlgComPort dlg("1");
    dlg.SetPorts({"COM1"});
    dlg.show();
    Control<QComboBox>(dlg, CDlgComPort::kListId)->setCurrentIndex(0);
    // Cancel leaves chosenPort empty even with an entry selected.
    Control<QPushButton>(dlg, CDlgComPort::kCancelId)->click();
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
    EXPECT_TRUE(dlg.chosenPort().isEmpty());
  }
  // None of the three cases raises a message box.
  EXPECT_TRUE(msg.boxes.empty());
}

TEST(DlgComPort, OffersTheVirtualRadioByItsPath) {
  qputenv("RELVAN_VIRTUAL_RADIO", "/tmp/relvan-vr");
  CDlgComPort dlg("1");
  dlg.SetPorts({"COM2", "COM1"});
  // The variable is unset before the checks, yet the entry already in the list stays.
  qunsetenv("RELVAN_VIRTUAL_RADIO");
  auto* list = Control<QComboBox>(dlg, CDlgComPort::kListId);
  ASSERT_EQ(list->count(), 3);
  EXPECT_EQ(list->itemText(0), "COM1");
  EXPECT_EQ(list->itemText(2), "Virtual radio (/tmp/relvan-vr)");
  EXPECT_EQ(list->currentIndex(), -1);
  dlg.show();
  list->setCurrentIndex(2);
  Control<QPushButton>(dlg, CDlgComPort::kOkId)->click();
  EXPECT_EQ(dlg.result(), QDialog::Accepted);
  // Choosing the virtual-radio entry stores its bare path, not the label text.
  EXPECT_EQ(dlg.chosenPort(), "/tmp/relvan-vr");
}

TEST(DlgComPort, StatusTexts) {
  EXPECT_EQ(PortStatusText(true, "1"), "succeed to open the port!");
  EXPECT_EQ(PortStatusText(false, "1"), "Port is off already!");
  EXPECT_EQ(PortStatusText(true, "0"), "端口打开成功!");
  // Language "2" yields the Chinese text, as "0" does.
  EXPECT_EQ(PortStatusText(false, "2"), "端口已关闭!");
}

}  // namespace
}  // namespace relvan
