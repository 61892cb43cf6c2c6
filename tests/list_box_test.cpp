// A list box on a form that goes away: the model that shows the lines observes them, so it must go while
// the lines are still there, and nothing it queued may run after it.
#include "platform/list_box.h"

#include <gtest/gtest.h>

#include <QListView>
#include <QObject>
#include <memory>

#include "platform/application.h"
#include "platform/form.h"

namespace {

TEST(ListBox, ModelGoesWhileTheLinesAreThere) {
  struct Case {
    const char* name;
    bool shownFirst;  // the view has caught up with the lines before the form goes
  };
  for (const Case c : {Case{"with a view update pending", false}, Case{"with the view up to date", true}}) {
    auto form = std::make_unique<TForm>(Application);
    TListBox* box = form->add<TListBox>("ListBox1");
    for (int row = 0; row < 1000; ++row) box->items().addNumbered(row, 7 * row);
    if (c.shownFirst) Application->ProcessMessages();

    QObject* model = static_cast<QListView*>(box->widget())->model();
    bool modelGone = false;
    bool boxWhole = false;
    std::size_t linesLeft = 0;
    QObject::connect(model, &QObject::destroyed, [&](QObject* gone) {
      modelGone = true;
      // A view in its own destructor is a QListView no longer: the model would go after the lines.
      boxWhole = qobject_cast<QListView*>(gone->parent()) != nullptr;
      if (boxWhole) linesLeft = box->items().count();
    });
    form.reset();
    Application->ProcessMessages();  // an update the model had queued finds no model

    EXPECT_TRUE(modelGone) << c.name;
    EXPECT_TRUE(boxWhole) << c.name;
    EXPECT_EQ(linesLeft, 1000u) << c.name;
  }
}

}  // namespace
