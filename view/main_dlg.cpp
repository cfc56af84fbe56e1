/*
 * The main view's widget: a tree of the settings sections, a help bar, a progress bar, language
 * buttons and one page per PageId, all placed by hand from a DPI scale. Pages are built either all
 * at once or only the start page first. In the second case BuildRemainingPages makes the rest on
 * the first AllPages call or on a Page call for a missing page. The tree's channel and zone
 * entries are mirrored in App() lists, which BuildTree rebuilds from the image, and tree commands
 * go to the list pages. File, CSV and radio commands commit pending page edits first and compare
 * App().image with cleanImage_ to detect unsaved changes.
 */
#include "view/main_dlg.h"

#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QTextCursor>
#include <QTextEdit>
#include <QTreeWidget>
#include <optional>
#include <utility>

#include "app/install_paths.h"
#include "app/file_memory.h"
#include "app/messenger.h"
#include "link/procedure_texts.h"
#include "model/channel_csv.h"
#include "model/image_check.h"
#include "model/image_file.h"
#include "model/profile_text.h"
#include "model/scan_lists.h"
#include "pages/page.h"
#include "pages/page_table.h"
#include "view/dlg_com_port.h"
#include "view/dlg_fleet_write.h"
#include "view/dlg_password.h"
#include "view/dlg_restore.h"
#include "view/help_text.h"
#include "view/ids.h"

namespace relvan {

// LoadTreeImages loads these 13 files in this order into treeIcons_; every image number used for a
// tree node is an index into this array.
const char* const kTreeImageFiles[13] = {
    "00root.bmp",       "00SystemSetting.bmp", "01Contacts.bmp", "02RxGroup.bmp", "03DigCha.bmp",
    "04AnaCha.bmp",     "05Zone.bmp",          "06Text.bmp",     "07CallLogs.bmp", "08Encrypt.bmp",
    "09ScanList.bmp",   "10RoamList.bmp",      "11MachineInfo.bmp"};

namespace {

struct TopNodeText {
  const char* zh;
  const char* en;
  int image;
};
// Entry 0 is the root and the others are its children in this order; topNodes_ keeps the same
// indexes, and BuildTree and AddTreeEntry hang digital channels under index 4 and zones under
// index 5.
constexpr TopNodeText kTopNodes[7] = {
    {"Relvan", "Relvan", 0},       {"用户设置", "User Set", 1},        {"常规设置", "Regular Set", 12},
    {"通讯录", "Contacts", 2},     {"数字信道", "Digital channel", 4}, {"区域管理", "Zone", 6},
    {"机器信息", "Machine information", 9}};

// The page shown before the tree picks one.
constexpr PageId kStartPage = PageId::Screen01;

// Icon numbers of the entries under the digital, zone and analog branches, as indexes into
// kTreeImageFiles.
constexpr int kImageDigital = 4;
constexpr int kImageZone = 6;
constexpr int kImageAnalog = 5;

// Rounds half up for the non-negative sizes used here: 230 × 1.25 = 287.5 becomes 288.
int Round(double v) { return int(v + 0.5); }

QString Named(int id) { return QString::number(id); }

}  // namespace

CMainDlg::CMainDlg(QWidget* parent, const PageFactory& factory, PageBuilding building) : QWidget(parent) {
  setFocusPolicy(Qt::ClickFocus);
  CreateControls();
  // An empty factory falls back to relvan::CreatePage, so a caller may pass none.
  const PageFactory make = factory ? factory : PageFactory(&relvan::CreatePage);
  if (building == PageBuilding::ShownPageFirst) {
    CreatePage(kStartPage, make);
    // Kept for BuildRemainingPages; a non-empty pendingFactory_ is what marks pages as still to be
    // made.
    pendingFactory_ = make;
    // The image the view starts with; pages made later load it first if the image has been
    // replaced in the meantime.
    pendingBase_ = std::make_unique<SettingsImage>(App().image);
  } else {
    for (int i = 0; i < kPageCount; ++i) CreatePage(PageId(i), make);
  }
  transfer_ = MakeTransferProcedures(*this);
  chooseBackup_ = &ChooseBackup;
  SwallowEnterEscapeTab(this);
  InitialUpdate();
  // Until a file is opened: the image as the pages made it.
  cleanImage_ = std::make_unique<SettingsImage>(App().image);
}

CMainDlg::~CMainDlg() {
  // The lists point into this view's tree.
  App().digitalChannels.clear();
  App().zones.clear();
  App().analogChannels.clear();
}

void CMainDlg::CreateControls() {
  // Every size below is in logical pixels at 96 dpi, multiplied by this scale.
  const double s = Scale();
  tree_ = new QTreeWidget(this);
  tree_->setObjectName(Named(id::kTree));
  tree_->setHeaderHidden(true);
  tree_->setRootIsDecorated(true);
  tree_->setIconSize(QSize(24, 24));
  tree_->setContextMenuPolicy(Qt::CustomContextMenu);
  tree_->resize(Round(230 * s), tree_->height());
  connect(tree_, &QTreeWidget::itemDoubleClicked, this, [this] { OnTreeDoubleClick(); });
  connect(tree_, &QWidget::customContextMenuRequested, this, &CMainDlg::OnTreeRightClick);

  helpGroup_ = new QGroupBox(this);
  helpGroup_->setObjectName(Named(id::kHelpGroup));
  helpGroup_->resize(helpGroup_->width(), Round(130 * s));
  helpText_ = new QTextEdit(this);
  helpText_->setObjectName(Named(id::kHelpText));
  helpText_->setReadOnly(true);
  helpText_->setAcceptRichText(false);

  progress_ = new QProgressBar(this);
  progress_->setObjectName(Named(id::kProgress));
  progress_->setTextVisible(false);
  progress_->setRange(0, 100);
  progress_->setValue(0);
  progress_->resize(Round(420 * s), Round(20 * s));
  progressLabel_ = new QLabel(QStringLiteral("加载进度"), this);
  progressLabel_->setObjectName(Named(id::kProgressLabel));
  progressLabel_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  progressLabel_->resize(Round(110 * s), Round(20 * s));

  chineseButton_ = new QPushButton(QStringLiteral("中文"), this);
  chineseButton_->setObjectName(Named(id::kChineseButton));
  englishButton_ = new QPushButton(QStringLiteral("English"), this);
  englishButton_->setObjectName(Named(id::kEnglishButton));
  for (QPushButton* b : {chineseButton_, englishButton_}) {
    b->setAutoDefault(false);
    connect(b, &QPushButton::clicked, this, [this] {
      // Both buttons run the same toggle; EnableLanguageButtons keeps only the button for the
      // other language enabled.
      if (languageToggle_) languageToggle_();
    });
  }

  onlyCurrentModule_ = new QCheckBox(QStringLiteral("Read/Write Only Current Module"), this);
  onlyCurrentModule_->setObjectName(Named(id::kOnlyCurrentModule));
  onlyCurrentModule_->setVisible(false);
  edit1004_ = new QLineEdit(this);
  edit1004_->setObjectName(Named(id::kHiddenEdit1004));
  edit1404_ = new QLineEdit(this);
  edit1404_->setObjectName(Named(id::kHiddenEdit1404));
}

void CMainDlg::CreatePage(PageId id, const PageFactory& factory) {
  // The factory may return null for a page; every later use of pages_ checks for null.
  CPage* page = factory(id, this, this);
  pages_[size_t(id)] = page;
  // The general settings show until the tree picks another page.
  if (page) page->setVisible(id == kStartPage && shownNodeIndex_ == node::kNone);
}

// Does nothing once the pending factory has been taken, so it runs at most once.
void CMainDlg::BuildRemainingPages() {
  if (!pendingFactory_) return;
  const PageFactory make = std::move(pendingFactory_);
  // A moved-from std::function is only valid but unspecified, so it is cleared explicitly to make
  // the guard above hold from now on.
  pendingFactory_ = nullptr;
  const std::unique_ptr<SettingsImage> base = std::move(pendingBase_);
  // Measured before any page is made, because new pages may change the image while loading it.
  const bool wasClean = !ImageModified();
  // Made at once, these pages would have loaded (and normalised) the image the view
  // started with, then the one that replaced it: the same here.
  std::optional<SettingsImage> replacing;
  // When the image was reloaded while pages were pending, the current image is set aside and the
  // start image put back, so new pages load the start image; 632 then restores the newer image and
  // reloads every page.
  if (std::exchange(reloadedWhilePending_, false)) replacing.emplace(std::exchange(App().image, *base));
  for (int i = 0; i < kPageCount; ++i)
    if (!pages_[size_t(i)]) CreatePage(PageId(i), make);
  if (replacing) {
    App().image = std::move(*replacing);
    ReloadAllPages();
  } else {
    // With no reload pending, only the tree is rebuilt, since new pages may have changed the
    // image.
    BuildTree();
  }
  ArrangeControls();
  // If nothing was unsaved before, the baseline takes in what the new pages changed, so building
  // pages never counts as an edit.
  if (wasClean) *cleanImage_ = App().image;
}

const std::array<CPage*, kPageCount>& CMainDlg::AllPages() {
  BuildRemainingPages();
  return pages_;
}

// Returns null without building when no pages are pending; a missing page while pages are pending
// makes all remaining pages.
CPage* CMainDlg::Page(PageId id) {
  CPage* page = pages_[size_t(id)];
  if (!page && pendingFactory_) {
    BuildRemainingPages();
    page = pages_[size_t(id)];
  }
  return page;
}

double CMainDlg::Scale() const {
  const QScreen* screen = QGuiApplication::primaryScreen();
  // 96 logical dpi gives 1.0, and 120 gives 1.25; with no primary screen the scale is 1.
  return screen ? screen->logicalDotsPerInchX() / 96.0 : 1.0;
}

void CMainDlg::InitialUpdate() {
  EnableLanguageButtons();
  LoadTreeImages();
  BuildTree();
  ArrangeControls();
  edit1404_->setVisible(false);
  edit1004_->setVisible(false);
}

void CMainDlg::EnableLanguageButtons() {
  // Language code "0" counts as Chinese here; the button of the current language is disabled.
  const bool chinese = App().languageCode == "0";
  chineseButton_->setEnabled(!chinese);
  englishButton_->setEnabled(chinese);
}

void CMainDlg::LoadTreeImages() {
  // All 13 places exist before loading, so image indexes stay valid even when a file is missing.
  treeIcons_.assign(13, QIcon());
  const QString dataFolder = FindDataFolder(App().exeFolder);
  for (int i = 0; i < 13; ++i) {
    // The lookup also takes the all-lower-case folder some installations carry.
    QImage image;
    for (const char* folder : {"pic/Tree/", "pic/tree/"}) {
      const QString path = dataFolder + QLatin1String(folder) + QLatin1String(kTreeImageFiles[i]);
      // The first folder whose file exists and loads wins.
      if (QFileInfo::exists(path) && image.load(path)) break;
    }
    if (image.isNull()) continue;  // the place stays empty
    QPixmap pixmap = QPixmap::fromImage(image.convertToFormat(QImage::Format_ARGB32));
    // Pixels of pure cyan (0, 255, 255) become transparent in the icon.
    pixmap.setMask(pixmap.createMaskFromColor(QColor(0, 255, 255), Qt::MaskInColor));
    treeIcons_[size_t(i)] = QIcon(pixmap);
  }
}

QTreeWidgetItem* CMainDlg::NewChild(QTreeWidgetItem* parent, const QString& text, int image) {
  auto* item = new QTreeWidgetItem(parent);
  item->setText(0, text);
  // An image number outside treeIcons_ leaves the item without an icon.
  if (image >= 0 && size_t(image) < treeIcons_.size()) item->setIcon(0, treeIcons_[size_t(image)]);
  return item;
}

// Top nodes map to 0–6 and entries of the three lists to their entry codes; anything else gives
// -1. Analog items are found through their list even though they are not in the tree.
int CMainDlg::NodeIndexOf(const QTreeWidgetItem* item) const {
  if (!item) return -1;
  for (int i = 0; i < 7; ++i)
    if (topNodes_[size_t(i)] == item) return i;
  if (App().analogChannels.contains(item)) return node::kAnalogEntry;
  if (App().digitalChannels.contains(item)) return node::kDigitalEntry;
  if (App().zones.contains(item)) return node::kZoneEntry;
  return -1;
}

void CMainDlg::BuildTree() {
  // tree_->clear() deletes the items, so the shown entry is remembered by its node code and name
  // and found again in the rebuilt tree by RemapShownItem.
  const int shownIndex = NodeIndexOf(shownNodeItem_);
  QString shownName;
  if (shownIndex == node::kDigitalEntry)
    shownName = App().digitalChannels.name(App().digitalChannels.indexOf(shownNodeItem_));
  else if (shownIndex == node::kZoneEntry)
    shownName = App().zones.name(App().zones.indexOf(shownNodeItem_));

  // The analog list is not cleared: its items have no parent in the tree and are owned by
  // analogItems_, so tree_->clear() leaves them alive.
  App().digitalChannels.clear();
  App().zones.clear();
  tree_->clear();
  auto* root = new QTreeWidgetItem(tree_);
  root->setText(0, RuleBText(kTopNodes[0].zh, kTopNodes[0].en));
  if (!treeIcons_.empty()) root->setIcon(0, treeIcons_[0]);
  topNodes_[0] = root;
  for (int i = 1; i < 7; ++i)
    topNodes_[size_t(i)] = NewChild(root, RuleBText(kTopNodes[i].zh, kTopNodes[i].en), kTopNodes[i].image);

  progressLabel_->setText(RuleBText("进度", "Progress"));
  helpGroup_->setTitle(RuleBText("帮助栏", "Help Bar"));
  onlyCurrentModule_->setText(RuleBText("仅读写当前模块", "Read/Write Only Current Module"));

  const SettingsImage& image = App().image;
  // Names are read in order until the first empty one; channels after an empty name get no tree
  // entry.
  for (uint32_t i = 0; i < img::kChannelCapacity; ++i) {
    const QString name = QString::fromStdString(image.text(SettingsImage::DigitalOffset(i), dch::kNameWidth));
    if (name.isEmpty()) break;
    App().digitalChannels.append(NewChild(topNodes_[4], name, kImageDigital), name);
  }
  for (uint32_t z = 0; z < img::kZoneCapacity; ++z) {
    // Zones are read the same way, each name 32 characters wide at its zone's stride.
    const QString name = QString::fromStdString(image.text(img::kZones + img::kZoneStride * z, 32));
    if (name.isEmpty()) break;
    App().zones.append(NewChild(topNodes_[5], name, kImageZone), name);
  }
  // Expands the root and its first two children; the channel and zone branches stay collapsed.
  for (int i = 0; i < 3; ++i) topNodes_[size_t(i)]->setExpanded(true);
  RemapShownItem(shownIndex, shownName);
}

// An analog entry keeps its item, which survives rebuilds; any other code outside these cases
// clears the shown item.
void CMainDlg::RemapShownItem(int shownIndex, const QString& shownName) {
  if (shownIndex >= 0 && shownIndex < 7) {
    shownNodeItem_ = topNodes_[size_t(shownIndex)];
  } else if (shownIndex == node::kDigitalEntry) {
    shownNodeItem_ = App().digitalChannels.itemNamed(shownName);
  } else if (shownIndex == node::kZoneEntry) {
    shownNodeItem_ = App().zones.itemNamed(shownName);
  } else if (shownIndex != node::kAnalogEntry) {
    shownNodeItem_ = nullptr;
  }
}

void CMainDlg::RepaintTree() { tree_->viewport()->update(); }

// Branch::Zone and any other value both end at the zone list.
TreeList& CMainDlg::ListOf(Branch branch) {
  switch (branch) {
    case Branch::Digital: return App().digitalChannels;
    case Branch::Analog: return App().analogChannels;
    case Branch::Zone: break;
  }
  return App().zones;
}

// Analog items are made without a parent and owned by analogItems_; digital and zone items become
// children of top node 4 or 5 and are owned by the tree.
QTreeWidgetItem* CMainDlg::AddTreeEntry(Branch branch, const QString& name) {
  QTreeWidgetItem* item = nullptr;
  if (branch == Branch::Analog) {
    analogItems_.push_back(std::make_unique<QTreeWidgetItem>());
    item = analogItems_.back().get();
    item->setText(0, name);
    if (treeIcons_.size() > size_t(kImageAnalog)) item->setIcon(0, treeIcons_[kImageAnalog]);
  } else {
    item = NewChild(topNodes_[branch == Branch::Digital ? 4 : 5], name,
                    branch == Branch::Digital ? kImageDigital : kImageZone);
  }
  ListOf(branch).append(item, name);
  return item;
}

void CMainDlg::SetTreeItemText(QTreeWidgetItem* item, const QString& text) {
  if (item) item->setText(0, text);
}

// Items not in the branch's list are ignored. Every page, including pending ones that get built
// now, is told the entry's index and new name.
void CMainDlg::RenameTreeEntry(Branch branch, QTreeWidgetItem* item, const QString& name) {
  TreeList& list = ListOf(branch);
  const int i = list.indexOf(item);
  if (i < 0) return;
  list.setName(i, name);
  item->setText(0, name);
  for (CPage* page : AllPages())
    if (page) page->OnTreeEntryRenamed(branch, i, name);
}

const TreeList& CMainDlg::TreeEntries(Branch branch) const { return ListOf(branch); }

// shownNodeItem_ is cleared before the item is freed, so it never points at a deleted item. Analog
// items are freed by erasing their owner; the others are deleted, which also takes them out of the
// tree.
void CMainDlg::RemoveTreeEntry(Branch branch, QTreeWidgetItem* item) {
  TreeList& list = ListOf(branch);
  const int i = list.indexOf(item);
  if (i < 0) return;
  list.removeAt(i);
  if (shownNodeItem_ == item) shownNodeItem_ = nullptr;
  if (branch == Branch::Analog) {
    std::erase_if(analogItems_, [item](const auto& p) { return p.get() == item; });
  } else {
    delete item;
  }
}

// Removes from the end, so each call finds the last item at the index it expects.
void CMainDlg::ClearTreeBranch(Branch branch) {
  TreeList& list = ListOf(branch);
  while (!list.empty()) RemoveTreeEntry(branch, list.item(list.size() - 1));
}

void CMainDlg::ShowHelp(const QString& title, const QString& prompt, const QString& line3, const QString& line4,
                        const QString& line5) {
  const HelpText h = BuildHelpText(title, prompt, line3, line4, line5);
  helpText_->setPlainText(h.text);
  const QFont font = helpText_->font();
  QTextCursor c(helpText_->document());
  auto format = [&](int from, int to, bool bold, const QColor& colour) {
    c.setPosition(from);
    c.setPosition(to, QTextCursor::KeepAnchor);
    QTextCharFormat f;
    f.setFontWeight(bold ? QFont::Bold : QFont::Normal);
    f.setFontItalic(false);
    f.setFontUnderline(false);
    f.setForeground(colour);
    f.setFontPointSize(font.pointSizeF());
    f.setFontFamilies(font.families());
    c.setCharFormat(f);
  };
  format(0, int(h.text.size()), false, Qt::black);
  format(0, h.titleLength, true, QColor(255, 0, 0));
  if (h.separatorStart >= 0) format(h.separatorStart, h.separatorStart + kHelpSeparatorLength, false, QColor(0, 255, 0));
  if (h.line3Start >= 0) format(h.line3Start, h.line3End, true, Qt::black);
  // Moving to the end drops the selection the last format call left behind.
  c.movePosition(QTextCursor::End);
  helpText_->setTextCursor(c);
}

void CMainDlg::ShowStatusText(const QString& text) {
  if (statusSink_) statusSink_(text);
}

// Skips the layout until the controls exist and while the view is smaller than 10 × 10 scaled
// pixels. At scale 1 and a height of 700, the tree is 550 high.
void CMainDlg::ArrangeControls() {
  if (!tree_) return;
  const double s = Scale();
  const int W = width(), H = height();
  if (W < Round(10 * s) || H < Round(10 * s)) return;
  const int d = Round(5 * s);
  tree_->setGeometry(d, d, tree_->width(), H - Round(150 * s));
  const int X = tree_->width() + Round(30 * s);
  chineseButton_->setGeometry(X + Round(420 * s), Round(15 * s), Round(80 * s), Round(30 * s));
  englishButton_->setGeometry(X + Round(540 * s), Round(15 * s), Round(80 * s), Round(30 * s));
  const int h = helpGroup_->height();
  helpGroup_->setGeometry(d, H - d - h, W - 2 * d, h);
  helpText_->setGeometry(2 * d, H - d - h + Round(18 * s), W - 4 * d, h - Round(32 * s));
  helpText_->raise();
  const int hl = progressLabel_->height();
  progressLabel_->move(X + Round(100 * s), H - 2 * d - h - hl + d);
  progress_->move(X + Round(220 * s), H - 2 * d - h - hl);
  // At scale 1 (d = 5) and a height of 700: 700 − (170 + 15 + 30 + 5) = 480 for each page, which
  // starts at y = 45.
  const int pageHeight = H - (Round(170 * s) + Round(15 * s) + Round(30 * s) + d);
  for (CPage* page : pages_)
    if (page) page->setGeometry(X, Round(45 * s), W - X - d, pageHeight);
}

void CMainDlg::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  ArrangeControls();
}

// The root does nothing. PrepareShow gets the previously shown node before shownNodeIndex_ is
// overwritten below. Nodes without a page still become the current and shown node.
void CMainDlg::ShowPage(int nodeIndex, QTreeWidgetItem* item) {
  if (nodeIndex == node::kRoot) return;
  currentNodeIndex_ = nodeIndex;
  if (const std::optional<PageId> id = PageForNode(nodeIndex)) {
    CPage* page = Page(*id);
    if (page) page->PrepareShow({nodeIndex, item, shownNodeIndex_});
    // AllPages builds any pending pages, so every page other than the chosen one is hidden.
    for (CPage* other : AllPages())
      if (other && other != page) other->setVisible(false);
    if (page) page->setVisible(true);
  }
  shownNodeIndex_ = nodeIndex;
  shownNodeItem_ = item;
}

void CMainDlg::OnTreeDoubleClick() {
  QTreeWidgetItem* item = tree_->currentItem();
  if (!item) return;
  const QString text = item->text(0);
  const int index = NodeIndexOf(item);
  if (index < 0) return;
  // Codes below 7 are the top nodes, whose help is just their text.
  if (index < 7) {
    ShowHelp(text);
  } else if (index == node::kAnalogEntry) {
    ShowHelp(RuleBText("模拟通道—%1", "Simulation channel—%1").arg(text));
  } else if (index == node::kDigitalEntry) {
    ShowHelp(RuleBText("数字通道—%1", "Digital channel—%1").arg(text));
  } else {
    ShowHelp(RuleBText("区域管理—%1", "Regional Management—%1").arg(text));
  }
  ShowPage(index, item);
}

// The caller owns the returned menu (OnTreeRightClick wraps it in a unique_ptr). Add is disabled
// at 512 channels or 32 zones, and Delete is always enabled on entries. Other nodes get no menu.
QMenu* CMainDlg::TreeMenuFor(QTreeWidgetItem* item) {
  if (!item) return nullptr;
  const int nD = App().digitalChannels.size(), nA = App().analogChannels.size(), nZ = App().zones.size();
  const int index = NodeIndexOf(item);
  auto* menu = new QMenu(this);
  menu->setObjectName(Named(id::kTreeMenu));
  auto add = [&](int command, const char* text, bool enabled) {
    QAction* a = menu->addAction(QString::fromUtf8(text));
    a->setObjectName(Named(command));
    a->setEnabled(enabled);
    connect(a, &QAction::triggered, this, [this, command] { OnTreeCommand(command); });
  };
  if (index == node::kDigital || index == node::kZones) {
    const bool full = index == node::kDigital ? nD >= 512 : nZ >= 32;
    add(id::kTreeAddOnBranch, "添加(&A)", !full);
    return menu;
  }
  if (index == node::kAnalogEntry || index == node::kDigitalEntry || index == node::kZoneEntry) {
    const bool full = index == node::kAnalogEntry ? nA >= 512 : index == node::kDigitalEntry ? nD >= 512 : nZ >= 32;
    add(id::kTreeAddOnEntry, "添加(&A)", !full);
    add(id::kTreeDelete, "删除(&X)", true);
    return menu;
  }
  delete menu;
  return nullptr;
}

void CMainDlg::OnTreeRightClick(const QPoint& viewportPos) {
  // Stored so OnTreeCommand can find the item at the same point after the menu closes.
  contextPoint_ = viewportPos;
  std::unique_ptr<QMenu> menu(TreeMenuFor(tree_->itemAt(viewportPos)));
  if (menu) menu->exec(tree_->viewport()->mapToGlobal(viewportPos));
}

void CMainDlg::RedisplayAfterAdd() {
  if (shownNodeIndex_ == node::kZones) ShowPage(node::kZones, nullptr);
  else if (shownNodeIndex_ == node::kZoneEntry) ShowPage(node::kZoneEntry, shownNodeItem_);
}

// The counts are checked again, so the limits hold even if the lists changed while the menu was
// open; Page() may build pending pages here.
void CMainDlg::OnTreeCommand(int command) {
  QTreeWidgetItem* item = tree_->itemAt(contextPoint_);
  if (!item) return;
  const int index = NodeIndexOf(item);
  const int nD = App().digitalChannels.size(), nA = App().analogChannels.size(), nZ = App().zones.size();
  CPage* analogList = Page(PageId::Screen04);
  CPage* digitalList = Page(PageId::Screen05);
  CPage* zonePage = Page(PageId::Screen12);
  if (command == id::kTreeAddOnBranch) {
    if (index == node::kDigital && nD < 512 && digitalList) digitalList->AddFromTree();
    else if (index == node::kZones && nZ < 32 && zonePage) zonePage->AddFromTree();
    RedisplayAfterAdd();
  } else if (command == id::kTreeAddOnEntry) {
    if (nA < 512 && index == node::kAnalogEntry && analogList) analogList->AddFromTree();
    else if (nD < 512 && index == node::kDigitalEntry && digitalList) digitalList->AddFromTree();
    else if (nZ < 32 && index == node::kZoneEntry && zonePage) zonePage->AddFromTree();
    RedisplayAfterAdd();
  } else if (command == id::kTreeDelete) {
    if (index == node::kAnalogEntry && analogList) {
      // The entry's name goes to the list page, which deletes the matching row.
      analogList->DeleteFromTree(App().analogChannels.name(App().analogChannels.indexOf(item)));
    } else if (index == node::kDigitalEntry && digitalList) {
      digitalList->DeleteFromTree(App().digitalChannels.name(App().digitalChannels.indexOf(item)));
    } else if (index == node::kZoneEntry && zonePage) {
      zonePage->DeleteFromTree(App().zones.name(App().zones.indexOf(item)));
    }
    // Afterwards branch views are shown again, channel entry views fall back to the digital
    // branch, and a zone entry is shown again only if its item still exists (RemoveTreeEntry
    // clears it when deleted).
    if (shownNodeIndex_ == node::kDigital || shownNodeIndex_ == node::kZones)
      ShowPage(shownNodeIndex_, nullptr);
    else if (shownNodeIndex_ == node::kAnalogEntry || shownNodeIndex_ == node::kDigitalEntry)
      ShowPage(node::kDigital, nullptr);
    else if (shownNodeIndex_ == node::kZoneEntry && shownNodeItem_)
      ShowPage(node::kZoneEntry, shownNodeItem_);
    else if (shownNodeIndex_ == node::kZoneEntry)  // the zone on display was deleted
      ShowPage(node::kZones, nullptr);
  }
}

void CMainDlg::OnReadCommand() {
  // A field being edited loses the focus and stores its value.
  setFocus(Qt::OtherFocusReason);
  if (!Msg().AskYesNo(this, QStringLiteral("是否要进行读频"), QString::fromUtf8(kAppTitle), MsgIcon::Question)) return;
  // A read replaces the image.
  if (!MaySaveChanges()) return;
  if (shownNodeIndex_ < node::kNone) ShowPage(shownNodeIndex_, nullptr);
  if (transfer_) transfer_->StartRead();
}

void CMainDlg::OnWriteCommand() {
  setFocus(Qt::OtherFocusReason);
  if (!Msg().AskYesNo(this, QStringLiteral("是否要进行写频"), QString::fromUtf8(kAppTitle), MsgIcon::Question)) return;
  if (shownNodeIndex_ < node::kNone) ShowPage(shownNodeIndex_, nullptr);
  // Commits all pages and returns false only when the image has errors and the user declines to
  // write anyway.
  if (!CheckBeforeWrite()) return;
  if (transfer_) transfer_->StartWrite();
}

void CMainDlg::OnFleetWriteCommand() {
  setFocus(Qt::OtherFocusReason);
  // A fleet write is refused while a single transfer is running.
  if (transfer_ && transfer_->Running()) {
    ShowMessage(this, QString::fromStdString(rwtext::TransferBusy(App().languageCode)));
    return;
  }
  if (shownNodeIndex_ < node::kNone) ShowPage(shownNodeIndex_, nullptr);
  CDlgFleetWrite::Setup setup;
  setup.writer.lang = App().languageCode;
  setup.writer.log = App().diagnosticLogEnabled != 0;
  setup.writer.runOut = fleetRunOut_;
  if (App().autoBackup && !App().backupFolder.isEmpty())
    setup.writer.backupFolder = QFile::encodeName(App().backupFolder).toStdString();
  // Asked once per port that needs a password, with the port in the title; closing the dialog
  // gives no password.
  setup.writer.askPassword = [this](const QString& port) -> std::optional<QString> {
    CDlgPassword dialog(this);
    dialog.setWindowTitle(dialog.windowTitle() + QStringLiteral(" - ") + port);
    if (dialog.exec() == QDialog::Accepted) return dialog.password();
    return std::nullopt;
  };
  setup.commitPages = [this] { CommitAllPending(); };
  setup.confirm = [this] { return CheckBeforeWrite(); };
  setup.counts = [] {
    ConversionContext c;
    c.digitalChannelCount = uint32_t(App().digitalChannels.size());
    c.zoneCount = uint32_t(App().zones.size());
    c.validScanListCount = App().validScanListCount;
    return c;
  };
  const QFileInfo exe(App().exeFolder);
  // Radios that were sent the image as it is hold what the window holds; radios with
  // identities of their own do not, and the image keeps its unsaved-changes state.
  setup.imageWritten = [this](const SettingsImage& written) { MarkClean(written, {}, {}); };
  // The report goes to the program's folder when it is a writable directory, otherwise to the
  // documents folder.
  setup.reportFolder = exe.isDir() && exe.isWritable()
                           ? App().exeFolder
                           : QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  QStringList ports = SystemPortNames();
  // A non-empty RELVAN_VIRTUAL_RADIO value is added as one more port name.
  if (const QString v = qEnvironmentVariable("RELVAN_VIRTUAL_RADIO").trimmed(); !v.isEmpty()) ports << v;
  CDlgFleetWrite dialog(std::move(setup), ports, this);
  dialog.exec();
}

// Returns true without asking when there are no errors. At most 12 error texts are listed and the
// rest are counted: 15 errors give 12 lines and "... and 3 more errors". The question defaults to
// No.
bool CMainDlg::CheckBeforeWrite() {
  CommitAllPending();
  const std::vector<Finding> findings = CheckImage(App().image);
  if (!HasErrors(findings)) return true;
  QStringList lines;
  int errors = 0;
  for (const Finding& f : findings) {
    if (f.severity != Finding::Severity::Error) continue;
    if (++errors <= 12) lines << QString::fromStdString(FindingText(f, App().languageCode));
  }
  if (errors > 12)
    lines << RuleCText("……另有 %1 个错误", "... and %1 more errors").arg(errors - 12);
  const QString text = RuleCText("配置中有对讲机无法使用的错误:", "The configuration has errors the radio cannot use:") +
                       QStringLiteral("\n\n") + lines.join(QLatin1Char('\n')) + QStringLiteral("\n\n") +
                       RuleCText("仍然写频吗?", "Write anyway?");
  return Msg().AskYesNoDefaultNo(this, text, QString::fromUtf8(kAppTitle), MsgIcon::Warning);
}

void CMainDlg::OnPortCommand() {
  const QString port = ChooseComPort(this, App().languageCode);
  if (!port.isEmpty()) SetSelectedPort(port);
}

// A shown entry is replaced by a branch node, so no entry page keeps an item the rebuilt tree no
// longer has.
void CMainDlg::OnLanguageChanged() {
  for (CPage* page : AllPages())
    if (page) page->OnLanguageChanged();
  BuildTree();
  ArrangeControls();
  EnableLanguageButtons();
  int index = shownNodeIndex_;
  if (index == node::kDigitalEntry) index = node::kDigital;
  else if (index == node::kAnalogEntry || index == node::kZoneEntry) index = node::kZones;
  ShowPage(index, nullptr);
}

// Commits in CommitOrder; Page() builds any pending pages first, so their edits are stored too.
void CMainDlg::CommitAllPending() {
  for (PageId id : CommitOrder())
    if (CPage* page = Page(id)) page->CommitPending();
}

void CMainDlg::ReloadAllPages() {
  // Pages still waiting to be made load the image when they are made.
  if (pendingFactory_) reloadedWhilePending_ = true;
  // Only pages already made are reloaded; pending ones are handled by BuildRemainingPages.
  auto made = [this](PageId id) { return pages_[size_t(id)]; };
  for (PageId id : PagesPreparingForReload())
    if (CPage* page = made(id)) page->PrepareForReload();
  for (PageId id : ReloadOrder(false))
    if (CPage* page = made(id)) page->ReloadFromImage();
  // The tree and its App() lists are rebuilt between the two reload groups, so the pages of
  // ReloadOrder(true) reload after the lists match the new image.
  BuildTree();
  for (PageId id : ReloadOrder(true))
    if (CPage* page = made(id)) page->ReloadFromImage();
  // The single channel editor shows one record of the replaced image: show that
  // channel again from the new image, or the channel list when it is gone, so the
  // editor never edits a record it has not loaded.
  if (shownNodeIndex_ == node::kDigitalEntry) {
    if (shownNodeItem_) ShowPage(node::kDigitalEntry, shownNodeItem_);
    else ShowPage(node::kDigital, nullptr);
  }
  // The zone editor shows the zone page again, as after a language change.
  if (shownNodeIndex_ == node::kZoneEntry) ShowPage(node::kZones, nullptr);
}

namespace {

// Both dialogs propose the folder and name of the file opened or saved last; before
// any, "ADData.bin" in the program's folder (or the documents folder).
FileDialogRequest SettingsFileDialog() {
  FileDialogRequest req;
  req.filters = {RuleCText("bin文件(*.bin)", "bin file(*.bin)"), RuleCText("所有文件(*.*)", "all file(*.*)")};
  const QString last = LastSettingsFile();
  if (last.isEmpty()) {
    req.folder = FirstDialogFolder(App().exeFolder);
    req.fileName = QStringLiteral("ADData.bin");
  } else {
    const QFileInfo info(last);
    // The folder is proposed with a trailing '/'.
    req.folder = info.absolutePath() + '/';
    req.fileName = info.fileName();
  }
  req.defaultSuffix = QStringLiteral("bin");
  return req;
}

QString SaveChangesText() {
  return RuleAText("配置已被修改。是否保存更改?", "The configuration has been changed. Save the changes?",
                   "Yapılandırma değiştirildi. Değişiklikler kaydedilsin mi?");
}

void ShowFileError(QWidget* owner, FileError e) {
  const FileMessage m = FileErrorMessage(e, App().languageCode);
  // An empty caption falls back to the program's title; the error icon shows only when the message
  // asks for it.
  const QString caption = m.caption.empty() ? QString::fromUtf8(kAppTitle)
                                            : QString::fromUtf8(m.caption.data(), qsizetype(m.caption.size()));
  Msg().Message(owner, QString::fromUtf8(m.text.data(), qsizetype(m.text.size())), caption,
                m.errorIcon ? MsgIcon::Error : MsgIcon::None);
}

}  // namespace

void CMainDlg::SaveSettingsFile() { SaveWithDialog(); }

// Returns false on cancel or on a failed write; MaySaveChanges passes that on, so the action that
// asked stops.
bool CMainDlg::SaveWithDialog() {
  if (shownNodeIndex_ < node::kNone) ShowPage(shownNodeIndex_, shownNodeItem_);
  const QString path = Msg().ChooseSaveFile(this, SettingsFileDialog()).trimmed();
  if (path.isEmpty() || !WriteSettingsFile(path)) return false;
  Remember(path);
  return true;
}

void CMainDlg::OpenSettingsFile() {
  if (!MaySaveChanges()) return;
  const QString path = Msg().ChooseOpenFile(this, SettingsFileDialog()).trimmed();
  if (!path.isEmpty() && ReadSettingsFile(path)) Remember(path);
}

// False when the user cancels the save prompt or the file cannot be read; the path is remembered
// only on success and when asked.
bool CMainDlg::OpenFileCommand(const QString& path, bool remember) {
  if (!MaySaveChanges()) return false;
  if (!ReadSettingsFile(path)) return false;
  if (remember) Remember(path);
  return true;
}

void CMainDlg::Remember(const QString& path) {
  RememberSettingsFile(path);
  emit documentChanged();
}

void CMainDlg::RestoreFromBackup() {
  // chooseBackup_ is set to ChooseBackup in the constructor; when null, nothing is opened.
  const QString path = chooseBackup_ ? chooseBackup_(this, App().backupFolder) : QString();
  // The backup folder is not where the user keeps files: the dialogs keep their folder.
  if (!path.isEmpty()) OpenFileCommand(path, false);
}

namespace {

FileDialogRequest ChannelsCsvDialog() {
  FileDialogRequest req;
  req.filters = {RuleCText("CSV文件(*.csv)", "CSV file(*.csv)"), RuleCText("所有文件(*.*)", "all file(*.*)")};
  req.folder = App().exeFolder;
  req.fileName = QStringLiteral("channels.csv");
  req.defaultSuffix = QStringLiteral("csv");
  return req;
}

}  // namespace

void CMainDlg::ExportChannelsCsv() {
  // Commits first, so the CSV holds the edits still in the pages.
  CommitAllPending();
  const QString path = Msg().ChooseSaveFile(this, ChannelsCsvDialog()).trimmed();
  if (path.isEmpty()) return;
  const std::string text = channel_csv::ExportCsv(App().image);
  if (const FileError e = WriteFileAtomically(QFile::encodeName(path).toStdString(), text.data(), text.size());
      e != FileError::None)
    ShowFileError(this, e);
}

void CMainDlg::ImportChannelsCsv() {
  CommitAllPending();
  FileDialogRequest req = ChannelsCsvDialog();
  req.fileName = QStringLiteral("*.csv");
  const QString path = Msg().ChooseOpenFile(this, req).trimmed();
  if (path.isEmpty()) return;
  // A channel plan is far below a few megabytes; anything else is not one.
  const SmallFile f = ReadSmallFile(QFile::encodeName(path).toStdString(), size_t(4) << 20);
  if (f.status != SmallFileStatus::Ok) {
    ShowFileError(this, FileError::Open);
    return;
  }
  // The import works on a copy, so a rejected file leaves App().image untouched. At most 15 issues
  // are listed, the rest counted.
  auto image = std::make_unique<SettingsImage>(App().image);
  const channel_csv::ImportResult r = channel_csv::ImportCsv(*image, f.content);
  if (!r.ok()) {
    QStringList lines;
    for (size_t i = 0; i < r.issues.size() && i < 15; ++i)
      lines << QString::fromStdString(channel_csv::IssueText(r.issues[i], App().languageCode));
    if (r.issues.size() > 15)
      lines << RuleCText("……另有 %1 行", "... and %1 more").arg(qsizetype(r.issues.size() - 15));
    Msg().Message(this,
                  RuleCText("没有导入任何信道:", "No channel was imported:") + QStringLiteral("\n\n") +
                      lines.join(QLatin1Char('\n')),
                  QString::fromUtf8(kAppTitle), MsgIcon::Warning);
    return;
  }
  // The imported image is not marked clean, so it counts as an unsaved change.
  App().image = *image;
  App().validScanListCount = int(scan::LastListWithMembers(App().image));
  ReloadAllPages();
}

bool CMainDlg::WriteSettingsFile(const QString& path) {
  CommitAllPending();
  // Commits first, so the file holds the edits still in the pages; only a successful write sets
  // the document name and path.
  const FileError e = WriteImageFile(QFile::encodeName(path).toStdString(), App().image);
  if (e != FileError::None) ShowFileError(this, e);
  else MarkClean(QFileInfo(path).fileName(), path);
  return e == FileError::None;
}

void CMainDlg::MarkClean(const QString& name, const QString& path) { MarkClean(App().image, name, path); }

// An empty name keeps the current document name and path; the fleet write uses this to update only
// the baseline.
void CMainDlg::MarkClean(const SettingsImage& held, const QString& name, const QString& path) {
  *cleanImage_ = held;
  if (!name.isEmpty()) {
    documentName_ = name;
    documentPath_ = path;
  }
  emit documentChanged();
}

bool CMainDlg::ImageModified() const { return !(App().image == *cleanImage_); }

// Yes returns the save's result, No goes on without saving, and Cancel stops the caller.
bool CMainDlg::MaySaveChanges() {
  // The field being edited loses the focus and stores its value; the list pages store
  // their rows.
  setFocus(Qt::OtherFocusReason);
  CommitAllPending();
  if (!ImageModified()) return true;
  switch (Msg().AskYesNoCancel(this, SaveChangesText(), QString::fromUtf8(kAppTitle), MsgIcon::Question)) {
    case MsgAnswer::Yes: return SaveWithDialog();
    case MsgAnswer::No: return true;
    case MsgAnswer::Cancel: break;
  }
  return false;
}

bool CMainDlg::ReadSettingsFile(const QString& path) {
  const FileError e = ReadImageFile(QFile::encodeName(path).toStdString(), App().image);
  if (e != FileError::None) {
    ShowFileError(this, e);
    return false;
  }
  // A file carries no count of configured scan lists: its lists up to the last one with
  // members are written to the radio (as relvan-cli does with the same file).
  App().validScanListCount = int(scan::LastListWithMembers(App().image));
  ReloadAllPages();
  MarkClean(QFileInfo(path).fileName(), path);
  return true;
}

void CMainDlg::LoadDefaultTemplate() {
  const QString path = FindDataFolder(App().exeFolder) + QStringLiteral("cps_default_400_470.bin");
  // The template is read only when it exists; a failed read shows the file error.
  if (QFileInfo::exists(path)) ReadSettingsFile(path);
}

}  // namespace relvan
