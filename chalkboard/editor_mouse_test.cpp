// The mouse over the main screen's field with hand-made plays and test
// edit modes: dragging players, picking boxes, the modes' events, their
// limits and the two ways a mode ends.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "editor.h"
#include "editor_testutil.h"
#include "editor_mouse.h"
#include "frontframe/screens.h"
#include "golden/golden.h"
#include "io/files.h"
#include "vosk/startup/display.h"
#include "vosk/host/glue.h"
#include "vosk/host/host.h"
#include "plays/play.h"
#include "plays/play_fixture.h"
#include "tests/temp_dir.h"
#include "ui/requester.h"
#include "vm/vm.h"

namespace {

using Call = std::tuple<int, int, int>;  // event, x, field y
constexpr int kLeftEdge = -1, kRightEdge = -2;

// Every event recordMode receives, in order. Tests clear it before a step so that the size check
// counts that step's events alone.
std::vector<Call> calls;
// What recordMode answers: non-zero tells the dispatch the mode is finished, 0 keeps it pending.
// SetUp puts it back to 1, so a test that needs a mode to survive an event must set 0 itself.
int reply = 1;
int recordMode(int event, int x, int fieldY) {
  calls.emplace_back(event, x, fieldY);
  return reply;
}

// Names logged by the hooks from installSteps, searched with did(). The lambdas there convert to
// plain function pointers and so cannot capture, which is why this log and the popup variables
// live outside the fixture.
std::vector<std::string> steps;
LogicBox* popupBox = nullptr;
// Holds a view point after showLogicPopup but a screen point after trackLogicPopup, so the
// expected value has to be worked out to match the hook that ran.
POINT popupAt{};
// Stands for the existence of a built popup: the prepare hook sets it and logicPopupExists reports
// it back to the dispatch.
bool popupReady = false;

std::vector<int16_t> pressed;
void recordGadget(int16_t id) { pressed.push_back(id); }

// Builds the real main screen over a temporary folder, then sets the editor's globals to a known
// start: two standard plays, the before-snap phase, no current player and recording hooks. Input
// goes in through the editor's own mouse handlers and results are read back from the globals, so
// each test depends on SetUp having reset them.
class MouseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    screen_.Open();
    // A fatal assertion inside Open returns from Open alone, so SetUp has to look for it and stop
    // before using a screen that did not open.
    if (HasFatalFailure()) return;
    OpenRequesterFiles();
    BuildMainScreen();
    UpdateFieldRect();
    RunFirstIdleStep();
    sizeAllCursor = LoadCursorA(nullptr, IDC_SIZEALL);
    ResetMouseEditing();
    installSteps();
    calls.clear();
    steps.clear();
    pressed.clear();
    reply = 1;
    popupBox = nullptr;
    popupReady = false;
    editorMode = 0;
    sWinMouseL = sWinMouseR = 0;
    ViewMode = 0;
    CurrentPhase = kBeforeSnap;
    // Goes with the phase set above: the press test, which changes the phase, sets 14 plus the
    // phase here.
    chainShown = 14;
    offence_ = new Play;
    defence_ = new Play;
    plays_test::StandardOffense(*offence_);
    plays_test::StandardDefense(*defence_);
    // The mode-ending tests look for this name in gadget 288 to tell whether the names were
    // written again.
    std::snprintf(offence_->playName, sizeof offence_->playName, "%s", "SWEEP");
    OffensePlay = offence_;
    DefensePlay = defence_;
    ActivePlay = OffensePlay;
    CurrentPlayer = -1;
    ClipCursor(nullptr);
  }
  // Some tests also call this between table rows, followed by SetUp, so the two must work as a
  // pair any number of times. The globals are cleared before the plays are deleted, so they do not
  // point at freed plays during the rest of the clean-up.
  void TearDown() override {
    ActivePlay = OffensePlay = DefensePlay = nullptr;
    delete offence_;
    delete defence_;
    ResetMouseEditing();
    editorMode = 0;
    ClipCursor(nullptr);
    FreeFieldPicture();
    MainRequester = FieldRequester = nullptr;
    ClearRequesterStack();
    CloseRequesterFiles();
    CloseAllStreams();
    screen_.Close();
  }
  // Replaces the panel and popup steps with recorders. No plan or profile editor step is set here.
  static void installSteps() {
    MouseSteps.showPlayerNames = [] { steps.push_back("player names"); };
    MouseSteps.resetLogicPanel = [] { steps.push_back("reset panel"); };
    MouseSteps.refreshLogicPanel = [] { steps.push_back("refresh panel"); };
    MouseSteps.refreshSelectedLogic = [] { steps.push_back("refresh selected"); };
    MouseSteps.hideTextPopup = [] { steps.push_back("hide text"); };
    MouseSteps.showLogicPopup = [](LogicBox* box, int x, int y) {
      steps.push_back("popup");
      popupBox = box;
      popupAt = {x, y};
    };
    MouseSteps.prepareLogicPopup = [](LogicBox* box) {
      steps.push_back("prepare popup");
      popupBox = box;
      popupReady = true;
    };
    MouseSteps.logicPopupExists = [] { return popupReady; };
    MouseSteps.trackLogicPopup = [](int x, int y) {
      // The name records whether GDI mode was held at the moment of the call. The test could not
      // find that out later, since the mode has been let go by the time the handler returns.
      steps.push_back(GdiModeHeld() ? "track popup in gdi" : "track popup");
      popupAt = {x, y};
    };
  }
  // Tells whether the step ran since the log was last cleared. It says nothing about order or how
  // often.
  static bool did(const std::string& step) {
    for (const std::string& s : steps)
      if (s == step) return true;
    return false;
  }
  // Turns a field row into the screen row the handlers expect. With the starting scroll of 549,
  // field row 720 is screen row 171. The scroll is read on each call, so the result follows a view
  // that has moved.
  static int sy(int fieldY) { return fieldY - FieldView.FieldScroll; }
  static LPARAM at(int x, int y) { return MAKELPARAM(x, y); }
  // Goes through the whole button-down handler. Tests that need to know whether the field took the
  // press call FieldMouseDown instead and read its result.
  static void press(int x, int y) { EditorMouseDown(hwndApp, WM_LBUTTONDOWN, MK_LBUTTON, at(x, y)); }
  static void move(int x, int y) { EditorMouseMove(hwndApp, MK_LBUTTON, at(x, y)); }
  static void release(int x, int y) { EditorMouseUp(hwndApp, 0, at(x, y)); }
  static void rightPress(int x, int y) { EditorRightDown(hwndApp, MK_RBUTTON, at(x, y)); }
  // A gadget's position is relative to its requester, so both origins are added. A gadget that is
  // not found gives (-1, -1), which callers must test for before clicking.
  static POINT centreOf(CRequester* r, int id) {
    CGadget* g = r->findAnyGadget((int16_t)id);
    if (!g) return {-1, -1};
    return {r->getX() + g->getX() + g->getWidth() / 2, r->getY() + g->getY() + g->getHeight() / 2};
  }
  static std::string text(int id) { return editortest::MainGadgetText(id); }
  static bool shown(int id) { return editortest::MainGadgetShown(id); }
  // Both scroll gadgets must exist and be enabled; a missing one counts as disabled.
  static bool fieldScrollEnabled() {
    CGadget* up = FieldRequester->findAnyGadget(101);
    CGadget* down = FieldRequester->findAnyGadget(103);
    return up && down && up->isEnabled() && down->isEnabled();
  }
  // Owned by the fixture. The globals OffensePlay, DefensePlay and ActivePlay merely point at
  // these two.
  Play* offence_ = nullptr;
  Play* defence_ = nullptr;
  editortest::TempFolderScreen screen_;
};

TEST_F(MouseTest, TheFieldViewIsWhereThePlaysAreDrawn) {
  // View x is screen x; field row r shows at screen row r - scroll.
  EXPECT_EQ(FieldView.x, 6);
  EXPECT_EQ(FieldView.y, 81);
  EXPECT_EQ(FieldView.width, 494);
  // The scroll is measured from the screen's top, not the view's: field row 630 falls on the
  // view's first row because 630 - 549 = 81. For the same reason a view at the very top of the
  // field has a scroll of -81.
  EXPECT_EQ(FieldView.FieldScroll, 630 - 81);
  EXPECT_LE(FieldView.y + FieldView.height, 480);
}

// Each side has its own nearest row to the ball. A corner back sent to row 815 is held at 798 and
// a receiver sent to 790 is held at 822, while the rows 798 and 822 themselves are accepted.
TEST_F(MouseTest, APlayerIsDraggedWithinHisSideOfTheBall) {
  struct Case {
    const char* who;
    bool offence;
    int player;
    int toX, toFieldY;
    int x, fieldY;  // where he ends
  } cases[] = {
      {"corner back below the ball", false, 7, 60, 815, 60, 798},
      {"corner back just on his side", false, 7, 60, 798, 60, 798},
      {"linebacker back", false, 4, 200, 740, 200, 740},
      {"receiver past the ball", true, 6, 60, 790, 60, 822},
      {"receiver just on his side", true, 6, 60, 822, 60, 822},
      {"half back deeper", true, 9, 252, 900, 252, 900},
      {"corner back off the left edge", false, 7, 0, 760, kLeftEdge, 760},
      {"receiver off the right edge", true, 7, 639, 860, kRightEdge, 860},
  };
  // Spots stay 7 pixels inside the view's left edge and 8 inside its right.
  auto edge = [](int x) { return x == kLeftEdge ? FieldView.x + 7 : x == kRightEdge ? FieldView.x + FieldView.width - 9 : x; };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.who);
    // A drag alters the play, so every row starts from a fresh fixture. The first TearDown undoes
    // the SetUp gtest has already run, and the last SetUp is undone by gtest itself.
    TearDown();
    SetUp();
    Play* play = c.offence ? OffensePlay : DefensePlay;
    LogicBox* spot = play->First(c.player, kBeforeSnap);
    ASSERT_NE(spot, nullptr);
    // The press is aimed at the box's own stored position, and the row is abandoned if the field
    // does not take it, as everything after depends on a started drag.
    ASSERT_EQ(FieldMouseDown(spot->x, sy(spot->y)), 1);
    EXPECT_EQ(ActivePlay, play);
    EXPECT_EQ(CurrentPlayer, c.player);
    EXPECT_EQ(play->draggedPlayer, c.player);
    // kNoLimit doubles as the mark for no drag point, which lets a release tell a plain click from
    // a drag.
    EXPECT_EQ(MouseEdit.dragX, kNoLimit) << "no drag point before a move";
    move(c.toX, sy(c.toFieldY));
    EXPECT_EQ(MouseEdit.dragX, edge(c.x));
    EXPECT_EQ(MouseEdit.dragY, c.fieldY);
    // No paint message is sent in this test, so the player must have reached the drag point by the
    // end of the release without the paint step's help.
    release(c.toX, sy(c.toFieldY));
    EXPECT_EQ(play->draggedPlayer, -1);
    EXPECT_EQ(spot->x, edge(c.x));
    EXPECT_EQ(spot->y, c.fieldY);
    LogicBox* after = play->First(c.player, kAfterSnap);
    EXPECT_EQ(after->x, edge(c.x)) << "the after-snap chain starts where he stands";
    EXPECT_EQ(after->y, c.fieldY);
    EXPECT_EQ(play->changed, 1);
    EXPECT_FALSE(did("popup")) << "a drag opens no popup";
  }
}

// Selecting and dragging are separate outcomes: all four rows select the player and his box, but a
// drag also needs the before-snap phase and a player who may be moved, which the snapper is not.
TEST_F(MouseTest, APressSelectsAndDragsOnlyAMovablePlayerBeforeTheSnap) {
  struct Case {
    const char* what;
    int phase;
    int player;
    bool dragged;
  } cases[] = {
      {"receiver before the snap", kBeforeSnap, 6, true},
      {"receiver with the after-snap chains shown", kAfterSnap, 6, false},
      {"the snapper", kBeforeSnap, 2, false},
      {"quarterback after the snap", kAfterSnap, 8, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    CurrentPhase = c.phase;
    chainShown = 14 + c.phase;
    LogicBox* spot = OffensePlay->First(c.player, c.phase);
    const int x = spot->x, y = spot->y;
    press(x, sy(y));
    EXPECT_EQ(CurrentPlayer, c.player);
    EXPECT_EQ(currentBox, spot);
    // Player buttons are numbered from 38, so player 6 is gadget 44.
    EXPECT_TRUE(IsGadgetToggled(MainRequester, 38 + c.player));
    EXPECT_EQ(sWinMouseL, 1);
    EXPECT_EQ(OffensePlay->draggedPlayer, c.dragged ? c.player : -1);
    move(x + 30, sy(y + 20));
    // A drag point appears exactly when a drag was started, so for the other rows the same move
    // must leave both the drag point and the spot alone.
    EXPECT_EQ(MouseEdit.dragX != kNoLimit, c.dragged);
    if (!c.dragged) {
      EXPECT_EQ(spot->x, x);
      EXPECT_EQ(spot->y, y);
    }
  }
}

TEST_F(MouseTest, APressAndReleaseWithoutAMoveSelectsAndOpensTheBoxsPopup) {
  LogicBox* spot = OffensePlay->First(6, kBeforeSnap);
  press(spot->x, sy(spot->y));
  EXPECT_EQ(OffensePlay->draggedPlayer, 6);
  release(spot->x, sy(spot->y));
  EXPECT_EQ(OffensePlay->draggedPlayer, -1) << "the player no longer follows the mouse";
  EXPECT_EQ(editorMode, 1);
  EXPECT_TRUE(did("reset panel"));
  EXPECT_TRUE(did("popup"));
  EXPECT_EQ(popupBox, spot);
  // The popup is opened at a view point, so y is the box's field row less the scroll.
  EXPECT_EQ(popupAt.x, spot->x);
  EXPECT_EQ(popupAt.y, sy(spot->y));
  // A click without a move must not mark the play as changed.
  EXPECT_EQ(OffensePlay->changed, 0);
  EXPECT_EQ(sWinMouseL, 0);
  // The release has ended the drag, so this move must not carry the player along; 60 is where he
  // started.
  move(spot->x + 40, sy(spot->y) + 40);
  EXPECT_EQ(spot->x, 60);
}

TEST_F(MouseTest, APressOffEveryBoxGoesToTheScreens) {
  sWinMouseL = 0;
  // A result of 0 leaves the press for the screens, yet the button is still recorded as down.
  EXPECT_EQ(FieldMouseDown(400, sy(600)), 0);
  EXPECT_EQ(sWinMouseL, 1);
  EXPECT_EQ(CurrentPlayer, -1);
  // A box of the other play makes it current and writes the names again.
  LogicBox* spot = DefensePlay->First(4, kBeforeSnap);
  EXPECT_EQ(FieldMouseDown(spot->x, sy(spot->y)), 1);
  EXPECT_EQ(ActivePlay, DefensePlay);
  EXPECT_TRUE(did("player names"));
  // An editor screen over the field, or the plan or profile editor, takes
  // the press away from the field.
  for (int mode : {2, 3}) {
    editorMode = mode;
    EXPECT_EQ(FieldMouseDown(spot->x, sy(spot->y)), 0) << mode;
  }
  // Back to the plain mode, so that the refusal below can come from the pushed screen alone.
  editorMode = 0;
  // The press on the linebacker began a drag and no release followed, so the drag is ended by
  // hand.
  OffensePlay->draggedPlayer = -1;
  DefensePlay->draggedPlayer = -1;
  CRequester* screen = LoadRequester(3, kFieldScreen, nullptr, nullptr, nullptr);
  if (screen) {
    PushRequester(screen);
    EXPECT_EQ(FieldMouseDown(spot->x, sy(spot->y)), 0);
    PopRequester();
  }
}

TEST_F(MouseTest, WithThePointDraggingModePendingALeftPressCancelsItFirst) {
  // Static because StartEditMode keeps the pointer rather than a copy: pendingMode is later
  // compared with this very address.
  static const EditMode dragging{recordMode, kModeDragsPoint};
  LogicBox* spot = OffensePlay->First(6, kBeforeSnap);
  // The mode agrees: it ends and the press goes on to the field.
  StartEditMode(&dragging);
  move(100, 200);
  ASSERT_EQ(calls.size(), 1u);
  // Modes are given field rows, so screen row 200 arrives as 200 + 549 = 749.
  EXPECT_EQ(calls[0], Call(kModeDragMove, 100, 200 + FieldView.FieldScroll));
  calls.clear();
  EXPECT_EQ(FieldMouseDown(spot->x, sy(spot->y)), 1);
  ASSERT_EQ(calls.size(), 1u);
  // The cancel carries the position of the press, already turned into a field row.
  EXPECT_EQ(calls[0], Call(kModeCancel, spot->x, spot->y));
  EXPECT_EQ(MouseEdit.pendingMode, nullptr);
  EXPECT_EQ(CurrentPlayer, 6);
  OffensePlay->draggedPlayer = -1;
  // The mode refuses: it stays, and the field takes nothing.
  calls.clear();
  // From here the mode refuses to end. CurrentPlayer is cleared as well, so that a selection made
  // in spite of the refusal would show.
  reply = 0;
  CurrentPlayer = -1;
  StartEditMode(&dragging);
  EXPECT_EQ(FieldMouseDown(spot->x, sy(spot->y)), 0);
  EXPECT_EQ(calls.size(), 1u);
  EXPECT_EQ(MouseEdit.pendingMode, &dragging);
  EXPECT_EQ(CurrentPlayer, -1);
  // Other modes are not asked; the field leaves the press to them.
  static const EditMode list{recordMode, kModePointList};
  calls.clear();
  StartEditMode(&list);
  // The field gives up the press without calling the mode, because a point list takes its points
  // on the release.
  EXPECT_EQ(FieldMouseDown(spot->x, sy(spot->y)), 0);
  EXPECT_TRUE(calls.empty());
  move(100, 200);
  EXPECT_TRUE(calls.empty()) << "only the point-dragging mode follows the mouse";
}

TEST_F(MouseTest, AReleaseAfterASwallowReachesNoGadget) {
  SetScreenHandlerOn(MainRequester, recordGadget);
  const POINT b = centreOf(MainRequester, 19);
  ASSERT_GE(b.x, 0);
  // An ordinary click first, to show that this gadget reports its id when nothing is swallowed.
  press(b.x, b.y);
  release(b.x, b.y);
  ASSERT_EQ(pressed, std::vector<int16_t>{19});
  pressed.clear();
  // Set by hand before the press: the press leaves the flag standing and the release uses it up.
  MouseEdit.swallowNextRelease = true;
  press(b.x, b.y);
  release(b.x, b.y);
  EXPECT_TRUE(pressed.empty());
  EXPECT_FALSE(MouseEdit.swallowNextRelease);
  press(b.x, b.y);
  release(b.x, b.y);
  EXPECT_EQ(pressed, std::vector<int16_t>{19}) << "only the one release is swallowed";
}

TEST_F(MouseTest, HoldingADraggedPointAtTheFieldsTopScrollsToTheTopOnTheSameSpot) {
  static const EditMode dragging{recordMode, kModeDragsPoint};
  // The mode must outlast every move of the loop, so it answers that it is not finished.
  reply = 0;
  StartEditMode(&dragging);
  MouseEdit.dragCursorFlag = true;
  // Starts from another cursor, so that the check after the first move can see the change.
  SetCursor(LoadCursorA(nullptr, IDC_ARROW));
  const int top = FieldView.y;
  // The first move only puts up the four-headed cursor.
  move(200, top);
  EXPECT_EQ(GetCursor(), sizeAllCursor);
  EXPECT_EQ(FieldView.FieldScroll, 630 - 81);
  // A local counter that hides the file's log of step names inside this test.
  int steps = 0;
  // Stops at the top of the field, where the scroll is -81. The cap of 20 keeps the loop finite if
  // the scroll stops moving.
  while (FieldView.FieldScroll > -81 && steps < 20) {
    // Taken before the move, since the move changes the scroll. On the first pass it is 81 + 549 =
    // 630; afterwards the scroll is 459 and the pointer is at row 171, which again makes 630.
    const int spot = top + FieldView.FieldScroll;
    calls.clear();
    move(200, top);
    ++steps;
    EXPECT_EQ(MouseEdit.fieldY, spot) << "the pointer stays on the field spot";
    EXPECT_EQ(MouseEdit.y, top + 90);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(std::get<2>(calls[0]), spot);
    POINT p{};
    // The system pointer itself must have moved by the same 90 rows. It is reported in screen
    // coordinates, hence the conversion of the expected point.
    GetCursorPos(&p);
    POINT want{200, top + 90};
    ClientToScreen(hwndApp, &want);
    EXPECT_EQ(p.x, want.x);
    EXPECT_EQ(p.y, want.y);
  }
  // From 549 down to -81 is 630 rows, which is seven steps of 90.
  EXPECT_EQ(steps, 7);
  EXPECT_EQ(FieldView.FieldScroll, -81) << "scroll 0";
  move(200, top);
  EXPECT_EQ(FieldView.FieldScroll, -81);
  EXPECT_EQ(MouseEdit.y, top) << "nothing more to scroll";
  // The bottom edge scrolls the other way.
  const int bottom = FieldView.y + FieldView.height - 1;
  move(200, bottom);
  EXPECT_EQ(FieldView.FieldScroll, 90 - 81);
  EXPECT_EQ(MouseEdit.y, bottom - 90);
  // Without the drag flag the edges do nothing.
  MouseEdit.dragCursorFlag = false;
  move(200, top);
  EXPECT_EQ(FieldView.FieldScroll, 90 - 81);
}

// Both edges are excluded: x 100 with width 50 accepts 101 to 149, and y 700 with height 40
// accepts 701 to 739. A start without a matching size sets no limit in that direction.
TEST_F(MouseTest, TheLimitRectangle) {
  struct Case {
    LimitRect limit;
    int x, fieldY;
    bool inside;
  } cases[] = {
      {{kNoLimit, kNoLimit, kNoLimit, kNoLimit}, 0, 0, true},
      {{100, 700, 50, 40}, 120, 720, true},
      {{100, 700, 50, 40}, 99, 720, false},
      {{100, 700, 50, 40}, 150, 720, false},
      {{100, 700, 50, 40}, 149, 739, true},
      {{100, 700, 50, 40}, 120, 699, false},
      {{100, 700, 50, 40}, 120, 740, false},
      {{100, 700, 50, 1}, 120, 100, true},   // a height below 2 sets no vertical limit
      {{100, 700, 50, 0}, 120, 1000, true},
      {{100, 700, 50, 1}, 99, 700, false},
      {{kNoLimit, 700, kNoLimit, kNoLimit}, 5, 699, true},  // no height: y is not tested
      {{kNoLimit, 700, kNoLimit, 100}, 5, 699, false},
      {{kNoLimit, 700, kNoLimit, kNoLimit}, 5, 5000, true},
      {{100, kNoLimit, kNoLimit, kNoLimit}, 640, 0, true},
      {{100, kNoLimit, kNoLimit, kNoLimit}, 50, 0, true},  // no width: x is not tested
      // Strictly between the edges.
      {{100, 700, 50, 40}, 100, 720, false},
      {{100, 700, 50, 40}, 101, 720, true},
      {{100, 700, 50, 40}, 120, 700, false},
      {{100, 700, 50, 40}, 120, 701, true},
  };
  for (const Case& c : cases) {
    MouseEdit.limit = c.limit;
    EXPECT_EQ(InsideLimit(c.x, c.fieldY), c.inside)
        << c.limit.x << " " << c.limit.y << " " << c.limit.width << " " << c.limit.height << " at " << c.x << ","
        << c.fieldY;
  }
}

// A right press outside the limits is held back from point-list modes and still reaches the
// others, while a left release outside them reaches none of the modes tried here.
TEST_F(MouseTest, PointsOutsideTheLimitsAreIgnoredByRightPressOnlyForPointListModes) {
  static const EditMode list{recordMode, kModePointList};
  static const EditMode places{recordMode, kModePlacesPoint};
  static const EditMode plain{recordMode, 0};
  struct Case {
    const EditMode* mode;
    int x;
    bool sent;
  } cases[] = {{&list, 120, true}, {&list, 90, false}, {&places, 90, true}, {&plain, 90, true}, {&plain, 120, true}};
  for (const Case& c : cases) {
    calls.clear();
    reply = 0;
    // Set before the mode is started, so the test also relies on StartEditMode leaving the limit
    // as it is.
    MouseEdit.limit = {100, 700, 50, 40};
    StartEditMode(c.mode);
    rightPress(c.x, sy(720));
    if (c.sent) {
      ASSERT_EQ(calls.size(), 1u) << c.mode->flags << " at " << c.x;
      EXPECT_EQ(calls[0], Call(kModeRightPress, c.x, 720));
    } else {
      EXPECT_TRUE(calls.empty()) << c.mode->flags << " at " << c.x;
    }
    EXPECT_EQ(MouseEdit.pendingMode, c.mode) << "a mode that is not finished stays";
    EXPECT_EQ(sWinMouseR, 1) << "the button is down all the same";
    // No right-button release is sent here, so the flag is cleared by hand for the next row.
    sWinMouseR = 0;
    // A left release outside the limits is ignored by every mode.
    calls.clear();
    release(90, sy(720));
    EXPECT_TRUE(calls.empty());
    release(120, sy(720));
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0], Call(kModeLeftRelease, 120, 720));
  }
}

// Shared set-up and checks for the ways a mode can end. They differ over the extra window, the
// rectangle band, gadget 21, the changed mark and the names, so those are checked in each test.
class ModeEnding : public MouseTest {
 protected:
  // Puts everything an ending may touch into the opposite state, so that whatever the ending does
  // or leaves undone can be seen. The window is made even for modes without kModeAuxWindow, to
  // show that they do not close it.
  void arm(const EditMode* mode) {
    StartEditMode(mode);
    MouseEdit.lineBand = MouseEdit.rectBand = MouseEdit.bandShown = MouseEdit.dragCursorFlag = true;
    MouseEdit.auxWindow = CreateWindowExA(0, "STATIC", "aux", 0, 0, 0, 10, 10, hwndApp, nullptr, nullptr, nullptr);
    // A second copy of the handle, because an ending may clear the one in MouseEdit and the test
    // still has to ask whether the window was destroyed.
    aux_ = MouseEdit.auxWindow;
    RECT box{10, 20, 300, 200};
    ClipCursor(&box);
    EnableFieldScroll(false);
    SetGadgetText(MainRequester, 288, "changed", 1, 255, 251);
    ShowMainGadget21(false);
    OffensePlay->changed = 0;
    SetCursor(sizeAllCursor);
    // Cleared last, so that a step run while arming is not taken for one run by the ending.
    steps.clear();
  }
  void expectCommonEnd() {
    EXPECT_EQ(MouseEdit.pendingMode, nullptr);
    EXPECT_FALSE(MouseEdit.lineBand);
    EXPECT_FALSE(MouseEdit.bandShown);
    EXPECT_FALSE(MouseEdit.dragCursorFlag);
    EXPECT_TRUE(did("hide text"));
    EXPECT_EQ(GetCursor(), LoadCursorA(nullptr, IDC_ARROW));
    RECT clip{};
    // An unconfined cursor still reports a rectangle, that of the screen, so the check is that the
    // box set by arm is gone rather than that no rectangle comes back.
    EXPECT_FALSE(GetClipCursor(&clip) && clip.left == 10 && clip.top == 20 && clip.right == 300) << "released";
    EXPECT_TRUE(fieldScrollEnabled());
  }
  HWND aux_ = nullptr;
};

// Finishing by a left release completes the logic edit: gadget 21 returns, the play is marked
// changed and the panel is refreshed.
TEST_F(ModeEnding, VariantAAfterALeftRelease) {
  static const EditMode mode{recordMode, kModeAuxWindow};
  arm(&mode);
  release(120, sy(720));
  expectCommonEnd();
  EXPECT_EQ(MouseEdit.auxWindow, nullptr);
  EXPECT_FALSE(IsWindow(aux_));
  EXPECT_FALSE(MouseEdit.rectBand);
  EXPECT_TRUE(shown(21)) << "the logic edit is finished";
  EXPECT_EQ(OffensePlay->changed, 1);
  EXPECT_TRUE(did("refresh panel"));
  EXPECT_EQ(text(288), "changed") << "only a mode that places a point writes the names again";
}

TEST_F(ModeEnding, VariantAAfterALeftReleaseOfAModeThatPlacesAPoint) {
  static const EditMode mode{recordMode, kModePlacesPoint};
  arm(&mode);
  release(120, sy(720));
  expectCommonEnd();
  EXPECT_EQ(text(288), "SWEEP");
  EXPECT_EQ(MouseEdit.auxWindow, aux_) << "a mode without its window leaves others alone";
  EXPECT_TRUE(IsWindow(aux_));
  // This ending leaves the window open, so the test has to destroy it.
  DestroyWindow(aux_);
}

// A right press ends the mode but not the logic edit, so gadget 21 stays hidden and the play
// unchanged. Carrying both flags, the mode also has its window closed and the names written again.
TEST_F(ModeEnding, VariantAAfterARightPress) {
  static const EditMode mode{recordMode, kModeAuxWindow | kModePlacesPoint};
  arm(&mode);
  rightPress(120, sy(720));
  expectCommonEnd();
  EXPECT_EQ(MouseEdit.auxWindow, nullptr);
  EXPECT_FALSE(IsWindow(aux_));
  EXPECT_FALSE(MouseEdit.rectBand);
  EXPECT_EQ(text(288), "SWEEP");
  EXPECT_FALSE(shown(21)) << "the logic edit goes on";
  EXPECT_EQ(OffensePlay->changed, 0);
  EXPECT_TRUE(did("refresh selected"));
  EXPECT_FALSE(did("refresh panel"));
  EXPECT_EQ(sWinMouseR, 1);
}

// For a point list the right press is what completes it, so gadget 21 returns and the play is
// marked changed, as after a left release, but the window and the rectangle are left standing.
TEST_F(ModeEnding, VariantBAfterARightPressOfAPointListMode) {
  static const EditMode mode{recordMode, kModePointList | kModeAuxWindow};
  arm(&mode);
  rightPress(120, sy(720));
  expectCommonEnd();
  EXPECT_EQ(MouseEdit.auxWindow, aux_) << "the window stays";
  EXPECT_TRUE(IsWindow(aux_));
  EXPECT_TRUE(MouseEdit.rectBand) << "and so does the rectangle";
  EXPECT_EQ(text(288), "SWEEP");
  EXPECT_TRUE(shown(21));
  EXPECT_EQ(OffensePlay->changed, 1);
  EXPECT_TRUE(did("refresh selected"));
  DestroyWindow(aux_);
}

// Escape asks the mode first and changes nothing when it answers 0. Once the mode agrees, its
// window is closed and the names are written even though it places no point, but gadget 21 stays
// hidden because the edit was not finished.
TEST_F(ModeEnding, EscapeEndsAModeThatAgrees) {
  static const EditMode mode{recordMode, kModeAuxWindow};
  EXPECT_FALSE(CancelPendingMode()) << "no mode";
  reply = 0;
  arm(&mode);
  EXPECT_FALSE(CancelPendingMode());
  EXPECT_EQ(MouseEdit.pendingMode, &mode);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(std::get<0>(calls[0]), kModeCancel);
  reply = 1;
  EXPECT_TRUE(CancelPendingMode());
  expectCommonEnd();
  EXPECT_FALSE(IsWindow(aux_));
  EXPECT_EQ(text(288), "SWEEP");
  EXPECT_TRUE(did("refresh panel"));
  EXPECT_FALSE(shown(21));
}

TEST_F(MouseTest, ARightPressOnABoxPreparesItsPopupAndShowsItInGdiMode) {
  LogicBox* spot = DefensePlay->First(5, kBeforeSnap);
  rightPress(spot->x, sy(spot->y));
  EXPECT_EQ(editorMode, 1);
  EXPECT_EQ(ActivePlay, DefensePlay);
  EXPECT_EQ(CurrentPlayer, 5);
  EXPECT_TRUE(IsGadgetToggled(MainRequester, 43));
  EXPECT_EQ(popupBox, spot);
  EXPECT_TRUE(did("reset panel"));
  EXPECT_TRUE(did("track popup in gdi"));
  // Popup tracking takes screen coordinates, so the box's view point is converted before it is
  // compared.
  POINT want{spot->x, sy(spot->y)};
  ClientToScreen(hwndApp, &want);
  EXPECT_EQ(popupAt.x, want.x);
  EXPECT_EQ(popupAt.y, want.y);
  EXPECT_FALSE(GdiModeHeld());
  EXPECT_EQ(sWinMouseR, 1);
  EditorRightUp(hwndApp, 0, at(spot->x, sy(spot->y)));
  EXPECT_EQ(sWinMouseR, 0);
  // In logic editing only the current player's boxes are picked.
  steps.clear();
  // The first right press left editorMode at 1 with player 5 current, so player 6's box is passed
  // over, while the second box added for player 5 is picked.
  LogicBox* other = DefensePlay->First(6, kBeforeSnap);
  rightPress(other->x, sy(other->y));
  EXPECT_EQ(CurrentPlayer, 5);
  EXPECT_FALSE(did("prepare popup"));
  LogicBox* second = plays_test::AddBox(*DefensePlay, 5, kBeforeSnap, 300, 700);
  rightPress(300, sy(700));
  EXPECT_EQ(currentBox, second);
  // Off every box nothing is prepared, and no popup without one.
  popupReady = false;
  steps.clear();
  // Leaves logic editing, so that a miss is due to the empty spot and not to the limit to one
  // player.
  editorMode = 0;
  rightPress(400, sy(600));
  EXPECT_FALSE(did("prepare popup"));
  EXPECT_FALSE(did("track popup in gdi"));
}

// The offsets are subtracted first: window point (220, 110) becomes (200, 100), which gives a
// scale of 1.1 both ways.
TEST_F(MouseTest, TheScaleIsTheWindowPointOverTheTranslatedPoint) {
  ulXOffset = 20;
  ulYOffset = 10;
  EditorMouseMove(hwndApp, 0, at(220, 110));
  EXPECT_EQ(mouse_x, 200);
  EXPECT_EQ(mouse_y, 100);
  EXPECT_FLOAT_EQ(MouseEdit.scaleX, 220.0f / 200.0f);
  EXPECT_FLOAT_EQ(MouseEdit.scaleY, 110.0f / 100.0f);
  // A translated 0 keeps the last scale.
  EditorMouseMove(hwndApp, 0, at(20, 10));
  EXPECT_FLOAT_EQ(MouseEdit.scaleX, 220.0f / 200.0f);
  EXPECT_FLOAT_EQ(MouseEdit.scaleY, 110.0f / 100.0f);
  EXPECT_EQ(MouseEdit.x, 0);
  EXPECT_EQ(MouseEdit.fieldY, FieldView.FieldScroll);
}

}  // namespace

namespace {

// Empties the window's queue instead of stopping at the first match, so that each call reports
// just the messages posted since the one before. A close counts only with wParam 1.
bool closePosted() {
  MSG m;
  bool found = false;
  while (PeekMessageA(&m, hwndApp, 0, 0, PM_REMOVE))
    if (m.message == WM_CLOSE && m.wParam == 1) found = true;
  return found;
}

TEST_F(MouseTest, TheWindowProcedureHandsTheMouseToTheDispatch) {
  static const EditMode list{recordMode, kModePointList};
  // The mode has to stay pending through the release and the right press, so that both reach it.
  reply = 0;
  StartEditMode(&list);
  EditorWndProc(hwndApp, WM_LBUTTONUP, 0, at(120, sy(720)));
  EditorWndProc(hwndApp, WM_RBUTTONDOWN, MK_RBUTTON, at(121, sy(721)));
  EditorWndProc(hwndApp, WM_MOUSEMOVE, 0, at(122, sy(722)));
  // Three messages but two calls, since a point-list mode is not told of moves.
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0], Call(kModeLeftRelease, 120, 720));
  EXPECT_EQ(calls[1], Call(kModeRightPress, 121, 721));
  EXPECT_EQ(MouseEdit.x, 122);
  EXPECT_EQ(sWinMouseR, 1);
  EditorWndProc(hwndApp, WM_RBUTTONUP, 0, at(122, sy(722)));
  EXPECT_EQ(sWinMouseR, 0);
  LogicBox* spot = OffensePlay->First(6, kBeforeSnap);
  // Drops the mode without an ending, so that the next press goes to the field.
  MouseEdit.pendingMode = nullptr;
  EditorWndProc(hwndApp, WM_LBUTTONDOWN, MK_LBUTTON, at(spot->x, sy(spot->y)));
  EXPECT_EQ(OffensePlay->draggedPlayer, 6);
  EditorWndProc(hwndApp, WM_MOUSEMOVE, MK_LBUTTON, at(spot->x + 20, sy(spot->y + 10)));
  // The paint step moves him to the drag point.
  InvalidateRect(hwndApp, nullptr, FALSE);
  // Sent directly, with the button still down, so the player must move to the drag point during
  // the drag: from (60, 824) by (20, 10) to (80, 834).
  EditorWndProc(hwndApp, WM_PAINT, 0, 0);
  EXPECT_EQ(spot->x, 80);
  EXPECT_EQ(spot->y, 834);
  EditorWndProc(hwndApp, WM_LBUTTONUP, 0, at(spot->x + 20, sy(spot->y + 10)));
  EXPECT_EQ(OffensePlay->draggedPlayer, -1);
}

TEST_F(MouseTest, EscapeCancelsAPendingModeAndOtherwiseAsksToLeave) {
  static const EditMode dragging{recordMode, kModeDragsPoint};
  // Throws away anything left in the queue by the set-up, so that the checks below see their own
  // key press alone.
  closePosted();
  StartEditMode(&dragging);
  reply = 1;
  EditorKeyDown(VK_ESCAPE, 1);
  EXPECT_EQ(MouseEdit.pendingMode, nullptr);
  EXPECT_FALSE(closePosted()) << "the cancel took the key";
  reply = 0;
  StartEditMode(&dragging);
  EditorKeyDown(VK_ESCAPE, 1);
  EXPECT_EQ(MouseEdit.pendingMode, &dragging);
  EXPECT_TRUE(closePosted()) << "a mode that will not end leaves the question";
  MouseEdit.pendingMode = nullptr;
  EditorKeyDown(VK_ESCAPE, 1);
  EXPECT_TRUE(closePosted());
}

}  // namespace
