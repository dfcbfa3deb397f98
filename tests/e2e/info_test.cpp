// "Bezug": the info window over the main window, and back.
#include <string>

#include "tests/e2e/checks.h"
#include "tests/e2e/places.h"

namespace e2e {
namespace {

class InfoTest : public Scenario {};

TEST_F(InfoTest, BezugOpensTheInfoWindowInPlaceAndZurueckClosesIt) {
  ASSERT_NO_FATAL_FAILURE(Open());
  ASSERT_TRUE(folder_.WriteScript(Record(QStringLiteral("rot.jpg"), QStringLiteral("Rot"))));
  ASSERT_TRUE(visitor_->Start());
  ASSERT_TRUE(visitor_->WaitForScreen(MenuShown));
  const Window main = visitor_->mainWindow();

  // The second time round the info window is made afresh.
  for (int round = 1; round <= 2; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    ASSERT_TRUE(visitor_->Press(places::kBezug));
    Window info;
    ASSERT_TRUE(visitor_->WaitForWindow(kInfoTitle, false, &info));
    EXPECT_EQ(info.geometry, main.geometry);
    // It covers the menu, and its back label is there: black text.
    ASSERT_TRUE(visitor_->WaitForScreen(
        [](const ClientView& v) -> ::testing::AssertionResult {
          if (auto covered = ButtonHidden(v, places::kDemo); !covered) return covered;
          if (CountNear(v, places::kInfoZurueck, Qt::black, 40) < 20) {
            return ::testing::AssertionFailure() << "no \"<< zurück\" label";
          }
          return ::testing::AssertionSuccess();
        },
        10000, &info));

    ASSERT_TRUE(visitor_->Press(places::kInfoZurueck, &info));
    ASSERT_TRUE(visitor_->WaitForNoWindow(kInfoTitle));
    ASSERT_TRUE(visitor_->WaitForScreen(MenuShown));
  }
  EXPECT_TRUE(visitor_->Running());
}

}  // namespace
}  // namespace e2e
