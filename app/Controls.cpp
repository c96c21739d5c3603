#include "app/Controls.h"

#include <QButtonGroup>
#include <QEvent>
#include <QKeySequence>
#include <QPainter>
#include <QRadioButton>
#include <QShortcutEvent>
#include <QStyle>
#include <qdrawutil.h>
#include <algorithm>

namespace {
constexpr int kSideMargin = 8;
constexpr int kBottomMargin = 2;
constexpr int kItemHeight = 17;
// The room around the items, as the style leaves it under a caption.
constexpr int kInsideMargin = 3;
constexpr int kCaptionGap = 6;
}  // namespace

// The caption is the group's own, not the style's: the style measures a
// caption in bold, a face of its own that the font system would have to find
// and load at every start, for a caption it then draws in the regular face.
TRadioGroup::TRadioGroup(const QString& caption, const QStringList& items, QWidget* parent)
    : QGroupBox(parent), group_(new QButtonGroup(this)), caption_(caption) {
  captionShortcut_ = grabShortcut(QKeySequence::mnemonic(caption));
  setAccessibleName(QString(caption).remove(QLatin1Char('&')));
  group_->setExclusive(true);
  for (int i = 0; i < items.size(); ++i) {
    auto* button = new QRadioButton(items[i], this);
    group_->addButton(button, i);
  }
  connect(group_, &QButtonGroup::idToggled, this, [this] { UpdateTabStop(); });
  UpdateTabStop();
}

// Tab enters the group at its checked item; the arrows move between items.
void TRadioGroup::UpdateTabStop() {
  const int checked = ItemIndex();
  for (int i = 0; i < Count(); ++i)
    Item(i)->setFocusPolicy(i == checked || (checked < 0 && i == 0) ? Qt::StrongFocus : Qt::ClickFocus);
}

int TRadioGroup::Count() const { return group_->buttons().size(); }

QRadioButton* TRadioGroup::Item(int index) const {
  return qobject_cast<QRadioButton*>(group_->button(index));
}

int TRadioGroup::ItemIndex() const { return group_->checkedId(); }

void TRadioGroup::SetItemIndex(int index) {
  if (auto* button = Item(index)) button->setChecked(true);
}

QString TRadioGroup::ItemText(int index) const {
  auto* button = Item(index);
  return button ? button->text() : QString();
}

void TRadioGroup::SetItemText(int index, const QString& text) {
  if (auto* button = Item(index)) button->setText(text);
}

QRect TRadioGroup::CaptionRect() const {
  const QFontMetrics metrics = fontMetrics();
  return QRect(0, 1, metrics.size(Qt::TextShowMnemonic, caption_).width() + 4, metrics.height() + 2);
}

// The caption's key takes the focus to the checked item, as Tab does.
bool TRadioGroup::event(QEvent* event) {
  if (event->type() == QEvent::Shortcut && captionShortcut_ != 0 &&
      static_cast<QShortcutEvent*>(event)->shortcutId() == captionShortcut_) {
    FocusItem(Qt::ShortcutFocusReason);
    return true;
  }
  return QGroupBox::event(event);
}

void TRadioGroup::FocusItem(Qt::FocusReason reason) {
  QRadioButton* item = Item(std::max(0, ItemIndex()));
  if (item && item->isEnabled()) item->setFocus(reason);
}

void TRadioGroup::changeEvent(QEvent* event) {
  QGroupBox::changeEvent(event);
  if (event->type() == QEvent::FontChange) PlaceItems();
}

// The frame is an etched line drawn here, broken by the caption: the style's
// own frame is a picture, and decoding it would have Qt look for and load
// every image-format plugin, which the program has no other use for.
void TRadioGroup::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QRect caption = CaptionRect();
  const int top = caption.center().y();
  painter.save();
  painter.setClipRegion(QRegion(rect()) - caption.adjusted(-2, 0, 2, 0));
  qDrawShadeRect(&painter, QRect(0, top, width(), height() - top), palette(), true, 1, 0);
  painter.restore();
  int flags = Qt::TextShowMnemonic | Qt::AlignLeft | Qt::AlignTop;
  if (!style()->styleHint(QStyle::SH_UnderlineShortcut, nullptr, this)) flags |= Qt::TextHideMnemonic;
  style()->drawItemText(&painter, caption, flags, palette(), isEnabled(), caption_, QPalette::WindowText);
}

void TRadioGroup::resizeEvent(QResizeEvent* event) {
  QGroupBox::resizeEvent(event);
  PlaceItems();
}

// Items share the room below the caption evenly, one column, as the group is sized by hand.
void TRadioGroup::PlaceItems() {
  const int count = Count();
  if (count == 0) return;
  const QRect inside = rect().adjusted(kInsideMargin, fontMetrics().height() + kCaptionGap, -kInsideMargin,
                                       -kInsideMargin);
  const int room = inside.height() - kBottomMargin;
  for (int i = 0; i < count; ++i) {
    const int top = inside.top() + room * i / count + std::max(0, room / count - kItemHeight) / 2;
    Item(i)->setGeometry(kSideMargin, top, width() - 2 * kSideMargin, kItemHeight);
  }
}
