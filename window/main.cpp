// calvora: the window program.
#include <cstdio>

#include "platform/application.h"
#include "platform/conversions.h"
#include "window/form1.h"

int main(int argc, char** argv) {
  if (!TApplication::displayAvailable(argc, argv)) {
    std::fputs(
        "calvora: bir ekran gerekiyor (DISPLAY tanımlı değil); ekransız çalıştırmak için: xvfb-run calvora\n",
        stderr);
    return 1;
  }
  try {
    Application->Initialize(argc, argv);
    Application->CreateForm(Form1);
    Application->Run();
  } catch (const Exception& error) {
    Application->ShowException(error);
  } catch (const std::bad_alloc&) {
    Application->ShowException(EOutOfMemory("Bellek yetersiz"));
  } catch (...) {
    Application->ShowException(Exception(""));
  }
  Application->Shutdown();
  return 0;
}
