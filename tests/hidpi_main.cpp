#include <gtest/gtest.h>

#include "platform/application.h"

// The high-density tests: the program as it runs on a screen of twice the ordinary
// density, headless. The scale must be set before the application starts.
int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  qputenv("QT_SCALE_FACTOR", "2");
  platform::Application app(argc, argv, QStringLiteral("Morvix-Demo"));
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
