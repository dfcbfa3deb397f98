// Start-up, the menu and the end of the program, as a visitor meets them.
#include <QFile>

#include "tests/e2e/checks.h"
#include "tests/e2e/places.h"

namespace e2e {
namespace {

const QColor kNoticeBlue(0x00, 0x00, 0xFF);  // the running-time notice
const QColor kTitleBlue(0x00, 0x00, 0xC0);   // "Selbstlaufende DEMO" in the menu box

struct StartCase {
  const char* name;
  bool throughLink;  // started through a symbolic link in another folder
};

class NoticeTest : public Scenario, public ::testing::WithParamInterface<StartCase> {};

TEST_P(NoticeTest, DemoButtonBringsTheRunningTimeNotice) {
  ASSERT_NO_FATAL_FAILURE(Open());
  ASSERT_TRUE(folder_.WriteScript(Record(QStringLiteral("rot.jpg"), QStringLiteral("Rot")) +
                                  Record(QStringLiteral("rot.jpg"), QStringLiteral("Rot"))));
  ASSERT_TRUE(folder_.WritePicture(QStringLiteral("rot.jpg"), {400, 300}, Qt::red));
  QString program;
  if (GetParam().throughLink) {
    // The link's folder has no script: the program must look beside the executable itself.
    program = folder_.root() + QStringLiteral("/morvix-link");
    ASSERT_TRUE(QFile::link(folder_.executable(), program));
  }
  ASSERT_TRUE(visitor_->Start(program));

  ASSERT_TRUE(visitor_->WaitForScreen([](const ClientView& v) -> ::testing::AssertionResult {
    if (auto menu = MenuShown(v); !menu) return menu;
    if (CountNear(v, places::kNotice, kTitleBlue, 8) == 0) {
      return ::testing::AssertionFailure() << "the menu box has no title";
    }
    if (const int blue = CountNear(v, places::kNotice, kNoticeBlue, 8); blue != 0) {
      return ::testing::AssertionFailure() << blue << " notice pixels before the notice";
    }
    return ButtonHidden(v, places::kStarten);
  }));

  ASSERT_TRUE(visitor_->Press(places::kDemo));
  EXPECT_TRUE(visitor_->WaitForScreen([](const ClientView& v) -> ::testing::AssertionResult {
    // Text needs more than a few stray pixels; the notice's five lines give hundreds.
    if (const int blue = CountNear(v, places::kNotice, kNoticeBlue, 8); blue < 50) {
      return ::testing::AssertionFailure() << "only " << blue << " blue text pixels";
    }
    if (const int title = CountNear(v, places::kNotice, kTitleBlue, 8); title != 0) {
      return ::testing::AssertionFailure() << "the menu box title stays (" << title << ")";
    }
    if (auto starten = ButtonShown(v, places::kStarten); !starten) return starten;
    return ButtonShown(v, places::kNoticeAbbrechen);
  }));
  EXPECT_TRUE(visitor_->Running());
}

INSTANTIATE_TEST_SUITE_P(Start, NoticeTest,
                         ::testing::Values(StartCase{"Directly", false},
                                           StartCase{"ThroughLink", true}),
                         [](const auto& info) { return std::string(info.param.name); });

class EndTest : public Scenario {};

TEST_F(EndTest, EndeEndsTheProgramWithStatusZero) {
  ASSERT_NO_FATAL_FAILURE(Open());
  ASSERT_TRUE(folder_.WriteScript(Record(QStringLiteral("rot.jpg"), QStringLiteral("Rot"))));
  ASSERT_TRUE(visitor_->Start());
  ASSERT_TRUE(visitor_->WaitForScreen(MenuShown));
  ASSERT_TRUE(visitor_->Press(places::kEnde));
  int status = -1;
  ASSERT_TRUE(visitor_->WaitForExit(&status));
  EXPECT_EQ(status, 0);
}

}  // namespace
}  // namespace e2e
