// The document buttons hand their PDF to the desktop's opener. The test makes a recorder
// the desktop's PDF viewer through XDG folders of its own, so that xdg-open, taking its
// generic way without a desktop environment, starts the recorder.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <vector>

#include "tests/e2e/checks.h"
#include "tests/e2e/places.h"

namespace e2e {
namespace {

const QString kRecorderEntry = QStringLiteral("morvix-e2e-aufnahme.desktop");

struct DocumentCase {
  const char* name;
  QRect button;
  std::vector<const char*> files;  // the documents in the program folder
  const char* opened;              // what the opener is asked to open
};

class DocumentTest : public Scenario, public ::testing::WithParamInterface<DocumentCase> {
 protected:
  QString record() const { return folder_.root() + QStringLiteral("/aufnahme.txt"); }

  // The recorder writes where it was started and what it was given, one per line, and
  // puts the record in place in one step. Like a real viewer it also talks on standard
  // error, which must not reach the program's own.
  ::testing::AssertionResult InstallRecorder() {
    const QString script = folder_.root() + QStringLiteral("/aufnahme.sh");
    const QString xdg = folder_.root() + QStringLiteral("/xdg");
    const struct {
      QString path;
      QByteArray text;
    } files[] = {
        {script, "#!/bin/sh\necho 'viewer: a warning of its own' >&2\n{ pwd -P; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; } > '" +
                     record().toUtf8() + ".neu' && mv '" + record().toUtf8() + ".neu' '" +
                     record().toUtf8() + "'\n"},
        {xdg + QStringLiteral("/data/applications/") + kRecorderEntry,
         "[Desktop Entry]\nType=Application\nName=Aufnahme\nExec=" + script.toUtf8() +
             " %f\nMimeType=application/pdf;\nNoDisplay=true\n"},
        {xdg + QStringLiteral("/config/mimeapps.list"),
         "[Default Applications]\napplication/pdf=" + kRecorderEntry.toUtf8() + "\n"},
    };
    for (const auto& file : files) {
      QDir().mkpath(QFileInfo(file.path).path());
      QFile out(file.path);
      if (!out.open(QIODevice::WriteOnly) || out.write(file.text) != file.text.size()) {
        return ::testing::AssertionFailure() << "cannot write " << file.path.toStdString();
      }
    }
    QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return ::testing::AssertionSuccess();
  }

  ToolResult XdgMime(const QStringList& arguments) {
    return RunTool(QStringLiteral("xdg-mime"), arguments, visitor_->environment());
  }
};

TEST_P(DocumentTest, ButtonOpensItsDocumentFromTheProgramFolder) {
  const DocumentCase& c = GetParam();
  ASSERT_NO_FATAL_FAILURE(Open());
  ASSERT_TRUE(folder_.WriteScript(Record(QStringLiteral("rot.jpg"), QStringLiteral("Rot"))));
  for (const char* file : c.files) ASSERT_TRUE(folder_.WritePdf(QString::fromLatin1(file)));
  ASSERT_TRUE(InstallRecorder());

  // The desktop's own tools see the recorder as the PDF viewer (xdg-utils) and the
  // document as a PDF (file).
  const ToolResult viewer = XdgMime(
      {QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("application/pdf")});
  ASSERT_TRUE(viewer.ok()) << "xdg-mime (Debian package xdg-utils): " << viewer.err.toStdString();
  ASSERT_EQ(QString::fromUtf8(viewer.out).trimmed(), kRecorderEntry);
  const ToolResult type = XdgMime({QStringLiteral("query"), QStringLiteral("filetype"),
                                   folder_.programFolder() + u'/' + QLatin1String(c.opened)});
  ASSERT_EQ(QString::fromUtf8(type.out).trimmed(), QStringLiteral("application/pdf"))
      << type.err.toStdString();

  ASSERT_TRUE(visitor_->Start());
  ASSERT_TRUE(visitor_->WaitForScreen(MenuShown));
  ASSERT_TRUE(visitor_->Press(c.button));
  ASSERT_TRUE(PollUntil([&] { return QFileInfo::exists(record()); }))
      << "the recorder was not started";

  QFile recorded(record());
  ASSERT_TRUE(recorded.open(QIODevice::ReadOnly));
  const QStringList lines = QString::fromUtf8(recorded.readAll()).split(u'\n', Qt::SkipEmptyParts);
  EXPECT_EQ(lines, (QStringList{folder_.programFolder(), QString::fromLatin1(c.opened)}));
  // The menu stays as it is.
  EXPECT_TRUE(visitor_->WaitForScreen(MenuShown));
  EXPECT_TRUE(visitor_->Running());
}

INSTANTIATE_TEST_SUITE_P(
    Documents, DocumentTest,
    ::testing::Values(
        DocumentCase{"Morvix", places::kPdfMorvix, {"morvix.pdf", "vokt.pdf"}, "morvix.pdf"},
        DocumentCase{"IngBuero", places::kPdfBuero, {"morvix.pdf", "vokt.pdf"}, "vokt.pdf"},
        // A folder copied from Windows may spell the names in other letter case.
        DocumentCase{
            "NameInOtherLetterCase", places::kPdfBuero, {"MORVIX.PDF", "Vokt.Pdf"}, "Vokt.Pdf"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace e2e
