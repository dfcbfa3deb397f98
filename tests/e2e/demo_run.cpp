/*
 * Runs the demo program end to end for the tests. TestFolder builds a temporary folder holding a
 * copy of the executable, the demo script, pictures and PDFs. Visitor starts that copy on a
 * VirtualDisplay with its own XDG folders and session variables stripped, clicks into windows and
 * polls the screen and window list through PollUntil. Scenario::Open must run first: it creates
 * the display and then the Visitor, which keeps a reference to that display. Visitor::Start must
 * come before Press or WaitForScreen without a window, since it sets the main window those calls
 * use. On failure, TearDown keeps the folder and the last grabbed screen.
 */
#include "tests/e2e/demo_run.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QThread>
#include <csignal>
#include <cstdio>

namespace e2e {

namespace {

// The folder under the temporary root that becomes the copy's program folder; the script and the
// "daten" folder live in it.
const QString kProgramFolder = QStringLiteral("programm");

}  // namespace

// `ready` is asked once more at the end, so a slow machine gets its last chance.
bool PollUntil(const std::function<bool()>& ready, int timeoutMs) {
  // The clock includes the time `ready` itself takes, so a 10000 ms timeout with an instant check
  // asks roughly 250 times at 40 ms steps, plus the final call.
  QElapsedTimer timer;
  timer.start();
  while (timer.elapsed() < timeoutMs) {
    if (ready()) return true;
    QThread::msleep(40);
  }
  return ready();
}

// ---- TestFolder ----------------------------------------------------------------------

TestFolder::TestFolder() : dir_(QDir::tempPath() + QStringLiteral("/morvix-e2e-XXXXXX")) {
  // Each failing step records its reason and stops; Scenario::Open asserts that failure() is empty
  // before anything uses the folder.
  if (!dir_.isValid()) {
    failure_ = QStringLiteral("no temporary folder: ") + dir_.errorString();
    return;
  }
  QDir root(dir_.path());
  // One mkpath creates both "programm" and "programm/daten".
  if (!root.mkpath(kProgramFolder + QStringLiteral("/daten"))) {
    failure_ = QStringLiteral("cannot make the program folder in ") + dir_.path();
    return;
  }
  const QString target = dir_.filePath(kProgramFolder + QStringLiteral("/morvix-demo"));
  // QFile::copy does not overwrite, which holds here because the temporary folder is new; the copy
  // gets owner read, write and execute, and group read and execute.
  if (!QFile::copy(QStringLiteral(MORVIX_DEMO_EXECUTABLE), target) ||
      !QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                         QFile::ReadGroup | QFile::ExeGroup)) {
    failure_ = QStringLiteral("cannot copy " MORVIX_DEMO_EXECUTABLE " to ") + target;
  }
}

QString TestFolder::programFolder() const {
  // The path is resolved through symlinks, so it matches what `pwd -P` reports in the document
  // test's recorder. It is empty if the folder does not exist.
  return QFileInfo(dir_.filePath(kProgramFolder)).canonicalFilePath();
}

QString TestFolder::executable() const { return programFolder() + QStringLiteral("/morvix-demo"); }

bool TestFolder::WriteFile(const QString& relativePath, const QByteArray& bytes) const {
  QFile file(programFolder() + u'/' + relativePath);
  // WriteOnly truncates an existing file; a short write counts as failure.
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

bool TestFolder::WriteScript(const QString& text) const {
  // toLatin1 turns characters outside Latin-1 into '?'.
  return WriteFile(QStringLiteral("morvix.dmo"), text.toLatin1());
}

bool TestFolder::WritePicture(const QString& name, const QImage& picture) const {
  // For example "rot.jpg" gives the format "JPG", saved at quality 95.
  const QByteArray format = QFileInfo(name).suffix().toUpper().toLatin1();
  return picture.save(programFolder() + QStringLiteral("/daten/") + name, format.constData(), 95);
}

bool TestFolder::WritePicture(const QString& name, QSize size, QColor color) const {
  QImage image(size, QImage::Format_RGB32);
  image.fill(color);
  return WritePicture(name, image);
}

bool TestFolder::WritePdf(const QString& name) const {
  return WriteFile(name, QByteArrayLiteral("%PDF-1.4\n1 0 obj\n<< /Type /Catalog >>\nendobj\n"
                                           "trailer\n<< /Root 1 0 R >>\n%%EOF\n"));
}

QString Record(const QString& picture, const QString& caption) {
  // Record("rot.jpg", "Rot") yields: rot.jpg,0,0,12,wahr,&H0&,&HFFFFFF&,1,10,"Rot" followed by CR
  // LF.
  return QStringLiteral("%1,0,0,12,wahr,&H0&,&HFFFFFF&,1,10,\"%2\"\r\n").arg(picture, caption);
}

// ---- Visitor -------------------------------------------------------------------------

Visitor::Visitor(const VirtualDisplay& display, const TestFolder& folder)
    : display_(display),
      environment_(display.Environment()),
      defaultProgram_(folder.executable()),
      workingDirectory_(folder.root()) {
  // Each XDG variable points into a folder under the test root, so no settings from the caller's
  // home apply.
  const QString xdg = folder.root() + QStringLiteral("/xdg");
  const struct {
    const char* variable;
    const char* folder;
  } xdgFolders[] = {{"XDG_CONFIG_HOME", "config"}, {"XDG_CONFIG_DIRS", "config-dirs"},
                    {"XDG_DATA_HOME", "data"},     {"XDG_DATA_DIRS", "data-dirs"},
                    {"XDG_CACHE_HOME", "cache"},   {"XDG_RUNTIME_DIR", "runtime"}};
  for (const auto& entry : xdgFolders) {
    const QString path = xdg + u'/' + QLatin1String(entry.folder);
    QDir().mkpath(path);
    environment_.insert(QString::fromLatin1(entry.variable), path);
  }
  // The XDG base directory rules expect the runtime folder to be accessible to its owner only.
  QFile::setPermissions(xdg + QStringLiteral("/runtime"),
                        QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  // No desktop environment: xdg-open takes its generic way through the XDG folders.
  for (const char* name :
       {"DESKTOP_SESSION", "KDE_FULL_SESSION", "KDE_SESSION_VERSION", "GNOME_DESKTOP_SESSION_ID",
        "MATE_DESKTOP_SESSION_ID", "XDG_MENU_PREFIX", "BROWSER", "DBUS_SESSION_BUS_ADDRESS"}) {
    environment_.remove(QString::fromLatin1(name));
  }
  environment_.insert(QStringLiteral("XDG_CURRENT_DESKTOP"), QStringLiteral("X-Generic"));
}

Visitor::~Visitor() {
  // The program is killed only if it still runs; the wait of up to 5 s reaps it before the
  // QProcess is destroyed.
  if (process_.state() == QProcess::NotRunning) return;
  process_.kill();
  process_.waitForFinished(5000);
}

::testing::AssertionResult Visitor::Start(const QString& program, const QStringList& arguments) {
  // The environment is set on every start, so changes made through environment() before Start take
  // effect.
  process_.setProcessEnvironment(environment_);
  process_.setChildProcessModifier(EndWithTheTest);
  // Started from elsewhere: the program finds its folder by itself.
  process_.setWorkingDirectory(workingDirectory_);
  // An empty `program` starts the copy in the program folder.
  process_.start(program.isEmpty() ? defaultProgram_ : program, arguments);
  if (!process_.waitForStarted(10000)) {
    return ::testing::AssertionFailure()
           << "the program does not start: " << process_.errorString().toStdString();
  }
  Window found;
  // A prefix match on kMainTitle, with up to 15 s for the window to appear; the found window
  // becomes the default target of Press and WaitForScreen.
  if (auto waited = WaitForWindow(kMainTitle, false, &found, 15000); !waited) return waited;
  main_ = found;
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult Visitor::Press(QRect place, const Window* window) const {
  const Window& target = window ? *window : main_;
  // With a window at (100,50) and place QRect(10,20,40,30), the center is (29,34), so the click
  // lands at (129,84).
  const QPoint at = target.geometry.topLeft() + place.center();
  if (!display_.Click(at)) {
    return ::testing::AssertionFailure() << "xdotool cannot click at " << at.x() << "," << at.y();
  }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult Visitor::WaitForScreen(const ScreenCheck& check, int timeoutMs,
                                                  const Window* window) {
  const Window& target = window ? *window : main_;
  ::testing::AssertionResult result = ::testing::AssertionFailure() << "no screen read";
  PollUntil(
      [&] {
        QImage screen = display_.Grab();
        if (screen.isNull()) {
          result = ::testing::AssertionFailure() << "the screen cannot be read (import)";
          return false;
        }
        // The grab is kept for TearDown's screenshot, and the ClientView refers to last_ rather
        // than to the local image.
        last_ = screen;
        // result is replaced on every poll, so a timeout returns the reason from the last check.
        result = check(ClientView{last_, target.geometry.topLeft(), target.geometry.size()});
        return static_cast<bool>(result);
      },
      timeoutMs);
  return result;
}

::testing::AssertionResult Visitor::WaitForWindow(const QString& titleStart, bool exact,
                                                  Window* found, int timeoutMs) const {
  *found = Window();
  const bool seen = PollUntil(
      [&] {
        for (const Window& w : display_.VisibleWindows()) {
          if (exact ? w.title == titleStart : w.title.startsWith(titleStart)) {
            *found = w;
            return true;
          }
        }
        // Ending the poll when the program has stopped avoids waiting out the full timeout after a
        // crash; found then stays empty.
        return process_.state() == QProcess::NotRunning;
      },
      timeoutMs);
  // seen without an id means the program ended before its window showed.
  if (seen && !found->id.isEmpty()) return ::testing::AssertionSuccess();
  ::testing::AssertionResult failure = ::testing::AssertionFailure();
  failure << "no visible window titled \"" << titleStart.toStdString() << "\"";
  if (process_.state() == QProcess::NotRunning) {
    failure << "; the program ended with status " << process_.exitCode();
  }
  failure << "; visible windows:";
  for (const Window& w : display_.VisibleWindows()) {
    // Titles are clipped to 40 characters to keep the message short.
    failure << " \"" << w.title.left(40).toStdString() << "\"";
  }
  return failure;
}

::testing::AssertionResult Visitor::WaitForNoWindow(const QString& titleStart,
                                                    int timeoutMs) const {
  const bool gone = PollUntil(
      [&] {
        for (const Window& w : display_.VisibleWindows()) {
          if (w.title.startsWith(titleStart)) return false;
        }
        return true;
      },
      timeoutMs);
  if (gone) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "a window titled \"" << titleStart.toStdString() << "\" stays on the screen";
}

::testing::AssertionResult Visitor::WaitForExit(int* status, int timeoutMs) {
  // waitForFinished also returns false when the program had already ended, so the state decides.
  if (!process_.waitForFinished(timeoutMs) && process_.state() != QProcess::NotRunning) {
    return ::testing::AssertionFailure() << "the program is still running";
  }
  // A crash or a kill counts as failure even though a status exists.
  if (process_.exitStatus() != QProcess::NormalExit) {
    return ::testing::AssertionFailure() << "the program crashed";
  }
  *status = process_.exitCode();
  return ::testing::AssertionSuccess();
}

bool Visitor::Signal(int number) const {
  // Guarded by Running(), since processId() is 0 for a process that is not running.
  return Running() && ::kill(static_cast<pid_t>(process_.processId()), number) == 0;
}

QString Visitor::ErrorOutput() {
  // What the running program wrote reaches the process object only while it waits.
  if (Running()) process_.waitForReadyRead(100);
  // readAllStandardError drains the buffer, so the output is accumulated and each call returns
  // everything so far.
  errors_ += process_.readAllStandardError();
  return QString::fromLocal8Bit(errors_);
}

// ---- Scenario ------------------------------------------------------------------------

void Scenario::Open(QSize screen) {
  // ASSERT here returns only from Open; callers wrap Open in ASSERT_NO_FATAL_FAILURE to end the
  // test.
  ASSERT_TRUE(folder_.failure().isEmpty()) << folder_.failure().toStdString();
  display_ = std::make_unique<VirtualDisplay>(screen);
  ASSERT_TRUE(display_->failure().isEmpty()) << display_->failure().toStdString();
  // display_ is declared before visitor_, so the visitor is destroyed first and its display
  // reference stays valid.
  visitor_ = std::make_unique<Visitor>(*display_, folder_);
}

void Scenario::TearDown() {
  // A sound run, still going or ended with status 0, says nothing on standard error: no word
  // of Qt's or of a library's.
  if (visitor_ && !visitor_->errorsExpected() && (visitor_->Running() || visitor_->EndedWell())) {
    EXPECT_EQ(visitor_->ErrorOutput(), QString()) << "a sound run wrote to standard error";
  }
  // Everything below only runs for a failed test.
  if (!HasFailure()) return;
  folder_.Keep();
  if (visitor_ && !visitor_->lastScreen().isNull()) {
    const QString shot = folder_.root() + QStringLiteral("/last-screen.png");
    // The ".png" suffix selects the format.
    visitor_->lastScreen().save(shot);
    std::fprintf(stderr, "last screen seen: %s\n", qPrintable(shot));
  }
  if (visitor_) {
    std::fprintf(stderr, "program's error output:\n%s\n", qPrintable(visitor_->ErrorOutput()));
  }
  std::fprintf(stderr, "test folder kept: %s\n", qPrintable(folder_.root()));
}

}  // namespace e2e
