// A list box on a form that goes away while its view has an update queued for lines just added: the update
// must not run after the view and its lines are gone (AddressSanitizer reports it if it does).
#include "platform/list_box.h"

#include <gtest/gtest.h>

#include <QPointer>
#include <memory>

#include "platform/application.h"
#include "platform/form.h"
#include "platform/list_view.h"

namespace {

TEST(ListBox, UpdateQueuedForTheViewDiesWithIt) {
  struct Case {
    const char* name;
    bool shownFirst;  // the view has caught up with the lines before the form goes
  };
  for (const Case c : {Case{"with a view update pending", false}, Case{"with the view up to date", true}}) {
    auto form = std::make_unique<TForm>(Application);
    TListBox* box = form->add<TListBox>("ListBox1");
    for (int row = 0; row < 1000; ++row) box->items().addNumbered(row, 7 * row);
    if (c.shownFirst) Application->ProcessMessages();
    EXPECT_EQ(box->view()->rowCount(), c.shownFirst ? 1000 : 0) << c.name;

    const QPointer<ListLinesView> view = box->view();
    form.reset();
    Application->ProcessMessages();  // an update the view had queued finds no view

    EXPECT_TRUE(view.isNull()) << c.name;
  }
}

}  // namespace
