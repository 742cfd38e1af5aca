// vm_restore: the display handed back for a box that ends the program.
#include <gtest/gtest.h>

#include "vosk/host/host.h"
#include "screen.h"
#include "tests/golden/golden.h"
#include "vm.h"

namespace {

TEST(Restore, EachDrawTypeShowsTheSystemCursorAndLeavesFullScreen) {
  for (int type : {0, 1, 2}) {
    SCOPED_TRACE(type);
    golden::OpenTestScreen();
    if (type == 2) {
      ASSERT_EQ(DDInitialize(hwndApp, 1), 1);
      ASSERT_EQ(DDSetCooperative(1), 0);
      ASSERT_TRUE(platform::isFullScreen());
    }
    iDrawType = type;
    fCursorOn = 0;
    fSWCursorOn = 1;
    vm_restore();
    EXPECT_EQ(fCursorOn, 1);
    EXPECT_EQ(fSWCursorOn, 0);
    EXPECT_FALSE(platform::isFullScreen());
    // A second call changes nothing.
    vm_restore();
    EXPECT_EQ(fCursorOn, 1);
    EXPECT_EQ(fSWCursorOn, 0);
    EXPECT_FALSE(platform::isFullScreen());
    if (type == 2) DDCleanup();
    iDrawType = 0;
  }
}

}  // namespace
