#include <gtest/gtest.h>

#include <QCoreApplication>

int main(int argc, char** argv) {
  // The tests drive the program from outside; they need Qt only for processes and images.
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
