#pragma once
// Small control classes the main window needs beyond Qt's own.
#include <QGroupBox>
#include <QStringList>

class QButtonGroup;
class QRadioButton;

// A captioned group of radio buttons in one column, addressed by item index.
class TRadioGroup : public QGroupBox {
  Q_OBJECT
 public:
  TRadioGroup(const QString& caption, const QStringList& items, QWidget* parent);
  int ItemIndex() const;  // -1 when no item is checked
  void SetItemIndex(int index);
  QString ItemText(int index) const;
  void SetItemText(int index, const QString& text);
  QRadioButton* Item(int index) const;
  int Count() const;
  QString Caption() const { return caption_; }
  QRect CaptionRect() const;  // where the caption is drawn

 protected:
  bool event(QEvent* event) override;
  void changeEvent(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void UpdateTabStop();
  void PlaceItems();
  void FocusItem(Qt::FocusReason reason);

  QButtonGroup* group_;
  QString caption_;
  int captionShortcut_ = 0;
};
