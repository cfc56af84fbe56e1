#include "view/dlg_com_port.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSerialPortInfo>
#include <QVBoxLayout>

#include "app/messenger.h"
#include "link/link_texts.h"
#include "pages/page.h"

namespace relvan {
namespace {
QString Q(const std::string& s) { return QString::fromStdString(s); }
}  // namespace

CDlgComPort::CDlgComPort(std::string_view lang, QWidget* parent) : QDialog(parent), lang_(lang) {
  setObjectName(QString::number(kDialogId));
  const QString title = Q(linktext::DialogTitle(lang_));
  setWindowTitle(title);

  label_ = new QLabel(title, this);
  label_->setObjectName(QString::number(kLabelId));
  list_ = new QComboBox(this);
  list_->setObjectName(QString::number(kListId));
  // Typed paths are taken as they are; the list keeps its own order.
  list_->setEditable(true);
  list_->setInsertPolicy(QComboBox::NoInsert);
  list_->setMinimumContentsLength(16);
  // Long entries ("Virtual radio (/path)", /dev/serial/by-id/...) are shown whole.
  list_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  ok_ = new QPushButton(Q(linktext::DialogOk(lang_)), this);
  ok_->setObjectName(QString::number(kOkId));
  ok_->setDefault(true);
  cancel_ = new QPushButton(Q(linktext::DialogCancel(lang_)), this);
  cancel_->setObjectName(QString::number(kCancelId));

  auto* row = new QHBoxLayout;
  row->addWidget(label_);
  row->addWidget(list_, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(ok_);
  buttons->addWidget(cancel_);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(row);
  layout->addLayout(buttons);

  connect(ok_, &QPushButton::clicked, this, &CDlgComPort::OnOk);
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
  // Like the pages, the dialog closes only by its buttons.
  SwallowEnterEscapeTab(this);
  SetPorts(SystemPortNames());
}

void CDlgComPort::AddVirtualRadio() {
  // scripts/run starts a virtual radio and names its pseudo-terminal here.
  const QString path = qEnvironmentVariable("RELVAN_VIRTUAL_RADIO").trimmed();
  if (path.isEmpty()) return;
  list_->addItem(Q(linktext::VirtualRadio(lang_, path.toStdString())), path);
}

void CDlgComPort::SetPorts(QStringList ports) {
  ports.sort();
  list_->clear();
  list_->addItems(ports);
  AddVirtualRadio();
  // The combo sizes itself to its longest entry, but its edit field is narrower than
  // that by the line edit's own margins: give it two characters more.
  list_->setMinimumWidth(0);
  list_->setMinimumWidth(list_->sizeHint().width() + 2 * list_->fontMetrics().averageCharWidth());
  list_->setCurrentIndex(-1);
  list_->clearEditText();
}

void CDlgComPort::OnOk() {
  QString port = list_->currentText().trimmed();
  const int i = list_->currentIndex();
  if (i >= 0 && list_->itemText(i) == list_->currentText() && list_->itemData(i).isValid())
    port = list_->itemData(i).toString();
  if (port.isEmpty()) {
    Msg().Message(this, Q(linktext::DialogNoChoice(lang_)), kAppTitle, MsgIcon::None);
    return;
  }
  chosen_ = port;
  accept();
}

QStringList SystemPortNames() {
  QStringList names;
  for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
#ifdef Q_OS_WIN
    names << info.portName();
#else
    names << info.systemLocation();
#endif
  }
  names.sort();
  return names;
}

QString ChooseComPort(QWidget* parent, std::string_view lang) {
  CDlgComPort dlg(lang, parent);
  if (dlg.exec() != QDialog::Accepted) return {};
  return dlg.chosenPort();
}

QString PortStatusText(bool open, std::string_view lang) {
  return Q(open ? linktext::PortOpened(lang) : linktext::PortClosed(lang));
}

}  // namespace relvan
