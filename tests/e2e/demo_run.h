#pragma once

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QProcess>
#include <QRect>
#include <QString>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <ostream>

#include "tests/e2e/x_display.h"

// Test failures show texts as text.
inline void PrintTo(const QString& text, std::ostream* out) {
  *out << '"' << text.toStdString() << '"';
}

namespace e2e {

// A test's own temporary folder. Its "programm" folder holds a copy of the executable and
// so becomes the program folder of the copy; "daten" in it takes the slide pictures.
class TestFolder {
 public:
  TestFolder();

  const QString& failure() const { return failure_; }
  QString root() const { return dir_.path(); }
  // Both without a trailing separator, as the program folder's canonical path.
  QString programFolder() const;
  QString executable() const;

  bool WriteFile(const QString& relativePath, const QByteArray& bytes) const;
  // The demo script morvix.dmo; its text is Windows-1252, of which the tests use Latin-1.
  bool WriteScript(const QString& text) const;
  // A picture in the data folder; the name's suffix gives the format.
  bool WritePicture(const QString& name, const QImage& picture) const;
  bool WritePicture(const QString& name, QSize size, QColor color) const;
  // A document that the desktop's file-type detection takes for a PDF.
  bool WritePdf(const QString& name) const;

  // Leaves the folder in place after the test, for a look at what went wrong.
  void Keep() { dir_.setAutoRemove(false); }

 private:
  QTemporaryDir dir_;
  QString failure_;
};

// Polls `ready` until it holds or `timeoutMs` has passed.
bool PollUntil(const std::function<bool()>& ready, int timeoutMs = 10000);

// One script record: picture, font size 12, bold, four carried fields, caption; CR LF.
QString Record(const QString& picture, const QString& caption);

// The screen as the visitor sees it, addressed in client coordinates of a window.
struct ClientView {
  const QImage& screen;
  QPoint origin;
  QSize client;

  // The part of the client area that lies on the screen.
  QRect Seen() const {
    return QRect(QPoint(0, 0), client).intersected(screen.rect().translated(-origin));
  }
  QRgb At(QPoint p) const { return screen.pixel(origin + p); }
};

using ScreenCheck = std::function<::testing::AssertionResult(const ClientView&)>;

// The program started on a display; the visitor acts on its main window.
class Visitor {
 public:
  Visitor(const VirtualDisplay& display, const TestFolder& folder);
  ~Visitor();

  // The environment the program runs in: the display, and XDG folders inside the test's
  // folder with no desktop environment, so that no desktop settings of the caller apply.
  QProcessEnvironment& environment() { return environment_; }

  // Starts `program` (by default the copy in the program folder) with `arguments` from the
  // test's folder and waits for the main window.
  ::testing::AssertionResult Start(const QString& program = QString(),
                                   const QStringList& arguments = {});

  const Window& mainWindow() const { return main_; }

  // A click into the middle of `place`, in client coordinates of `window` (by default
  // the main window).
  ::testing::AssertionResult Press(QRect place, const Window* window = nullptr) const;

  // Polls the screen until `check` passes on it, seen through `window` (by default the
  // main window). The failure carries the last reason given.
  ::testing::AssertionResult WaitForScreen(const ScreenCheck& check, int timeoutMs = 10000,
                                           const Window* window = nullptr);

  // Polls for a visible window whose title begins with `titleStart` (with `exact`: is it).
  ::testing::AssertionResult WaitForWindow(const QString& titleStart, bool exact, Window* found,
                                           int timeoutMs = 10000) const;
  ::testing::AssertionResult WaitForNoWindow(const QString& titleStart,
                                             int timeoutMs = 10000) const;

  // Waits for the program to end on its own; `status` is its exit status.
  ::testing::AssertionResult WaitForExit(int* status, int timeoutMs = 10000);
  bool Running() const { return process_.state() != QProcess::NotRunning; }
  // The program is meant to write to standard error here (a stand's findings): the check
  // that a sound run says nothing there is left out.
  void ExpectErrorOutput() { errorsExpected_ = true; }
  bool errorsExpected() const { return errorsExpected_; }
  // Sends the running program a signal, as a service manager or an operator does.
  bool Signal(int number) const;
  // Whether the program ran and ended with status 0.
  bool EndedWell() const {
    return process_.state() == QProcess::NotRunning &&
           process_.exitStatus() == QProcess::NormalExit && process_.exitCode() == 0;
  }
  QString ErrorOutput();

  const QImage& lastScreen() const { return last_; }

 private:
  const VirtualDisplay& display_;
  QProcessEnvironment environment_;
  QString defaultProgram_;
  QString workingDirectory_;
  QProcess process_;
  QByteArray errors_;
  bool errorsExpected_ = false;
  Window main_;
  QImage last_;
};

// The main window's title begins with three spaces and the program's name.
inline const QString kMainTitle = QStringLiteral("   Morvix - Demo");
// The info window's title begins with five spaces and the name in capitals.
inline const QString kInfoTitle = QStringLiteral("     MORVIX - DEMO");
// A run-time failure's message box is titled with the program's name alone.
inline const QString kFailureTitle = QStringLiteral("Morvix-Demo");

// Base of the scenarios: a display, a test folder and a visitor; what the screen showed
// last and the test folder are kept when a scenario fails.
class Scenario : public ::testing::Test {
 protected:
  // Starts a display of the given size and a visitor; a failure ends the test.
  void Open(QSize screen = QSize(1280, 1024));
  void TearDown() override;

  TestFolder folder_;
  std::unique_ptr<VirtualDisplay> display_;
  std::unique_ptr<Visitor> visitor_;
};

}  // namespace e2e
