// Run-time failures: a message box names the file, and once it is confirmed the program
// ends with status 1.
#include <QFile>
#include <vector>

#include "tests/e2e/checks.h"
#include "tests/e2e/places.h"

namespace e2e {
namespace {

struct FailureCase {
  const char* name;
  QString script;
  std::vector<QRect> presses;  // what the visitor presses, each once it is shown
  const char* file;            // named by the message, relative to the program folder
  void (*prepare)(const TestFolder&) = nullptr;  // what else the folder holds
};

// The script made 64 GB large without taking room: a sparse file.
void HugeScript(const TestFolder& folder) {
  ASSERT_TRUE(QFile::resize(folder.programFolder() + QStringLiteral("/morvix.dmo"), qint64(64) << 30));
}

// The script saved as UTF-16, with the byte order mark that editors write.
void Utf16Script(const TestFolder& folder) {
  const QString text = Record(QStringLiteral("rot.jpg"), QStringLiteral("Rot"));
  ASSERT_TRUE(folder.WriteFile(
      QStringLiteral("morvix.dmo"),
      QByteArray("\xFF\xFE") +
          QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2)));
}

const QString kRot = Record(QStringLiteral("rot.jpg"), QStringLiteral("Rot"));
const QString kFehlt = Record(QStringLiteral("fehlt.jpg"), QStringLiteral("Fehlt"));

class FailureTest : public Scenario, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(FailureTest, MessageNamesTheFileAndTheProgramEnds) {
  const FailureCase& c = GetParam();
  ASSERT_NO_FATAL_FAILURE(Open());
  ASSERT_TRUE(folder_.WritePicture(QStringLiteral("rot.jpg"), {400, 300}, Qt::red));
  ASSERT_TRUE(folder_.WriteScript(c.script));
  if (c.prepare) {
    ASSERT_NO_FATAL_FAILURE(c.prepare(folder_));
  }
  ASSERT_TRUE(visitor_->Start());
  for (const QRect& button : c.presses) {
    ASSERT_TRUE(
        visitor_->WaitForScreen([button](const ClientView& v) { return ButtonShown(v, button); }));
    ASSERT_TRUE(visitor_->Press(button));
  }

  Window box;
  ASSERT_TRUE(visitor_->WaitForWindow(kFailureTitle, true, &box));
  // The box waits for the visitor.
  EXPECT_TRUE(visitor_->Running());
  ASSERT_TRUE(display_->Key(box.id, QStringLiteral("Return")));
  int status = -1;
  ASSERT_TRUE(visitor_->WaitForExit(&status));
  EXPECT_EQ(status, 1);
  const QString path = folder_.programFolder() + u'/' + QLatin1String(c.file);
  EXPECT_TRUE(visitor_->ErrorOutput().contains(u'"' + path + u'"'))
      << "the message does not name " << path.toStdString() << ":\n"
      << visitor_->ErrorOutput().toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Failures, FailureTest,
    ::testing::Values(FailureCase{"ScriptEndsInsideARecord",
                                  QStringLiteral("a.jpg,0,0,12"),
                                  {places::kDemo},
                                  "morvix.dmo"},
                      FailureCase{"ScriptEndsInsideTheSecondRecord",
                                  kRot + QStringLiteral("rot.jpg,0,0,12,wahr,&H0&"),
                                  {places::kDemo},
                                  "morvix.dmo"},
                      FailureCase{"FirstPictureMissing",
                                  kFehlt,
                                  {places::kDemo, places::kStarten},
                                  "daten/fehlt.jpg"},
                      FailureCase{"LaterPictureMissing",
                                  kRot + kFehlt,
                                  {places::kDemo, places::kStarten, places::kVor},
                                  "daten/fehlt.jpg"},
                      FailureCase{"ScriptTooLarge", kRot, {places::kDemo}, "morvix.dmo",
                                  HugeScript},
                      FailureCase{"ScriptInUtf16", kRot, {places::kDemo}, "morvix.dmo",
                                  Utf16Script}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace e2e
