// The application object: its standard error box, in Turkish with a title, and the user's number and time
// formats taken from the environment when it starts.
#include "platform/application.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/conversions.h"

namespace {

// ---- the standard error box ---------------------------------------------------------------------------

struct ShownBox {
  std::string title;
  std::string text;
  std::vector<std::string> buttons;
};

// Shows `error` in the real modal box, reads what it shows, saves a picture of it and closes it with Enter,
// as a user would.
std::optional<ShownBox> showAndClose(const std::exception& error) {
  std::optional<ShownBox> shown;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr || !box->isVisible()) return;
    poll.stop();
    shown.emplace();
    shown->title = box->windowTitle().toStdString();
    shown->text = box->text().toStdString();
    for (QAbstractButton* button : box->buttons()) shown->buttons.push_back(button->text().toStdString());
    QDir().mkpath(QStringLiteral(CALVORA_SCREENSHOT_DIR));
    box->grab().save(QStringLiteral(CALVORA_SCREENSHOT_DIR "/calvora-error-box.png"));
    QTest::keyClick(box, Qt::Key_Return);
  });
  poll.start(20);
  Application->setErrorBoxShown(true);
  Application->ShowException(error);  // returns when the box is closed
  Application->setErrorBoxShown(false);
  return shown;
}

TEST(ErrorBox, ShowsTheMessageUnderItsTitleWithATurkishButton) {
  Application->clearShownErrors();
  const std::optional<ShownBox> shown = showAndClose(EConvertError("'12a' geçerli bir tamsayı değil"));
  ASSERT_TRUE(shown.has_value()) << "no message box was shown";
  EXPECT_EQ(shown->title, "calvora - Hata");
  EXPECT_EQ(shown->text, "'12a' geçerli bir tamsayı değil");
  EXPECT_EQ(shown->buttons, std::vector<std::string>{"Tamam"})
      << "Qt's Turkish texts (qtbase_tr.qm) not loaded";
  EXPECT_EQ(Application->shownErrors(), std::vector<std::string>{"'12a' geçerli bir tamsayı değil"});
}

// ---- the user's formats -------------------------------------------------------------------------------

// Sets the locale variables of the environment for one case; puts the caller's back, and the formats
// they name, when it ends.
class LocaleEnvironment {
 public:
  static constexpr const char* names[] = {"LC_ALL", "LC_NUMERIC", "LC_TIME", "LANG"};

  LocaleEnvironment() {
    for (const char* name : names) {
      const char* value = std::getenv(name);
      saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
    }
  }
  ~LocaleEnvironment() {
    for (const auto& [name, value] : saved_) {
      if (value)
        setenv(name, value->c_str(), 1);
      else
        unsetenv(name);
    }
    initialize();
  }

  void set(const std::vector<std::pair<const char*, const char*>>& variables) {
    for (const char* name : names) unsetenv(name);
    for (const auto& [name, value] : variables) setenv(name, value, 1);
  }

  static void initialize() {
    static char program[] = "application_test";
    static char* argv[] = {program, nullptr};
    int argc = 1;
    Application->Initialize(argc, argv);
  }

 private:
  std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

TEST(Initialize, TakesTheUsersFormatsForFloatsAndTimesOnly) {
  struct Case {
    const char* name;
    std::vector<std::pair<const char*, const char*>> variables;
    const char* floatText;  // FloatToStr(-12.25)
    const char* timeText;   // TimeToStr(21:07:05)
  };
  const Case cases[] = {
      {"Turkish", {{"LC_ALL", "tr_TR.UTF-8"}}, "-12,25", "21:07:05"},
      {"US English from LANG", {{"LANG", "en_US.UTF-8"}}, "-12.25", "09:07:05 PM"},
      {"numbers and times apart",
       {{"LANG", "C"}, {"LC_NUMERIC", "tr_TR.UTF-8"}, {"LC_TIME", "en_US.UTF-8"}},
       "-12,25",
       "09:07:05 PM"},
      {"LC_ALL over the categories",
       {{"LC_ALL", "en_US.UTF-8"}, {"LC_NUMERIC", "tr_TR.UTF-8"}},
       "-12.25",
       "09:07:05 PM"},
      {"a locale the system lacks", {{"LC_ALL", "xx_XX.UTF-8"}}, "-12.25", "21:07:05"},
      {"one category the system lacks",
       {{"LANG", "xx_XX.UTF-8"}, {"LC_TIME", "en_US.UTF-8"}},
       "-12.25",
       "09:07:05 PM"},
      {"no locale named", {}, "-12.25", "21:07:05"},
  };
  LocaleEnvironment environment;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    environment.set(c.variables);
    LocaleEnvironment::initialize();
    EXPECT_EQ(FloatToStr(-12.25), c.floatText);
    EXPECT_EQ(FloatToStr(1234567), "1234567") << "no digit grouping";
    EXPECT_EQ(TimeToStr(TTime{21, 7, 5, 0}), c.timeText);
    // Integers read and written as before.
    EXPECT_EQ(StrToInt("-1234567"), -1234567);
    EXPECT_EQ(IntToStr(-1234567), "-1234567");
    char* end = nullptr;
    EXPECT_EQ(std::strtol("-1234567", &end, 10), -1234567);
    EXPECT_EQ(*end, '\0');
  }
}

}  // namespace
