#include <QtTest>
#include <QTemporaryDir>

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/x11/TerminalProcess.h"

using platform::HoldsTerminalMaster;
using platform::TerminalMaster;

Q_DECLARE_METATYPE(TerminalMaster)

namespace {

// A process table of one process, 4242, whose open files point where given.
struct FakeProc {
  QTemporaryDir root;
  explicit FakeProc(const QStringList& targets) {
    QDir(root.path()).mkpath("4242/fd");
    int fd = 0;
    for (const QString& target : targets)
      QFile::link(target, root.filePath(QStringLiteral("4242/fd/%1").arg(fd++)));
  }
  TerminalMaster Check(long pid = 4242) const { return HoldsTerminalMaster(pid, root.path().toStdString()); }
};

}  // namespace

class TestTerminalProcess : public QObject {
  Q_OBJECT

 private slots:
  void openFiles_data() {
    QTest::addColumn<QStringList>("targets");
    QTest::addColumn<TerminalMaster>("expected");
    QTest::newRow("a terminal (xterm, urxvt)")
        << QStringList{"/dev/null", "/dev/ptmx", "socket:[77]"} << TerminalMaster::kHeld;
    QTest::newRow("master opened through devpts") << QStringList{"/dev/pts/ptmx"} << TerminalMaster::kHeld;
    QTest::newRow("one server for many windows (VTE)")
        << QStringList{"/dev/ptmx", "/dev/ptmx", "/dev/ptmx", "anon_inode:[eventfd]"} << TerminalMaster::kHeld;
    QTest::newRow("a program started from a terminal: slave side only")
        << QStringList{"/dev/pts/3", "/dev/pts/3", "/dev/pts/3"} << TerminalMaster::kNone;
    QTest::newRow("an editor") << QStringList{"/dev/null", "pipe:[12]", "/home/u/notes.txt"} << TerminalMaster::kNone;
    QTest::newRow("a file merely named so") << QStringList{"/home/u/ptmx", "/tmp/dev/ptmx.txt"} << TerminalMaster::kNone;
    QTest::newRow("no open files") << QStringList{} << TerminalMaster::kNone;
  }
  void openFiles() {
    QFETCH(QStringList, targets);
    QFETCH(TerminalMaster, expected);
    FakeProc proc(targets);
    QCOMPARE(proc.Check(), expected);
  }

  void noSuchProcess() {
    FakeProc proc({"/dev/ptmx"});
    QCOMPARE(proc.Check(4243), TerminalMaster::kNone);
    QCOMPARE(proc.Check(0), TerminalMaster::kNone);
    QCOMPARE(proc.Check(-1), TerminalMaster::kNone);
  }

  void filesHidden() {
    if (geteuid() == 0) QSKIP("root sees every folder");
    FakeProc proc({"/dev/ptmx"});
    QFile::setPermissions(proc.root.filePath("4242/fd"), QFileDevice::Permissions());
    QCOMPARE(proc.Check(), TerminalMaster::kUnknown);
    QFile::setPermissions(proc.root.filePath("4242/fd"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  }

  // The real process table: a child holding a real pseudo-terminal master
  // counts; one holding only its slave side does not.
  void realProcesses() {
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    QVERIFY(master >= 0);
    QVERIFY(grantpt(master) == 0 && unlockpt(master) == 0);
    const QByteArray slaveName(ptsname(master));
    int ready[2];
    QVERIFY(pipe(ready) == 0);
    auto child = [&](bool keepMaster) {
      const pid_t pid = fork();
      if (pid == 0) {
        const int slave = open(slaveName.constData(), O_RDWR | O_NOCTTY);
        if (!keepMaster) close(master);
        (void)slave;
        (void)!write(ready[1], "x", 1);
        pause();
        _exit(0);
      }
      char byte;
      (void)!read(ready[0], &byte, 1);
      return pid;
    };
    const pid_t terminal = child(true);
    const pid_t program = child(false);
    const TerminalMaster terminalHolds = HoldsTerminalMaster(terminal);
    const TerminalMaster programHolds = HoldsTerminalMaster(program);
    for (pid_t pid : {terminal, program}) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
    close(master);
    close(ready[0]);
    close(ready[1]);
    QCOMPARE(terminalHolds, TerminalMaster::kHeld);
    QCOMPARE(programHolds, TerminalMaster::kNone);
  }
};

QTEST_GUILESS_MAIN(TestTerminalProcess)
#include "tst_terminalprocess.moc"
