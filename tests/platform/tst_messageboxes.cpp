// The real message boxes, shown and inspected from inside their own loop.
#include <QApplication>
#include "Waits.h"
#include <QElapsedTimer>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>
#include <QtTest>

#include "app/AppText.h"
#include "platform/qt/QtMessageBoxes.h"

class TestMessageBoxes : public QObject {
  Q_OBJECT

  struct Seen {
    QWidget* parent = nullptr;
    Qt::WindowModality modality = Qt::NonModal;
    QFont font;
    bool active = false;
    QStringList cut;  // lines wider than the room the label has
    QString text;
    int width = 0;
  };

  // Shows a box and looks at it once it is up and active (or after a deadline), then closes it.
  static Seen ShowAndLook(QWidget* owner, const QString& text, platform::BoxIcon icon,
                          const QString& caption = QStringLiteral("Description")) {
    Seen seen;
    QElapsedTimer clock;
    clock.start();
    QTimer look;
    look.setInterval(20);
    QObject::connect(&look, &QTimer::timeout, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box || !box->isVisible()) return;
      if (QApplication::activeWindow() != box && clock.elapsed() < 5000) return;
      seen.active = QApplication::activeWindow() == box;
      seen.parent = box->parentWidget();
      seen.modality = box->windowModality();
      auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
      seen.font = label->font();
      seen.text = label->text();
      seen.width = box->width();
      for (const QString& line : label->text().split('\n')) {
        const int width = label->fontMetrics().horizontalAdvance(line);
        if (width >= label->contentsRect().width()) seen.cut << line;
      }
      box->accept();
    });
    look.start();
    platform::QtMessageBoxes().Show(owner, text, caption, icon);
    return seen;
  }

 private slots:
  void box_data() {
    QTest::addColumn<bool>("ownerOnScreen");
    QTest::addColumn<QString>("text");
    const QString about = QString::fromStdString(app::AboutText());
    QTest::newRow("About, main window on the screen") << true << about;
    QTest::newRow("About, main window hidden") << false << about;
    QTest::newRow("error, main window on the screen") << true << "There is no earlier page.";
    QTest::newRow("error, main window hidden") << false << "Wrong HOTKEY defined. \r\nNO hotkey available";
  }
  void box() {
    QFETCH(bool, ownerOnScreen);
    QFETCH(QString, text);
    QWidget owner;
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(11);
    owner.setFont(font);
    owner.resize(809, 544);
    if (ownerOnScreen) {
      owner.show();
      QVERIFY(QTest::qWaitForWindowActive(&owner, kWaitMs));
    }
    const Seen seen = ShowAndLook(&owner, text, platform::BoxIcon::Information);
    // On the screen the box belongs to the window; hidden, it stands alone.
    QCOMPARE(seen.parent, ownerOnScreen ? &owner : nullptr);
    QCOMPARE(seen.modality, Qt::ApplicationModal);
    QVERIFY(seen.active);
    QCOMPARE(QFontInfo(seen.font).family(), QFontInfo(font).family());
    QCOMPARE(seen.font.pixelSize(), 11);
    QCOMPARE(seen.text, QString(text).replace("\r\n", "\n"));
    QVERIFY2(seen.cut.isEmpty(), qPrintable(seen.cut.join(" | ")));
  }

  // A title bar the toolkit draws itself cuts a caption to what fits beside
  // its buttons: a box with a short text is still as wide as its whole caption.
  void titleWhole() {
    QWidget owner;
    owner.resize(809, 544);
    owner.show();
    QVERIFY(QTest::qWaitForWindowActive(&owner, kWaitMs));
    const QString caption = QStringLiteral("quorvel-with-a-long-name");
    const Seen seen = ShowAndLook(&owner, QStringLiteral("Insert a text"), platform::BoxIcon::None, caption);
    QFont bold = owner.font();
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    const int barButtons = 3 * metrics.height();
    QVERIFY2(seen.width >= metrics.horizontalAdvance(caption) + barButtons,
             qPrintable(QString::number(seen.width)));
  }
};

QTEST_MAIN(TestMessageBoxes)
#include "tst_messageboxes.moc"
