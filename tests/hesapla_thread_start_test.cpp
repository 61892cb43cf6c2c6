// "Bilgiyi hesapla" when a helper thread cannot be started after another one has: the click ends with the
// same result on the threads it has, never in std::terminate. The machine is made to look like one with
// eight cores, and the allocation that the second thread needs fails.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <vector>

#include "platform/application.h"
#include "tests/failing_new.h"
#include "tests/window_fixture.h"

namespace {
std::atomic<bool> armed{false};               // the next thread started arms the allocation failure
std::atomic<bool> failNextAllocation{false};  // on the thread that started it
std::atomic<pthread_t> failingThread{};
std::atomic<int> threadsStarted{0};
}  // namespace

// The cores the standard library counts for std::thread::hardware_concurrency.
extern "C" int get_nprocs() {
  return 8;
}

extern "C" int pthread_create(pthread_t* thread, const pthread_attr_t* attributes, void* (*start)(void*),
                              void* argument) {
  using Create = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);
  static const auto real = reinterpret_cast<Create>(::dlsym(RTLD_NEXT, "pthread_create"));
  const int result = real(thread, attributes, start, argument);
  if (result == 0 && armed.exchange(false)) {
    ++threadsStarted;
    failingThread = ::pthread_self();
    failNextAllocation = true;
  }
  return result;
}

bool failing_new::failThisAllocation() {
  return failNextAllocation.load() && ::pthread_equal(::pthread_self(), failingThread.load()) &&
         failNextAllocation.exchange(false);
}

namespace {

class HesaplaThreadStart : public WindowTest {};

TEST_F(HesaplaThreadStart, ThreadThatCannotStartAfterAnotherOneDid) {
  form->Edit1->setText("200000");  // three shares of the rows on eight cores
  click(form->Button1);
  TRadioButton* const workloads[] = {form->RadioButton4, form->RadioButton1, form->RadioButton2,
                                     form->RadioButton3};
  for (TRadioButton* radio : workloads) {
    SCOPED_TRACE(radio->name());
    click(radio);
    const std::vector<std::string> start = form->Memo1->lines().all();
    click(form->Button4);
    const std::vector<std::string> normal = form->Memo1->lines().all();

    armed = true;
    click(form->Button4);
    armed = false;
    EXPECT_EQ(threadsStarted.exchange(0), 1) << "one helper started before the allocation failed";
    EXPECT_FALSE(failNextAllocation.exchange(false)) << "the second start failed";
    EXPECT_TRUE(Application->shownErrors().empty());
    const std::vector<std::string> lines = form->Memo1->lines().all();
    // The same lines again: the estimate and the four result lines with the same digits.
    ASSERT_EQ(lines.size() - normal.size(), normal.size() - start.size());
    EXPECT_TRUE(std::equal(normal.begin() + static_cast<std::ptrdiff_t>(start.size()), normal.end(),
                           lines.begin() + static_cast<std::ptrdiff_t>(normal.size())));
  }
}

}  // namespace
