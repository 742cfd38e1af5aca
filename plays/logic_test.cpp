/*
 * Checks list editing, box chains and command texts against fixed expected results. The text tests
 * share a fixture that sets up an offense with numbered, labelled players, then append commands to
 * boxes of that play; entry numbers in the expectations follow from the order of those Add calls.
 * The list and chain tests need no play and build their own objects.
 */
#include "plays/logic.h"

#include <gtest/gtest.h>

#include "plays/play.h"
#include "plays/play_fixture.h"
#include "plays/team_player.h"

using plays_test::AddBox;

namespace {

// Holds the play together with the players its slots point to, so the pointers stay valid through
// a test.
class DescribeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // LabelMode is shared between tests and one of them changes it, so it is reset before each.
    LabelMode = 0;
    plays_test::StandardOffense(play);
    for (int i = 0; i < kPlayers; ++i) {
      // Numbers start at 10, so a label has two digits unless a test sets another number.
      players[i].number = (uint8_t)(10 + i);
      players[i].position = 4;
      players[i].SetPosition(kPosWR, (uint16_t)(i + 1));
      play.slotPlayer[i] = &players[i];
    }
  }
  // Drops the four-character prefix, which the first test checks on its own.
  std::string Text(LogicBox* box, int entry = 0) { return DescribeCommand(*box, entry, play).substr(4); }
  Play play;
  TeamPlayer players[kPlayers];
};

TEST_F(DescribeTest, TheGivenExamples) {
  // A move from the second box leads to box 3.
  LogicBox* second = AddBox(play, 9, kAfterSnap, 252, 800, {{kCmdMove, 260, 780}});
  EXPECT_EQ(Text(second), "Move to Logic Box #3");
  LogicBox* before = AddBox(play, 9, kBeforeSnap, 252, 860, {{kCmdMove, 240, 860}});
  EXPECT_EQ(Text(before), "Shift to Logic Box #3");

  // Entries from here on: block at 0, wait at 1, timed pass at 2 to 4, pass defense at 5 with its
  // bump at 6.
  LogicBox* b = play.chain[0][kAfterSnap];
  b->commands.Add(kCmdBlock, kBlockPushLeft, 0);
  b->commands.Add(kCmdWait, 25, 0);
  b->commands.Add(kCmdTimedPass, 15, 0);
  b->commands.Add(kCmdPassSpot, 200, 700);
  b->commands.Add(kCmdPassKind, 2, 0);
  b->commands.Add(kCmdPassDefense, 2, 0x00);  // backfield, speed, #1
  b->commands.Add(kCmdBump, 0, 0);
  EXPECT_EQ(Text(b, 0), "Block - push left");
  EXPECT_EQ(Text(b, 1), "Stop and wait for 2.5 seconds");
  EXPECT_EQ(Text(b, 2), "Timed pass - stop and wait for 1.5 seconds - throw pass as a lob");
  EXPECT_EQ(Text(b, 5), "Pass defense - man to man - backfield #1 speed - bump at line");
  EXPECT_EQ(DescribeCommand(*b, 0, play).substr(0, 4), "  . ");
}

TEST_F(DescribeTest, ReleaseBlockListsAsOneLine) {
  LogicBox* b = play.chain[3][kAfterSnap];
  b->commands.Add(kCmdBlock, kBlockRelease, 0);
  b->commands.Add(kCmdMove, 270, 800);
  b->commands.Add(kCmdMove, 280, 790);
  b->commands.Add(kCmdMove, 290, 780);
  EXPECT_EQ(Text(b), "Block - release to Logic Box #2");
  // The walk stops at the release block and returns the used count, so the three moves behind it
  // never become items.
  EXPECT_EQ(b->EntryOfItem(1), 4);  // nothing is listed after the block
}

TEST_F(DescribeTest, CheckReceiversSkipsRepeatsAndLabelsFollowTheMode) {
  players[6].number = 80;
  players[7].number = 12;
  // A one-digit number must print without a leading zero, as "#7".
  players[5].number = 7;
  LogicBox* b = play.chain[8][kAfterSnap];
  b->commands.Add(kCmdCheckReceivers, 3, 0);
  b->commands.Add(kCmdPlayer, 6, 0);
  b->commands.Add(kCmdPlayer, 7, 0);
  // Repeats slot 6, yet value1 still counts it: the span is 4 while the text names two players.
  b->commands.Add(kCmdPlayer, 6, 0);
  // The handoff's own values are a point; the receiver is the player entry after it.
  b->commands.Add(kCmdHandoff, 252, 850);
  b->commands.Add(kCmdPlayer, 5, 0);
  EXPECT_EQ(Text(b), "Pass - check receivers - #80, #12");
  EXPECT_EQ(CommandSpan(b->commands, 0), 4);
  EXPECT_EQ(Text(b, 4), "Handoff/pitch #7");
  LabelMode = 1;
  // Labels number the slots from 1, so slot 6 reads WR7.
  EXPECT_EQ(Text(b), "Pass - check receivers - WR7, WR8");
  EXPECT_EQ(Text(b, 4), "Handoff/pitch WR6");
  EXPECT_EQ(Text(play.chain[2][kBeforeSnap]), "Snap to WR9");
}

TEST_F(DescribeTest, ManToManVariantsAndZones) {
  LogicBox* b = play.chain[9][kAfterSnap];
  b->commands.Add(kCmdPassDefense, 2, 2 << 6);  // either, speed
  // Packs group 1, rating 3 and rank 4, which print as non-bkfld, agility and #5.
  b->commands.Add(kCmdPassDefense, 2, 1 << 6 | 3 << 3 | 4);
  b->commands.Add(kCmdBump, 0, 0);
  b->commands.Add(kCmdShade, 2, 0);
  b->commands.Add(kCmdPassDefense, 1, 0);
  b->commands.Add(kCmdZoneCorner, 100, 600);
  b->commands.Add(kCmdZoneCorner, 200, 700);
  EXPECT_EQ(Text(b, 0), "Pass defense - man to man - either speed");
  EXPECT_EQ(Text(b, 1), "Pass defense - man to man - non-bkfld #5 agility - bump at line - shade deep");
  EXPECT_EQ(CommandSpan(b->commands, 1), 3);
  EXPECT_EQ(Text(b, 4), "Pass defense - zone");
  EXPECT_EQ(CommandSpan(b->commands, 4), 3);
  // Item 0 spans one entry and item 1 spans three with its bump and shade, so item 2 starts at 4.
  EXPECT_EQ(b->EntryOfItem(2), 4);
}

// Runs one command at a time through the same box. Its index is 0, so texts that name the next box
// say #2. The last two cases have no text of their own and must give an empty phrase, not a
// failure.
TEST_F(DescribeTest, FixedTextsAndOthers) {
  struct Case {
    LogicCommand c;
    const char* text;
  } cases[] = {
      {{kCmdRun, 3, 0}, "Run outside"},
      {{kCmdRun, 0, 0}, "Run"},
      {{kCmdIfRunPursuit, 1, 0}, "If run, pursuit is aggressive"},
      {{kCmdIfPassCoverage, 3, 0}, "If pass, coverage is conservative"},
      {{kCmdRunDefense, 2, 0}, "Run defense - balanced"},
      {{kCmdKeyOn, 4, 0}, "Key on hot player"},
      {{kCmdMotionContinue, 13, 820}, "Go in motion, then continue until snap"},
      {{kCmdMotionStop, 100, 820}, "Go in motion, then stop and get set at Logic Box #2"},
      {{kCmdFakePass, 100, 700}, "Fake pass"},
      {{kCmdOnsideRight, 0, 0}, "Onside kick right"},
      {{kCmdSpike, 0, 0}, "Spike ball"},
      {{kCmdRead, 0, 0}, "Read"},
      {{kCmdBlockMove, 100, 700}, "Block, move to Logic Box #2"},
      {{kCmdPlayer, 3, 0}, ""},
      {{99, 0, 0}, ""},
  };
  for (const Case& k : cases) {
    LogicBox* b = play.chain[10][kAfterSnap];
    // Empties the list so that each case sits at entry 0.
    b->commands = PointList();
    b->commands.Add(k.c.command, k.c.value1, k.c.value2);
    EXPECT_EQ(Text(b), k.text) << k.c.command;
  }
}

TEST(PointListTest, AddInsertRemoveAndCapacity) {
  PointList l;
  // A negative count must act as an empty list: the first Add brings it to 1.
  l.count = -3;
  l.Add(1, 2, 3);
  EXPECT_EQ(l.count, 1);
  l.Add(4, 5, 6);
  l.Add(7, 8, 9);
  // An index past the end is pulled back to the count, so this entry is appended at 3.
  l.Insert(10, 9, 9, 9);
  EXPECT_EQ(l.count, 4);
  EXPECT_EQ(l.entries[3].command, 9);
  l.Insert(0, 5, 0, 0);
  EXPECT_EQ(l.entries[0].command, 5);
  EXPECT_EQ(l.entries[1].command, 1);
  l.Remove(0);
  EXPECT_EQ(l.entries[0].command, 1);
  EXPECT_EQ(l.entries[4].command, 0);  // freed slot zeroed
  // Index 10 is outside the four used entries, so the list stays as it is.
  l.Remove(10);
  EXPECT_EQ(l.count, 4);
  l.RemoveLast();
  EXPECT_EQ(l.count, 3);
  EXPECT_EQ(l.entries[3].command, 0);
  while (l.count < PointList::kCapacity) l.Add(2, 0, 0);
  // With 40 entries in use both calls must change nothing, so entry 0 still holds code 1
  // afterwards.
  l.Add(3, 0, 0);
  l.Insert(0, 3, 0, 0);
  EXPECT_EQ(l.count, PointList::kCapacity);
  EXPECT_EQ(l.entries[0].command, 1);
  PointList c;
  c.Copy(l);
  EXPECT_EQ(c.count, l.count);
  EXPECT_EQ(c.entries[39].command, 2);
}

// Item 2 is the move at entry 4: the wait takes one entry and the timed pass three. Cutting there
// keeps four entries, and cutting at item 0 empties the box.
TEST(LogicBoxTest, ClearCommandsCutsTheBoxAndFreesTheRest) {
  LogicBox* head = LogicBox::New();
  head->Init(0, 4, 100, 800);
  head->commands.Add(kCmdWait, 10, 0);
  head->commands.Add(kCmdTimedPass, 15, 0);
  head->commands.Add(kCmdPassSpot, 1, 2);
  head->commands.Add(kCmdPassKind, 1, 0);
  head->commands.Add(kCmdMove, 120, 780);
  head->next = LogicBox::New();
  head->next->Init(1, 4, 120, 780);
  head->ClearCommands(2);
  EXPECT_EQ(head->commands.count, 4);
  EXPECT_EQ(head->commands.entries[4].command, 0);
  EXPECT_EQ(head->next, nullptr);
  head->ClearCommands(0);
  EXPECT_EQ(head->commands.count, 0);
  EXPECT_EQ(head->commands.entries[0].command, 0);
  // ClearCommands has already freed the second box, so only the head is left to delete.
  delete head;
}

TEST(LogicBoxTest, CopyChainIsDeep) {
  LogicBox a;
  a.Init(0, 1, 10, 20);
  a.commands.Add(kCmdMove, 30, 40);
  a.next = LogicBox::New();
  a.next->Init(1, 1, 30, 40);
  a.next->commands.Add(kCmdRun, 2, 0);
  LogicBox b;
  b.CopyChain(a);
  ASSERT_NE(b.next, nullptr);
  EXPECT_NE(b.next, a.next);
  EXPECT_EQ(b.next->commands.entries[0].command, kCmdRun);
  EXPECT_EQ(b.ChainLength(), 2);
  // Changing the source after the copy shows that the follower's commands are not shared.
  a.next->commands.entries[0].value1 = 5;
  EXPECT_EQ(b.next->commands.entries[0].value1, 2);
}

TEST(LogicBoxTest, ApplyRouteWithAndWithoutMirror) {
  LogicBox route;
  route.Init(0, 0, 0, 0);
  // Negative offsets are stored as unsigned 16-bit values, which ApplyRoute turns back into signed
  // ones.
  route.commands.Add(kCmdMove, 30, (uint16_t)-40);
  route.commands.Add(kCmdWait, 5, 0);
  route.commands.Add(kCmdLookForPass, 0, 0);
  // Measured from the spot, not from the first move: 100 - 10 gives x 90 and 820 - 60 gives y 760.
  route.commands.Add(kCmdMove, (uint16_t)-10, (uint16_t)-60);

  LogicBox plain;
  plain.ApplyRoute(route, 100, 820, false);
  EXPECT_EQ(plain.x, 100);
  EXPECT_EQ(plain.y, 820);
  ASSERT_EQ(plain.commands.count, 2);
  EXPECT_EQ(plain.commands.entries[0].value1, 130);
  EXPECT_EQ(plain.commands.entries[0].value2, 780);
  EXPECT_EQ(plain.commands.entries[1].command, 0);  // kept as an empty entry
  ASSERT_NE(plain.next, nullptr);
  // The look-for-pass opens this second box where the first move ended, at 130, 780.
  EXPECT_EQ(plain.next->index, 1);
  EXPECT_EQ(plain.next->x, 130);
  EXPECT_EQ(plain.next->y, 780);
  EXPECT_EQ(plain.next->commands.entries[0].command, kCmdLookForPass);
  EXPECT_EQ(plain.next->commands.entries[1].value1, 90);
  // The route ends on a move: an empty box stands at its end.
  ASSERT_NE(plain.next->next, nullptr);
  EXPECT_EQ(plain.next->next->x, 90);
  EXPECT_EQ(plain.next->next->y, 760);
  EXPECT_EQ(plain.next->next->commands.count, 0);

  LogicBox mirrored;
  mirrored.ApplyRoute(route, 100, 820, true);
  // Mirroring subtracts the x offset, 100 - 30, and leaves y at 780.
  EXPECT_EQ(mirrored.commands.entries[0].value1, 70);
  EXPECT_EQ(mirrored.commands.entries[0].value2, 780);
}

}  // namespace
