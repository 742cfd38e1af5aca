// The keep-changes question hands each answer to its routine once.
#include <gtest/gtest.h>

#include <vector>

#include "concourse_testutil.h"

namespace {

using frontendtest::Concourse;

std::vector<int> answers;
void record(int answer) { answers.push_back(answer); }

TEST_F(Concourse, TheKeepChangesQuestionAnswersYesNoCancelAndOthers) {
  startModule();
  MainMenuScreen();
  struct Case {
    int gadget, answer;
  } cases[] = {{2, 1}, {5, 0}, {6, -1}, {14, 14}};
  for (const Case& c : cases) {
    answers.clear();
    AskSaveChanges(record);
    ASSERT_EQ(top()->getId(), 150);
    EXPECT_TRUE(top()->isVisible());
    // A label takes no click: its number goes to the handler as the
    // toolkit would send it.
    if (c.gadget == 14)
      requester(150)->getHandleFunc()(14);
    else
      click(150, c.gadget);
    EXPECT_EQ(answers, std::vector<int>{c.answer}) << c.gadget;
    EXPECT_FALSE(requester(150)->isVisible());
  }
  // The same question under its other name; a handler's 0 is no answer.
  answers.clear();
  AskYesNoQuestion(record);
  std::vector<int> none;
  requester(150)->getHandleFunc()(0);
  EXPECT_EQ(answers, none);
  click(150, 5);
  EXPECT_EQ(answers, std::vector<int>{0});
}

}  // namespace
