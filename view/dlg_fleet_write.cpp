/*
 * Writes one settings image to several radios, one per ticked serial port, and can give each radio
 * its own terminal number and alias built from a first number and a pattern. Each table row is a
 * port. Plan turns the ticked rows and the two fields into a PlanResult, Refresh previews it, and
 * StartWrite hands the radios to the FleetWriter. The writer's rowChanged signal reaches ShowRow,
 * which maps writer rows back to table rows through writtenRows_, and its finished signal reaches
 * Finished, which saves a CSV report and enables the controls again. While the writer runs, the
 * dialog cannot be closed and Refresh does nothing.
 */
#include "view/dlg_fleet_write.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTableWidget>
#include <QVBoxLayout>

#include "app/app_state.h"
#include "app/messenger.h"
#include "model/image_file.h"

namespace relvan {
namespace {

// Builds the QString from the view's bytes and length, so the view need not end in a null
// character.
QString Q(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

}  // namespace

// Passes both language forms to RuleCText, which picks the one that is shown.
QString CDlgFleetWrite::Text(const char* zh, const char* en) const { return RuleCText(zh, en); }

// writer_ is built from setup_.writer after setup_ has taken the moved Setup, so setup_ must be
// declared before writer_ in the class.
CDlgFleetWrite::CDlgFleetWrite(Setup setup, QStringList ports, QWidget* parent)
    : QDialog(parent), setup_(std::move(setup)), writer_(std::make_unique<FleetWriter>(setup_.writer)) {
  setObjectName(QStringLiteral("CDlgFleetWrite"));
  setWindowTitle(Text("写多台对讲机", "Write to Several Radios"));

  first_ = new QLineEdit(this);
  first_->setObjectName(QStringLiteral("fleetFirstNumber"));
  first_->setMaxLength(8);
  // Zero to eight digits are accepted, so an empty field passes and means the terminal numbers
  // stay unchanged.
  first_->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,8}")), first_));
  first_->setPlaceholderText(Text("不变", "unchanged"));
  alias_ = new QLineEdit(this);
  alias_->setObjectName(QStringLiteral("fleetAlias"));
  alias_->setPlaceholderText(Text("不变 (例如 Car %02i)", "unchanged (e.g. Car %02i)"));
  auto* patternHelp =
      new QLabel(Text("%n 终端号码, %i 序号 (从 1 开始), %02i 补零到两位, %% 百分号",
                      "%n terminal number, %i position (from 1), %02i zero-padded to two digits, %% percent sign"),
                 this);
  patternHelp->setTextFormat(Qt::PlainText);

  auto* form = new QGridLayout;
  form->addWidget(new QLabel(Text("首个终端号码", "First terminal number"), this), 0, 0);
  form->addWidget(first_, 0, 1);
  form->addWidget(new QLabel(Text("别名格式", "Alias pattern"), this), 1, 0);
  form->addWidget(alias_, 1, 1);
  form->addWidget(patternHelp, 2, 1);

  table_ = new QTableWidget(0, kColumnCount, this);
  table_->setObjectName(QStringLiteral("fleetTable"));
  table_->setHorizontalHeaderLabels({Text("端口", "Port"), Text("终端号码", "Terminal number"), Text("别名", "Alias"),
                                     Text("进度", "Progress"), Text("结果", "Result")});
  table_->verticalHeader()->hide();
  table_->setSelectionMode(QAbstractItemView::NoSelection);
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->horizontalHeader()->setSectionResizeMode(kResultColumn, QHeaderView::Stretch);
  table_->setColumnWidth(kPortColumn, 220);
  table_->setColumnWidth(kAliasColumn, 160);
  table_->setColumnWidth(kProgressColumn, 140);

  typedPort_ = new QLineEdit(this);
  typedPort_->setObjectName(QStringLiteral("fleetPortEdit"));
  typedPort_->setPlaceholderText(Text("设备路径, 例如 /dev/ttyUSB0", "device path, e.g. /dev/ttyUSB0"));
  auto* add = new QPushButton(Text("添加", "Add"), this);
  add->setObjectName(QStringLiteral("fleetAddPort"));
  auto* addRow = new QHBoxLayout;
  addRow->addWidget(typedPort_, 1);
  addRow->addWidget(add);

  problems_ = new QLabel(this);
  problems_->setObjectName(QStringLiteral("fleetProblems"));
  problems_->setTextFormat(Qt::PlainText);
  problems_->setStyleSheet(QStringLiteral("color: #b00000"));
  summary_ = new QLabel(this);
  summary_->setObjectName(QStringLiteral("fleetSummary"));
  summary_->setTextFormat(Qt::PlainText);
  summary_->setWordWrap(true);

  write_ = new QPushButton(Text("写频", "Write"), this);
  write_->setObjectName(QStringLiteral("fleetWrite"));
  retry_ = new QPushButton(Text("重写失败的", "Retry Failed"), this);
  retry_->setObjectName(QStringLiteral("fleetRetry"));
  retry_->setEnabled(false);
  saveReport_ = new QPushButton(Text("保存报告...", "Save Report..."), this);
  saveReport_->setObjectName(QStringLiteral("fleetSaveReport"));
  saveReport_->setEnabled(false);
  close_ = new QPushButton(Text("关闭", "Close"), this);
  close_->setObjectName(QStringLiteral("fleetClose"));
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(write_);
  buttons->addWidget(retry_);
  buttons->addWidget(saveReport_);
  buttons->addStretch(1);
  buttons->addWidget(close_);

  // AddPort ticks each row it adds and skips duplicates. The loop below then unticks all of the
  // system's ports, so only ports added later by hand start ticked.
  ports.sort();
  for (const QString& p : ports) AddPort(p);
  for (int r = 0; r < table_->rowCount(); ++r) SetTicked(r, false);  // the system's ports start unticked

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(table_, 1);
  layout->addLayout(addRow);
  layout->addWidget(problems_);
  layout->addWidget(summary_);
  layout->addLayout(buttons);
  resize(820, 460);

  connect(first_, &QLineEdit::textChanged, this, &CDlgFleetWrite::Refresh);
  connect(alias_, &QLineEdit::textChanged, this, &CDlgFleetWrite::Refresh);
  // Only the port column carries the tick box. Refresh sets texts in the other columns under a
  // QSignalBlocker, so it does not call itself again through this signal.
  connect(table_, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
    if (item->column() == kPortColumn) Refresh();
  });
  connect(add, &QPushButton::clicked, this, [this] {
    // The typed text stays in the field when AddPort refuses it because it is empty or already
    // listed.
    if (AddPort(typedPort_->text().trimmed())) typedPort_->clear();
  });
  connect(write_, &QPushButton::clicked, this, &CDlgFleetWrite::StartWrite);
  connect(retry_, &QPushButton::clicked, this, &CDlgFleetWrite::RetryFailed);
  connect(saveReport_, &QPushButton::clicked, this, &CDlgFleetWrite::SaveReportAs);
  connect(close_, &QPushButton::clicked, this, &CDlgFleetWrite::reject);
  connect(writer_.get(), &FleetWriter::rowChanged, this, &CDlgFleetWrite::ShowRow);
  connect(writer_.get(), &FleetWriter::finished, this, &CDlgFleetWrite::Finished);
  Refresh();
}

CDlgFleetWrite::~CDlgFleetWrite() = default;

// Duplicates are found by the exact path kept in Qt::UserRole, not by the shown text.
bool CDlgFleetWrite::AddPort(const QString& port) {
  if (port.isEmpty()) return false;
  for (int r = 0; r < table_->rowCount(); ++r)
    if (table_->item(r, kPortColumn)->data(Qt::UserRole).toString() == port) return false;
  const int row = table_->rowCount();
  // Blocks itemChanged while the row is being filled, so Refresh runs once at the end rather than
  // for every setItem.
  const QSignalBlocker block(table_);
  table_->insertRow(row);
  auto* item = new QTableWidgetItem(port);
  item->setData(Qt::UserRole, port);
  item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
  item->setCheckState(Qt::Checked);
  table_->setItem(row, kPortColumn, item);
  for (int c : {kNumberColumn, kAliasColumn, kResultColumn}) table_->setItem(row, c, new QTableWidgetItem);
  auto* bar = new QProgressBar(table_);
  // A range of 0 to 1 at value 0 shows an empty bar until the writer reports progress.
  bar->setRange(0, 1);
  bar->setValue(0);
  table_->setCellWidget(row, kProgressColumn, bar);
  Refresh();
  return true;
}

void CDlgFleetWrite::SetTicked(int row, bool ticked) {
  table_->item(row, kPortColumn)->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
}

// Collects the ticked ports in table order. An empty first number or pattern becomes nullopt,
// which means unchanged. Only the first number is trimmed, so a pattern of spaces is passed on as
// it is.
PlanResult CDlgFleetWrite::Plan() const {
  std::vector<std::string> ports;
  for (int r = 0; r < table_->rowCount(); ++r)
    if (table_->item(r, kPortColumn)->checkState() == Qt::Checked)
      ports.push_back(table_->item(r, kPortColumn)->data(Qt::UserRole).toString().toStdString());
  const std::string first = first_->text().trimmed().toStdString();
  const std::string pattern = alias_->text().toStdString();
  return PlanFromOptions(ports, first.empty() ? std::nullopt : std::optional<std::string_view>(first),
                         pattern.empty() ? std::nullopt : std::optional<std::string_view>(pattern));
}

// Shows what each ticked radio will receive, and what is wrong with the plan.
void CDlgFleetWrite::Refresh() {
  // While a write runs, the table shows what ShowRow reports, not a new plan.
  if (writer_->running()) return;
  const PlanResult plan = Plan();
  const QSignalBlocker block(table_);
  // k walks plan.radios in step with the ticked rows. With rows A (ticked), B (unticked) and C
  // (ticked), radios[0] goes to A, radios[1] goes to C, and B gets empty texts.
  size_t k = 0;
  for (int r = 0; r < table_->rowCount(); ++r) {
    QString number, alias;
    if (table_->item(r, kPortColumn)->checkState() == Qt::Checked && k < plan.radios.size()) {
      const RadioIdentity& radio = plan.radios[k++];
      number = radio.terminalNumber ? QString::number(*radio.terminalNumber) : Text("(不变)", "(unchanged)");
      alias = radio.alias ? Q(*radio.alias) : Text("(不变)", "(unchanged)");
    }
    table_->item(r, kNumberColumn)->setText(number);
    table_->item(r, kAliasColumn)->setText(alias);
  }
  QStringList problems;
  for (const PlanProblem& p : plan.problems) problems << Q(PlanProblemText(p, App().languageCode));
  problems_->setText(problems.join(QLatin1Char('\n')));
  // Write is enabled only when the plan has no problems and at least one radio.
  write_->setEnabled(plan.ok() && !plan.radios.empty());
}

bool CDlgFleetWrite::StartWrite() {
  if (writer_->running()) return false;
  const PlanResult plan = Plan();
  if (!plan.ok() || plan.radios.empty()) {
    Msg().Message(this, !plan.ok() ? problems_->text() : Text("请先勾选要写入的端口", "Tick the ports to write first"),
                  QString::fromUtf8(kAppTitle), MsgIcon::Warning);
    return false;
  }
  // Pending page edits are committed before the confirmation, so the write sends the current
  // App().image. A refused confirmation cancels the write after the commit has already happened.
  if (setup_.commitPages) setup_.commitPages();
  if (setup_.confirm && !setup_.confirm()) return false;
  writtenRows_.clear();
  // Writer row i is the i-th ticked table row, the same order Plan used. ShowRow relies on this
  // list, so it has to be filled before Start.
  for (int r = 0; r < table_->rowCount(); ++r)
    if (table_->item(r, kPortColumn)->checkState() == Qt::Checked) writtenRows_.push_back(r);
  // Results and bars are cleared on every row, including unticked ones left over from an earlier
  // run.
  for (int r = 0; r < table_->rowCount(); ++r) {
    table_->item(r, kResultColumn)->setText({});
    static_cast<QProgressBar*>(table_->cellWidget(r, kProgressColumn))->setValue(0);
  }
  reportPath_.clear();
  summary_->clear();
  const ConversionContext counts = setup_.counts ? setup_.counts() : ConversionContext{};
  const bool started = writer_->Start(App().image, counts, plan.radios);
  // The controls are locked according to running(), while Start's own result is what the caller
  // gets back.
  if (writer_->running()) {
    write_->setEnabled(false);
    retry_->setEnabled(false);
    saveReport_->setEnabled(false);
    close_->setEnabled(false);
    first_->setEnabled(false);
    alias_->setEnabled(false);
    table_->setEnabled(false);
  }
  return started;
}

// Only Write, Retry and Close are disabled here. The fields and the table stay as Finished left
// them, and Refresh ignores them while the writer runs.
bool CDlgFleetWrite::RetryFailed() {
  if (!writer_->RetryFailed()) return false;
  write_->setEnabled(false);
  retry_->setEnabled(false);
  close_->setEnabled(false);
  return true;
}

void CDlgFleetWrite::ShowRow(int row) {
  // row is the writer's index; indexes outside writtenRows_ are ignored.
  if (row < 0 || size_t(row) >= writtenRows_.size()) return;
  const FleetWriter::Row& r = writer_->rows()[size_t(row)];
  const int t = writtenRows_[size_t(row)];
  auto* bar = static_cast<QProgressBar*>(table_->cellWidget(t, kProgressColumn));
  // A success always shows a full bar. Otherwise the maximum is at least 1 and the value is
  // clamped to it, so progressMax 0 with progress 3 gives a range of 0 to 1 at value 1.
  if (r.state == FleetWriter::Row::State::Succeeded) {
    bar->setRange(0, 1);
    bar->setValue(1);
  } else {
    bar->setRange(0, std::max(1, r.progressMax));
    bar->setValue(std::min(r.progress, std::max(1, r.progressMax)));
  }
  QString result = r.status;
  if (r.state == FleetWriter::Row::State::Succeeded) result = Text("成功", "OK") + QStringLiteral(": ") + r.status;
  if (r.state == FleetWriter::Row::State::Failed) result = Text("失败", "Failed") + QStringLiteral(": ") + r.status;
  table_->item(t, kResultColumn)->setText(result);
  // The number and alias columns now show what was actually sent, in place of the preview.
  table_->item(t, kNumberColumn)->setText(QString::number(r.sentNumber));
  table_->item(t, kAliasColumn)->setText(Q(r.sentAlias));
}

void CDlgFleetWrite::Finished() {
  const int ok = writer_->succeededCount(), failed = writer_->failedCount();
  const int all = int(writer_->rows().size());
  // Language code "0" selects Chinese. The two texts place their arguments in a different order:
  // the Chinese text takes the total first, the English text takes the success count first.
  QString text = App().languageCode == "0"
                     ? QStringLiteral("%1 台中 %2 台写入成功, %3 台失败。").arg(all).arg(ok).arg(failed)
                     : QStringLiteral("%1 of %2 radios written, %3 failed.").arg(ok).arg(all).arg(failed);
  // The report goes to reportFolder, or to the home folder when that is empty. Its name is stamped
  // to the second.
  const QString folder = setup_.reportFolder.isEmpty() ? QDir::homePath() : setup_.reportFolder;
  const QString path =
      QDir(folder).filePath(QStringLiteral("fleet_%1.csv").arg(QDateTime::currentDateTime().toString(
          QStringLiteral("yyyy-MM-dd_HHmmss"))));
  if (SaveReport(path)) {
    reportPath_ = path;
    text += QLatin1Char(' ') + Text("报告: ", "Report: ") + QDir::toNativeSeparators(path);
  } else {
    text += QLatin1Char(' ') + Text("报告无法保存: ", "The report could not be saved: ") + QDir::toNativeSeparators(path);
  }
  if (!writer_->backupFailure().empty()) text += QLatin1Char('\n') + Q(writer_->backupFailure());
  summary_->setText(text);
  // The image is handed back only when the writer reports that it was written as given.
  if (setup_.imageWritten && writer_->WroteImageAsGiven()) setup_.imageWritten(*writer_->image());
  retry_->setEnabled(failed > 0);
  saveReport_->setEnabled(true);
  close_->setEnabled(true);
  first_->setEnabled(true);
  alias_->setEnabled(true);
  table_->setEnabled(true);
  // Refresh runs after the controls are enabled again, so the number and alias columns return to
  // the plan preview while the result column keeps the outcome.
  Refresh();
}

bool CDlgFleetWrite::SaveReport(const QString& path) {
  // The path is converted with QFile::encodeName to the local file-name encoding before the atomic
  // write.
  const std::string text = FleetReportCsv(writer_->Results());
  return WriteFileAtomically(QFile::encodeName(path).toStdString(), text.data(), text.size()) == FileError::None;
}

void CDlgFleetWrite::SaveReportAs() {
  FileDialogRequest req;
  req.filters = {Text("CSV 文件(*.csv)", "CSV files (*.csv)")};
  // Starts at the automatically saved report's folder and name when there is one, otherwise at
  // reportFolder and "fleet.csv".
  req.folder = reportPath_.isEmpty() ? setup_.reportFolder : QFileInfo(reportPath_).absolutePath();
  req.fileName = reportPath_.isEmpty() ? QStringLiteral("fleet.csv") : QFileInfo(reportPath_).fileName();
  req.defaultSuffix = QStringLiteral("csv");
  const QString path = Msg().ChooseSaveFile(this, req).trimmed();
  if (path.isEmpty()) return;
  if (SaveReport(path)) {
    reportPath_ = path;
  } else {
    // Any save failure is reported as FileError::Create.
    Msg().Message(this, Q(FileErrorMessage(FileError::Create, App().languageCode).text), QString::fromUtf8(kAppTitle),
                  MsgIcon::Error);
  }
}

void CDlgFleetWrite::closeEvent(QCloseEvent* e) {
  // The radios are being written: the dialog stays until every run has ended.
  if (writer_->running()) {
    e->ignore();
    return;
  }
  QDialog::closeEvent(e);
}

// The Close button and Escape both lead here, so this path is blocked while the writer runs, just
// as closeEvent is.
void CDlgFleetWrite::reject() {
  if (!writer_->running()) QDialog::reject();
}

}  // namespace relvan
