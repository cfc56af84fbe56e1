/*
 * Lists the backups of one folder in a tree widget and lets the user pick one. The constructor
 * builds the label, list and buttons, and wires Open and double-click to OnOpen. A change of the
 * current item enables or disables Open. It then fills the list once. Fill asks ListBackups for
 * the entries and writes one row per entry, keeping the full path in column 0's user data, and
 * selects the first row when there is one. OnOpen copies that path to chosen_ and accepts.
 * ChooseBackup runs the dialog modally and returns the path only when it was accepted.
 */
#include "view/dlg_restore.h"

#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/app_state.h"
#include "model/backup.h"

namespace relvan {

namespace {
// A string_view need not end in a null character, so the length is passed explicitly.
QString U8(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }
// Decodes a path from the local 8-bit file-name encoding, the reverse of the QFile::encodeName
// used when the folder is handed to ListBackups.
QString Local(const std::string& s) { return QFile::decodeName(QByteArray::fromStdString(s)); }
}  // namespace

CDlgRestoreBackup::CDlgRestoreBackup(const QString& folder, QWidget* parent) : QDialog(parent), folder_(folder) {
  setObjectName(QStringLiteral("RestoreBackup"));
  setWindowTitle(RuleCText("从备份恢复", "Restore from Backup"));
  label_ = new QLabel(this);
  label_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  label_->setWordWrap(true);
  list_ = new QTreeWidget(this);
  list_->setObjectName(QString::number(kListId));
  list_->setRootIsDecorated(false);
  list_->setUniformRowHeights(true);
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  list_->setHeaderLabels({RuleCText("时间", "Time"), RuleCText("操作", "Operation"), RuleCText("端口", "Port"),
                          RuleCText("频段", "Band"), RuleCText("软件版本", "Software version"),
                          RuleCText("文件", "File")});
  open_ = new QPushButton(RuleCText("打开", "Open"), this);
  open_->setObjectName(QStringLiteral("open"));
  open_->setDefault(true);
  cancel_ = new QPushButton(RuleCText("取消", "Cancel"), this);
  cancel_->setObjectName(QStringLiteral("cancel"));
  connect(open_, &QPushButton::clicked, this, &CDlgRestoreBackup::OnOpen);
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
  connect(list_, &QTreeWidget::itemDoubleClicked, this, &CDlgRestoreBackup::OnOpen);
  // Open is disabled whenever there is no current item, for example after list_->clear().
  connect(list_, &QTreeWidget::currentItemChanged, this,
          [this](QTreeWidgetItem* item) { open_->setEnabled(item != nullptr); });

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(open_);
  buttons->addWidget(cancel_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(label_);
  layout->addWidget(list_, 1);
  layout->addLayout(buttons);
  Fill();
  resize(900, 420);
}

void CDlgRestoreBackup::Fill() {
  list_->clear();
  // The folder is passed in the local file-name encoding; each entry's path comes back in it and
  // is decoded with Local.
  const std::vector<BackupEntry> backups = ListBackups(QFile::encodeName(folder_).toStdString());
  const std::string& lang = App().languageCode;
  for (const BackupEntry& e : backups) {
    const BackupStamp& t = e.info.time;
    // Each field is zero-padded to a fixed width: month 3 becomes "03" and minute 5 becomes "05",
    // so every row's time has the same length.
    const QString time = QStringLiteral("%1-%2-%3 %4:%5:%6")
                             .arg(t.year, 4, 10, QLatin1Char('0'))
                             .arg(t.month, 2, 10, QLatin1Char('0'))
                             .arg(t.day, 2, 10, QLatin1Char('0'))
                             .arg(t.hour, 2, 10, QLatin1Char('0'))
                             .arg(t.minute, 2, 10, QLatin1Char('0'))
                             .arg(t.second, 2, 10, QLatin1Char('0'));
    auto* item = new QTreeWidgetItem(list_);
    item->setText(0, time);
    item->setText(1, U8(BackupKindText(e.info.kind, lang)));
    item->setText(2, QString::fromStdString(e.info.port));
    item->setText(3, QString::fromStdString(e.info.band) + QStringLiteral("MHz"));
    item->setText(4, QString::fromStdString(e.info.version));
    // section(-1) keeps only the text after the last '/'; the tooltip and the user data keep the
    // full path.
    item->setText(5, Local(e.path).section(QLatin1Char('/'), -1));
    // OnOpen reads this path back from the current item's first column.
    item->setData(0, Qt::UserRole, Local(e.path));
    item->setToolTip(5, Local(e.path));
  }
  // Widths are fitted after all rows are in, so each column fits its longest text.
  for (int c = 0; c < list_->columnCount(); ++c) list_->resizeColumnToContents(c);
  const QString where = QDir::toNativeSeparators(folder_);
  if (backups.empty()) {
    label_->setText(RuleAText("备份文件夹中还没有备份: ", "No backups yet in the backup folder: ",
                              "Yedek klasöründe henüz yedek yok: ") +
                    where);
  } else {
    label_->setText(RuleCText("备份文件夹: ", "Backup folder: ") + where);
    // Selecting the first row lets the default Open button act at once, without a click in the
    // list.
    list_->setCurrentItem(list_->topLevelItem(0));
  }
  // With no backups the list has no current item, so Open stays disabled.
  open_->setEnabled(!backups.empty());
}

void CDlgRestoreBackup::OnOpen() {
  QTreeWidgetItem* item = list_->currentItem();
  // With nothing selected the dialog stays open and chosen_ is left unchanged.
  if (!item) return;
  chosen_ = item->data(0, Qt::UserRole).toString();
  accept();
}

QString ChooseBackup(QWidget* parent, const QString& folder) {
  CDlgRestoreBackup dialog(folder, parent);
  // Cancel or the close box yields an empty string.
  return dialog.exec() == QDialog::Accepted ? dialog.chosenPath() : QString();
}

}  // namespace relvan
