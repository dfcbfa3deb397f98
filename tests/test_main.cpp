#include <gtest/gtest.h>

#include "platform/application.h"

int main(int argc, char** argv) {
  // Widget tests run headless unless a display is asked for explicitly.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  platform::Application app(argc, argv, QStringLiteral("Morvix-Demo"));
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
