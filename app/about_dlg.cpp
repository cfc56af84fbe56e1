/*
 * Draws the program's icon in code at 16, 32 and 48 pixels and builds the about dialog. The dialog
 * has a row with that icon, the name line and an OK button, and below it a selectable line naming
 * the backup folder from App(). That line also says when automatic backups are off. Only the
 * backup line follows the current language, through RuleCText; the other texts are fixed.
 */
#include "app/about_dlg.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/app_state.h"

namespace relvan {

QIcon AppIcon() {
  // A hand-held radio: body, antenna, speaker grille.
  QIcon icon;
  for (int size : {16, 32, 48}) {
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // The picture is drawn on a 32-unit grid, and this scale maps it onto each pixmap, e.g. 0.5 at
    // 16 pixels and 1.5 at 48, so all three sizes show the same shapes.
    p.scale(size / 32.0, size / 32.0);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(30, 90, 180));
    p.drawRect(QRectF(19, 1, 3, 10));
    p.drawRoundedRect(QRectF(8, 9, 16, 22), 3, 3);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(11, 12, 10, 6));
    // Three grille bars, at y = 21, 24 and 27.
    for (int y = 21; y <= 27; y += 3) p.drawRect(QRectF(11, y, 10, 1.5));
    icon.addPixmap(pm);
  }
  return icon;
}

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("100"));
  setWindowTitle(QStringLiteral("关于 Relvan"));
  auto* picture = new QLabel(this);
  // Asks for 32 × 32, one of the sizes AppIcon adds, so the pixmap needs no rescaling.
  picture->setPixmap(AppIcon().pixmap(32, 32));
  auto* line = new QLabel(QStringLiteral("Relvan，1.1.32 版"), this);
  auto* ok = new QPushButton(QStringLiteral("确定"), this);
  ok->setObjectName(QStringLiteral("1"));
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  auto* row = new QHBoxLayout;
  row->addWidget(picture);
  row->addWidget(line, 1);
  row->addWidget(ok);
  // Where the automatic backups are kept (File > Restore from backup… lists them).
  auto* backups = new QLabel(this);
  backups->setObjectName(QStringLiteral("backupFolder"));
  backups->setTextInteractionFlags(Qt::TextSelectableByMouse);
  QString where = RuleCText("自动备份文件夹: ", "Automatic backup folder: ") +
                  QDir::toNativeSeparators(App().backupFolder);
  // The folder is shown even when backups are switched off; the note is added after it.
  if (!App().autoBackup) where += RuleCText(" (已关闭)", " (switched off)");
  backups->setText(where);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(row);
  layout->addWidget(backups);
}

}  // namespace relvan
