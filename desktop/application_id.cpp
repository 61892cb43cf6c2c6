// The program's desktop identity: the name of its installed menu entry, without ".desktop". Wayland
// compositors and the session's task lists find the entry, its name and its icon by it.
#include <QCoreApplication>
#include <QGuiApplication>

namespace {

void useDesktopEntryName() {
  QGuiApplication::setDesktopFileName(QStringLiteral(CALVORA_APP_ID));
}

}  // namespace

// Runs as soon as the application object exists, before any window is shown.
Q_COREAPP_STARTUP_FUNCTION(useDesktopEntryName)
