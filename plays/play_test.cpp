/*
 * Exercises Play in memory: coordinate conversion, mirroring, erasing, dragging, box search, edit
 * with backup, coverage lists, roster attachment and selection. Most cases build a play with the
 * fixture's offence or defence, change a few boxes or slots by hand, call one or two Play methods
 * and then compare the chains, slots or globals. Cases that depend on editor globals such as
 * CurrentPhase, ViewMode or CurrentRoster set them before the call. Where a case itself points a
 * global at a local object, it sets it back to null before the object dies.
 */
#include "plays/play.h"

#include <gtest/gtest.h>

#include "plays/editor_hooks.h"
#include "plays/play_fixture.h"
#include "plays/team_player.h"

using plays_test::AddBox;

namespace {

// The round trip must lose nothing, because boxes hold view units while the payload holds field
// units. Along y one view unit is 10 field units; along x 239 view units span 2400, so x needs
// rounding in both directions.
TEST(ViewCoordinates, EveryViewSpotSurvivesTheTripToFieldUnits) {
  for (int x = kViewLeft; x <= kViewRight; ++x) EXPECT_EQ(FieldToViewX(ViewToFieldX(x)), x) << x;
  for (int y = 0; y <= 1300; ++y) EXPECT_EQ(FieldToViewY(ViewToFieldY(y)), y) << y;
  EXPECT_EQ(ViewToFieldX(252), 0);
  EXPECT_EQ(ViewToFieldX(13), -2400);
  EXPECT_EQ(ViewToFieldY(810), 0);
  EXPECT_EQ(ViewToFieldY(720), 900);  // ten yards toward the defence
  EXPECT_EQ(FieldToViewX(-2400), 13);
  EXPECT_EQ(FieldToViewX(2400), 491);
  EXPECT_EQ(FieldToViewY(5), 809);  // half a view unit rounds away from zero
  EXPECT_EQ(FieldToViewY(-5), 811);
  EXPECT_EQ(FieldToViewY(4), 810);
  // The bias takes the sign of the value, so -7 with 3 goes to -10 and not to -4.
  EXPECT_EQ(RoundBias(-7, 3), -10);
  // Mirroring is 504 - x, held at the right edge: 10 would give 494 and becomes 491.
  EXPECT_EQ(MirrorX(10), 491);
  EXPECT_EQ(MirrorX(252), 252);
}

TEST(PlayTest, NewPlayIsEmpty) {
  Play p;
  EXPECT_EQ(p.playerCount, 0);
  EXPECT_EQ(p.selectedPlayer, -1);
  EXPECT_EQ(p.draggedPlayer, -1);
  EXPECT_EQ(p.snapper, kNoPlayer);
  EXPECT_EQ(p.chain[5][1], nullptr);
  // Flipping a play without players must cope with null chains and must not mark the play as
  // changed.
  p.Flip();
  EXPECT_EQ(p.changed, 0);
}

TEST(PlayTest, FlipMirrorsAndTwiceRestores) {
  Play p;
  plays_test::StandardOffense(p);
  // Player 6 shifts, then runs a route with a lead block; player 9 runs right.
  AddBox(p, 6, kBeforeSnap, 80, 824);
  // The shift ends at x 80, so the first after-snap box is moved there too, as the two phases have
  // to join.
  p.chain[6][kBeforeSnap]->commands.Add(kCmdMove, 80, 824);
  p.chain[6][kAfterSnap]->x = 80;
  p.chain[6][kAfterSnap]->commands.Add(kCmdBlock, kBlockPushLeft, 0);
  p.chain[6][kAfterSnap]->commands.Add(kCmdMove, 120, 700);
  AddBox(p, 6, kAfterSnap, 120, 700, {{kCmdOnsideLeft, 0, 0}, {kCmdPassSpot, 30, 600}});
  p.chain[9][kAfterSnap]->commands.Add(kCmdRun, 4, 0);
  p.chain[9][kAfterSnap]->commands.Add(kCmdHandoff, 240, 850);
  p.chain[9][kAfterSnap]->commands.Add(kCmdPlayer, 3, 0);

  // The copy is taken before the first flip and serves as the reference for the second one.
  Play q;
  plays_test::StandardOffense(q);
  q.chain[6][kBeforeSnap]->CopyChain(*p.chain[6][kBeforeSnap]);
  q.chain[6][kAfterSnap]->CopyChain(*p.chain[6][kAfterSnap]);
  q.chain[9][kAfterSnap]->CopyChain(*p.chain[9][kAfterSnap]);

  p.Flip();
  EXPECT_EQ(p.changed, 1);
  EXPECT_EQ(p.chain[2][kBeforeSnap]->x, 252);  // the snapper keeps his x
  EXPECT_EQ(p.chain[0][kBeforeSnap]->x, 288);
  EXPECT_EQ(p.chain[6][kBeforeSnap]->x, 444);
  EXPECT_EQ(p.chain[6][kBeforeSnap]->next->x, 424);
  const LogicBox* a = p.chain[6][kAfterSnap];
  EXPECT_EQ(a->x, 424);  // on the last before-snap box
  // Mirroring reaches into the commands: left and right variants swap, either in the operand as
  // here or in the command word itself, as with the onside block below.
  EXPECT_EQ(a->commands.entries[0].value1, kBlockPushRight);
  EXPECT_EQ(a->commands.entries[1].value1, 384);
  EXPECT_EQ(a->commands.entries[1].value2, 700);
  EXPECT_EQ(a->next->x, 384);
  EXPECT_EQ(a->next->commands.entries[0].command, kCmdOnsideRight);
  EXPECT_EQ(a->next->commands.entries[1].value1, 474);
  const LogicBox* r = p.chain[9][kAfterSnap];
  // Run direction 4 turns into 5, while the handoff point goes from 240 to 504 - 240 = 264.
  EXPECT_EQ(r->commands.entries[0].value1, 5);
  EXPECT_EQ(r->commands.entries[1].value1, 264);
  EXPECT_EQ(r->commands.entries[2].value1, 3);  // a player operand is no point

  // None of the x values used here is clamped at an edge, so a second flip brings back the exact
  // numbers.
  p.Flip();
  for (int i = 0; i < kPlayers; ++i)
    for (int phase = 0; phase < 2; ++phase) {
      const LogicBox* x = p.chain[i][phase];
      const LogicBox* y = q.chain[i][phase];
      for (; x && y; x = x->next, y = y->next) {
        EXPECT_EQ(x->x, y->x) << i << " " << phase;
        EXPECT_EQ(x->y, y->y);
        ASSERT_EQ(x->commands.count, y->commands.count);
        for (int k = 0; k < x->commands.count; ++k) {
          EXPECT_EQ(x->commands.entries[k].command, y->commands.entries[k].command);
          EXPECT_EQ(x->commands.entries[k].value1, y->commands.entries[k].value1);
          EXPECT_EQ(x->commands.entries[k].value2, y->commands.entries[k].value2);
        }
      }
      // Both walks have to end together; a box left over on one side means the flip changed the
      // chain's length.
      EXPECT_EQ(x, nullptr);
      EXPECT_EQ(y, nullptr);
    }
}

TEST(PlayTest, FlipMirrorsEveryDefenderAndClampsTheEdges) {
  Play p;
  plays_test::StandardDefense(p);
  p.snapper = 1;  // on defence the mark is the preferred player
  p.chain[7][kBeforeSnap]->x = 5;
  p.Flip();
  EXPECT_EQ(p.chain[1][kBeforeSnap]->x, 264);
  // 504 - 5 = 499 lies past the edge and is held at 491. The after-snap box stood at 60 and would
  // mirror to 444, but it follows the before-snap spot instead.
  EXPECT_EQ(p.chain[7][kBeforeSnap]->x, 491);
  EXPECT_EQ(p.chain[7][kAfterSnap]->x, 491);
}

TEST(PlayTest, EraseLogicLeavesOneBoxPerChainOnTheSpot) {
  Play p;
  plays_test::StandardOffense(p);
  AddBox(p, 4, kBeforeSnap, 300, 830);
  p.chain[4][kAfterSnap]->x = 300;
  p.chain[4][kAfterSnap]->y = 830;
  p.chain[4][kAfterSnap]->commands.Add(kCmdMove, 310, 800);
  AddBox(p, 4, kAfterSnap, 310, 800);
  // kNoPlayer asks for all players at once. Player 4 has two boxes in each phase by now, so the
  // extra boxes and the commands both have to go.
  p.EraseLogic(kNoPlayer);
  for (int i = 0; i < kPlayers; ++i) {
    for (int phase = 0; phase < 2; ++phase) {
      ASSERT_NE(p.chain[i][phase], nullptr);
      EXPECT_EQ(p.chain[i][phase]->next, nullptr);
      EXPECT_EQ(p.chain[i][phase]->commands.count, 0);
    }
    EXPECT_EQ(p.chain[i][kAfterSnap]->x, p.chain[i][kBeforeSnap]->x);
    EXPECT_EQ(p.chain[i][kAfterSnap]->y, p.chain[i][kBeforeSnap]->y);
  }
  // Erasing leaves the changed flag to the caller.
  EXPECT_EQ(p.changed, 0);
}

TEST(PlayTest, DraggingHoldsLinemenAndKeepsDistance) {
  Play p;
  plays_test::StandardOffense(p);
  CurrentPhase = kBeforeSnap;
  p.StartDrag(0);
  p.DragPlayer(100, 700);
  // A tackle slides at most 4 units sideways from 216 and keeps his y, however far the mouse goes.
  EXPECT_EQ(p.chain[0][kBeforeSnap]->x, 212);
  EXPECT_EQ(p.chain[0][kBeforeSnap]->y, 824);

  // A receiver next to the tight end at (306, 824): (3 dx)^2 + (4 dy)^2.
  p.StartDrag(7);
  p.DragPlayer(306 + 15, 824 + 4);  // 2025 + 256 = 2281: moves
  EXPECT_EQ(p.chain[7][kBeforeSnap]->x, 321);
  p.DragPlayer(306 + 13, 824 + 7);  // 1521 + 784 = 2305: moves
  EXPECT_EQ(p.chain[7][kBeforeSnap]->x, 319);
  p.DragPlayer(306 + 14, 824 + 3);  // 1764 + 144 = 1908: too close
  // A refused step leaves the player on his last accepted spot, 319, and does not end the drag.
  EXPECT_EQ(p.chain[7][kBeforeSnap]->x, 319);
  // Back where he started: the after-snap spot did not move.
  p.DragPlayer(450, 824);
  // This ends the drag and carries the new before-snap spot over to the after-snap chain. The
  // changed flag depends on the spot at this moment, so wandering off and coming back leaves it 0.
  p.SyncSnapSpot(7, -1, 0);
  EXPECT_EQ(p.chain[7][kAfterSnap]->x, 450);
  EXPECT_EQ(p.draggedPlayer, -1);
  EXPECT_EQ(p.changed, 0);
  p.StartDrag(7);
  p.DragPlayer(440, 830);
  p.SyncSnapSpot(7, -1, 0);
  EXPECT_EQ(p.chain[7][kAfterSnap]->x, 440);
  EXPECT_EQ(p.chain[7][kAfterSnap]->y, 830);
  EXPECT_EQ(p.changed, 1);
}

TEST(PlayTest, DragBoundIsStrict) {
  // Spots around the bound of (3 dx)^2 + (4 dy)^2 < 2186 from a team-mate.
  Play p;
  plays_test::StandardDefense(p);
  CurrentPhase = kBeforeSnap;
  const int ox = p.chain[5][kBeforeSnap]->x, oy = p.chain[5][kBeforeSnap]->y;
  int hits = 0;
  for (int dx = -20; dx <= 20; ++dx)
    for (int dy = -20; dy <= 20; ++dy) {
      int d = 9 * dx * dx + 16 * dy * dy;
      // The spots that matter lie on both sides of the bound: dx 15, dy 3 gives 2025 + 144 = 2169
      // and is refused, dx 10, dy 9 gives 900 + 1296 = 2196 and is accepted.
      if (d != 2185 && d != 2186 && d != 2196 && d != 2169) continue;
      Play q;
      plays_test::StandardDefense(q);
      q.StartDrag(4);
      q.chain[4][kBeforeSnap]->x = 100;  // out of everybody's way first
      q.DragPlayer(ox + dx, oy + dy);
      // The targets have x between 232 and 272, so a refused drag, which leaves x at 100, cannot
      // be taken for a move.
      bool moved = q.chain[4][kBeforeSnap]->x == ox + dx;
      EXPECT_EQ(moved, d >= 2186) << dx << "," << dy << " " << d;
      ++hits;
    }
  // Guards against a loop that filters out every spot and so passes without checking anything.
  EXPECT_GT(hits, 0);
}

TEST(PlayTest, CanDragRules) {
  Play p;
  plays_test::StandardOffense(p);
  EXPECT_EQ(p.CanDrag(2), 0);  // the snapper
  EXPECT_EQ(p.CanDrag(6), 1);
  // A motion command before the snap pins the player, and so does a second before-snap box, as
  // player 7 shows below.
  p.chain[6][kBeforeSnap]->commands.Add(kCmdMotionContinue, 13, 824);
  EXPECT_EQ(p.CanDrag(6), 0);
  AddBox(p, 7, kBeforeSnap, 440, 824);
  EXPECT_EQ(p.CanDrag(7), 0);
}

TEST(PlayTest, FindBoxNearTolerances) {
  Play p;
  plays_test::StandardOffense(p);
  CurrentPhase = kAfterSnap;
  AddBox(p, 6, kAfterSnap, 100, 600);
  // The first box of a chain, where the player's mark stands, accepts 7 units in x and 5 in y.
  // Later boxes accept only 3 and 2.
  EXPECT_EQ(p.FindBoxNear(60 + 7, 824 + 5), p.chain[6][kAfterSnap]);
  EXPECT_EQ(p.FindBoxNear(60 + 8, 824), nullptr);
  EXPECT_EQ(p.FindBoxNear(100 + 3, 600 + 2), p.chain[6][kAfterSnap]->next);
  EXPECT_EQ(p.FindBoxNear(100 + 4, 600), nullptr);
  LogicCommand* c = p.FindCommand(2, kCmdSnapTo, kBeforeSnap);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->value1, 8);
  EXPECT_EQ(p.FindCommand(2, kCmdSnapTo, kAfterSnap), nullptr);
}

TEST(PlayTest, CancelledEditKeepsTheSpotButNotTheLogic) {
  Play p;
  plays_test::StandardOffense(p);
  CurrentPhase = kAfterSnap;
  p.chain[9][kAfterSnap]->commands.Add(kCmdRun, 1, 0);
  // The edit works on the chain's own box while a copy waits in chainBackup, so work stays valid
  // until EndEdit.
  LogicBox* work = p.BeginEdit(p.chain[9][kAfterSnap]);
  ASSERT_NE(work, nullptr);
  EXPECT_NE(p.chainBackup[9][kAfterSnap], nullptr);
  EXPECT_EQ(work, p.chain[9][kAfterSnap]);
  work->commands.Add(kCmdMove, 200, 700);
  work->x = 240;
  // true cancels: the commands come back from the backup, one instead of two, but the moved x of
  // 240 stays.
  p.EndEdit(true);
  EXPECT_EQ(p.chain[9][kAfterSnap]->commands.count, 1);
  EXPECT_EQ(p.chain[9][kAfterSnap]->x, 240);
  EXPECT_EQ(p.chainBackup[9][kAfterSnap], nullptr);

  work = p.BeginEdit(p.chain[9][kAfterSnap]);
  work->commands.Add(kCmdMove, 200, 700);
  p.EndEdit(false);
  EXPECT_EQ(p.chain[9][kAfterSnap]->commands.count, 2);
  // A null box starts no edit, and the EndEdit that follows must tolerate that.
  EXPECT_EQ(p.BeginEdit(nullptr), nullptr);
  p.EndEdit(false);
}

TEST(PlayTest, ManCoverageListIsSortedByKey) {
  Play p;
  plays_test::StandardDefense(p);
  TeamPlayer tp[3];
  const char* labels[] = {"CB1", "CB2", "S1"};
  for (int i = 0; i < 3; ++i) {
    tp[i].label = labels[i];
    tp[i].number = (uint8_t)(20 + i);
    p.slotPlayer[7 + i] = &tp[i];
  }
  // The second operand packs three fields, the rank in the low three bits. The keys are 65 for
  // CB1, 16 for CB2 and 64 for S1, which gives the order CB2, S1, CB1. Player 10 has first operand
  // 1 and is left out.
  p.chain[7][kAfterSnap]->commands.Add(kCmdPassDefense, 2, 1 << 6 | 0 << 3 | 1);
  p.chain[8][kAfterSnap]->commands.Add(kCmdPassDefense, 2, 0 << 6 | 2 << 3 | 0);
  p.chain[9][kAfterSnap]->commands.Add(kCmdPassDefense, 2, 1 << 6 | 0 << 3 | 0);
  p.chain[10][kAfterSnap]->commands.Add(kCmdPassDefense, 1, 0);
  ManCoverageEntry e[kPlayers];
  ASSERT_EQ(p.ManCoverageList(e), 3);
  EXPECT_STREQ(e[0].label, "CB2");
  EXPECT_STREQ(e[1].label, "S1");
  EXPECT_STREQ(e[2].label, "CB1");
  EXPECT_STREQ(e[2].number, "20");
  EXPECT_EQ(e[2].rank, 1);
}

TEST(PlayTest, OtherPlayAndHitTest) {
  Play off, def;
  OffensePlay = &off;
  DefensePlay = &def;
  plays_test::StandardOffense(off);
  EXPECT_EQ(OtherPlay(&off), &off);  // the defence holds nobody
  plays_test::StandardDefense(def);
  EXPECT_EQ(OtherPlay(&off), &def);
  ActivePlay = &off;
  ViewMode = 0;
  CurrentPhase = kBeforeSnap;
  Play* holder = nullptr;
  EXPECT_EQ(HitTestBox(60, 780, &holder), def.chain[7][kBeforeSnap]);
  EXPECT_EQ(holder, &def);
  // A hit in the other play also makes that play the active one.
  EXPECT_EQ(ActivePlay, &def);
  ViewMode = 2;
  EXPECT_EQ(HitTestBox(60, 824, &holder), nullptr);
  ViewMode = 0;
  // The plays are locals, so the globals must let go of them here.
  OffensePlay = DefensePlay = ActivePlay = nullptr;
}

TEST(PlayTest, AttachTeamPlayersFallsBackByPass) {
  EditorRoster roster;
  // One receiver and one tight end, and enough of the others.
  struct R {
    int position;
    int32_t code;
  } rs[] = {{4, kPosWR}, {3, kPosTE}, {7, kPosT}, {6, kPosG}, {5, kPosC}, {6, kPosG}, {7, kPosT},
            {0, kPosQB}, {2, kPosHB}, {1, kPosFB}, {2, kPosHB}, {4, kPosWR}};
  // Counts the players seen per position code, so the second tackle gets depth number 2.
  int depthOf[8000] = {};
  for (const R& r : rs) {
    TeamPlayer& tp = roster.players[roster.count++];
    tp.position = (uint8_t)r.position;
    tp.SetPosition(r.code, (uint16_t)++depthOf[r.code]);
  }
  roster.count = 11;  // the second receiver is not on this roster
  Play p;
  plays_test::StandardOffense(p);
  p.slot[6].slotTag = 1;
  p.slot[7].slotTag = 2;
  p.slot[5].positionCode = kPosHB;  // the roster's second back fills it
  p.slot[5].slotTag = 2;
  p.slot[10].positionCode = kPosHB;
  p.slot[10].slotTag = 1;
  p.slot[9].positionCode = kPosFB;
  p.slot[9].slotTag = 1;
  p.slot[0].slotTag = 1;
  p.slot[4].slotTag = 2;
  p.slot[1].slotTag = 1;
  p.slot[3].slotTag = 2;
  CurrentRoster = &roster;
  // Resetting the selection also attaches the roster. Slot 7 asks for the second receiver, who is
  // missing, so a later pass takes the tight end and rewrites the slot to match him.
  p.ResetSelection();
  EXPECT_EQ(p.slotPlayer[6], &roster.players[0]);
  EXPECT_EQ(p.slotPlayer[7], &roster.players[1]);  // the tight end, pass 3
  EXPECT_EQ(p.slot[7].positionCode, kPosTE);
  EXPECT_EQ(p.slot[7].slotTag, 1);
  // The tight end's own slot (5) was made a second HB here.
  EXPECT_EQ(p.slotPlayer[5], &roster.players[10]);
  for (int i = 0; i < kPlayers; ++i) EXPECT_NE(p.slotPlayer[i], nullptr) << i;

  // A twelfth player is never there: the editor ends.
  roster.count = 10;
  EXPECT_THROW(p.AttachTeamPlayers(), EditorFatalError);
  CurrentRoster = nullptr;
}

TEST(PlayTest, WizardFolder) {
  Play p;
  SetWizardFolder(&p, false);
  EXPECT_STREQ(p.playName, "Def_Wiz");
  EXPECT_EQ(p.typeBits, 254);
  EXPECT_EQ(p.displayBits, 254);
  std::string path = p.playPath;
  // The compared tail, separators included, is 15 characters long.
  EXPECT_EQ(path.substr(path.size() - 15), "\\Custom\\Def_Wiz");
}

}  // namespace

namespace {

TEST(PlayTest, SlotsAndSelection) {
  Play p;
  plays_test::StandardOffense(p);
  TeamPlayer tp;
  tp.position = 3;
  tp.SetPosition(kPosTE, 2);
  EXPECT_EQ(p.UsesTeamPlayer(&tp), 0);
  p.SetSlot(5, &tp);
  EXPECT_EQ(p.UsesTeamPlayer(&tp), 1);
  EXPECT_EQ(p.slot[5].positionCode, kPosTE);
  EXPECT_EQ(p.slot[5].slotTag, 2);
  CurrentPhase = kAfterSnap;
  // The before-snap box stays at 306, so a CurrentSpot of 310 proves that the selection reads the
  // current phase.
  p.chain[5][kAfterSnap]->x = 310;
  p.SelectPlayer(5);
  EXPECT_EQ(CurrentPlayer, 5);
  EXPECT_EQ(CurrentTeamPlayer, &tp);
  EXPECT_EQ(CurrentSpot.x, 310);
  EXPECT_EQ(CurrentPositionCode, kPosTE);
  // Slot 5 still holds the player, but with a count of 5 only slots 0 to 4 are searched.
  p.playerCount = 5;  // only the first playerCount slots count
  EXPECT_EQ(p.UsesTeamPlayer(&tp), 0);
  p.playerCount = 11;
  CurrentPhase = kBeforeSnap;
  CurrentTeamPlayer = nullptr;
}

}  // namespace
