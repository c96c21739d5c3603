#include "app/Controls.h"

#include <QButtonGroup>
#include <QRadioButton>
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
