// main of the window tests: a headless Qt on a screen the layout fits (CALVORA_TEST_PLATFORM) unless the
// caller chose a platform, the error box replaced by a record of the messages.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/application.h"

int main(int argc, char** argv) {
  // Set before the application object exists; test discovery runs this binary without the test's environment.
  setenv("QT_QPA_PLATFORM", CALVORA_TEST_PLATFORM, 0);
  testing::InitGoogleTest(&argc, argv);
  Application->Initialize(argc, argv);
  Application->setErrorBoxShown(false);
  const int result = RUN_ALL_TESTS();
  Application->Shutdown();
  return result;
}
