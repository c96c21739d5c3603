#pragma once
// One global shortcut through the desktop portal (org.freedesktop.portal.
// GlobalShortcuts), spoken in raw D-Bus: a session is created with the
// shortcut in it (the form KDE Plasma 5.27's portal binds), and where the
// portal did not bind it then, BindShortcuts asks for it the standard way.
// The outcome and every activation arrive by callback on the UI thread.
#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <functional>

class QDBusMessage;

namespace platform {

class PortalGlobalShortcuts : public QObject {
  Q_OBJECT

 public:
  enum class Outcome {
    Bound,        // the trigger fires the shortcut
    Taken,        // the portal left the trigger unbound: another shortcut has it
    Unavailable,  // no portal, or one without global shortcuts
    Refused,      // the portal or the user said no
  };

  // The id under which the shortcut is stored; with the session token kept
  // the same, the desktop remembers the user's choice across starts.
  static QString ShortcutId();
  // The activation token of an Activated signal's arguments (session,
  // shortcut, timestamp, options): newer portals put the token of the key
  // press into the options. Empty where there is none or it is no token.
  static QString ActivationToken(const QVariantList& arguments);

  explicit PortalGlobalShortcuts(const QDBusConnection& bus, QObject* parent = nullptr);
  ~PortalGlobalShortcuts() override;

  // Asks for the trigger ("CTRL+ALT+F12"); the answer comes by onRegistered.
  // A second call first ends the session of the first.
  void Bind(const QString& trigger, const QString& description);
  // Ends the session: the shortcut stops firing.
  void Release();

  // A portal that restarts has forgotten the session: the shortcut is asked
  // for again, silently, once it is back.

  std::function<void(Outcome outcome, const QString& detail)> onRegistered;
  // Each press, with the activation token the portal gave with it (empty
  // where it gave none or one that is no token).
  std::function<void(const QString& activationToken)> onActivated;

 private slots:
  void Activated(const QDBusMessage& message);
  void RequestAnswered(const QDBusMessage& message);

 private:
  using Step = std::function<void(uint response, const QVariantMap& results)>;
  // Calls a portal method that answers with a Request object, and runs the
  // step with that request's Response.
  void CallWithRequest(const QString& method, QVariantList arguments, int optionsIndex, const Step& step);
  void SessionCreated(const QVariantMap& results);
  void CheckBound(bool bindAsked);
  void CheckKdeKeys(const QString& bound);
  void Finish(Outcome outcome, const QString& detail);
  void PortalGone();
  void PortalBack();

  QDBusConnection bus_;
  QString trigger_;
  QString description_;
  QString session_;
  QString pendingRequest_;
  Step pendingStep_;
  int requests_ = 0;
  bool finished_ = false;
  bool wanted_ = false;     // asked for and not released: comes back with the portal
  bool rebinding_ = false;  // asked for again after a restart: its answer is not told
};

}  // namespace platform
