// The rules of the browser view that need no engine: when the engine would
// refuse to start, where a link may go, and how a dead renderer is handled.
#include <QWidget>
#include <QtTest>

#include "platform/qt/EngineStart.h"
#include "platform/qt/LazyBrowserView.h"
#include "platform/webview/LinkPolicy.h"
#include "platform/webview/RendererRecovery.h"

using platform::EngineStart;
using webview::LinkAction;
using webview::RendererRecovery;

Q_DECLARE_METATYPE(LinkAction)
Q_DECLARE_METATYPE(RendererRecovery::Step)

namespace {

using Ends = QList<QPair<bool, int>>;  // (abnormal, at ms) of each end
using Steps = QList<RendererRecovery::Step>;

std::optional<std::string> Unset() { return std::nullopt; }
std::optional<std::string> Set(const char* value) { return std::string(value); }

}  // namespace

class TestViewRules : public QObject {
  Q_OBJECT

 private slots:
  void engineStart_data() {
    QTest::addColumn<bool>("root");
    QTest::addColumn<bool>("disableSet");
    QTest::addColumn<QString>("flags");  // "-" for unset
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("refuses");
    QTest::newRow("ordinary user") << false << false << "-" << QStringList() << false;
    QTest::newRow("root, nothing set") << true << false << "-" << QStringList() << true;
    QTest::newRow("root, variable set") << true << true << "-" << QStringList() << false;
    QTest::newRow("root, flag") << true << false << "--no-sandbox" << QStringList() << false;
    QTest::newRow("root, flag among others")
        << true << false << "--host-resolver-rules=\"MAP * 127.0.0.1:1\" --no-sandbox --x" << QStringList() << false;
    QTest::newRow("root, quoted flag") << true << false << "'--no-sandbox'" << QStringList() << false;
    QTest::newRow("root, other flags") << true << false << "--ignore-certificate-errors" << QStringList() << true;
    QTest::newRow("root, a longer flag is another") << true << false << "--no-sandboxes" << QStringList() << true;
    QTest::newRow("root, flag as argument") << true << false << "-" << QStringList{"0", "--no-sandbox"} << false;
    QTest::newRow("root, other arguments") << true << false << "-" << QStringList{"1"} << true;
  }
  void engineStart() {
    QFETCH(bool, root);
    QFETCH(bool, disableSet);
    QFETCH(QString, flags);
    QFETCH(QStringList, arguments);
    QFETCH(bool, refuses);
    EngineStart start;
    start.root = root;
    // Any value counts, the empty one too, as the engine reads it.
    start.disableSandbox = disableSet ? Set("") : Unset();
    start.engineFlags = flags == "-" ? Unset() : Set(flags.toUtf8().constData());
    for (const QString& argument : arguments) start.arguments.push_back(argument.toStdString());
    QCOMPARE(platform::EngineRefusesToStart(start), refuses);
  }

  void refusalSaysWhatToDo() {
    const QString text = QString::fromUtf8(platform::EngineRefusalText());
    QVERIFY(text.contains("root"));
    QVERIFY(text.contains("ordinary user"));
  }

  // The refusal comes before the engine is loaded (this module does not exist).
  void viewNotMadeWhenRefused() {
    QWidget host;
    platform::LazyBrowserView view(QStringLiteral("no/such/quorvel_webview.so"), [] {
      EngineStart start;
      start.root = true;
      return start;
    });
    view.AttachHost(&host);
    const platform::BrowserResult result = view.Navigate("https://dict.leo.org/?search=Haus");
    QVERIFY(!result.ok);
    QCOMPARE(result.description, QString::fromUtf8(platform::EngineRefusalText()));
  }

  void questionNamesTheAddress_data() {
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("shown");
    QTest::newRow("mail") << "mailto:someone@example.org" << "mailto:someone@example.org";
    QTest::newRow("very long, cut") << "x:" + QString(400, 'a') << "x:" + QString(298, 'a') + "...";
  }
  void questionNamesTheAddress() {
    QFETCH(QString, address);
    QFETCH(QString, shown);
    const QString question = QString::fromStdString(webview::OutsideQuestion(address.toStdString()));
    QVERIFY(question.contains("\n" + shown + "\n"));
    QVERIFY(question.contains("another program"));
  }

  void links_data() {
    QTest::addColumn<QString>("scheme");
    QTest::addColumn<bool>("userClick");
    QTest::addColumn<LinkAction>("action");
    QTest::newRow("https clicked") << "https" << true << LinkAction::Show;
    QTest::newRow("http by script") << "http" << false << LinkAction::Show;
    QTest::newRow("the view's own page") << "data" << false << LinkAction::Show;
    QTest::newRow("empty page") << "about" << false << LinkAction::Show;
    QTest::newRow("mail clicked") << "mailto" << true << LinkAction::Ask;
    QTest::newRow("mail by script") << "mailto" << false << LinkAction::Refuse;
    QTest::newRow("custom scheme clicked") << "quorveltest" << true << LinkAction::Ask;
    QTest::newRow("custom scheme by script") << "quorveltest" << false << LinkAction::Refuse;
    QTest::newRow("local file clicked") << "file" << true << LinkAction::Ask;
  }
  void links() {
    QFETCH(QString, scheme);
    QFETCH(bool, userClick);
    QFETCH(LinkAction, action);
    QCOMPARE(webview::ActionForLink(scheme.toStdString(), userClick), action);
  }

  // Each row: the renderer's ends and the step each one gets.
  void renderer_data() {
    using Step = RendererRecovery::Step;
    QTest::addColumn<Ends>("ends");
    QTest::addColumn<Steps>("steps");
    QTest::newRow("normal end") << Ends{{false, 0}} << Steps{Step::Nothing};
    QTest::newRow("one crash") << Ends{{true, 0}} << Steps{Step::Reload};
    QTest::newRow("dies again at once")
        << Ends{{true, 0}, {true, 3000}} << Steps{Step::Reload, Step::ShowError};
    QTest::newRow("dies again much later")
        << Ends{{true, 0}, {true, 60000}} << Steps{Step::Reload, Step::Reload};
    QTest::newRow("after the error page, a later crash reloads")
        << Ends{{true, 0}, {true, 1000}, {true, 2000}}
        << Steps{Step::Reload, Step::ShowError, Step::Reload};
    QTest::newRow("normal end between")
        << Ends{{true, 0}, {false, 500}, {true, 1000}}
        << Steps{Step::Reload, Step::Nothing, Step::ShowError};
  }
  void renderer() {
    QFETCH(Ends, ends);
    QFETCH(Steps, steps);
    RendererRecovery recovery(10000);
    Steps got;
    for (const auto& end : ends) got << recovery.Ended(end.first, end.second);
    QCOMPARE(got, steps);
  }
};

QTEST_MAIN(TestViewRules)
#include "tst_viewrules.moc"
