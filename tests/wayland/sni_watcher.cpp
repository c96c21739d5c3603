// A StatusNotifierItem watcher of the tests' own, standing in for a panel's
// notification area on the session bus: programs register their tray icons
// with it, and it prints "registered SERVICE" / "unregistered SERVICE" lines.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusServiceWatcher>
#include <QStringList>
#include <cstdio>

class Watcher : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
  Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ items)
  Q_PROPERTY(bool IsStatusNotifierHostRegistered READ hostRegistered)
  Q_PROPERTY(int ProtocolVersion READ protocolVersion)

 public:
  Watcher() {
    owners_.setConnection(QDBusConnection::sessionBus());
    owners_.setWatchMode(QDBusServiceWatcher::WatchForUnregistration);
    connect(&owners_, &QDBusServiceWatcher::serviceUnregistered, this, [this](const QString& service) {
      for (const QString& item : items_)
        if (item == service || item.startsWith(service + QLatin1Char('/'))) {
          items_.removeAll(item);
          Say("unregistered", item);
          emit StatusNotifierItemUnregistered(item);
          break;
        }
    });
  }
  QStringList items() const { return items_; }
  bool hostRegistered() const { return true; }
  int protocolVersion() const { return 0; }

 public slots:
  Q_SCRIPTABLE void RegisterStatusNotifierItem(const QString& serviceOrPath, const QDBusMessage& message) {
    // A service name, or only an object path of the caller.
    const QString item = serviceOrPath.startsWith(QLatin1Char('/')) ? message.service() + serviceOrPath : serviceOrPath;
    if (items_.contains(item)) return;
    items_ << item;
    owners_.addWatchedService(item.section(QLatin1Char('/'), 0, 0));
    Say("registered", item);
    emit StatusNotifierItemRegistered(item);
  }
  Q_SCRIPTABLE void RegisterStatusNotifierHost(const QString&) {}

 signals:
  Q_SCRIPTABLE void StatusNotifierItemRegistered(const QString& item);
  Q_SCRIPTABLE void StatusNotifierItemUnregistered(const QString& item);
  Q_SCRIPTABLE void StatusNotifierHostRegistered();

 private:
  static void Say(const char* what, const QString& item) {
    std::printf("%s %s\n", what, qPrintable(item));
    std::fflush(stdout);
  }
  QStringList items_;
  QDBusServiceWatcher owners_;
};

int main(int argc, char* argv[]) {
  QCoreApplication application(argc, argv);
  Watcher watcher;
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.registerObject(QStringLiteral("/StatusNotifierWatcher"), &watcher,
                          QDBusConnection::ExportScriptableContents | QDBusConnection::ExportAllProperties) ||
      !bus.registerService(QStringLiteral("org.kde.StatusNotifierWatcher"))) {
    std::fprintf(stderr, "cannot take the watcher's name on the session bus\n");
    return 1;
  }
  return QCoreApplication::exec();
}

#include "sni_watcher.moc"
