/*
 * Provides the page base CPage: controls registered by numeric id, some built only when first
 * asked for, and FieldDesc entries that tie a control to a value in the image. InitPage applies
 * texts, refills drop-down choices and then loads every field. Line edits record their text on
 * focus in and commit on focus out through the page's event filter. An empty or out-of-range value
 * puts the recorded text back. PageList hands wheel notches to a scrolling ancestor. A single key
 * filter eats Enter, Escape and Tab throughout each page's widget tree.
 */
#include "pages/page.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QRegularExpressionValidator>
#include <QWheelEvent>
#include <algorithm>

#include "app/messenger.h"
#include "pages/page_scroll.h"

namespace relvan {

// droppedDown comes before the popup opens; the page shows the field's help on it.
void PageList::showPopup() {
  emit droppedDown();
  QComboBox::showPopup();
}

// focused is sent after the base handling, once the list has the focus.
void PageList::focusInEvent(QFocusEvent* e) {
  QComboBox::focusInEvent(e);
  emit focused();
}

// The first ancestor marked as a scrolling page gets a copy of the event in its own coordinates.
// The original is accepted so the list's index stays. With no such ancestor, the list scrolls its
// choices as usual.
void PageList::wheelEvent(QWheelEvent* e) {
  for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
    if (!w->property(kScrollingPageProperty).toBool()) continue;
    // The page's scroller takes the notch; the list keeps its choice.
    const QPointF at = w->mapFromGlobal(e->globalPosition());
    QWheelEvent forwarded(at, e->globalPosition(), e->pixelDelta(), e->angleDelta(), e->buttons(), e->modifiers(),
                          e->phase(), e->inverted(), e->source());
    QCoreApplication::sendEvent(w, &forwarded);
    e->accept();
    return;
  }
  QComboBox::wheelEvent(e);
}

namespace {

// Eats Enter, Escape and Tab; follows new children so that controls made later are
// covered too. Windows owned by a covered widget (message boxes, file dialogs) keep
// their keys: Enter confirms and Escape cancels there. A dialog that wants the rule
// covers itself.
class KeySwallower : public QObject {
 public:
  // A single filter object serves every page; it is made on first use.
  static KeySwallower* instance() {
    static KeySwallower* s = new KeySwallower;
    return s;
  }
  // Filters o and, recursively, every child widget that is not a window of its own.
  void Cover(QObject* o) {
    o->installEventFilter(this);
    for (QObject* c : o->children())
      if (IsInnerWidget(c)) Cover(c);
  }

 protected:
  // Excludes windows, so message boxes and dialogs parented inside a page keep their keys.
  static bool IsInnerWidget(QObject* o) { return o->isWidgetType() && !static_cast<QWidget*>(o)->isWindow(); }

  // A new child widget is covered as it is added, with its own children. Returning true eats the
  // key; other events and keys pass.
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (e->type() == QEvent::ChildAdded) {
      QObject* child = static_cast<QChildEvent*>(e)->child();
      if (IsInnerWidget(child)) Cover(child);
      return false;
    }
    // An open drop-down list keeps its own keys: Enter picks, Escape closes.
    const auto* w = qobject_cast<QWidget*>(watched);
    if (e->type() == QEvent::KeyPress && !(w && w->window()->windowType() == Qt::Popup)) {
      switch (static_cast<QKeyEvent*>(e)->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Escape:
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
          return true;
        default:
          break;
      }
    }
    return false;
  }
};

}  // namespace

void SwallowEnterEscapeTab(QWidget* root) { KeySwallower::instance()->Cover(root); }

// A page is named from its id, takes focus only by click, starts hidden, and has its whole widget
// tree covered by the key filter.
CPage::CPage(PageHost* host, PageId id, QWidget* parent) : QWidget(parent), host_(host), id_(id) {
  setObjectName(QStringLiteral("page%1").arg(int(id)));
  setFocusPolicy(Qt::ClickFocus);
  setVisible(false);
  SwallowEnterEscapeTab(this);
}

CPage::~CPage() {
  // Children are destroyed after this; their focus-out must not commit into a
  // page that is going away.
  for (auto& [id, w] : controls_) w->removeEventFilter(this);
}

void CPage::SetFields(std::span<const FieldDesc> fields) {
  fields_.clear();
  AddFields(fields);
}

void CPage::AddFields(std::span<const FieldDesc> fields) { fields_.insert(fields_.end(), fields.begin(), fields.end()); }

// Copies the template fields once per box. Control and label ids are renumbered through
// set.number, and a label id of 0 stays 0. Bound offsets move by firstBase + stride * b, e.g. a
// firstBase of 256 and a stride of 32 give box 2 an extra 320. A negative count yields no boxes.
std::vector<std::vector<const FieldDesc*>> CPage::AddBoxes(const BoxSet& set) {
  std::vector<std::vector<const FieldDesc*>> boxes(size_t(std::max(set.count, 0)));
  for (int b = 0; b < set.count; ++b) {
    for (FieldDesc f : set.fields) {
      f.control = set.number(b, f.control);
      if (f.label != 0) f.label = set.number(b, f.label);
      if (!f.unbound) f.at.offset += set.firstBase + set.stride * uint32_t(b);
      fields_.push_back(f);
      boxes[size_t(b)].push_back(&fields_.back());
    }
  }
  return boxes;
}

// Linear search; the first field with that control id wins, and nullptr means none.
const FieldDesc* CPage::Field(int id) const {
  for (const FieldDesc& f : fields_)
    if (f.control == id) return &f;
  return nullptr;
}

// A registered control is returned at once. A waiting builder is moved out and erased before it
// runs, so it runs only once. The result is whatever it registered under id, or nullptr.
QWidget* CPage::Control(int id) const {
  auto it = controls_.find(id);
  if (it != controls_.end()) return it->second;
  auto waiting = later_.find(id);
  if (waiting == later_.end()) return nullptr;
  const std::function<void()> build = std::move(waiting->second.build);
  later_.erase(waiting);
  build();  // registers the control
  it = controls_.find(id);
  return it == controls_.end() ? nullptr : it->second;
}

// A second call for the same id replaces the waiting builder.
void CPage::RegisterLater(int id, std::function<void()> build, bool onShow) {
  later_[id] = {std::move(build), onShow};
}

// Ids are gathered first because Control erases entries from later_ as it builds. Only builders
// marked onShow run here, and the result tells whether any did.
bool CPage::BuildPending() {
  std::vector<int> ids;
  for (const auto& [id, later] : later_)
    if (later.onShow) ids.push_back(id);
  for (int id : ids) Control(id);
  return !ids.empty();
}

// Pending controls exist before the page is first painted.
void CPage::showEvent(QShowEvent* e) {
  BuildPending();
  QWidget::showEvent(e);
}

// nullptr when the id is unknown or the control has another type.
QComboBox* CPage::List(int id) const { return qobject_cast<QComboBox*>(Control(id)); }
QLineEdit* CPage::Edit(int id) const { return qobject_cast<QLineEdit*>(Control(id)); }
QLabel* CPage::Label(int id) const { return qobject_cast<QLabel*>(Control(id)); }

QString CPage::PreviousText(int id) const {
  auto it = previous_.find(id);
  return it == previous_.end() ? QString() : it->second;
}

// The object name is the decimal id, which eventFilter turns back into the FieldDesc.
void CPage::Register(int id, QWidget* w) {
  w->setObjectName(QString::number(id));
  controls_[id] = w;
}

// Lists get a PageList wired to the select, drop-down and focus handlers. Number, text and custom
// fields get a QLineEdit, and labels a QLabel. The new control is registered under f.control and
// hidden if the field is.
QWidget* CPage::MakeControl(const FieldDesc& f, QWidget* parent) {
  if (!parent) parent = this;
  QWidget* w = nullptr;
  const FieldDesc* fp = &f;  // the page's own copy: it lives as long as the page
  switch (f.kind) {
    case FieldKind::List: {
      auto* box = new PageList(parent);
      connect(box, &QComboBox::activated, this, [this, fp, box](int index) { OnListSelect(*fp, box, index); });
      connect(box, &PageList::droppedDown, this, [this, fp, box] { OnListDropDown(*fp, box); });
      connect(box, &PageList::focused, this, [this, fp, box] { OnListFocus(*fp, box); });
      w = box;
      break;
    }
    case FieldKind::Number:
    case FieldKind::Text:
    case FieldKind::Custom: {
      auto* edit = new QLineEdit(parent);
      if (f.maxLength > 0) edit->setMaxLength(f.maxLength);
      // Digits only; the empty string is still accepted.
      if (f.digitsOnly)
        edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
      // The page's eventFilter commits the edit when it loses the focus.
      edit->installEventFilter(this);
      w = edit;
      break;
    }
    case FieldKind::Label:
      w = new QLabel(parent);
      break;
  }
  Register(f.control, w);
  if (f.hidden) w->setVisible(false);
  return w;
}

// Keeping the text in texts_ lets ApplyTexts retitle the box after a language change.
QGroupBox* CPage::MakeGroupBox(int id, const Tr& text, QWidget* parent) {
  auto* box = new QGroupBox(parent ? parent : this);
  Register(id, box);
  texts_[id] = text;
  box->setTitle(text.B());
  return box;
}

// Returns nullptr when there is neither a label id nor a text. A numbered label is registered and
// retitled through texts_; an unnumbered one is kept in unnumbered_.
QLabel* CPage::MakeLabel(const FieldDesc& f, QWidget* parent) {
  if (f.label == 0 && f.labelText.empty()) return nullptr;
  auto* label = new QLabel(parent ? parent : this);
  if (f.label != 0) {
    Register(f.label, label);
    texts_[f.label] = f.labelText;
  } else {
    unnumbered_.emplace_back(label, f.labelText);
  }
  label->setText(f.labelText.B());
  if (f.hidden) label->setVisible(false);
  return label;
}

// The text is kept even for ids not yet made. Control builds a control still waiting in later_, so
// setting a text on such an id builds it.
void CPage::SetControlText(int id, const Tr& text) {
  texts_[id] = text;
  if (QWidget* w = Control(id)) {
    if (auto* l = qobject_cast<QLabel*>(w)) l->setText(text.B());
    else if (auto* g = qobject_cast<QGroupBox*>(w)) g->setTitle(text.B());
    else if (auto* b = qobject_cast<QAbstractButton*>(w)) b->setText(text.B());
  }
}

// Label fields first put their text under their control id; then every recorded text is applied
// again in the current language.
void CPage::ApplyTexts() {
  for (const FieldDesc& f : fields_)
    if (f.kind == FieldKind::Label && !f.labelText.empty()) texts_[f.control] = f.labelText;
  for (const auto& [id, text] : texts_) SetControlText(id, text);
  for (const auto& [label, text] : unnumbered_) label->setText(text.B());
}

// Control may build a waiting list here too.
void CPage::RefillLists() {
  for (const FieldDesc& f : fields_) {
    if (f.kind != FieldKind::List) continue;
    if (QComboBox* box = List(f.control)) {
      box->clear();
      FillChoices(f, box);
    }
  }
}

void CPage::FillChoices(const FieldDesc& f, QComboBox* box) {
  // In one insertion: item by item, a list tells its views once per item.
  QStringList texts;
  texts.reserve(qsizetype(f.choices.size()));
  for (const Tr& c : f.choices) texts << c.B();
  box->addItems(texts);
}

// Choices must exist before LoadField sets a list's index, so the order matters.
void CPage::InitPage() {
  ApplyTexts();
  RefillLists();
  LoadFromImage();
}

void CPage::LoadFromImage() {
  for (const FieldDesc& f : fields_) LoadField(f);
}

// Width 2 reads 16 bits and width 4 reads 32 bits; any other width reads one byte at the field's
// absolute offset.
uint32_t CPage::ReadValue(const FieldDesc& f) const {
  const uint32_t at = Abs(f);
  switch (f.at.width) {
    case 2: return Image().u16(at);
    case 4: return Image().u32(at);
    default: return Image().u8(at);
  }
}

// The value is cut to the field's width, e.g. 300 stored in one byte becomes 44.
void CPage::WriteValue(const FieldDesc& f, uint32_t v) {
  const uint32_t at = Abs(f);
  switch (f.at.width) {
    case 2: Image().setU16(at, uint16_t(v)); break;
    case 4: Image().setU32(at, v); break;
    default: Image().setU8(at, uint8_t(v)); break;
  }
}

// Unbound fields give their fallback. Without a stored table, the value is the index if it is
// below the item count. With one, the index is the last matching entry among the first count
// entries. For example, stored {0, 5, 10} maps 10 to 2, and 7 to the fallback.
int CPage::IndexFromImage(const FieldDesc& f) const {
  if (f.unbound) return f.fallback;
  const QComboBox* box = List(f.control);
  const int count = box ? box->count() : int(f.choices.size());
  const uint32_t v = ReadValue(f);
  int index = -1;
  if (f.stored.empty()) {
    if (v < uint32_t(count)) index = int(v);
  } else {
    for (size_t i = 0; i < f.stored.size() && int(i) < count; ++i)
      if (uint32_t(f.stored[i]) == v) index = int(i);
  }
  return index >= 0 ? index : f.fallback;
}

// An index past the stored table is written as the raw index.
void CPage::StoreIndex(const FieldDesc& f, int index) {
  if (f.unbound) return;
  if (!f.stored.empty() && index < int(f.stored.size())) {
    WriteValue(f, uint32_t(f.stored[size_t(index)]));
    return;
  }
  WriteValue(f, uint32_t(index));
}

// Width-4 numbers are shown signed, so 0xFFFFFFFF reads as -1, and other widths unsigned. Labels
// and custom fields are not loaded here.
void CPage::LoadField(const FieldDesc& f) {
  switch (f.kind) {
    case FieldKind::List:
      if (QComboBox* box = List(f.control)) box->setCurrentIndex(IndexFromImage(f));
      break;
    case FieldKind::Number:
      if (QLineEdit* e = Edit(f.control)) {
        const uint32_t v = ReadValue(f);
        e->setText(QString::number(f.at.width == 4 ? int64_t(int32_t(v)) : int64_t(v)));
      }
      break;
    case FieldKind::Text:
      if (QLineEdit* e = Edit(f.control)) e->setText(QString::fromStdString(Image().text(Abs(f), f.at.width)));
      break;
    case FieldKind::Label:
    case FieldKind::Custom:
      break;
  }
}

// Number fields take the leading decimal and check it against min and max inclusive. Returning
// false makes the caller restore the earlier text. Other kinds are accepted unchanged.
bool CPage::CommitEdit(const FieldDesc& f, const QString& text) {
  switch (f.kind) {
    case FieldKind::Number: {
      const int64_t v = LeadingDecimal(text);
      if (v < f.min || v > f.max) {
        if (!f.rangeMessage.empty()) Message(f.rangeMessage.B());
        return false;
      }
      WriteValue(f, uint32_t(v));
      return true;
    }
    case FieldKind::Text:
      Image().setText(Abs(f), f.at.width, text.toStdString());
      return true;
    default:
      return true;
  }
}

void CPage::ShowFieldHelp(const FieldDesc& f) {
  if (host_) host_->ShowHelp(f.help.title.B(), f.help.prompt.B());
}

void CPage::Message(const QString& text) { ShowMessage(this, text); }

// An empty field with a default gets the default shown. The text kept for restoring is the trimmed
// one, or the default when defaultIsPrevious.
void CPage::OnFieldFocus(const FieldDesc& f, QLineEdit* edit) {
  const QString text = edit->text().trimmed();
  QString previous = text;
  if (!f.defaultText.empty() && text.isEmpty()) {
    const QString def = QString::fromUtf8(f.defaultText.data(), qsizetype(f.defaultText.size()));
    edit->setText(def);
    if (f.defaultIsPrevious) previous = def;
  }
  previous_[f.control] = previous;
  ShowFieldHelp(f);
}

// An empty field, or one whose value fails CommitEdit, gets its focus-in text back.
void CPage::OnFieldCommit(const FieldDesc& f, QLineEdit* edit) {
  const QString text = edit->text().trimmed();
  if (text.isEmpty()) {
    if (!f.emptyMessage.empty()) Message(f.emptyMessage.B());
    edit->setText(PreviousText(f.control));
    return;
  }
  if (!CommitEdit(f, text)) edit->setText(PreviousText(f.control));
}

void CPage::OnListDropDown(const FieldDesc& f, QComboBox* box) {
  (void)box;
  ShowFieldHelp(f);
}

void CPage::OnListSelect(const FieldDesc& f, QComboBox* box, int index) {
  (void)box;
  // A negative index is stored as the first choice.
  if (index < 0) index = 0;
  StoreIndex(f, index);
  AfterListSelect(f, index);
}

void CPage::mousePressEvent(QMouseEvent* e) {
  // A click on the page's background takes the focus, so an open edit loses it and commits.
  if (e->button() == Qt::LeftButton || e->button() == Qt::RightButton) setFocus(Qt::MouseFocusReason);
  QWidget::mousePressEvent(e);
}

// Only focus events on line edits whose name maps to a field are handled. Returning false lets the
// edit still receive the event.
bool CPage::eventFilter(QObject* watched, QEvent* e) {
  if (e->type() != QEvent::FocusIn && e->type() != QEvent::FocusOut) return QWidget::eventFilter(watched, e);
  auto* edit = qobject_cast<QLineEdit*>(watched);
  if (!edit) return false;
  const FieldDesc* f = Field(edit->objectName().toInt());
  if (!f) return false;
  const Qt::FocusReason reason = static_cast<QFocusEvent*>(e)->reason();
  if (e->type() == QEvent::FocusIn) {
    // The focus coming back from a popup (menu, drop-down) never left the field: its
    // previous text stays the one it had when the user began to edit it.
    if (reason != Qt::PopupFocusReason) OnFieldFocus(*f, edit);
  } else if (reason != Qt::PopupFocusReason) {
    // A popup (menu, drop-down) takes no focus from the field; everything else does.
    OnFieldCommit(*f, edit);
  }
  return false;
}

}  // namespace relvan
