/*
 * Test helpers that build a throwaway program folder, fill it with scripts and JPEG pictures, and
 * drive the main window. A DemoFolder makes its temporary directory the program folder on
 * construction and clears that setting on destruction. WriteDemo builds script text from Record
 * lines, WriteScript encodes it, and WritePicture puts pictures into "daten". Click and
 * StartedWindow act on the window directly.
 */
#include "tests/fixture.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMouseEvent>
#include <QStringEncoder>

#include "platform/files.h"

DemoFolder::DemoFolder() {
  EXPECT_TRUE(dir_.isValid());
  QDir(dir_.path()).mkdir(QStringLiteral("daten"));
  platform::SetProgramFolder(dir_.path());
}

DemoFolder::~DemoFolder() { platform::SetProgramFolder(QString()); }

// The folder is read back from platform rather than from dir_, so it comes in the form
// SetProgramFolder stored.
QString DemoFolder::path() const { return platform::ProgramFolder(); }

void DemoFolder::WriteBytes(const QString& relativePath, const QByteArray& bytes) const {
  QFile file(dir_.filePath(relativePath));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // The QFile destructor closes the file and flushes the bytes.
  file.write(bytes);
}

void DemoFolder::WriteScript(const QString& name, const QString& text) const {
  QStringEncoder encoder("windows-1252");
  WriteBytes(name, encoder.encode(text));
}

void DemoFolder::WritePicture(const QString& name, int width, int height, QColor color) const {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(color);
  ASSERT_TRUE(image.save(dir_.filePath(QStringLiteral("daten/") + name), "JPG"));
}

QString Record(const QString& picture, const QString& size, const QString& bold,
               const QString& caption) {
  // Record("p.jpg", "12", "", "Folie 1") gives p.jpg,0,0,12,,&H00000000&,&H0080C0FF&,1,10,"Folie
  // 1" and CR LF: ten fields, with the caption quoted so that commas stay in it.
  return QStringLiteral("%1,0,0,%2,%3,&H00000000&,&H0080C0FF&,1,10,\"%4\"\r\n")
      .arg(picture, size, bold, caption);
}

void WriteDemo(const DemoFolder& folder, int slides) {
  folder.WritePicture("p.jpg", 40, 30);
  QString script;
  for (int i = 1; i <= slides; ++i) script += Record("p.jpg", "12", "", QString("Folie %1").arg(i));
  folder.WriteScript("morvix.dmo", script);
}

void Click(QWidget* target) {
  const QPointF at(target->width() / 2.0, target->height() / 2.0);
  QMouseEvent press(QEvent::MouseButtonPress, at, target->mapToGlobal(at), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QMouseEvent release(QEvent::MouseButtonRelease, at, target->mapToGlobal(at), Qt::LeftButton,
                      Qt::NoButton, Qt::NoModifier);
  // sendEvent delivers both events at once, bypassing the queue. The release carries NoButton as
  // its button state because the button is already up.
  QCoreApplication::sendEvent(target, &press);
  QCoreApplication::sendEvent(target, &release);
}

std::unique_ptr<morvix_demo> StartedWindow() {
  auto window = std::make_unique<morvix_demo>();
  // The window is returned only after Form_Load has run.
  window->Form_Load();
  return window;
}
