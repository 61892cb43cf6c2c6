// calvora: the window program.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/application.h"
#include "platform/conversions.h"
#include "window/form1.h"

namespace {

// A start that failed (the main case: the window's arrays cannot be allocated): the reason in the standard
// error box and on standard error, and a status that says so once the box is closed.
int startFailed(const Exception& error) {
  std::fprintf(stderr, "calvora: başlatılamadı%s%s\n", *error.what() != '\0' ? ": " : "", error.what());
  Application->ShowException(error);
  return EXIT_FAILURE;
}

// The X display asked for: the -display argument, else DISPLAY.
const char* displayName(int argc, char** argv) {
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::strcmp(argv[i], "-display") == 0) return argv[i + 1];
  }
  const char* display = std::getenv("DISPLAY");
  return display != nullptr ? display : "";
}

}  // namespace

int main(int argc, char** argv) {
  switch (TApplication::displayState(argc, argv)) {
    case TApplication::DisplayState::available:
      break;
    case TApplication::DisplayState::missing:
      std::fputs(
          "calvora: bir ekran gerekiyor (DISPLAY tanımlı değil); ekransız çalıştırmak için: xvfb-run "
          "calvora\n",
          stderr);
      return EXIT_FAILURE;
    case TApplication::DisplayState::unreachable:
      std::fputs("calvora: ekrana bağlanılamadı (DISPLAY: ", stderr);
      std::fputs(displayName(argc, argv), stderr);
      std::fputs("); ekransız çalıştırmak için: xvfb-run calvora\n", stderr);
      return EXIT_FAILURE;
  }
  int status = EXIT_SUCCESS;
  try {
    Application->Initialize(argc, argv);
    Application->CreateForm(Form1);
    Application->Run();
  } catch (const Exception& error) {
    status = startFailed(error);
  } catch (const std::bad_alloc&) {
    status = startFailed(EOutOfMemory("Bellek yetersiz"));
  } catch (...) {
    status = startFailed(Exception(""));
  }
  Application->Shutdown();
  return status;
}
