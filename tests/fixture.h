#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <memory>

#include "app/morvix_demo.h"

// A temporary program folder with a "daten" folder, made the program folder of the code
// under test for as long as it lives.
class DemoFolder {
 public:
  DemoFolder();
  ~DemoFolder();

  QString path() const;  // with a trailing separator

  // Writes `text` as a Windows-1252 script file into the program folder.
  void WriteScript(const QString& name, const QString& text) const;
  void WriteBytes(const QString& relativePath, const QByteArray& bytes) const;
  // A JPEG of the given pixel size in the data folder, in a colour of its own.
  void WritePicture(const QString& name, int width, int height, QColor color = Qt::red) const;

 private:
  QTemporaryDir dir_;
};

// One script record on one line: picture, size, bold flag and caption; the carried fields
// hold plausible values.
QString Record(const QString& picture, const QString& size, const QString& bold,
               const QString& caption);

// A demo script "morvix.dmo" of `slides` slides captioned "Folie 1", "Folie 2", ..., all
// showing one small picture.
void WriteDemo(const DemoFolder& folder, int slides);

// A left click in the middle of `target`, delivered as the window system would.
void Click(QWidget* target);

// The main window after start-up, in a program folder of the test's own.
std::unique_ptr<morvix_demo> StartedWindow();
