// The wizard's player pages: the field strip and its picking, the
// receivers' routes, runs and blocks, the quarterback's hand-off and
// passes, the line's blocks and the defenders' logic.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plays/play.h"
#include "plays/play_fixture.h"
#include "plays/route_library.h"
#include "plays/team_player.h"
#include "tests/temp_dir.h"
#include "wizard.h"

namespace {

using plays_test::AddBox;

// A play whose after-snap boxes are empty, as the library formations give.
void Offence(Play& play) { plays_test::StandardOffense(play); }

// A null box gives an empty list, the same as a box with no commands, so a caller that must tell
// the two apart checks the pointer itself.
std::vector<LogicCommand> Commands(const LogicBox* b) {
  std::vector<LogicCommand> out;
  for (int i = 0; b && i < b->commands.Used(); ++i) out.push_back(b->commands.entries[i]);
  return out;
}

// Compares the number of entries first and stops there if it differs, so the loop can't read past
// the end of the shorter list. That ASSERT leaves this helper and not the calling test, which
// carries on with its next line. The trace puts the label into each failure message.
void ExpectCommands(const LogicBox* b, std::initializer_list<LogicCommand> want, const char* what) {
  SCOPED_TRACE(what);
  const std::vector<LogicCommand> got = Commands(b);
  ASSERT_EQ(got.size(), want.size());
  size_t i = 0;
  for (const LogicCommand& w : want) {
    EXPECT_EQ(got[i].command, w.command) << "entry " << i;
    EXPECT_EQ(got[i].value1, w.value1) << "entry " << i;
    EXPECT_EQ(got[i].value2, w.value2) << "entry " << i;
    ++i;
  }
}

// Builds the list form the wizard's functions take. The moves in it are offsets from the player's
// own place, not field points: {kCmdMove, 60, U(-90)} means 60 across and 90 up the field.
PointList Route(std::initializer_list<LogicCommand> commands) {
  PointList r;
  for (const LogicCommand& c : commands) r.Add(c.command, c.value1, c.value2);
  return r;
}

// Command values are unsigned 16-bit words, so a negative offset is stored in two's complement:
// U(-90) is 65446. The step through int16_t keeps the sign visible, and the outer cast avoids a
// narrowing error inside the braced command lists.
uint16_t U(int v) { return (uint16_t)(int16_t)v; }

// ---- the strip ----

TEST(WizardStrip, TheFieldSqueezedToTheStripsWidth) {
  // The rectangle is 207 - 10 = 197 wide and 244 - 26 = 218 high. The division drops its fraction:
  // 110308 / 197 is 559.9 and gives 559 rows.
  WizardStrip strip;
  LayOutWizardStrip(strip, RECT{10, 26, 207, 244});
  // 197 pixels show the picture's 506 columns: 218 rows show 559 of its.
  EXPECT_EQ(strip.rows, 218 * 506 / 197);
  // The range is the largest scroll that still fills the strip: 1110 - 559 = 551. The layout also
  // sets the starting scroll, 125 short of that, at 426.
  EXPECT_EQ(strip.range, 1110 - strip.rows);
  EXPECT_EQ(strip.scroll, strip.range - 125);
  // A line moves the strip by 5 and a page by 15, while the thumb codes take the position as
  // given. Results are held between 0 and the range: 3 - 5 stops at 0, range - 4 + 15 stops at the
  // range, and so does a thumb position of 5000.
  struct Step {
    int code, thumb, from, to;
  } const steps[] = {{SB_LINEDOWN, 0, 100, 105}, {SB_LINEUP, 0, 100, 95}, {SB_PAGEDOWN, 0, 100, 115},
                     {SB_PAGEUP, 0, 100, 85},    {SB_LINEUP, 0, 3, 0},     {SB_PAGEDOWN, 0, strip.range - 4, strip.range},
                     {SB_THUMBTRACK, 222, 0, 222}, {SB_THUMBPOSITION, 5000, 0, strip.range}};
  for (const Step& s : steps) {
    // The scroll is set afresh for each step, so the order of the table doesn't matter and one
    // failure doesn't upset the steps after it.
    strip.scroll = s.from;
    ScrollWizardStrip(strip, s.code, s.thumb);
    EXPECT_EQ(strip.scroll, s.to) << s.code << " from " << s.from;
  }
}

TEST(WizardStrip, AClickPicksThePlayerUnderItTheScaleUndone) {
  Play play;
  Offence(play);
  WizardStrip strip;
  LayOutWizardStrip(strip, RECT{10, 26, 207, 244});
  strip.scroll = 600;
  // Gives the strip pixel of a player's after-snap place, so the clicks below follow the formation
  // and the scroll instead of being fixed numbers.
  auto on = [&](int p) { return WizardStripPoint(strip, play.First(p, kAfterSnap)->x, play.First(p, kAfterSnap)->y); };
  const POINT wr = on(6);
  int vx = 0, vy = 0;
  // Goes from the pixel back to the field. One pixel stands for 506 / 197, about 2.6 units, so the
  // trip there and back can't be exact, which is why a difference of up to 3 is allowed.
  ASSERT_TRUE(WizardStripView(strip, wr.x, wr.y, &vx, &vy));
  EXPECT_NEAR(vx, 60, 3);
  EXPECT_NEAR(vy, 824, 3);
  // The page's own rule of whom it sets up is passed in as a function; these two stand for a page
  // that takes anybody and one that takes eligible receivers.
  auto any = [](const Play&, int) { return true; };
  auto receivers = [](const Play& pl, int p) { return IsEligibleReceiver(pl, p); };
  EXPECT_EQ(PickWizardPlayer(strip, play, wr.x, wr.y, receivers), 6);
  EXPECT_EQ(PickWizardPlayer(strip, play, wr.x + 1, wr.y - 1, receivers), 6);
  // The tackle at 216 and the guard at 234 stand 7 pixels apart on the
  // strip: the first in player order whose symbol is there.
  const POINT tackle = on(0);
  EXPECT_EQ(PickWizardPlayer(strip, play, tackle.x, tackle.y, any), 0);
  // Only players the page sets up; nothing off the strip or between.
  EXPECT_EQ(PickWizardPlayer(strip, play, tackle.x, tackle.y, receivers), -1);
  // 20 pixels to the right is about 51 field units away, well clear of the receiver's symbol. The
  // next click, at x 5, lies left of the strip's edge at 10 and finds nobody even with the filter
  // that takes anyone.
  EXPECT_EQ(PickWizardPlayer(strip, play, wr.x + 20, wr.y, receivers), -1);
  EXPECT_EQ(PickWizardPlayer(strip, play, 5, wr.y, any), -1);
}

// ---- receivers and backs ----

TEST(WizardReceivers, ARouteMirroredLeftOfTheMiddle) {
  // The second move goes 60 across, and its sign depends on where the player stands: from 238 he
  // ends at 238 - 60 = 178, from 239 at 239 + 60 = 299. The two middle cases pin the boundary
  // between the sides.
  const PointList out = Route({{kCmdMove, 0, U(-90)}, {kCmdMove, 60, U(-90)}, {kCmdLookForPass, 0, 0}});
  struct Case {
    int x;
    int endX;
  } const cases[] = {{200, 140}, {238, 178}, {239, 299}, {400, 460}};
  for (const Case& c : cases) {
    Play play;
    Offence(play);
    LogicBox* b = play.First(6, kAfterSnap);
    // Moves the receiver sideways and leaves his y at 824, so the moves come out at 824 - 90 = 734
    // in all four cases.
    b->x = (uint16_t)c.x;
    WizardApplyRoute(play, 6, out);
    // The moves stay in the player's first box, turned into field points. What follows the last
    // move goes into a new box standing at that move's end, since the look for the ball belongs to
    // the place he has reached.
    ExpectCommands(b, {{kCmdMove, (uint16_t)c.x, 734}, {kCmdMove, (uint16_t)c.endX, 734}}, std::to_string(c.x).c_str());
    ASSERT_NE(b->next, nullptr);
    EXPECT_EQ(b->next->x, c.endX);
    EXPECT_EQ(b->next->y, 734);
    EXPECT_EQ(b->next->index, 1);
    ExpectCommands(b->next, {{kCmdLookForPass, 0, 0}}, "the look");
    EXPECT_EQ(b->next->next, nullptr);
  }
}

TEST(WizardReceivers, ARouteEndingWithAMoveGetsOneEmptyBox) {
  Play play;
  Offence(play);
  // The route has nothing after its move, yet a second box is still made at the end point, 824 -
  // 200 = 624, so the path has a box to end in.
  WizardApplyRoute(play, 7, Route({{kCmdMove, 0, U(-200)}}));
  const LogicBox* b = play.First(7, kAfterSnap);
  ASSERT_NE(b->next, nullptr);
  EXPECT_EQ(b->next->commands.Used(), 0);
  EXPECT_EQ(b->next->next, nullptr);
  EXPECT_EQ(b->next->y, 624);
}

// A tight end's leading block lets him go: "Release to..." before a route
// or a run; a run keeps what its box had up to a fake or a block.
TEST(WizardReceivers, ALeadingBlockBecomesAReleaseBeforeARouteOrARun) {
  // The first pass applies a route and the second a run, both to a box that already holds a pass
  // block and an old move.
  for (int run = 0; run < 2; ++run) {
    Play play;
    Offence(play);
    LogicBox* b = play.First(5, kAfterSnap);
    b->commands.Add(kCmdBlock, kBlockPass, 0);
    b->commands.Add(kCmdMove, 306, 700);
    if (run)
      WizardApplyRun(play, 5, 0);
    else
      WizardApplyRoute(play, 5, Route({{kCmdMove, 0, U(-50)}, {kCmdLookForPass, 0, 0}}));
    ASSERT_GE(b->commands.Used(), 2) << run;
    EXPECT_EQ(b->commands.entries[0].command, kCmdBlock);
    EXPECT_EQ(b->commands.entries[0].value1, kBlockRelease) << run;
    // The old move to (306, 700) is gone and the run of lane 0 stands right behind the release.
    // The order matters: the block entry has to come first for him to let go before he moves.
    if (run) ExpectCommands(b, {{kCmdBlock, kBlockRelease, 0}, {kCmdMove, 320, 900}, {kCmdMove, 320, 850}}, "run");
  }
}

TEST(WizardReceivers, TheEightLanes) {
  // The lanes fan out from 320 in steps of 20, odd numbers to the left and even ones to the right:
  // lane 5 is 320 - 3 x 20 = 260 and lane 6 is 320 + 3 x 20 = 380.
  const int lanes[8] = {320, 300, 340, 280, 360, 260, 380, 240};
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(WizardLaneX(i), lanes[i]) << i;
    Play play;
    Offence(play);
    WizardApplyRun(play, 9, i);
    const LogicBox* b = play.First(9, kAfterSnap);
    // The lane is a fixed place on the field, not an offset from the runner as in a route: he goes
    // to depth 900 in the lane and then up it to 850, where the next box takes over.
    ExpectCommands(b, {{kCmdMove, (uint16_t)lanes[i], 900}, {kCmdMove, (uint16_t)lanes[i], 850}}, "lane");
    ASSERT_NE(b->next, nullptr);
    EXPECT_EQ(b->next->x, lanes[i]);
    EXPECT_EQ(b->next->y, 850);
    ExpectCommands(b->next, {{kCmdRun, 1, 0}}, "to daylight");
    // The buttons are worked out from the commands the player now has. Logic that ends in a run
    // leaves the runs button on and turns the other two off.
    const ReceiverButtons on = ReceiverButtonsFor(play, 9);
    EXPECT_FALSE(on.routes);
    EXPECT_TRUE(on.runs);
    EXPECT_FALSE(on.blocks);
  }
}

TEST(WizardReceivers, BlockChoices) {
  // Choices below 8 are lead blocks through the lane of the same number, while 8 and 9 both give a
  // plain pass block. The values picked cover both ends of the lanes and both pass blocks.
  for (int choice : {0, 5, 7, 8, 9}) {
    SCOPED_TRACE(choice);
    Play play;
    Offence(play);
    LogicBox* b = play.First(10, kAfterSnap);
    // A route is put in first so that the block has something to replace. With a pass block its
    // second box must go too, or the player would still look for a pass after blocking.
    WizardApplyRoute(play, 10, Route({{kCmdMove, 0, U(-50)}, {kCmdLookForPass, 0, 0}}));
    WizardApplyBlock(play, 10, choice);
    const ReceiverButtons on = ReceiverButtonsFor(play, 10);
    if (choice >= 8) {
      ExpectCommands(b, {{kCmdBlock, kBlockPass, 0}}, "a pass block");
      EXPECT_EQ(b->next, nullptr);
      EXPECT_FALSE(on.routes);
      EXPECT_FALSE(on.runs);
      EXPECT_TRUE(on.blocks);
    } else {
      // Choice 5, for example, leads through lane 5 at x 260. The box after it is left empty, and
      // with nothing decided there all three buttons stay on.
      const uint16_t x = (uint16_t)WizardLaneX(choice);
      ExpectCommands(b, {{kCmdBlock, kBlockLead, 0}, {kCmdMove, x, 900}, {kCmdMove, x, 850}}, "a lead block");
      ASSERT_NE(b->next, nullptr);
      EXPECT_EQ(b->next->commands.Used(), 0);
      EXPECT_TRUE(on.routes && on.runs && on.blocks);
    }
  }
  Play play;
  Offence(play);
  WizardApplyRoute(play, 6, Route({{kCmdMove, 0, U(-50)}, {kCmdLookForPass, 0, 0}}));
  const ReceiverButtons on = ReceiverButtonsFor(play, 6);
  EXPECT_TRUE(on.routes);
  EXPECT_FALSE(on.runs);
  EXPECT_FALSE(on.blocks);
}

// The caption takes the button, 0 for routes, 1 for runs and 2 for blocks, and the kind of player.
// With no button chosen it is empty whatever the kind.
TEST(WizardReceivers, TheCaptionsAndTheKinds) {
  EXPECT_EQ(ReceiverCaption(0, kKindWideReceiver), "Wide Receiver routes");
  EXPECT_EQ(ReceiverCaption(1, kKindBack), "Running Back runs");
  EXPECT_EQ(ReceiverCaption(2, kKindTightEnd), "Tight End blocks");
  EXPECT_EQ(ReceiverCaption(kWizardNone, kKindTightEnd), "");
  Play play;
  Offence(play);
  // The last argument is the kind shown so far. A receiver, a tight end or a back replaces it by
  // his own kind; the quarterback, player 8, has none of these and leaves it as it was.
  EXPECT_EQ(ReceiverKindOf(play, 6, kKindBack), kKindWideReceiver);
  EXPECT_EQ(ReceiverKindOf(play, 5, kKindBack), kKindTightEnd);
  EXPECT_EQ(ReceiverKindOf(play, 9, kKindWideReceiver), kKindBack);
  EXPECT_EQ(ReceiverKindOf(play, 8, kKindTightEnd), kKindTightEnd) << "other roles keep the kind";
}

TEST(WizardReceivers, TheRouteEndsAreWhatAClickHits) {
  // The two offsets differ across and up because the picture's scale does: 240 / 6 = 40 pixels
  // across, but 200 x 2 / 5 = 80 pixels up.
  const std::vector<PointList> routes = {Route({{kCmdMove, 0, U(-200)}}),
                                         Route({{kCmdMove, 0, U(-100)}, {kCmdMove, 240, U(-100)}})};
  std::vector<RECT> hits;
  // Returns how many choices were drawn and fills the rectangles in the same order, so the index
  // of the rectangle hit is the index of the route.
  EXPECT_EQ(DrawRouteChoices(routes, POINT{65, 130}, 0, &hits), 2);
  ASSERT_EQ(hits.size(), 2u);
  // (0, -200) is 80 pixels up; (240, -100) 40 right and 40 up.
  const POINT ends[2] = {{65, 50}, {105, 90}};
  for (int r = 0; r < 2; ++r) {
    EXPECT_TRUE(PtInRect(&hits[(size_t)r], ends[r])) << r;
    // A square round the end, no wider than the reach on each side.
    EXPECT_EQ(hits[(size_t)r].right - hits[(size_t)r].left, 2 * kRouteEndReach + 1);
    // The extra 1 is there because PtInRect leaves out the right and bottom edges; with it the
    // square reaches equally far on both sides of the end.
    EXPECT_EQ(hits[(size_t)r].bottom - hits[(size_t)r].top, 2 * kRouteEndReach + 1);
  }
  // The same vector is used again for eight runs and then ten blocks, so the draw functions must
  // replace the old rectangles and not add to them. Even lanes lie further right as they go up and
  // odd ones further left, as in WizardLaneX.
  EXPECT_EQ(DrawRunChoices(POINT{64, 62}, -1, &hits), 8);
  EXPECT_LT(hits[0].left, hits[2].left) << "the pairs fan out";
  EXPECT_GT(hits[1].left, hits[3].left);
  // Ten choices are the eight lead lanes and the two pass blocks that WizardApplyBlock takes as 8
  // and 9. The first one's end lies 5 right of the centre and 5 above it.
  EXPECT_EQ(DrawBlockChoices(POINT{64, 62}, -1, &hits), 10);
  EXPECT_TRUE(PtInRect(&hits[0], POINT{69, 57}));
}

// The route files in the run folder read into the tables; a missing file
// an empty table; a file of more routes keeps the first 39.
TEST(WizardReceivers, TheRouteLibraries) {
  // The libraries are read from the current directory, which belongs to the whole process. It is
  // remembered here and set back on the last line, so that later tests find their own relative
  // paths.
  char here[4096];
  ASSERT_NE(getcwd(here, sizeof here), nullptr);
  ASSERT_EQ(chdir(RIDGEBACK_RUN_DIR), 0);
  RouteTables tables;
  LoadRouteLibraries(tables);
  EXPECT_EQ(tables.routes[kKindWideReceiver].size(), 21u);
  EXPECT_EQ(tables.routes[kKindTightEnd].size(), 11u);
  EXPECT_EQ(tables.routes[kKindBack].size(), 10u);
  const ridgeback::test::TempDir dir;
  ASSERT_EQ(chdir(dir.path.c_str()), 0);
  // 45 routes are more than a table holds. The one at index 38 is the last that fits and gets a
  // different first value, 10, so the check below shows that the first 39 are kept in order.
  std::vector<PointList> many(45, Route({{kCmdMove, 0, U(-30)}, {kCmdLookForPass, 0, 0}}));
  many[38] = Route({{kCmdMove, 10, U(-30)}});
  const std::vector<uint8_t> bytes = EncodeRouteLibrary(many);
  ridgeback::test::writeFile(dir.file("te.rte"), std::string(bytes.begin(), bytes.end()));
  // Loads into the tables already filled above. The wide receivers' 21 routes must vanish because
  // this folder has no file for them; a load that skipped missing files would leave the old ones
  // standing.
  LoadRouteLibraries(tables);
  EXPECT_EQ(tables.routes[kKindWideReceiver].size(), 0u);
  ASSERT_EQ(tables.routes[kKindTightEnd].size(), 39u);
  EXPECT_EQ(tables.routes[kKindTightEnd][38].entries[0].value1, 10);
  ASSERT_EQ(chdir(here), 0);
}

// ---- the quarterback ----

// Ratings of speed giving the speed values 24 (60) and 28 (90).
struct Rated {
  // The play gets pointers into this array, so the object must outlive every use of the ratings
  // through the play and must not be copied or moved in between.
  TeamPlayer players[kPlayers];
  explicit Rated(Play& play, std::initializer_list<std::pair<int, int>> ratings) {
    for (auto [p, r] : ratings) {
      players[p].currentRatings[6] = (uint8_t)r;
      play.slotPlayer[p] = &players[p];
    }
  }
};

TEST(WizardQuarterback, TheSpeedValueIsTheCurrentSpeedRating) {
  Play play;
  Offence(play);
  Rated rated(play, {{8, 60}, {9, 90}, {6, 100}, {7, 0}});
  // Index 4 is set high on purpose: if the speed were read from the wrong rating, player 8 would
  // no longer come out at 24.
  rated.players[8].currentRatings[4] = 99;  // the hands rating means nothing here
  // The four values fit 15 + 0.15 x rating with the fraction dropped: 60 gives 15 + 9 = 24, 90
  // gives 28.5 and so 28, and the ends 0 and 100 give 15 and 30.
  EXPECT_EQ(WizardSpeedValue(play, 8), 24);
  EXPECT_EQ(WizardSpeedValue(play, 9), 28);
  EXPECT_EQ(WizardSpeedValue(play, 6), 30);
  EXPECT_EQ(WizardSpeedValue(play, 7), 15);
}

TEST(WizardQuarterback, TheDrops) {
  // The time is half a second plus the distance over the speed value. For the roll-outs that
  // distance is the straight line from start to end, the root of 80 x 80 + 37 x 37 = 88.14, and
  // not the longer way along the three moves.
  struct Case {
    int drop, count, endX, endY;
    double time;
  } const cases[] = {{1, 0, 0, 0, 0.5},        {2, 1, 252, 851, 0.5 + 11 / 24.0},
                     {3, 1, 252, 881, 0.5 + 41 / 24.0}, {4, 1, 252, 909, 0.5 + 69 / 24.0},
                     {5, 3, 172, 877, 0.5 + 88.14193099768123 / 24}, {6, 3, 332, 877, 0.5 + 88.14193099768123 / 24}};
  for (const Case& c : cases) {
    DropMoves d;
    ASSERT_TRUE(WizardDrop(c.drop, 252, 840, 24, &d));
    EXPECT_EQ(d.count, c.count) << c.drop;
    EXPECT_DOUBLE_EQ(d.time, c.time) << c.drop;
    // The first drop has no moves, so there is no last point to look at and an index of count - 1
    // would be -1.
    if (c.count) {
      EXPECT_EQ(d.x[c.count - 1], c.endX) << c.drop;
      EXPECT_EQ(d.y[c.count - 1], c.endY) << c.drop;
    }
  }
  // The drops run from 1 to 6. A number outside them is refused before the result is written,
  // which is why a null pointer will do here.
  EXPECT_FALSE(WizardDrop(0, 252, 840, 24, nullptr));
  EXPECT_FALSE(WizardDrop(7, 252, 840, 24, nullptr));
}

// A back at (320, 880) runs to (260, 880) and up to (260, 800); the
// quarterback at (252, 840) stands (direction -1). Worked by hand: on the
// first segment the back steps (-12, 0) four times, on the second (0, -9):
// after 4 steps he is at (260, 844), 8 from the passer; the fifth would
// take him 10 away, so they meet there. Wait 4 / (5 + 0.05 x 28) - 0.2 =
// 0.425: "Stop and wait" 4.
TEST(WizardQuarterback, AHandOffWorkedByHand) {
  Play play;
  Offence(play);
  Rated rated(play, {{8, 60}, {9, 90}});
  LogicBox* back = play.First(9, kAfterSnap);
  back->x = 320;
  back->y = 880;
  back->commands.Add(kCmdMove, 260, 880);
  back->commands.Add(kCmdMove, 260, 800);
  // A box already following the back's path, to show that the meeting box is put in between: this
  // one stays last and its index goes from 1 to 2.
  LogicBox* run = LogicBox::New();
  run->Init(1, 9, 260, 800);
  run->commands.Add(kCmdRun, 1, 0);
  back->next = run;
  // The second argument is 0 for hand-offs and 1 for passes. For a hand-off the next ones are the
  // passer, the kind (1 real, 2 fake), the carrier, no receivers, and the passer's direction. The
  // result is 0 if they meet as asked, 1 if another direction was needed, and -1 if they never
  // meet.
  EXPECT_EQ(BuildQuarterbackLogic(play, 0, 8, 1, 9, nullptr, -1, 0), 0);
  const LogicBox* q = play.First(8, kAfterSnap);
  // The wait is in tenths of a second with the rest cut off, so 0.425 becomes 4. The hand-off
  // names the place the carrier starts from, (320, 880), not the meeting point, and the player
  // entry right behind it says who he is.
  ExpectCommands(q, {{kCmdWait, 4, 0}, {kCmdHandoff, 320, 880}, {kCmdPlayer, 9, 0}}, "the passer waits, hands off");
  EXPECT_EQ(q->next, nullptr) << "standing: no move, no box";
  // Four steps of 9 up from 880 give 844. The path is cut there, and the rest of the second
  // segment moves to the new box, so he still reaches (260, 800).
  ExpectCommands(back, {{kCmdMove, 260, 880}, {kCmdMove, 260, 844}}, "the back to the meeting point");
  ASSERT_NE(back->next, nullptr);
  const LogicBox* meet = back->next;
  EXPECT_EQ(meet->x, 260);
  EXPECT_EQ(meet->y, 844);
  EXPECT_EQ(meet->index, 1);
  ExpectCommands(meet, {{kCmdMove, 260, 800}}, "his path on");
  ASSERT_EQ(meet->next, run);
  EXPECT_EQ(run->index, 2);
}

// Stepping back (direction 2, (0, 10)) the passer meets him sooner, in a
// box of his own at the point he reached; the back needs no longer than
// he does, so no wait.
TEST(WizardQuarterback, AHandOffWithTheQuarterbacksMove) {
  Play play;
  Offence(play);
  Rated rated(play, {{8, 60}, {9, 90}});
  LogicBox* back = play.First(9, kAfterSnap);
  back->x = 320;
  back->y = 880;
  back->commands.Add(kCmdMove, 260, 880);
  back->commands.Add(kCmdMove, 260, 800);
  EXPECT_EQ(BuildQuarterbackLogic(play, 0, 8, 1, 9, nullptr, 2, 0), 0);
  const LogicBox* q = play.First(8, kAfterSnap);
  // Both take five steps: the passer 5 x 10 back from 840 to 890, the back four along the first
  // segment and one up the second, 880 - 9 = 871.
  ExpectCommands(q, {{kCmdMove, 252, 890}}, "five steps back");
  ASSERT_NE(q->next, nullptr);
  EXPECT_EQ(q->next->x, 252);
  EXPECT_EQ(q->next->y, 890);
  ExpectCommands(q->next, {{kCmdHandoff, 320, 880}, {kCmdPlayer, 9, 0}}, "the hand-off there");
  ExpectCommands(back, {{kCmdMove, 260, 880}, {kCmdMove, 260, 871}}, "one step up the second segment");
}

// An upright segment going up is walked up: the back from (252, 870) to
// (252, 780) meets the standing passer at (252, 843).
TEST(WizardQuarterback, AnUprightSegmentIsWalkedTheWayItGoes) {
  Play play;
  Offence(play);
  Rated rated(play, {{8, 60}, {9, 90}});
  LogicBox* back = play.First(9, kAfterSnap);
  back->commands.Add(kCmdMove, 252, 780);
  LogicBox* q = play.First(8, kAfterSnap);
  // Called directly with the two speed values. It cuts the carrier's path, writes the passer's
  // wait and returns the box the hand-off belongs in; the hand-off entries themselves are added by
  // its caller. A standing passer needs no new box, so his own comes back.
  LogicBox* at = FindHandoffPoint(q, back, 24, 28, -1);
  ASSERT_EQ(at, q);
  ExpectCommands(back, {{kCmdMove, 252, 843}}, "three steps up");
  ExpectCommands(q, {{kCmdWait, 2, 0}}, "3 / 6.4 - 0.2");
}

// Direction 4 finds no meeting; the retry passes over 5 and meets with 0.
// A carrier running away meets in no direction: nothing is built, and the
// search ends.
TEST(WizardQuarterback, TheHandOffsRetry) {
  {
    Play play;
    Offence(play);
    Rated rated(play, {{8, 60}, {9, 90}});
    LogicBox* back = play.First(9, kAfterSnap);
    back->y = 900;
    back->commands.Add(kCmdMove, 400, 900);
    // The result 1 tells the caller that the direction asked for was not the one used. With
    // direction 0 one step of 12 takes the passer from 252 to 240, while the carrier goes from 252
    // to 264.
    EXPECT_EQ(BuildQuarterbackLogic(play, 0, 8, 1, 9, nullptr, 4, 0), 1);
    const LogicBox* q = play.First(8, kAfterSnap);
    ExpectCommands(q, {{kCmdMove, 240, 840}}, "one step left");
    ASSERT_NE(q->next, nullptr);
    ExpectCommands(q->next, {{kCmdHandoff, 252, 900}, {kCmdPlayer, 9, 0}}, "met at (264, 900)");
    ExpectCommands(back, {{kCmdMove, 264, 900}}, "");
  }
  {
    Play play;
    Offence(play);
    Rated rated(play, {{8, 60}, {9, 90}});
    LogicBox* back = play.First(9, kAfterSnap);
    back->x = 400;
    back->y = 870;
    back->commands.Add(kCmdMove, 420, 870);
    // The same play serves all six directions, so anything a failed search left behind in either
    // player's box would show up in the checks or in the next round.
    for (int d = -1; d <= 4; ++d) {
      EXPECT_EQ(BuildQuarterbackLogic(play, 0, 8, 1, 9, nullptr, d, 0), -1) << d;
      EXPECT_EQ(play.First(8, kAfterSnap)->commands.Used(), 0);
      ExpectCommands(back, {{kCmdMove, 420, 870}}, "the carrier as he was");
    }
  }
}

TEST(WizardQuarterback, FakesStayInFrontOfWhatFollows) {
  Play play;
  Offence(play);
  Rated rated(play, {{8, 60}, {9, 90}, {10, 60}, {6, 80}, {7, 80}});
  LogicBox* q = play.First(8, kAfterSnap);
  q->commands.Add(kCmdFakeHandoff, 252, 870);
  q->commands.Add(kCmdPlayer, 9, 0);
  // Another carrier for the fake: only its target changes.
  EXPECT_EQ(BuildQuarterbackLogic(play, 0, 8, 2, 10, nullptr, -1, 0), 0);
  ExpectCommands(q, {{kCmdFakeHandoff, 252, 870}, {kCmdPlayer, 10, 0}}, "the new target");
  // Then a pass: the fake and its target stay, the drop and the pass follow.
  AddBox(play, 6, kAfterSnap, 60, 700, {{kCmdLookForPass, 0, 0}});
  // The list of receivers ends at -1, not at a given length, so the terminator has to be there.
  const int receivers[] = {6, 7, -1};
  // For a pass the kind is 1 for a check, 2 for a timed pass and 3 for a fake, and the next
  // argument is the drop instead of a carrier. Drop 3 goes 41 back: 840 + 41 = 881.
  BuildQuarterbackLogic(play, 1, 8, 1, 3, receivers, -1, 0);
  ExpectCommands(q, {{kCmdFakeHandoff, 252, 870}, {kCmdPlayer, 10, 0}, {kCmdMove, 252, 881}}, "five steps");
  ASSERT_NE(q->next, nullptr);
  // The first entry carries the number of receivers, and that many player entries must follow it
  // in the order they are checked.
  ExpectCommands(q->next, {{kCmdCheckReceivers, 2, 0}, {kCmdPlayer, 6, 0}, {kCmdPlayer, 7, 0}}, "checked");
  // A fake pass built again changes nothing.
  Play fake;
  Offence(fake);
  LogicBox* f = fake.First(8, kAfterSnap);
  f->commands.Add(kCmdFakePass, 60, 700);
  EXPECT_EQ(BuildQuarterbackLogic(fake, 1, 8, 3, 2, receivers, -1, 0), 0);
  ExpectCommands(f, {{kCmdFakePass, 60, 700}}, "kept");
  EXPECT_EQ(f->next, nullptr);
}

TEST(WizardQuarterback, PassesAfterTheDrop) {
  // "0 Step": the check goes into the passer's own box.
  {
    Play play;
    Offence(play);
    // The 5 behind the -1 must not be read: the check below counts two receivers and names 6 and
    // 7.
    const int receivers[] = {6, 7, -1, 5};
    BuildQuarterbackLogic(play, 1, 8, 1, 1, receivers, -1, 0);
    const LogicBox* q = play.First(8, kAfterSnap);
    ExpectCommands(q, {{kCmdCheckReceivers, 2, 0}, {kCmdPlayer, 6, 0}, {kCmdPlayer, 7, 0}}, "0 Step");
    EXPECT_EQ(q->next, nullptr);
  }
  // The left roll-out: 80 left and 37 back.
  {
    Play play;
    Offence(play);
    const int receivers[] = {6, -1};
    BuildQuarterbackLogic(play, 1, 8, 1, 5, receivers, -1, 0);
    const LogicBox* q = play.First(8, kAfterSnap);
    // The three moves of the roll-out stay in the first box. The pass goes into a second box at
    // the last point, so it is thrown from where the roll-out ends.
    ExpectCommands(q, {{kCmdMove, 252, 862}, {kCmdMove, 214, 877}, {kCmdMove, 172, 877}}, "rolled out");
    ASSERT_NE(q->next, nullptr);
    EXPECT_EQ(q->next->x, 172);
    EXPECT_EQ(q->next->y, 877);
    EXPECT_EQ(q->next->index, 1);
  }
  // A fake pass to the box where receiver 1 looks for the ball.
  {
    Play play;
    Offence(play);
    AddBox(play, 7, kAfterSnap, 450, 700, {{kCmdLookForPass, 0, 0}});
    const int receivers[] = {7, -1};
    BuildQuarterbackLogic(play, 1, 8, 3, 2, receivers, -1, 0);
    // The target is the place of the box that holds the look for the ball, (450, 700), not the
    // receiver's starting place.
    ExpectCommands(play.First(8, kAfterSnap)->next, {{kCmdFakePass, 450, 700}}, "fake");
  }
}

// Receiver 1 (speed value 24) runs 200 straight up from (450, 824). A
// "3 Step" drop (t = 0.5 + 11 / 24) with no wait: D = trunc(0.958 x 6.2 x
// 11) = 65, on his path: a bullet. With a wait of 3: D = trunc(3.958 x 6.2
// x 11) = 269, still on it. With 9.9 (above it is held there) D = 740:
// past his path's end, on along its slope, a lob.
TEST(WizardQuarterback, TimedPasses) {
  // The wait word is in tenths of a second, so a wait of 3 is stored as 30 and a wait of 12, held
  // at 9.9, as 99. The spot is the distance taken off the start: 824 - 65 = 759, 824 - 269 = 555
  // and 824 - 740 = 84.
  struct Case {
    double wait;
    int waitWord, x, y, kind;
  } const cases[] = {{0, 0, 450, 759, 1}, {3, 30, 450, 555, 1}, {12, 99, 450, 84, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.wait);
    Play play;
    Offence(play);
    Rated rated(play, {{8, 60}, {7, 60}});
    LogicBox* r = play.First(7, kAfterSnap);
    r->commands.Add(kCmdMove, 450, 624);
    AddBox(play, 7, kAfterSnap, 450, 624, {{kCmdLookForPass, 0, 0}});
    const int receivers[] = {7, -1};
    BuildQuarterbackLogic(play, 1, 8, 2, 2, receivers, -1, c.wait);
    ExpectCommands(play.First(8, kAfterSnap)->next,
                   {{kCmdTimedPass, (uint16_t)c.waitWord, 0}, {kCmdPassSpot, (uint16_t)c.x, (uint16_t)c.y},
                    {kCmdPassKind, (uint16_t)c.kind, 0}},
                   "timed");
  }
  // Past the end of a slanted path x stays on the field, y on the slope.
  Play play;
  Offence(play);
  LogicBox* r = play.First(7, kAfterSnap);
  r->commands.Add(kCmdMove, 470, 804);
  // The path climbs one up for each one across. 300 along it would carry x far beyond 478, so x is
  // held there, 28 from the start, and y follows the slope to 824 - 28 = 796.
  const POINT to = TimedPassTarget(play, 7, 300);
  EXPECT_EQ(to.x, 478);
  EXPECT_EQ(to.y, 796);
  EXPECT_EQ(ReadWaitTime("2.5"), 2.5);
  // The text typed is held to 9.9, and text that is no number counts as no wait instead of an
  // error.
  EXPECT_EQ(ReadWaitTime("12"), 9.9);
  EXPECT_EQ(ReadWaitTime("x"), 0);
  EXPECT_EQ(WaitTimeText(0), "0");
}

// ---- the line and the defence ----

TEST(WizardLine, TheLinesFirstBlocksFollowTheQuarterback) {
  // The kinds are listed by player, so they line up with the x positions 216 to 288. With the hole
  // at 264 the man at 270 is 6 to its right and gets 3, while the one at 252 is 12 away and gets
  // 4. With the hole at 240 the man at 234 is 6 to its left and gets 2.
  struct Case {
    const char* name;
    std::vector<LogicCommand> quarterback;
    int holeX;
    uint16_t kinds[5];
  } const cases[] = {
      {"a check pass", {{kCmdCheckReceivers, 1, 0}, {kCmdPlayer, 6, 0}}, 0, {1, 1, 1, 1, 1}},
      {"nothing decided", {{kCmdWait, 5, 0}}, 0, {1, 1, 1, 1, 1}},
      {"a hand-off at 264", {{kCmdHandoff, 264, 870}, {kCmdPlayer, 9, 0}}, 264, {4, 4, 4, 3, 4}},
      {"a hand-off at 240", {{kCmdHandoff, 240, 870}, {kCmdPlayer, 9, 0}}, 240, {4, 2, 4, 4, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Play play;
    Offence(play);
    // Linemen at 216, 234, 252, 270, 288: within 10 of the hole they push.
    for (const LogicCommand& q : c.quarterback) play.First(8, kAfterSnap)->commands.Add(q.command, q.value1, q.value2);
    // The carrier's own x is set to the hand-off's, so both give the same hole.
    if (c.holeX) play.First(9, kAfterSnap)->x = (uint16_t)c.holeX;
    SetDefaultLineBlocks(play);
    for (int p = 0; p < 5; ++p) ExpectCommands(play.First(p, kAfterSnap), {{kCmdBlock, c.kinds[p], 0}}, "");
    EXPECT_EQ(play.First(6, kAfterSnap)->commands.Used(), 0) << "receivers get none";
  }
  // The hole at 300: 295 pushes left, 308 right, 300 and 280 fire out.
  Play play;
  Offence(play);
  // Out of order on purpose: the block depends on the distance to the hole, not on the player's
  // number. The man exactly on the hole has no side to push to and fires out, as does the one 20
  // away.
  const int xs[5] = {295, 308, 300, 280, 216};
  const uint16_t kinds[5] = {kBlockPushLeft, kBlockPushRight, kBlockFireOut, kBlockFireOut, kBlockFireOut};
  for (int p = 0; p < 5; ++p) play.First(p, kAfterSnap)->x = (uint16_t)xs[p];
  play.First(8, kAfterSnap)->commands.Add(kCmdHandoff, 300, 870);
  play.First(8, kAfterSnap)->commands.Add(kCmdPlayer, 9, 0);
  play.First(9, kAfterSnap)->x = 300;
  SetDefaultLineBlocks(play);
  for (int p = 0; p < 5; ++p) ExpectCommands(play.First(p, kAfterSnap), {{kCmdBlock, kinds[p], 0}}, "by the hole");
}

TEST(WizardDefence, PursuitAndClearing) {
  LogicBox b;
  b.commands.Add(kCmdFakeBlitz, 0, 0);
  b.commands.Add(kCmdBlitz, 0, 0);
  // Updating changes a pair of pursuit entries that is already there; without one it returns false
  // and leaves it to the caller to add the pair.
  EXPECT_FALSE(UpdatePursuitCommands(b, 1, 3));
  // False keeps a leading fake blitz and drops what follows it, here the blitz; true, at the end
  // of the test, empties the box.
  ClearDefenderLogic(b, false);
  ExpectCommands(&b, {{kCmdFakeBlitz, 0, 0}}, "a fake blitz stays in front");
  AddPursuitCommands(b, 1, 3);
  b.commands.Add(kCmdRunDefense, 2, 0);
  ExpectCommands(&b, {{kCmdFakeBlitz, 0, 0}, {kCmdIfRunPursuit, 1, 0}, {kCmdIfPassCoverage, 3, 0}, {kCmdRunDefense, 2, 0}},
                 "then the run defence");
  // The new values are written into the entries in place, so the fake blitz stays before them and
  // the run defence after.
  EXPECT_TRUE(UpdatePursuitCommands(b, 2, 1));
  EXPECT_EQ(b.commands.entries[1].value1, 2);
  EXPECT_EQ(b.commands.entries[2].value1, 1);
  ClearDefenderLogic(b, true);
  EXPECT_EQ(b.commands.Used(), 0);
}

TEST(WizardDefence, ManToManRanksInPlayerOrder) {
  Play play;
  plays_test::StandardDefense(play);
  // Given out of order, so that the ranks can only come from the player numbers: 4 gets 0, 7 gets
  // 1 and 9 gets 2.
  const int men[3] = {9, 4, 7};
  // The second value packs several things, with the rank in its low three bits. Ranking must
  // change these bits alone: player 9 goes from 4 + 16 + 64 = 84 to 2 + 16 + 64 = 82, and player 7
  // keeps his 128.
  const uint16_t before[3] = {4 + 2 * 8 + 64, 3, 1 + 128};
  for (int i = 0; i < 3; ++i) play.First(men[i], kAfterSnap)->commands.Add(kCmdPassDefense, 2, before[i]);
  play.First(5, kAfterSnap)->commands.Add(kCmdPassDefense, 1, 0);
  RankManToManDefenders(play);
  EXPECT_EQ(play.First(4, kAfterSnap)->commands.entries[0].value2, 0);
  EXPECT_EQ(play.First(7, kAfterSnap)->commands.entries[0].value2, 128 + 1);
  EXPECT_EQ(play.First(9, kAfterSnap)->commands.entries[0].value2, 2 * 8 + 64 + 2);
  EXPECT_EQ(play.First(5, kAfterSnap)->commands.entries[0].value2, 0) << "a zone has no rank";
}

TEST(WizardDefence, TheControlsFollowTheDefendersLogic) {
  Play play;
  plays_test::StandardDefense(play);
  LogicBox* b = play.First(4, kAfterSnap);
  // With no commands yet, all five choices are open and both pursuit settings show their default
  // of 2.
  CoverControls on = CoverControlsFor(play, 4);
  for (bool e : on.enabled) EXPECT_TRUE(e);
  EXPECT_EQ(on.run, 2);
  EXPECT_EQ(on.pass, 2);
  AddPursuitCommands(*b, 1, 3);
  b->commands.Add(kCmdReadLine, 0, 0);
  on = CoverControlsFor(play, 4);
  for (bool e : on.enabled) EXPECT_FALSE(e) << "Read cannot be chosen twice";
  EXPECT_EQ(on.run, 1);
  EXPECT_EQ(on.pass, 3);
  // Cuts the defender's logic from its first entry on, which takes the read away and so opens its
  // button again.
  ASSERT_TRUE(CutWizardLogic(play, 4, 0));
  on = CoverControlsFor(play, 4);
  // The flags are indexed by control number less 1298, so control 1301 is entry 3.
  EXPECT_TRUE(on.enabled[1301 - 1298]) << "back after its lines are deleted";
  struct Case {
    LogicCommand command;
    bool enabled[5];
    int checked;
    std::vector<int> shown;
  } const cases[] = {
      {{kCmdRunDefense, 3, 0}, {false, true, false, false, false}, 136, {134, 135, 136}},
      {{kCmdKeyOn, 4, 0}, {false, false, false, false, true}, 140, {139, 140}},
      {{kCmdBlitz, 0, 0}, {false, false, true, false, false}, 137, {137, 138}},
      {{kCmdFakeBlitz, 0, 0}, {false, false, true, false, false}, 138, {137, 138}},
      {{kCmdPassDefense, 1, 0}, {false, false, false, false, false}, 0, {}},
  };
  for (const Case& c : cases) {
    // Starts from an empty list each time, so that the controls answer to a single command and not
    // to those of the cases before.
    b->commands = PointList();
    b->commands.Add(c.command.command, c.command.value1, c.command.value2);
    on = CoverControlsFor(play, 4);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(on.enabled[i], c.enabled[i]) << c.command.command << " " << 1298 + i;
    EXPECT_EQ(on.checked, c.checked) << c.command.command;
    // Every control from 132 to 140 is checked, not just the expected ones, so a control wrongly
    // left visible fails too.
    for (int id = 132; id <= 140; ++id)
      EXPECT_EQ(on.shown[id - 132], std::find(c.shown.begin(), c.shown.end(), id) != c.shown.end()) << id;
  }
  EXPECT_FALSE(on.lineUp);
  // This flag is read from the box before the snap, unlike the others, which come from the logic
  // after it.
  play.First(4, kBeforeSnap)->commands.Add(kCmdLineUpOnMan, 0, 0);
  EXPECT_TRUE(CoverControlsFor(play, 4).lineUp);
  // The defensive line.
  LogicBox* r = play.First(0, kAfterSnap);
  // One rush command leaves its own button on and turns the other two off, and its first value
  // comes back as the strength.
  r->commands.Add(kCmdRunRush, 3, 0);
  RushControls rush = RushControlsFor(play, 0);
  EXPECT_FALSE(rush.enabled[0]);
  EXPECT_TRUE(rush.enabled[1]);
  EXPECT_FALSE(rush.enabled[2]);
  EXPECT_TRUE(rush.strengthShown);
  EXPECT_EQ(rush.rushStrength, 3);
  EXPECT_TRUE(IsLineDefender(play, 0));
  EXPECT_TRUE(IsLineDefender(play, 3));
  EXPECT_FALSE(IsLineDefender(play, 4));
}

}  // namespace
