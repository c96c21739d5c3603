#include <QComboBox>
#include "Waits.h"
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QtTest>
#include <memory>

#include "app/Controls.h"
#include "app/Product.h"
#include "app/Unit1.h"
#include "fakes/FormRig.h"

using Rig = FormRig;

class TestForm : public QObject {
  Q_OBJECT

 private slots:
  void formReferenceIsSetBeforeCreate() {
    Rig rig;
    QCOMPARE(Form1, rig.form.get());
    QCOMPARE(rig.browser.host, rig.form->mzGecko);
  }

  void layout_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("caption");
    QTest::newRow("Button1") << "Button1" << QRect(8, 8, 65, 25) << "&Translate";
    QTest::newRow("ComboBox1") << "ComboBox1" << QRect(112, 104, 225, 21) << "english -> german or german -> english";
    QTest::newRow("RadioGroup1") << "RadioGroup1" << QRect(352, 8, 161, 97) << "Tr&anslate from";
    QTest::newRow("Editbox1") << "Editbox1" << QRect(112, 40, 217, 21) << "";
    QTest::newRow("Button2") << "Button2" << QRect(8, 72, 75, 25) << "&Close";
    QTest::newRow("Button3") << "Button3" << QRect(88, 8, 75, 25) << "&<<<";
    QTest::newRow("Button4") << "Button4" << QRect(176, 8, 75, 25) << ">>&>";
    QTest::newRow("Button5") << "Button5" << QRect(264, 8, 75, 25) << "&Refresh";
    QTest::newRow("Button6") << "Button6" << QRect(512, 24, 75, 25) << "Home";
    QTest::newRow("Button7") << "Button7" << QRect(512, 64, 75, 25) << "About";
    QTest::newRow("cbb1") << "cbb1" << QRect(112, 80, 145, 21) << "Use dict.leo.org";
    QTest::newRow("edt1") << "edt1" << QRect(352, 104, 161, 21) << "";
    QTest::newRow("Panel1") << "Panel1" << QRect(0, 0, 809, 137) << "";
    QTest::newRow("mzGecko") << "mzGecko" << QRect(0, 137, 809, 407) << "";
  }
  void layout() {
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    QFETCH(QString, caption);
    Rig rig;
    rig.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(rig.form.get()));
    QWidget* control = Control(*rig.form, name);
    QCOMPARE(control->geometry(), geometry);
    QCOMPARE(Caption(control), caption);
  }

  // Every caption and item shows whole: its width in the control's font is
  // less than the room the control gives it.
  void textsFit() {
    Rig rig;
    TForm1& form = *rig.form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form, kWaitMs));
    struct Text {
      QString what;
      QWidget* control;
      QString text;
      int room;
    };
    QList<Text> texts;
    for (QPushButton* button : form.Panel1->findChildren<QPushButton*>()) {
      QStyleOptionButton option;
      option.initFrom(button);
      option.text = button->text();
      texts.append({button->text(), button, button->text(),
                    button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button).width()});
    }
    for (QComboBox* combo : {form.ComboBox1, form.cbb1}) {
      QStyleOptionComboBox option;
      option.initFrom(combo);
      const int room =
          combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo).width();
      for (int i = 0; i < combo->count(); ++i) texts.append({combo->itemText(i), combo, combo->itemText(i), room});
    }
    // The direction items, as each language pair names them.
    for (int pair = 0; pair < form.ComboBox1->count(); ++pair) {
      form.ComboBox1->setCurrentIndex(pair);
      form.ComboBox1Change();
      for (int i = 0; i < form.RadioGroup1->Count(); ++i) {
        QRadioButton* item = form.RadioGroup1->Item(i);
        QStyleOptionButton option;
        option.initFrom(item);
        option.text = item->text();
        texts.append({item->text(), item, item->text(),
                      item->style()->subElementRect(QStyle::SE_RadioButtonContents, &option, item).width()});
      }
    }
    texts.append({"group caption", form.RadioGroup1, form.RadioGroup1->Caption(),
                  form.RadioGroup1->width() - 2 * form.RadioGroup1->CaptionRect().left()});
    // The label ends before its edit box begins.
    texts.append({"Label1", form.Label1, form.Label1->text(), form.Editbox1->x() - form.Label1->x()});
    QStringList cut;
    for (const Text& t : texts) {
      const int width = t.control->fontMetrics().size(Qt::TextShowMnemonic, t.text).width();
      if (width >= t.room) cut << QString("%1: %2 >= %3").arg(t.what).arg(width).arg(t.room);
    }
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join("; ")));
  }

  void windowAndLists() {
    Rig rig;
    TForm1& form = *rig.form;
    QCOMPARE(form.size(), QSize(809, 544));
    QVERIFY(form.windowTitle().startsWith(QString("Quorvel Translator %1 ").arg(product::kVersion)));
    QCOMPARE(form.Label1->pos(), QPoint(28, 44));
    QCOMPARE(form.Label1->text(), "T&ext to translate:");
    QCOMPARE(form.Label1->buddy(), form.Editbox1);
    const QStringList pairs = {"english -> german or german -> english", "frensh -> german or german -> frensh",
                               "spainish   -> german or german -> spainish", "italian-> german or german -> italian",
                               "chinese-> german or german -> chinese"};
    QCOMPARE(Items(form.ComboBox1), pairs);
    QCOMPARE(Items(form.cbb1), QStringList({"Use dict.leo.org", "Use www.linguee.de"}));
    QCOMPARE(form.ComboBox1->currentIndex(), 0);
    QCOMPARE(form.cbb1->currentIndex(), 0);
    QVERIFY(!form.ComboBox1->isEditable());
    QVERIFY(!form.cbb1->isEditable());
    QCOMPARE(form.RadioGroup1->ItemIndex(), 2);
    QCOMPARE(form.RadioGroup1->ItemText(0), "English to german");
    QCOMPARE(form.RadioGroup1->ItemText(1), "German to English");
    QCOMPARE(form.RadioGroup1->ItemText(2), "Auto");
    QVERIFY(form.Editbox1->text().isEmpty());
    QVERIFY(rig.browser.calls.isEmpty());
  }

  void resizeKeepsPanelChildren() {
    Rig rig;
    rig.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(rig.form.get()));
    rig.form->resize(1000, 700);
    QTRY_COMPARE_WITH_TIMEOUT(rig.form->mzGecko->geometry(), QRect(0, 137, 1000, 563), kWaitMs);
    QCOMPARE(rig.form->Panel1->geometry(), QRect(0, 0, 1000, 137));
    QCOMPARE(rig.form->Button6->geometry(), QRect(512, 24, 75, 25));
  }

  void tabOrder() {
    Rig rig;
    TForm1& form = *rig.form;
    const QList<QWidget*> expected = {form.Button1, form.ComboBox1, form.RadioGroup1->Item(2), form.Editbox1,
                                      form.Button2, form.Button3,   form.Button4,           form.Button5,
                                      form.Button6, form.Button7,   form.cbb1,              form.edt1};
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form, kWaitMs));
    form.Button1->setFocus();
    QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), form.Button1, kWaitMs);
    for (int i = 1; i < expected.size(); ++i) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      QCOMPARE(QApplication::focusWidget(), expected[i]);
    }
    // Inside the direction group the arrows move and choose.
    form.RadioGroup1->Item(2)->setFocus();
    QTest::keyClick(form.RadioGroup1->Item(2), Qt::Key_Up);
    QCOMPARE(form.RadioGroup1->ItemIndex(), 1);
    QCOMPARE(QApplication::focusWidget(), form.RadioGroup1->Item(1));
    form.Button1->setFocus();
    QTest::keyClick(form.Button1, Qt::Key_Tab);
    QTest::keyClick(form.ComboBox1, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), form.RadioGroup1->Item(1));
    // The caption's access key leads to the checked item too.
    form.Button1->setFocus();
    QTest::keyClick(&form, Qt::Key_A, Qt::AltModifier);
    QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), form.RadioGroup1->Item(1), kWaitMs);
    QCOMPARE(form.RadioGroup1->ItemIndex(), 1);
  }

  // Both Enter keys act alike: in an edit box they press the default
  // button, on a focused button they press that button.
  void enterKeys_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("call");
    const QString lookup = "Navigate https://dict.leo.org/?search=Haus";
    const int none = Qt::NoModifier, keypad = Qt::KeypadModifier;
    QTest::newRow("Return in Editbox1") << "Editbox1" << int(Qt::Key_Return) << none << lookup;
    QTest::newRow("keypad Enter in Editbox1") << "Editbox1" << int(Qt::Key_Enter) << keypad << lookup;
    QTest::newRow("Return in edt1") << "edt1" << int(Qt::Key_Return) << none << lookup;
    QTest::newRow("keypad Enter in edt1") << "edt1" << int(Qt::Key_Enter) << keypad << lookup;
    QTest::newRow("Return on Button5") << "Button5" << int(Qt::Key_Return) << none << "Refresh";
    QTest::newRow("keypad Enter on Button5") << "Button5" << int(Qt::Key_Enter) << keypad << "Refresh";
    QTest::newRow("keypad Enter on Button1") << "Button1" << int(Qt::Key_Enter) << keypad << lookup;
  }
  void enterKeys() {
    QFETCH(QString, control);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, call);
    Rig rig;
    rig.form->show();
    QVERIFY(QTest::qWaitForWindowActive(rig.form.get()));
    rig.form->Editbox1->setText("Haus");
    QWidget* target = Control(*rig.form, control);
    target->setFocus();
    QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), target, kWaitMs);
    QTest::keyClick(target, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(rig.browser.calls, QStringList({call}));
  }

  void editBoxesHaveNoLengthLimit() {
    Rig rig;
    const QString text(40000, QChar('a'));
    for (QLineEdit* edit : {rig.form->Editbox1, rig.form->edt1}) {
      edit->setText(text);
      QCOMPARE(edit->text().size(), text.size());
    }
  }

  void enterAndAccessKeys() {
    Rig rig;
    TForm1& form = *rig.form;
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form, kWaitMs));
    QTest::keyClick(&form, Qt::Key_E, Qt::AltModifier);
    QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), form.Editbox1, kWaitMs);
    QTest::keyClicks(form.Editbox1, "Haus");
    QTest::keyClick(form.Editbox1, Qt::Key_Return);
    QCOMPARE(rig.browser.calls, QStringList({"Navigate https://dict.leo.org/?search=Haus"}));
    // Enter on a focused button presses that button instead.
    form.Button5->setFocus();
    QTest::keyClick(form.Button5, Qt::Key_Return);
    QCOMPARE(rig.browser.calls.last(), "Refresh");
    QTest::keyClick(&form, Qt::Key_R, Qt::AltModifier);
    QTRY_COMPARE_WITH_TIMEOUT(rig.browser.calls.size(), 3, kWaitMs);
    // Esc presses nothing.
    QTest::keyClick(form.Editbox1, Qt::Key_Escape);
    QCOMPARE(rig.browser.calls.size(), 3);
    QVERIFY(form.isVisible());
    QTest::keyClick(&form, Qt::Key_C, Qt::AltModifier);
    QTRY_VERIFY_WITH_TIMEOUT(!form.isVisible(), kWaitMs);
    QCOMPARE(rig.terminated, 1);
  }

  void translateFlow_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("service");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<int>("boxes");
    QTest::newRow("empty text, whatever the service") << "" << -1 << QStringList() << 1;
    QTest::newRow("blank is a text") << " " << 0 << QStringList({"Navigate https://dict.leo.org/?search=%20"}) << 0;
    QTest::newRow("second service") << "AT&T" << 1
                                    << QStringList({"Navigate https://www.linguee.de/search?direction=auto&query=AT%26T"})
                                    << 0;
    QTest::newRow("no service") << "Haus" << -1 << QStringList() << 0;
  }
  void translateFlow() {
    QFETCH(QString, text);
    QFETCH(int, service);
    QFETCH(QStringList, calls);
    QFETCH(int, boxes);
    Rig rig;
    rig.form->Editbox1->setText(text);
    rig.form->cbb1->setCurrentIndex(service);
    rig.form->Button1->click();
    QCOMPARE(rig.browser.calls, calls);
    QCOMPARE(rig.boxes.shown.size(), boxes);
    if (boxes) {
      QCOMPARE(rig.boxes.shown[0].text, "Insert a text to translation");
      QCOMPARE(rig.boxes.shown[0].caption, "quorvel");
      QCOMPARE(rig.boxes.shown[0].icon, platform::BoxIcon::None);
    }
    QCOMPARE(rig.form->Editbox1->text(), text);
  }

  void translateTwiceNavigatesTwice() {
    Rig rig;
    rig.form->Editbox1->setText("Haus");
    rig.form->RadioGroup1->SetItemIndex(0);
    rig.form->Button1->click();
    rig.form->Button1->click();
    const QString address =
        "Navigate https://dict.leo.org/?searchLoc=-1&searchLocRelinked=-1&lp=ende&search=Haus&lang=de&searchLoc=1&"
        "searchLocRelinked=1&search=";
    QCOMPARE(rig.browser.calls, QStringList({address, address}));
  }

  void navigationButtons() {
    Rig rig;
    TForm1& form = *rig.form;
    form.Editbox1->setText("ignored");
    form.cbb1->setCurrentIndex(1);
    for (QPushButton* button : {form.Button3, form.Button4, form.Button5, form.Button6}) button->click();
    QCOMPARE(rig.browser.calls, QStringList({"GoBack", "GoForward", "Refresh", "Navigate https://quorvel.org"}));
    QVERIFY(rig.boxes.shown.isEmpty());
  }

  void browserFailureReachesErrorBox_data() {
    QTest::addColumn<QString>("description");
    QTest::addColumn<quint32>("code");
    QTest::addColumn<QString>("shown");
    QTest::newRow("own words") << "There is no earlier page" << 0x80004005u << "There is no earlier page.";
    QTest::newRow("trimmed") << "Navigation refused. \r\n" << 0x80004005u << "Navigation refused.";
    QTest::newRow("code only") << "" << 0x800C0005u << "OLE error 800C0005.";
  }
  void browserFailureReachesErrorBox() {
    QFETCH(QString, description);
    QFETCH(quint32, code);
    QFETCH(QString, shown);
    Rig rig;
    rig.browser.next = platform::BrowserResult::Failure(code, description);
    rig.form->Editbox1->setText("Haus");
    rig.form->Button3->click();
    QCOMPARE(rig.boxes.shown.size(), 1);
    QCOMPARE(rig.boxes.shown[0].text, shown);
    QCOMPARE(rig.boxes.shown[0].caption, "quorvel");
    QCOMPARE(rig.boxes.shown[0].icon, platform::BoxIcon::Error);
    QCOMPARE(rig.boxes.shown[0].owner, rig.form.get());
    // The program goes on: the next handler runs as usual.
    rig.browser.next = platform::BrowserResult::Success();
    rig.form->Button1->click();
    QCOMPARE(rig.browser.calls.size(), 2);
    QCOMPARE(rig.form->Editbox1->text(), "Haus");
  }

  void aboutBox() {
    Rig rig;
    rig.form->Button7->click();
    QCOMPARE(rig.boxes.shown.size(), 1);
    const auto& box = rig.boxes.shown[0];
    QCOMPARE(box.caption, "Description");
    QCOMPARE(box.icon, platform::BoxIcon::Information);
    QCOMPARE(box.owner, rig.form.get());
    const QStringList lines = box.text.split("\r\n");
    QCOMPARE(lines.size(), 7);
    QVERIFY(!lines[0].isEmpty());
    QCOMPARE(lines[1], "https://quorvel.org");
    QCOMPARE(lines[2], "");
    QCOMPARE(lines[3], "New in version 1.01: Select one word press CTRL+ALT+F12 and this word was translated");
    QCOMPARE(lines[4], "New in version 1.02: Spain german added");
    QCOMPARE(lines[5], "New in version 1.03: italian german added and chinese german added");
    QCOMPARE(lines[6], "New in version 1.04: Rename to Quorvel translator www.linguee.de added");
    QVERIFY(rig.browser.calls.isEmpty());
  }

  void closeButtonCloses() {
    Rig rig;
    rig.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(rig.form.get()));
    rig.form->Button2->click();
    QVERIFY(!rig.form->isVisible());
    QCOMPARE(rig.terminated, 1);
  }

 private:
  static QWidget* Control(TForm1& form, const QString& name) {
    const QHash<QString, QWidget*> all = {
        {"Panel1", form.Panel1},   {"Button1", form.Button1},     {"ComboBox1", form.ComboBox1},
        {"RadioGroup1", form.RadioGroup1}, {"Editbox1", form.Editbox1}, {"Button2", form.Button2},
        {"Button3", form.Button3}, {"Button4", form.Button4},     {"Button5", form.Button5},
        {"Button6", form.Button6}, {"Button7", form.Button7},     {"cbb1", form.cbb1},
        {"edt1", form.edt1},       {"mzGecko", form.mzGecko}};
    return all.value(name);
  }
  static QString Caption(QWidget* control) {
    if (auto* button = qobject_cast<QPushButton*>(control)) return button->text();
    if (auto* group = qobject_cast<TRadioGroup*>(control)) return group->Caption();
    if (auto* combo = qobject_cast<QComboBox*>(control)) return combo->currentText();
    if (auto* edit = qobject_cast<QLineEdit*>(control)) return edit->text();
    return {};
  }
  static QStringList Items(QComboBox* combo) {
    QStringList items;
    for (int i = 0; i < combo->count(); ++i) items << combo->itemText(i);
    return items;
  }
};

QTEST_MAIN(TestForm)
#include "tst_form.moc"
