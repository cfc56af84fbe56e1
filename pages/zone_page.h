#pragma once
// CDlgScreen12 (dialog 315): the zone page, shown for the tree node "区域管理". One box
// per present zone in a grid of four columns and eight rows: the zone's name, its
// channels and "配置信息", which opens the channel picker for that zone. Above the grid:
// add a zone, delete the last zone, delete the zone chosen in drop-down list 1012.
//
// Box k, zone record k - 1, tree item k - 1 under "区域管理" and ZoneList entry k - 1 are
// the same zone; every operation keeps them together. The boxes shown are the present
// zones of the image, no more and no fewer.
#include <array>

#include "pages/page.h"

class QLineEdit;
class QPushButton;
class QScrollBar;
class QTableWidget;

namespace relvan {

class PageScroller;
class PageList;

class CDlgScreen12 : public CPage {
  Q_OBJECT
 public:
  static constexpr int kBoxes = 32;
  static constexpr int kAddZone = 1363, kDeleteLast = 1364, kDeleteChosen = 1365, kChooser = 1012;

  // Resource numbers of box k (1..32).
  struct BoxIds {
    int edit, group, label, button, list;
  };
  static BoxIds IdsOfBox(int k);

  CDlgScreen12(PageHost* host, QWidget* parent);

  void InitPage() override;
  // Boxes 1..n for the n present zones, each filled from its record.
  void LoadFromImage() override;
  // Stores a name typed into a box that has not been stored yet (with its checks).
  void CommitPending() override;
  void PrepareShow(const ShowRequest& request) override;
  void AddFromTree() override;
  void DeleteFromTree(const QString& name) override;

  // Buttons 1363, 1364, 1365 and "配置信息" of box k.
  void AddZone();
  void DeleteLastZone();
  void DeleteChosenZone();
  void ConfigureBox(int k);
  // Drop-down list 1012 takes the present zones' names (as when it gets the focus).
  void FillChooser();

  int BoxCount() const { return boxCount_; }
  QLineEdit* NameEdit(int k) const { return boxes_[size_t(k - 1)].edit; }
  // Box k's channel list, built when first asked for (a box shows one once it holds a zone).
  QTableWidget* ChannelList(int k) const;
  QPushButton* ConfigButton(int k) const { return boxes_[size_t(k - 1)].button; }
  PageList* Chooser() const { return chooser_; }
  PageScroller* Scroller() const { return scroller_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  struct Box {
    QWidget* group = nullptr;
    QLineEdit* edit = nullptr;
    QPushButton* button = nullptr;
    QTableWidget* list = nullptr;  // built when first asked for (BuildList)
    QString remembered;  // the name when the edit got the focus
  };
  void Build();
  void BuildList(int k);
  void SetColumns();
  void ShowBoxes(int n);
  void FillBox(int k);
  void EmptyBox(int k);
  // The name edit of box k loses the focus (or a commit runs): checks and stores it.
  void CommitName(int k);
  void ArrangeBoxes();

  std::array<Box, kBoxes> boxes_{};
  int boxCount_ = 0;
  QWidget* topBar_ = nullptr;
  QWidget* viewport_ = nullptr;
  QWidget* content_ = nullptr;
  QScrollBar* bar_ = nullptr;
  PageScroller* scroller_ = nullptr;
  PageList* chooser_ = nullptr;
};

}  // namespace relvan
