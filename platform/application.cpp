#include "platform/application.h"

#include <fcntl.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <QAccessible>
#include <QApplication>
#include <QDirIterator>
#include <QIcon>
#include <QKeyEvent>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QTranslator>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string_view>

#include "platform/conversions.h"
#include "platform/qt_bridge.h"

namespace {
TApplication theApplication;

// The connection that found the X server answering, held until Qt has its own: an X server left with no
// client resets, and drops a client still connecting while it does, as Qt would be right after the check.
xcb_connection_t* displayCheck = nullptr;

// How long after a run stopped by a key its closing text waits before a screen reader is given it.
constexpr int stoppedAnnouncementDelayMs = 500;

// The program's icon: every image that the program embeds under :/application-icon, one per size. A program
// that embeds none keeps the platform's default icon.
void useEmbeddedIcon() {
  QIcon icon;
  QDirIterator images(QStringLiteral(":/application-icon"), QDir::Files, QDirIterator::Subdirectories);
  while (images.hasNext()) icon.addFile(images.next());
  if (!icon.isNull()) QApplication::setWindowIcon(icon);
}
}  // namespace

// Drops the input that arrives while a handler runs, outside the modal boxes it shows; notes Escape and a
// close of the main form, which ask a stoppable run to stop.
class InputGate : public QObject {
 public:
  explicit InputGate(TApplication& application) : application_(application) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (!application_.handlerRunning() || QApplication::activeModalWidget() != nullptr) return false;
    switch (event->type()) {
      case QEvent::KeyPress:
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) application_.requestStop();
        return true;
      case QEvent::Close:
        if (application_.forms_.empty() || watched != application_.forms_.front()->widget()) return false;
        application_.closeRequested_ = true;
        application_.requestStop();
        event->ignore();
        return true;
      case QEvent::KeyRelease:
      case QEvent::ShortcutOverride:
      case QEvent::Shortcut:
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::MouseMove:
      case QEvent::Wheel:
      case QEvent::ContextMenu:
      case QEvent::InputMethod:
      case QEvent::TouchBegin:
      case QEvent::TouchUpdate:
      case QEvent::TouchEnd:
      case QEvent::TouchCancel:
      case QEvent::TabletPress:
      case QEvent::TabletMove:
      case QEvent::TabletRelease:
      case QEvent::NativeGesture:
      case QEvent::Drop:
        return true;
      default:
        return false;
    }
  }

 private:
  TApplication& application_;
};

TApplication* const Application = &theApplication;

TApplication::TApplication() = default;

TApplication::~TApplication() = default;

void TApplication::Shutdown() {
  forms_.clear();
  inputGate_.reset();
  qtTexts_.reset();
  qt_.reset();
}

void TApplication::Initialize(int& argc, char** argv) {
  if (!qt_) {
    qt_ = std::make_unique<QApplication>(argc, argv);
    // The form keeps a light face whatever the desktop's theme (formPalette): drawn by the style those
    // colours belong to, not by one that takes its colours from the theme.
    QApplication::setStyle(QStringLiteral("Fusion"));
    qtTexts_ = std::make_unique<QTranslator>();
    // Without the file (Debian's qt6-translations-l10n) Qt's texts stay in English.
    if (qtTexts_->load(QStringLiteral("qtbase_tr"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
      QCoreApplication::installTranslator(qtTexts_.get());
    }
    inputGate_ = std::make_unique<InputGate>(*this);
    qt_->installEventFilter(inputGate_.get());
  }
  if (displayCheck != nullptr) {
    xcb_disconnect(displayCheck);
    displayCheck = nullptr;
  }
  useEmbeddedIcon();
  // The user's locale, as Qt has already set it: FloatToStr takes its decimal separator from it and
  // TimeToStr its time format. StrToInt, IntToStr and the digits of FloatToStr go through std::from_chars
  // and std::to_chars, which no locale changes. A category naming a locale the system lacks gets the C one.
  if (std::setlocale(LC_ALL, "") == nullptr) {
    for (int category : {LC_CTYPE, LC_NUMERIC, LC_TIME, LC_COLLATE, LC_MONETARY, LC_MESSAGES}) {
      if (std::setlocale(category, "") == nullptr) std::setlocale(category, "C");
    }
  }
}

void TApplication::Run() {
  if (!forms_.empty()) forms_.front()->show();
  if (qt_) QApplication::exec();
  forms_.clear();
}

namespace {

// Tells assistive technology that the form turned busy or idle; its accessible state reads handlerRunning.
void reportBusy(const std::vector<std::unique_ptr<TForm>>& forms) {
  if (forms.empty() || !QAccessible::isActive()) return;
  QAccessible::State changed;
  changed.busy = true;
  QAccessibleStateChangeEvent event(forms.front()->widget(), changed);
  QAccessible::updateAccessibility(&event);
}

}  // namespace

void TApplication::dispatch(const std::function<void()>& handler) noexcept {
  if (handlerRunning()) return;  // a click from assistive technology while the window works
  handlerRunning_ = true;
  reportBusy(forms_);
  try {
    try {
      handler();
    } catch (const std::bad_alloc&) {
      throw EOutOfMemory("Bellek yetersiz");
    }
  } catch (const std::exception& error) {
    ShowException(error);
  } catch (...) {
    ShowException(Exception(""));
  }
  stoppable_ = false;
  stopRequested_ = false;
  // What was typed or clicked while the handler ran and still waits is dropped here.
  if (qt_) QCoreApplication::processEvents();
  handlerRunning_ = false;
  reportBusy(forms_);
  if (closeRequested_) {
    closeRequested_ = false;
    if (!forms_.empty()) forms_.front()->close();
  }
}

void TApplication::beginStoppableRun() {
  stoppable_ = true;
  stopRequested_ = false;
}

void TApplication::endStoppableRun() {
  stoppable_ = false;
  stopRequested_ = false;
}

void TApplication::requestStop() {
  if (stoppable_) stopRequested_ = true;
}

void TApplication::serviceRun() {
  if (qt_ && stoppable_) QCoreApplication::processEvents();
}

void TApplication::announce(const std::string& text) {
  if (stopRequested_ && !closeRequested_ && qt_) {
    QTimer::singleShot(stoppedAnnouncementDelayMs, qt_.get(), [this, text] { announce(text); });
    return;
  }
  if (!forms_.empty()) forms_.front()->announce(text);
}

void TApplication::ShowException(const std::exception& error) {
  shownErrors_.emplace_back(error.what());
  if (!errorBoxShown_ || !qt_) return;
  QMessageBox::critical(QApplication::activeWindow(), toQString(errorBoxTitle), toQString(error.what()));
}

int TApplication::MessageBox(const std::string& text, const std::string& caption, int flags) {
  if (messageBoxAnswerer) return messageBoxAnswerer(text, caption, flags);
  const bool yesNo = (flags & MB_YESNO) != 0;
  const int defaultAnswer = !yesNo ? IDOK : ((flags & MB_DEFBUTTON2) != 0 ? IDNO : IDYES);
  if (!errorBoxShown_ || !qt_) return defaultAnswer;
  QMessageBox box(QApplication::activeWindow());
  box.setWindowTitle(toQString(caption));
  box.setText(toQString(text));
  if ((flags & MB_ICONQUESTION) != 0) box.setIcon(QMessageBox::Question);
  QPushButton* yes = nullptr;
  QPushButton* no = nullptr;
  if (yesNo) {
    yes = box.addButton(QStringLiteral("&Evet"), QMessageBox::YesRole);
    no = box.addButton(QStringLiteral("&Hayır"), QMessageBox::NoRole);
    box.setEscapeButton(no);
    box.setDefaultButton(defaultAnswer == IDNO ? no : yes);
  } else {
    box.setDefaultButton(box.addButton(QStringLiteral("Tamam"), QMessageBox::AcceptRole));
  }
  box.exec();
  if (!yesNo) return IDOK;
  return box.clickedButton() == yes ? IDYES : IDNO;
}

void TApplication::ProcessMessages() {
  if (qt_) QApplication::processEvents();
}

TApplication::DisplayState TApplication::displayState(int argc, char** argv) {
  std::string_view platform;
  const char* display = nullptr;  // the X display Qt would open: -display, else $DISPLAY
  if (const char* fromEnvironment = std::getenv("QT_QPA_PLATFORM")) platform = fromEnvironment;
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::strcmp(argv[i], "-platform") == 0) platform = argv[i + 1];
    if (std::strcmp(argv[i], "-display") == 0) display = argv[i + 1];
  }
  const auto isSet = [](const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
  };
  if (platform.starts_with("wayland"))
    return isSet("WAYLAND_DISPLAY") ? DisplayState::available : DisplayState::missing;
  if (!platform.empty() && !platform.starts_with("xcb"))
    return DisplayState::available;  // offscreen, vnc, eglfs
  if (display == nullptr && !isSet("DISPLAY")) {
    return platform.empty() && isSet("WAYLAND_DISPLAY") ? DisplayState::available : DisplayState::missing;
  }
  // Qt takes the X server when asked for xcb, or when no Wayland compositor is named; Qt itself aborts
  // when that server does not answer, so it is asked first.
  if (platform.empty() && isSet("WAYLAND_DISPLAY")) return DisplayState::available;
  // libxcb writes a server's refusal ("Authorization required, ...") to standard error itself; the caller
  // says what went wrong in its own words.
  const int savedError = dup(STDERR_FILENO);
  const int nothing = open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (savedError >= 0 && nothing >= 0) dup2(nothing, STDERR_FILENO);
  int screen = 0;
  xcb_connection_t* connection = xcb_connect(display, &screen);
  const bool answers = xcb_connection_has_error(connection) == 0;
  if (displayCheck != nullptr) xcb_disconnect(displayCheck);
  displayCheck = nullptr;
  if (answers) {
    displayCheck = connection;
  } else {
    xcb_disconnect(connection);
  }
  if (savedError >= 0 && nothing >= 0) dup2(savedError, STDERR_FILENO);
  if (nothing >= 0) close(nothing);
  if (savedError >= 0) close(savedError);
  return answers ? DisplayState::available : DisplayState::unreachable;
}
