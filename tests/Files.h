#pragma once
// A file's bytes in a test, and a file made of bytes.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QtTest>

// The whole file, "<none>" when it cannot be read.
inline QByteArray ReadAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
}

inline void WriteAll(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}
