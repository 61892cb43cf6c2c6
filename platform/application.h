// The application object: starts Qt, owns the forms, runs the event loop and is the one dispatch point
// through which every event handler runs, so that no exception crosses Qt's event loop.
#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/control.h"
#include "platform/form.h"

class QApplication;
class QTranslator;
class QObject;

// Ends a run that the user has asked to stop (Escape, or closing the window while it runs), thrown from the
// run's progress report. Not a std::exception: only the handler that started the run catches it.
struct RunStopped {};

// The buttons, icon and default button of Application->MessageBox, and its answers.
inline constexpr int MB_OK = 0x0;
inline constexpr int MB_YESNO = 0x4;
inline constexpr int MB_ICONQUESTION = 0x20;
inline constexpr int MB_DEFBUTTON2 = 0x100;  // the second button ("Hayır" of MB_YESNO) is the default
inline constexpr int IDOK = 1;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

class TApplication : public TComponent {
 public:
  TApplication();
  ~TApplication() override;

  // Starts the windowing system, with Qt's own texts (standard buttons, dialogs) in Turkish; Qt reads its
  // options from the arguments, but draws with the Fusion style whatever the desktop's style or a -style
  // option asks, the style of the forms' fixed light palette. Sets the C library's locale to the user's
  // (again on every call), so that FloatToStr's decimal separator and TimeToStr's long time format follow
  // LC_ALL, LC_NUMERIC, LC_TIME and LANG; a category that names a locale the system lacks stays in the C
  // locale.
  void Initialize(int& argc, char** argv);

  // The title of the standard error box.
  static constexpr const char* errorBoxTitle = "calvora - Hata";

  // Creates a form owned by the application and runs its creation event. The first form is the main form.
  template <class Form>
  void CreateForm(Form*& reference) {
    auto form = std::make_unique<Form>(this);
    reference = form.get();
    forms_.push_back(std::move(form));
    reference->runOnCreate();
  }

  // Shows the main form and handles events until it is closed; then destroys the forms.
  void Run();

  // Destroys the forms and stops the windowing system. Called before main returns: Qt must not outlive
  // the program's own static objects.
  void Shutdown();

  // Runs a handler. An exception that escapes it is shown with ShowException and goes no further;
  // whatever the handler changed before it threw stays changed. While a handler runs, the window handles no
  // input: keys and clicks made meanwhile (outside the modal boxes the handler shows) are dropped, also those
  // still waiting when it returns, so one press is one run; a click that reaches dispatch meanwhile (from
  // assistive technology) does not run. The main form reports itself busy to assistive technology until the
  // handler returns. A close of the main form asked for meanwhile is carried out once it has returned.
  void dispatch(const std::function<void()>& handler) noexcept;
  bool handlerRunning() const { return handlerRunning_; }

  // A run that the user may stop: from beginStoppableRun until endStoppableRun, Escape (pressed in the main
  // form) or closing the main form asks it to stop, which stopRequested then says. Only serviceRun notices
  // either: it handles the events waiting, input dropped, so that the window repaints and the window manager
  // hears from it. The run calls it now and then, and ends itself (RunStopped) once a stop is asked for.
  void beginStoppableRun();
  void endStoppableRun();
  bool stoppableRunGoing() const { return stoppable_; }
  bool stopRequested() const { return stopRequested_; }
  void serviceRun();
  // As Escape would: asks the stoppable run in progress to stop.
  void requestStop();

  // Has a screen reader say the text, without moving the keyboard focus (TForm::announce of the main form).
  // The text that ends a run stopped by a key is said half a second after the handler has returned: a
  // screen reader silences what it is saying when it handles a key press, and it handles the key late when
  // it has asked the busy window about it.
  void announce(const std::string& text);

  // The standard error box: the exception's message in a modal message box.
  void ShowException(const std::exception& error);

  // A modal message box with the text, the caption as its title and the buttons of `flags`: "Tamam"
  // (MB_OK), or "Evet" and "Hayır" (MB_YESNO). The default button answers Enter, and Escape or closing the
  // box answers "Hayır" (MB_YESNO). Returns IDOK, IDYES or IDNO.
  int MessageBox(const std::string& text, const std::string& caption, int flags);
  // While set, answers every MessageBox instead of a person, given its text, caption and flags.
  std::function<int(const std::string& text, const std::string& caption, int flags)> messageBoxAnswerer;

  // Tests turn the modal boxes off and read the messages instead; a MessageBox then takes its default
  // answer, unless messageBoxAnswerer gives one.
  void setErrorBoxShown(bool shown) { errorBoxShown_ = shown; }
  const std::vector<std::string>& shownErrors() const { return shownErrors_; }
  void clearShownErrors() { shownErrors_.clear(); }

  // Handles the pending events (the view updates of list boxes among them).
  void ProcessMessages();

  // Whether a window can be shown. `missing`: Qt's platform needs a display server and none is named
  // (DISPLAY, WAYLAND_DISPLAY); `unreachable`: the X server named (by -display or DISPLAY) does not answer
  // where Qt would use it. Platforms that need no display server (offscreen, vnc, eglfs) are `available`.
  // An answering X server keeps this connection until Initialize has Qt's.
  enum class DisplayState { available, missing, unreachable };
  static DisplayState displayState(int argc, char** argv);

 private:
  std::unique_ptr<QApplication> qt_;
  std::unique_ptr<QTranslator> qtTexts_;
  std::vector<std::unique_ptr<TForm>> forms_;
  std::vector<std::string> shownErrors_;
  bool errorBoxShown_ = true;
  bool handlerRunning_ = false;
  bool stoppable_ = false;
  bool stopRequested_ = false;
  bool closeRequested_ = false;
  std::unique_ptr<QObject> inputGate_;  // drops input while a handler runs
  friend class InputGate;
};

// The one application object.
extern TApplication* const Application;
