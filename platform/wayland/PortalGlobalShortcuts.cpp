#include "platform/wayland/PortalGlobalShortcuts.h"

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QPointer>

#include "platform/ActivationToken.h"

namespace {

const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kInterface = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");
const QString kRequestInterface = QStringLiteral("org.freedesktop.portal.Request");
// Kept the same from start to start: the desktop stores the shortcut under it.
const QString kSessionToken = QStringLiteral("quorvel");

// One entry of the portal's a(sa{sv}) shortcut lists.
struct PortalShortcut {
  QString id;
  QVariantMap properties;
};
using PortalShortcuts = QList<PortalShortcut>;

QDBusArgument& operator<<(QDBusArgument& argument, const PortalShortcut& shortcut) {
  argument.beginStructure();
  argument << shortcut.id << shortcut.properties;
  argument.endStructure();
  return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, PortalShortcut& shortcut) {
  argument.beginStructure();
  argument >> shortcut.id >> shortcut.properties;
  argument.endStructure();
  return argument;
}

}  // namespace

Q_DECLARE_METATYPE(PortalShortcut)
Q_DECLARE_METATYPE(PortalShortcuts)

namespace platform {
namespace {

QVariantMap AsMap(const QVariant& value) {
  if (value.canConvert<QDBusArgument>()) return qdbus_cast<QVariantMap>(value.value<QDBusArgument>());
  return value.toMap();
}

PortalShortcuts AsShortcuts(const QVariant& value) {
  if (value.canConvert<QDBusArgument>()) return qdbus_cast<PortalShortcuts>(value.value<QDBusArgument>());
  return value.value<PortalShortcuts>();
}

// The session handle comes as an object path or, from older portals, a string.
QString AsPath(const QVariant& value) {
  if (value.canConvert<QDBusObjectPath>()) return value.value<QDBusObjectPath>().path();
  return value.toString();
}

}  // namespace

QString PortalGlobalShortcuts::ShortcutId() { return QStringLiteral("lookup-selection"); }

QString PortalGlobalShortcuts::ActivationToken(const QVariantList& arguments) {
  if (arguments.size() < 4) return {};
  const QVariant token = AsMap(arguments.at(3)).value(QStringLiteral("activation_token"));
  if (token.typeId() != QMetaType::QString) return {};
  return IsActivationToken(token.toString().toStdString()) ? token.toString() : QString();
}

PortalGlobalShortcuts::PortalGlobalShortcuts(const QDBusConnection& bus, QObject* parent)
    : QObject(parent), bus_(bus) {
  qDBusRegisterMetaType<PortalShortcut>();
  qDBusRegisterMetaType<PortalShortcuts>();
  // A typed slot is not matched against this signal's a{sv}; a message slot is.
  bus_.connect(QString(), kPath, kInterface, QStringLiteral("Activated"), this, SLOT(Activated(QDBusMessage)));
  auto* watcher = new QDBusServiceWatcher(kService, bus_,
                                          QDBusServiceWatcher::WatchForRegistration | QDBusServiceWatcher::WatchForUnregistration, this);
  connect(watcher, &QDBusServiceWatcher::serviceUnregistered, this, [this] { PortalGone(); });
  connect(watcher, &QDBusServiceWatcher::serviceRegistered, this, [this] { PortalBack(); });
}

PortalGlobalShortcuts::~PortalGlobalShortcuts() { Release(); }

void PortalGlobalShortcuts::Bind(const QString& trigger, const QString& description) {
  Release();
  wanted_ = true;
  rebinding_ = false;
  trigger_ = trigger;
  description_ = description;
  finished_ = false;
  const PortalShortcuts shortcuts = {
      {ShortcutId(),
       {{QStringLiteral("description"), description_}, {QStringLiteral("preferred_trigger"), trigger_}}}};
  QVariantMap options;
  options.insert(QStringLiteral("session_handle_token"), kSessionToken);
  // Plasma 5.27's portal binds only what the session is created with.
  options.insert(QStringLiteral("shortcuts"), QVariant::fromValue(shortcuts));
  CallWithRequest(QStringLiteral("CreateSession"), {options}, 0, [this](uint response, const QVariantMap& results) {
    if (response != 0) return Finish(Outcome::Refused, QStringLiteral("the desktop refused a shortcut session"));
    SessionCreated(results);
  });
}

void PortalGlobalShortcuts::Release() {
  wanted_ = false;
  if (!pendingRequest_.isEmpty())
    bus_.disconnect(QString(), pendingRequest_, kRequestInterface, QStringLiteral("Response"), this,
                    SLOT(RequestAnswered(QDBusMessage)));
  pendingRequest_.clear();
  pendingStep_ = nullptr;
  if (session_.isEmpty()) return;
  bus_.asyncCall(QDBusMessage::createMethodCall(kService, session_, QStringLiteral("org.freedesktop.portal.Session"),
                                                QStringLiteral("Close")));
  session_.clear();
}

void PortalGlobalShortcuts::SessionCreated(const QVariantMap& results) {
  session_ = AsPath(results.value(QStringLiteral("session_handle")));
  if (session_.isEmpty()) return Finish(Outcome::Refused, QStringLiteral("the desktop opened no shortcut session"));
  CheckBound(false);
}

// What the portal holds for the session tells bound, taken, or not yet asked.
void PortalGlobalShortcuts::CheckBound(bool bindAsked) {
  CallWithRequest(QStringLiteral("ListShortcuts"), {QVariant::fromValue(QDBusObjectPath(session_)), QVariantMap()}, 1,
                  [this, bindAsked](uint response, const QVariantMap& results) {
                    if (response != 0) return Finish(Outcome::Refused, QStringLiteral("the shortcuts cannot be listed"));
                    for (const PortalShortcut& shortcut : AsShortcuts(results.value(QStringLiteral("shortcuts")))) {
                      if (shortcut.id != ShortcutId()) continue;
                      const QString bound = shortcut.properties.value(QStringLiteral("trigger_description")).toString();
                      if (!bound.isEmpty()) return CheckKdeKeys(bound);
                      return Finish(Outcome::Taken, trigger_);
                    }
                    if (bindAsked) return Finish(Outcome::Refused, QStringLiteral("the shortcut was not bound"));
                    // Portals following the standard bind here, asking the user.
                    const PortalShortcuts shortcuts = {
                        {ShortcutId(),
                         {{QStringLiteral("description"), description_},
                          {QStringLiteral("preferred_trigger"), trigger_}}}};
                    CallWithRequest(QStringLiteral("BindShortcuts"),
                                    {QVariant::fromValue(QDBusObjectPath(session_)), QVariant::fromValue(shortcuts),
                                     QString(), QVariantMap()},
                                    3, [this](uint bindResponse, const QVariantMap&) {
                                      if (bindResponse != 0)
                                        return Finish(Outcome::Refused, QStringLiteral("the shortcut was not allowed"));
                                      CheckBound(true);
                                    });
                  });
}

// Plasma 5.27's portal names the preferred trigger as bound even when
// another component holds that key and the shortcut got none; its shortcut
// daemon knows. Where there is no such daemon, the portal's word stands.
void PortalGlobalShortcuts::CheckKdeKeys(const QString& bound) {
  const QString daemon = QStringLiteral("org.kde.kglobalaccel");
  if (!bus_.interface() || !bus_.interface()->isServiceRegistered(daemon).value())
    return Finish(Outcome::Bound, bound);
  const QDBusMessage call = QDBusMessage::createMethodCall(
      daemon, QStringLiteral("/component/") + kSessionToken, QStringLiteral("org.kde.kglobalaccel.Component"),
      QStringLiteral("allShortcutInfos"));
  auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call), this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, bound] {
    watcher->deleteLater();
    const QDBusMessage reply = watcher->reply();
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty() ||
        reply.signature() != QLatin1String("a(ssssssaiai)"))
      return Finish(Outcome::Bound, bound);
    // Each entry: the action's and component's and context's names (unique,
    // friendly), then the active keys and the default keys.
    const QDBusArgument infos = reply.arguments().at(0).value<QDBusArgument>();
    bool found = false, active = false;
    infos.beginArray();
    while (!infos.atEnd()) {
      QString names[6];
      QList<int> keys, defaults;
      infos.beginStructure();
      for (QString& name : names) infos >> name;
      infos >> keys >> defaults;
      infos.endStructure();
      if (names[0] != ShortcutId()) continue;
      found = true;
      for (int key : keys) active = active || key != 0;
    }
    infos.endArray();
    Finish(found && !active ? Outcome::Taken : Outcome::Bound, bound);
  });
}

void PortalGlobalShortcuts::CallWithRequest(const QString& method, QVariantList arguments, int optionsIndex,
                                            const Step& step) {
  // The answer is a signal on a request object whose path is known before
  // the call: listen first, so that a quick answer is not missed.
  const QString token = QStringLiteral("quorvel%1").arg(++requests_);
  QString sender = bus_.baseService().mid(1);
  sender.replace(QLatin1Char('.'), QLatin1Char('_'));
  const QString request = QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2").arg(sender, token);
  QVariantMap options = arguments[optionsIndex].toMap();
  options.insert(QStringLiteral("handle_token"), token);
  arguments[optionsIndex] = options;

  pendingRequest_ = request;
  pendingStep_ = step;
  bus_.connect(QString(), request, kRequestInterface, QStringLiteral("Response"), this,
               SLOT(RequestAnswered(QDBusMessage)));
  QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, method);
  call.setArguments(arguments);
  auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call), this);
  auto answered = [this, watcher, request] {
    watcher->deleteLater();
    QDBusPendingReply<QDBusObjectPath> reply = *watcher;
    if (pendingRequest_ != request) return;  // released meanwhile
    if (reply.isError()) {
      Release();
      return Finish(Outcome::Unavailable, reply.error().message());
    }
    // A portal older than the predictable path names its request itself.
    const QString handle = reply.value().path();
    if (handle != request) {
      bus_.disconnect(QString(), request, kRequestInterface, QStringLiteral("Response"), this,
                      SLOT(RequestAnswered(QDBusMessage)));
      pendingRequest_ = handle;
      bus_.connect(QString(), handle, kRequestInterface, QStringLiteral("Response"), this,
                   SLOT(RequestAnswered(QDBusMessage)));
    }
  };
  // Without a bus the call has failed already and no signal would come.
  if (watcher->isFinished())
    QMetaObject::invokeMethod(this, answered, Qt::QueuedConnection);
  else
    connect(watcher, &QDBusPendingCallWatcher::finished, this, answered);
}

void PortalGlobalShortcuts::RequestAnswered(const QDBusMessage& message) {
  if (message.path() != pendingRequest_ || message.arguments().size() < 2) return;
  bus_.disconnect(QString(), pendingRequest_, kRequestInterface, QStringLiteral("Response"), this,
                  SLOT(RequestAnswered(QDBusMessage)));
  pendingRequest_.clear();
  const Step step = std::exchange(pendingStep_, nullptr);
  if (step) step(message.arguments().at(0).toUInt(), AsMap(message.arguments().at(1)));
}

void PortalGlobalShortcuts::Activated(const QDBusMessage& message) {
  const QVariantList arguments = message.arguments();
  if (arguments.size() < 2 || session_.isEmpty()) return;
  if (AsPath(arguments.at(0)) != session_ || arguments.at(1).toString() != ShortcutId()) return;
  if (onActivated) onActivated(ActivationToken(arguments));
}

void PortalGlobalShortcuts::Finish(Outcome outcome, const QString& detail) {
  if (finished_) return;
  finished_ = true;
  const bool told = !rebinding_;
  rebinding_ = false;
  if (outcome != Outcome::Bound && outcome != Outcome::Taken) Release();
  if (told && onRegistered) onRegistered(outcome, detail);
}

// The session and any request under way went with the portal.
void PortalGlobalShortcuts::PortalGone() {
  if (!pendingRequest_.isEmpty())
    bus_.disconnect(QString(), pendingRequest_, kRequestInterface, QStringLiteral("Response"), this,
                    SLOT(RequestAnswered(QDBusMessage)));
  pendingRequest_.clear();
  pendingStep_ = nullptr;
  session_.clear();
}

void PortalGlobalShortcuts::PortalBack() {
  if (!wanted_ || trigger_.isEmpty()) return;
  // An answer not yet given at start is still told; one given already is not again.
  const bool told = finished_;
  PortalGone();
  Bind(trigger_, description_);
  rebinding_ = told;
}

}  // namespace platform
