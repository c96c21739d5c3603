// GIO first: Qt's keyword macros would rename a member of its headers.
#include <gio/gio.h>

#include <QtTest>

#include "platform/GlobalHotKeys.h"
#include "platform/wayland/GnomeAccelerator.h"
#include "platform/wayland/GnomeCustomShortcut.h"
#include "platform/wayland/GnomeShortcutHotKey.h"

using namespace platform;

namespace {

const char* const kCustomPath = "/org/gnome/settings-daemon/plugins/media-keys/custom-keybindings/custom0/";

QStringList List() {
  GSettings* settings = g_settings_new(GnomeCustomShortcut::kListSchema);
  gchar** paths = g_settings_get_strv(settings, "custom-keybindings");
  QStringList list;
  for (gchar** p = paths; *p; ++p) list << QString::fromUtf8(*p);
  g_strfreev(paths);
  g_object_unref(settings);
  return list;
}

QString Entry(const char* path, const char* key) {
  GSettings* settings = g_settings_new_with_path(GnomeCustomShortcut::kEntrySchema, path);
  gchar* value = g_settings_get_string(settings, key);
  const QString text = QString::fromUtf8(value);
  g_free(value);
  g_object_unref(settings);
  return text;
}

}  // namespace

// GNOME's accelerators, and the program's custom shortcut in GSettings (an
// in-memory store in place of the user's dconf).
class TestGnomeShortcut : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    if (!GnomeCustomShortcut::Available()) QSKIP("GNOME's schemas are not installed");
    folder_.reset(new QTemporaryDir);
    // A fresh store with one shortcut of the user's own.
    GSettings* settings = g_settings_new(GnomeCustomShortcut::kListSchema);
    g_settings_reset(settings, "custom-keybindings");
    const gchar* userList[] = {kCustomPath, nullptr};
    g_settings_set_strv(settings, "custom-keybindings", userList);
    g_object_unref(settings);
    GSettings* user = g_settings_new_with_path(GnomeCustomShortcut::kEntrySchema, kCustomPath);
    g_settings_set_string(user, "name", "Terminal");
    g_settings_set_string(user, "command", "xterm");
    g_settings_set_string(user, "binding", "<Super>Return");
    g_object_unref(user);
    GSettings* ours = g_settings_new_with_path(GnomeCustomShortcut::kEntrySchema, GnomeCustomShortcut::kEntryPath);
    for (const char* key : {"name", "command", "binding"}) g_settings_reset(ours, key);
    g_object_unref(ours);
  }

  void acceleratorOfAHotKey_data() {
    QTest::addColumn<uint>("modifiers");
    QTest::addColumn<uint>("key");
    QTest::addColumn<QString>("accelerator");
    QTest::newRow("Ctrl+Shift+F12") << uint(kModControl | kModShift) << 123u << "<Control><Shift>F12";
    QTest::newRow("a letter is small") << uint(kModAlt | kModWin) << uint('T') << "<Alt><Super>t";
    QTest::newRow("page up") << uint(kModControl) << 33u << "<Control>Page_Up";
    QTest::newRow("a key GNOME has no name for") << uint(kModControl) << 17u << "";
  }
  void acceleratorOfAHotKey() {
    QFETCH(uint, modifiers);
    QFETCH(uint, key);
    QFETCH(QString, accelerator);
    QCOMPARE(QString::fromStdString(GnomeAcceleratorOf(modifiers, key)), accelerator);
  }

  void acceleratorsCompareParsed_data() {
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<bool>("same");
    QTest::newRow("order of modifiers") << "<Control><Shift>F12" << "<Shift><Control>F12" << true;
    QTest::newRow("Primary is Control") << "<Primary><Alt>Delete" << "<Control><Alt>Delete" << true;
    QTest::newRow("Ctrl is Control") << "<Ctrl>q" << "<Control>q" << true;
    QTest::newRow("case of a letter") << "<Super>T" << "<Super>t" << true;
    QTest::newRow("Prior is Page_Up") << "<Control>Prior" << "<Control>Page_Up" << true;
    QTest::newRow("another modifier") << "<Control>F12" << "<Control><Shift>F12" << false;
    QTest::newRow("another key") << "<Control>F11" << "<Control>F12" << false;
  }
  void acceleratorsCompareParsed() {
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(bool, same);
    const auto first = GnomeAccelerator::Parse(a.toStdString());
    const auto second = GnomeAccelerator::Parse(b.toStdString());
    QVERIFY(first && second);
    QCOMPARE(*first == *second, same);
  }

  void noAcceleratorIsNone_data() {
    QTest::addColumn<QString>("text");
    for (const char* text : {"", "disabled", "<Control>", "<Bogus>F12", "<Control"}) QTest::newRow(text) << text;
  }
  void noAcceleratorIsNone() {
    QFETCH(QString, text);
    QVERIFY(!GnomeAccelerator::Parse(text.toStdString()));
  }

  void currentDesktop_data() {
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("gnome");
    QTest::newRow("GNOME") << "GNOME" << true;
    QTest::newRow("Ubuntu's") << "ubuntu:GNOME" << true;
    QTest::newRow("KDE") << "KDE" << false;
    QTest::newRow("GNOME Flashback is no GNOME Shell, but runs GNOME's shortcuts") << "GNOME-Flashback:GNOME" << true;
    QTest::newRow("none") << "" << false;
  }
  void currentDesktop() {
    QFETCH(QString, value);
    QFETCH(bool, gnome);
    QCOMPARE(GnomeShortcutHotKey::IsGnome(value.toStdString()), gnome);
  }

  void madeOnceThenFollowsTheFile() {
    GnomeShortcutHotKey shortcut("/opt/quorvel/bin/quorvel", "--lookup-selection", Memory());
    QCOMPARE(shortcut({0xC000, kModControl | kModShift, 123, "CTRL+SHIFT+F12"}), HotKeyStatus::kSetUpInDesktop);
    QCOMPARE(List(), QStringList({kCustomPath, GnomeCustomShortcut::kEntryPath}));
    QCOMPARE(Entry(GnomeCustomShortcut::kEntryPath, "binding"), QString("<Control><Shift>F12"));
    QCOMPARE(Entry(GnomeCustomShortcut::kEntryPath, "command"), QString("/opt/quorvel/bin/quorvel --lookup-selection"));
    // A later start with the same or another combination: silence, the entry follows.
    QCOMPARE(shortcut({0xC000, kModControl | kModShift, 123, "CTRL+SHIFT+F12"}), HotKeyStatus::kActive);
    QCOMPARE(shortcut({0xC000, kModControl | kModAlt, 'L', "CTRL+ALT+L"}), HotKeyStatus::kActive);
    QCOMPARE(Entry(GnomeCustomShortcut::kEntryPath, "binding"), QString("<Control><Alt>l"));
    QCOMPARE(List(), QStringList({kCustomPath, GnomeCustomShortcut::kEntryPath}));
    // The user's own shortcut is as it was.
    QCOMPARE(Entry(kCustomPath, "binding"), QString("<Super>Return"));
    QCOMPARE(Entry(kCustomPath, "command"), QString("xterm"));
  }

  void removedByTheUserStaysRemovedUntilAnotherCombination() {
    GnomeShortcutHotKey shortcut("/usr/bin/quorvel", "--lookup-selection", Memory());
    QCOMPARE(shortcut({0xC000, kModControl | kModShift, 123, "CTRL+SHIFT+F12"}), HotKeyStatus::kSetUpInDesktop);
    // Removed in Settings: out of the list, its keys reset.
    GSettings* settings = g_settings_new(GnomeCustomShortcut::kListSchema);
    const gchar* userList[] = {kCustomPath, nullptr};
    g_settings_set_strv(settings, "custom-keybindings", userList);
    g_object_unref(settings);
    QCOMPARE(shortcut({0xC000, kModControl | kModShift, 123, "CTRL+SHIFT+F12"}), HotKeyStatus::kActive);
    QCOMPARE(List(), QStringList({kCustomPath}));
    // Another combination in hotkey.txt: set up again, and said so.
    QCOMPARE(shortcut({0xC000, kModControl | kModShift, 122, "CTRL+SHIFT+F11"}), HotKeyStatus::kSetUpInDesktop);
    QCOMPARE(List(), QStringList({kCustomPath, GnomeCustomShortcut::kEntryPath}));
    QCOMPARE(Entry(GnomeCustomShortcut::kEntryPath, "binding"), QString("<Control><Shift>F11"));
  }

  void aPathWithSpacesIsQuoted() {
    GnomeShortcutHotKey shortcut("/home/u/My Programs/quorvel", "--lookup-selection", Memory());
    QCOMPARE(shortcut({0xC000, kModControl | kModShift, 123, "CTRL+SHIFT+F12"}), HotKeyStatus::kSetUpInDesktop);
    gchar** argv = nullptr;
    QVERIFY(g_shell_parse_argv(Entry(GnomeCustomShortcut::kEntryPath, "command").toUtf8().constData(), nullptr, &argv,
                               nullptr));
    QCOMPARE(QString::fromUtf8(argv[0]), QString("/home/u/My Programs/quorvel"));
    QCOMPARE(QString::fromUtf8(argv[1]), QString("--lookup-selection"));
    g_strfreev(argv);
  }

  void aCombinationGnomeUsesIsTaken_data() {
    QTest::addColumn<uint>("modifiers");
    QTest::addColumn<uint>("key");
    // Alt+F4: closes a window; Ctrl+Alt+F1: switches to another session;
    // Super+Return: the user's own custom shortcut.
    QTest::newRow("the window manager's") << uint(kModAlt) << 115u;
    QTest::newRow("mutter's on Wayland") << uint(kModControl | kModAlt) << 112u;
    QTest::newRow("another custom shortcut") << uint(kModWin) << 13u;
  }
  void aCombinationGnomeUsesIsTaken() {
    QFETCH(uint, modifiers);
    QFETCH(uint, key);
    GnomeShortcutHotKey shortcut("/usr/bin/quorvel", "--lookup-selection", Memory());
    QCOMPARE(shortcut({0xC000, modifiers, key, "taken"}), HotKeyStatus::kTaken);
    QCOMPARE(List(), QStringList({kCustomPath}));
    QCOMPARE(Entry(GnomeCustomShortcut::kEntryPath, "binding"), QString());
  }

 private:
  std::string Memory() const { return (folder_->path() + QStringLiteral("/quorvel/gnome-shortcut")).toStdString(); }
  std::unique_ptr<QTemporaryDir> folder_;
};

int main(int argc, char* argv[]) {
  // Nothing reaches the user's own settings.
  qputenv("GSETTINGS_BACKEND", "memory");
  QCoreApplication application(argc, argv);
  TestGnomeShortcut test;
  return QTest::qExec(&test, argc, argv);
}
#include "tst_gnomeshortcut.moc"
