#pragma once
// The base of every editing page and the field descriptions that make a page mostly
// a table. The behaviour lives here once:
//  - edit fields remember their trimmed text when they get the focus (the "previous
//    text"), show help, and on losing the focus check the text (empty -> the field's
//    empty message, outside min..max -> its range message, both restore the previous
//    text) and store it into the image;
//  - option lists show help when they drop down and store the selected index (or the
//    value the field maps it to) when the user selects a choice;
//  - loading selects the stored index, or the field's fallback when the byte names
//    no choice, without rewriting the byte;
//  - Enter, Escape and Tab do nothing inside a page; a mouse press on the page
//    background takes the focus, so the field being edited commits.
//
// Declaring a page (see pages/general_settings_page.cpp for a whole one):
//
//   constexpr Tr kVocoderChoices[] = {{"AMBE", "AMBE"}, {"NVOC", "NVOC"}};
//   constexpr FieldDesc kFields[] = {
//       {.control = 1063, .kind = FieldKind::List, .at = Bind("general", "vocoder"),
//        .help = {{"声码器", "Vocoder"}, {"请选择声码器", "Please select the vocoder"}},
//        .choices = kVocoderChoices, .label = 1062, .labelText = {"声码器", "Sound Code"}},
//       HiddenField({.control = 1069, .kind = FieldKind::Number,
//                    .at = Bind("general", "tf_full_warning_threshold"), .min = 0, .max = 100, ...}),
//       UnboundField({.control = 1100, .choices = kOffOn}),
//   };
//   static_assert(FieldsFit(kFields));
//   class CDlgScreenNN : public CPage {
//    public:
//     CDlgScreenNN(PageHost* host, QWidget* parent) : CPage(host, PageId::ScreenNN, parent) {
//       SetFields(kFields);
//       auto* grid = new QGridLayout(this);
//       grid->addWidget(MakeLabel(kFields[0]), 0, 0);
//       grid->addWidget(MakeControl(*Field(1063)), 0, 1);
//       InitPage();
//     }
//   };
//
// and give the page its row in the page table (pages/page_table.cpp).
#include <QComboBox>
#include <QString>
#include <QWidget>
#include <algorithm>
#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "app/app_state.h"
#include "pages/layout_binding.h"
#include "pages/page_host.h"
#include "pages/text.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QFocusEvent;
class QWheelEvent;

namespace relvan {

// Help-bar title and prompt of a field.
struct FieldHelp {
  Tr title;
  Tr prompt;
};

enum class FieldKind : uint8_t {
  List,    // option list: the byte (or `stored` value) is the choice index
  Number,  // edit: a decimal number of `width` bytes (1, 2 or 4), min..max
  Text,    // edit: a code-page text field of `width` bytes
  Label,   // a label or group box with a text only
  Custom,  // the page loads and stores it itself (LoadField / CommitEdit)
};

struct FieldDesc {
  int control = 0;              // resource number: the control's objectName
  FieldKind kind = FieldKind::List;
  Slot at{};                    // bytes in the image, relative to CPage::RecordBase()
  FieldHelp help{};
  // ---- option lists
  std::span<const Tr> choices{};    // choice texts in list order; empty: FillChoices
  std::span<const int> stored{};    // stored value of each choice; empty: the index
  int fallback = 0;                 // choice shown when the byte names none; -1: nothing
  // ---- edit fields
  int64_t min = 0;
  int64_t max = 0;
  int maxLength = 0;                // characters accepted; 0: unlimited
  bool digitsOnly = false;
  std::string_view defaultText{};   // put into an empty field when it gets the focus
  bool defaultIsPrevious = false;   // ...and then it becomes the previous text
  Tr emptyMessage{};                // "cannot be empty"
  Tr rangeMessage{};                // outside min..max
  // ---- label and visibility
  int label = 0;                    // resource number of the label; 0: none
  Tr labelText{};                   // for Label fields: the control's own text
  bool hidden = false;              // created, loaded and stored, never shown
  bool unbound = false;             // no byte behind it: shows `fallback`, stores nothing
};

// A field that is created, loaded and stored like any other but never shown.
constexpr FieldDesc HiddenField(FieldDesc f) {
  f.hidden = true;
  return f;
}
// An option list that no byte stands for: created and filled, hidden, never loaded
// from or stored into the image; it shows choice `fallback` (0 unless set).
constexpr FieldDesc UnboundField(FieldDesc f) {
  f.kind = FieldKind::List;
  f.unbound = true;
  f.hidden = true;
  return f;
}

// One field table made of parts, e.g. the fields both pages of a kind show followed by
// those only one of them has.
template <size_t... N>
constexpr auto JoinFields(const std::array<FieldDesc, N>&... parts) {
  std::array<FieldDesc, (N + ...)> out{};
  size_t i = 0;
  ((std::copy(parts.begin(), parts.end(), out.begin() + i), i += N), ...);
  return out;
}

// Every field bound to the layout suits its control: option lists and numbers over a
// number of 1, 2 or 4 bytes, text fields over text. Use in a static_assert.
constexpr bool FieldsFit(std::span<const FieldDesc> fields) {
  for (const FieldDesc& f : fields) {
    if (f.unbound) continue;
    if ((f.kind == FieldKind::List || f.kind == FieldKind::Number) && !NumericSlot(f.at)) return false;
    if (f.kind == FieldKind::Text && f.at.enc != Enc::Text && f.at.enc != Enc::Raw) return false;
  }
  return true;
}

// One field set repeated in boxes (zone boxes, receive groups, scan lists, shortcut
// keys): box b's fields lie at `firstBase + stride * b` (relative to RecordBase())
// and carry the numbers `number(b, n)` gives for the set's control and label numbers.
struct BoxSet {
  std::span<const FieldDesc> fields;  // offsets relative to the box
  int count = 0;
  uint32_t firstBase = 0;
  uint32_t stride = 0;
  int (*number)(int box, int number) = nullptr;
};

// An option list that reports when it drops down (OnListDropDown) and when it gets
// the focus (OnListFocus). On a scrolling page (PageScroller) the wheel over the list
// scrolls the page and leaves the choice alone.
class PageList : public QComboBox {
  Q_OBJECT
 public:
  using QComboBox::QComboBox;
  void showPopup() override;
 signals:
  void droppedDown();
  void focused();

 protected:
  void focusInEvent(QFocusEvent* e) override;
  void wheelEvent(QWheelEvent* e) override;
};

// Makes Enter, Escape and Tab do nothing in `root` and every widget inside it
// (also used by the dialogs the pages open).
void SwallowEnterEscapeTab(QWidget* root);

class CPage : public QWidget {
  Q_OBJECT
 public:
  CPage(PageHost* host, PageId id, QWidget* parent);
  ~CPage() override;

  PageId id() const { return id_; }
  PageHost* host() const { return host_; }

  // Labels and option lists for the current language, then LoadFromImage. The
  // default sets the field table's labels, refills its lists and loads.
  virtual void InitPage();
  // Sets every control from the image.
  virtual void LoadFromImage();
  // List pages: store the row being edited into the image.
  virtual void CommitPending() {}
  // List pages: is a row current?
  virtual bool HasCurrentRow() const { return false; }

  // ---- steps the main view runs; override where the page's own steps differ
  // Language change: InitPage (the identity page also reloads its key table, ...).
  virtual void OnLanguageChanged() { InitPage(); }
  // Before the reload after an open or a read: the channel list pages empty their
  // editing fields, clear their option lists' selection and forget the current row.
  virtual void PrepareForReload() {}
  // The reload after an open or a read.
  virtual void ReloadFromImage() { LoadFromImage(); }
  // The display table's preparation, right before the view shows the page:
  //  identity (node 2): InitPage, then its key table;
  //  digital list (node 4): if request.previousNodeIndex is 14 and a row is current,
  //    the edit-return step for that row; then initialise again and refill the list;
  //  zones (node 5): the refresh step;
  //  channel editors (13, 14): commit the list page's current row (host()->Page(...)),
  //    then edit the record whose name is request.item's entry in the branch's list;
  //  zone editor (15): open the zone whose name is request.item's label.
  // request.item is nullptr when the view redisplays the shown node (before a read or
  // write, after a language change): an editor then keeps the record it shows.
  virtual void PrepareShow(const ShowRequest& request) { (void)request; }
  // Tree context menu: the list page's add command, and its delete command for the
  // entry with this name (digital and analog lists, zones).
  virtual void AddFromTree() {}
  virtual void DeleteFromTree(const QString& name) { (void)name; }
  // List pages: store the row being edited and let go of it (an editor of the same
  // records is about to edit one).
  virtual void LeaveRow() {}
  // Entry `index` of a branch was renamed (by any page): pages that show it follow.
  virtual void OnTreeEntryRenamed(Branch branch, int index, const QString& name) {
    (void)branch, (void)index, (void)name;
  }
  // The contact tables changed (a contact added, renamed, deleted, cleared or imported):
  // pages that show contacts refill them from the image. Every list page has stored its
  // row before the change.
  virtual void OnContactsChanged() {}

  // ---- controls by resource number
  QWidget* Control(int id) const;
  QComboBox* List(int id) const;
  QLineEdit* Edit(int id) const;
  QLabel* Label(int id) const;
  const FieldDesc* Field(int id) const;
  // The previous text of an edit field.
  QString PreviousText(int id) const;
  // Registers a control built for the page (by the page or one of its parts, such as a
  // RecordList) under its resource number.
  void Register(int id, QWidget* w);
  // A control built when it is first asked for (Control and the accessors over it) or,
  // with `onShow`, when the page is first shown, whichever comes first: for the costly
  // ones (lists) that a run may never look at. `build` makes the control and registers
  // it as `id`. Without `onShow` the control belongs to a part that stays hidden until
  // the page asks for it.
  void RegisterLater(int id, std::function<void()> build, bool onShow = true);
  // Whether control `id` exists yet (an unbuilt list is an empty one).
  bool Built(int id) const { return controls_.count(id) != 0; }
  // Builds every control waiting for the page to show; true if there was any.
  bool BuildPending();
  // The text of a label, group box or button, kept for every language change
  // (ApplyTexts sets it again).
  void SetControlText(int id, const Tr& text);

 protected:
  // The page's fields (copied: the page may add boxes of fields to them).
  void SetFields(std::span<const FieldDesc> fields);
  void AddFields(std::span<const FieldDesc> fields);
  // Adds every box of a set; returns each box's fields in set order, for the layout.
  std::vector<std::vector<const FieldDesc*>> AddBoxes(const BoxSet& set);
  const std::deque<FieldDesc>& Fields() const { return fields_; }

  // Builds the control of a field (PageList, QLineEdit, QLabel or QGroupBox for a
  // Label field whose control is a group box), named by its resource number and
  // wired to the handlers. Hidden fields are created hidden.
  QWidget* MakeControl(const FieldDesc& f, QWidget* parent = nullptr);
  QGroupBox* MakeGroupBox(int id, const Tr& text, QWidget* parent = nullptr);
  // The label of a field (nullptr when it has no label text). A label without a
  // resource number is relabelled all the same.
  QLabel* MakeLabel(const FieldDesc& f, QWidget* parent = nullptr);
  // The parts of the default InitPage.
  void ApplyTexts();
  void RefillLists();

  // ---- per-field behaviour; override for the particulars of a page
  virtual void FillChoices(const FieldDesc& f, QComboBox* box);
  // The index a list shows for the image; -1 selects nothing.
  virtual int IndexFromImage(const FieldDesc& f) const;
  virtual void StoreIndex(const FieldDesc& f, int index);
  // Sets one control from the image.
  virtual void LoadField(const FieldDesc& f);
  // Checks and stores an edit's trimmed, non-empty text; false rejects it (after a
  // message) and the previous text comes back.
  virtual bool CommitEdit(const FieldDesc& f, const QString& text);
  // Offset of the record the table's offsets are relative to.
  virtual uint32_t RecordBase() const { return 0; }
  // After a list selection was stored (dependent fields).
  virtual void AfterListSelect(const FieldDesc& f, int index) { (void)f, (void)index; }

  // The field handlers, wired to the controls MakeControl builds.
  virtual void OnFieldFocus(const FieldDesc& f, QLineEdit* edit);
  virtual void OnFieldCommit(const FieldDesc& f, QLineEdit* edit);
  virtual void OnListDropDown(const FieldDesc& f, QComboBox* box);
  // An option list got the focus (some lists refill themselves here).
  virtual void OnListFocus(const FieldDesc& f, QComboBox* box) { (void)f, (void)box; }
  virtual void OnListSelect(const FieldDesc& f, QComboBox* box, int index);

  // Help for a field, a message box owned by the page (OK, no icon, "Relvan").
  void ShowFieldHelp(const FieldDesc& f);
  void Message(const QString& text);

  SettingsImage& Image() { return App().image; }
  const SettingsImage& Image() const { return App().image; }
  uint32_t Abs(const FieldDesc& f) const { return RecordBase() + f.at.offset; }
  uint32_t ReadValue(const FieldDesc& f) const;
  void WriteValue(const FieldDesc& f, uint32_t v);

  void mousePressEvent(QMouseEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;
  // Builds the controls still waiting (RegisterLater) before the page shows.
  void showEvent(QShowEvent* e) override;

 private:
  PageHost* host_;
  PageId id_;
  std::deque<FieldDesc> fields_;  // a deque: handlers keep pointers to its elements
  std::map<int, QWidget*> controls_;
  struct Later {
    std::function<void()> build;
    bool onShow;
  };
  mutable std::map<int, Later> later_;  // controls not built yet
  std::map<int, QString> previous_;
  std::map<int, Tr> texts_;
  std::vector<std::pair<QLabel*, Tr>> unnumbered_;  // labels without a resource number
};

}  // namespace relvan
