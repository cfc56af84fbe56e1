#pragma once
// CRegion (dialog 316): the zone channel editor, shown for a zone's tree item. It edits
// one zone's alias and channels; every move writes the zone record at once.
//
// The editor keeps the zone's record index and the name it opened, never a tree item:
// the tree is rebuilt after a load, a read and a language change. When no zone record
// matches, the lists are empty and every control is off, so nothing can be written.
#include "pages/page.h"

class QLineEdit;

namespace relvan {

class MemberPicker;

class CRegion : public CPage {
  Q_OBJECT
 public:
  static constexpr int kAliasLabel = 1409, kAlias = 1006;

  CRegion(PageHost* host, QWidget* parent);

  void InitPage() override;
  // The shown zone again from the image (nothing when no zone is shown).
  void LoadFromImage() override;
  // A zone item: the zone of its label. No item (the view shows the node again): the
  // zone shown before, found again by its name.
  void PrepareShow(const ShowRequest& request) override;

  // Finds the zone record named `label` among the present zones and shows it.
  void OpenZoneByName(const QString& label);
  // The record shown, -1 when none.
  int CurrentZone() const { return zone_; }
  MemberPicker* picker() const { return picker_; }
  QLineEdit* alias() const { return alias_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void ShowZone(int z);
  void ShowNoZone();
  void WriteZone();
  void CommitAlias();

  MemberPicker* picker_ = nullptr;
  QLineEdit* alias_ = nullptr;
  int zone_ = -1;
  QString name_;        // the zone's name as opened or last renamed here
  QString remembered_;  // the alias when it got the focus
};

}  // namespace relvan
