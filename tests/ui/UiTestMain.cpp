// The window tests' runner: one QApplication for all tests, offscreen unless told otherwise.

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char* argv[]) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication Application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Tamboril"));
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
