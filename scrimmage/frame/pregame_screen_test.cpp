// The pre-game screen's texts.
#include "pregame_screen.h"

#include <gtest/gtest.h>

namespace {

// Ties appear only when there are some: 7-2 with no ties reads "7-2", while 0-0 with 3 keeps all
// three numbers.
TEST(PreGameScreen, RecordTexts) {
  struct Case {
    int wins, losses, ties;
    const char* text;
  } cases[] = {{0, 0, 0, "0-0"}, {7, 2, 0, "7-2"}, {7, 2, 1, "7-2-1"}, {0, 0, 3, "0-0-3"}, {16, 0, 0, "16-0"}};
  for (const Case& c : cases) EXPECT_EQ(RecordText(c.wins, c.losses, c.ties), c.text);
}

}  // namespace
