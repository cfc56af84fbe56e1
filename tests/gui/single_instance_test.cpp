// One program per user: a second start asks the first to come forward and ends.
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTest>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "app/single_instance.h"
#include "tests/gui/gui_fixture.h"

namespace relvan::test {
namespace {

// The second object works on the same directory as the first. Its Acquire must return false, and
// the first must emit raiseRequested exactly once in response.
TEST(SingleInstance, ASecondStartRaisesTheFirstAndFails) {
  QTemporaryDir dir;
  SingleInstance first(dir.path());
  ASSERT_TRUE(first.Acquire());
  QSignalSpy raised(&first, &SingleInstance::raiseRequested);
  {
    SingleInstance second(dir.path());
    EXPECT_FALSE(second.Acquire());
  }
  // The second object was destroyed at the closing brace before this line. The raise is only
  // delivered while wait runs the event loop, so the request must be handled after its sender has
  // gone.
  EXPECT_TRUE(raised.wait(5000));
  EXPECT_EQ(raised.count(), 1);
}

TEST(SingleInstance, ASecondStartWithAFileHandsItToTheFirst) {
  QTemporaryDir dir;
  SingleInstance first(dir.path());
  ASSERT_TRUE(first.Acquire());
  QSignalSpy raised(&first, &SingleInstance::raiseRequested);
  QSignalSpy open(&first, &SingleInstance::openRequested);
  // Opening asks a question first: an event loop runs meanwhile, in which the later
  // start ends and its connection goes away.
  int asked = 0;
  // This extra handler runs a nested event loop for 300 ms inside the openRequested emission. The
  // test still expects exactly one open, one raise and one call of the handler.
  QObject::connect(&first, &SingleInstance::openRequested, [&asked] {
    ++asked;
    QTest::qWait(300);
  });
  // The path has non-ASCII characters and spaces. The first instance must receive it unchanged, as
  // the comparison with the signal's first argument checks.
  const QString path = QStringLiteral("/tmp/无线 电台/radio 1.bin");
  {
    SingleInstance second(dir.path());
    EXPECT_FALSE(second.Acquire(path));
  }
  EXPECT_TRUE(open.wait(5000));
  ASSERT_EQ(open.count(), 1);
  EXPECT_EQ(open.at(0).at(0).toString(), path);
  EXPECT_EQ(raised.count(), 1);
  EXPECT_EQ(asked, 1);
  QTest::qWait(100);  // whatever the handler left behind runs without harm
}

// The lock lasts only as long as the object. Once the first object is destroyed at the end of the
// block, a new object on the same directory acquires again.
TEST(SingleInstance, TheLockIsFreeAgainWhenTheFirstEnds) {
  QTemporaryDir dir;
  {
    SingleInstance first(dir.path());
    ASSERT_TRUE(first.Acquire());
  }
  SingleInstance next(dir.path());
  EXPECT_TRUE(next.Acquire());
}

TEST(SingleInstance, TheProgramStartsOnceAndASecondStartExitsSilently) {
  const QString exe = BinDir() + "/relvan-cps";
  if (!QFileInfo::exists(exe)) GTEST_SKIP() << "relvan-cps not built";
  QTemporaryDir runtime, home;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // The offscreen platform lets the real program run without a display. HOME and XDG_CONFIG_HOME
  // point at a temporary folder, so no real settings are read or written.
  env.insert("QT_QPA_PLATFORM", "offscreen");
  env.insert("XDG_RUNTIME_DIR", runtime.path());
  env.insert("HOME", home.path());
  env.insert("XDG_CONFIG_HOME", home.path());
  QProcess first, second;
  first.setProcessEnvironment(env);
  second.setProcessEnvironment(env);
  first.start(exe, {});
  ASSERT_TRUE(first.waitForStarted());
  // The first instance holds the lock once its socket is there.
  for (int i = 0; i < 100 && !QFileInfo::exists(runtime.filePath("Kadu_Relvan")); ++i) QTest::qWait(100);
  ASSERT_TRUE(QFileInfo::exists(runtime.filePath("Kadu_Relvan")));
  second.start(exe, {});
  // The second process must end on its own within 20 s with a normal exit and code 0, while the
  // first stays running.
  ASSERT_TRUE(second.waitForFinished(20000));
  EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(second.exitCode(), 0);
  EXPECT_EQ(first.state(), QProcess::Running);
  // The first instance never ends by itself, so it is killed and then reaped.
  first.kill();
  first.waitForFinished();
}

TEST(SingleInstance, WithoutARuntimeFolderTheProgramMakesAPrivateOneQuietly) {
  const QString exe = BinDir() + "/relvan-cps";
  if (!QFileInfo::exists(exe)) GTEST_SKIP() << "relvan-cps not built";
  QTemporaryDir tmp, home;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // With XDG_RUNTIME_DIR removed and TMPDIR redirected, the folder is expected at
  // TMPDIR/runtime-relvan-<uid>; for uid 1000 that is tmp/runtime-relvan-1000.
  env.remove("XDG_RUNTIME_DIR");
  env.insert("TMPDIR", tmp.path());
  env.insert("QT_QPA_PLATFORM", "offscreen");
  env.insert("HOME", home.path());
  env.insert("XDG_CONFIG_HOME", home.path());
  const QString runtime = tmp.filePath(QStringLiteral("runtime-relvan-%1").arg(::getuid()));
  QProcess program;
  program.setProcessEnvironment(env);
  program.start(exe, {});
  ASSERT_TRUE(program.waitForStarted());
  // The instance's socket appears in the folder made for it.
  for (int i = 0; i < 100 && !QFileInfo::exists(runtime + "/Kadu_Relvan"); ++i) QTest::qWait(100);
  EXPECT_TRUE(QFileInfo::exists(runtime + "/Kadu_Relvan"));
  program.terminate();
  program.waitForFinished();
  const QString err = QString::fromLocal8Bit(program.readAllStandardError());
  // The fallback must be quiet: the program's standard error may not name the missing variable.
  EXPECT_FALSE(err.contains("XDG_RUNTIME_DIR")) << err.toStdString();
  struct stat st {};
  ASSERT_EQ(::stat(QFile::encodeName(runtime).constData(), &st), 0);
  // Only the permission bits are compared. 0700 means read, write and search for the owner and
  // nothing for group or others.
  EXPECT_EQ(st.st_mode & 0777, 0700u);
}

}  // namespace
}  // namespace relvan::test
