#include "platform/webview/WebSession.h"

#include <QDir>
#include <QLockFile>
#include <QStandardPaths>
#include <QWebEngineProfile>

namespace webview {

WebSession::WebSession() {
  const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/quorvel";
  const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + "/quorvel";
  QDir().mkpath(data);
  lock_ = std::make_unique<QLockFile>(data + "/web.lock");
  lock_->setStaleLockTime(0);  // a crashed copy's lock is found by its process, not its age
  if (!lock_->tryLock(0)) {
    profile_ = new QWebEngineProfile();  // off the record: nothing written anywhere
    return;
  }
  profile_ = new QWebEngineProfile(QStringLiteral("quorvel"));
  profile_->setPersistentStoragePath(data + "/web");
  profile_->setCachePath(cache + "/web");
  profile_->setHttpCacheType(QWebEngineProfile::DiskHttpCache);
  profile_->setPersistentCookiesPolicy(QWebEngineProfile::AllowPersistentCookies);
}

WebSession::~WebSession() { delete profile_; }

}  // namespace webview
