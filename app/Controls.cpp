#include "app/Controls.h"

#include <QButtonGroup>
#include <QRadioButton>
#include <QStyleOptionGroupBox>
#include <QStylePainter>
#include <qdrawutil.h>
#include <algorithm>

namespace {
constexpr int kSideMargin = 8;
constexpr int kBottomMargin = 2;
constexpr int kItemHeight = 17;
}  // namespace

TRadioGroup::TRadioGroup(const QString& caption, const QStringList& items, QWidget* parent)
    : QGroupBox(caption, parent), group_(new QButtonGroup(this)) {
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

// The frame is an etched line drawn here, broken by the caption: the style's
// own frame is a picture, and decoding it would have Qt look for and load
// every image-format plugin, which the program has no other use for.
void TRadioGroup::paintEvent(QPaintEvent*) {
  QStylePainter painter(this);
  QStyleOptionGroupBox option;
  initStyleOption(&option);
  const QRect frame = style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxFrame, this);
  const QRect caption = style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, this);
  const int top = caption.isEmpty() ? frame.top() : caption.center().y();
  painter.save();
  painter.setClipRegion(QRegion(rect()) - caption.adjusted(-2, 0, 2, 0));
  qDrawShadeRect(&painter, QRect(frame.left(), top, frame.width(), frame.bottom() - top + 1), palette(), true, 1, 0);
  painter.restore();
  option.subControls &= ~QStyle::SC_GroupBoxFrame;
  painter.drawComplexControl(QStyle::CC_GroupBox, option);
}

// Items share the room below the caption evenly, one column, as the group is sized by hand.
void TRadioGroup::resizeEvent(QResizeEvent* event) {
  QGroupBox::resizeEvent(event);
  const int count = Count();
  if (count == 0) return;
  const QRect inside = contentsRect();
  const int room = inside.height() - kBottomMargin;
  for (int i = 0; i < count; ++i) {
    const int top = inside.top() + room * i / count + std::max(0, room / count - kItemHeight) / 2;
    Item(i)->setGeometry(kSideMargin, top, width() - 2 * kSideMargin, kItemHeight);
  }
}
