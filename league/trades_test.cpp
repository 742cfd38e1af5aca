/*
 * Checks how trades are stored, recorded, offered and shown. Trades enter a list through AddTrade,
 * which applies the rules for repeats, acceptance and withdrawal; snapshot then copies the list
 * out so that a test can compare teams, ids and states by position. The file tests save a list to
 * the current folder and load it again, whole or damaged. The last tests cover offers, which point
 * at players instead of holding ids, and the texts made from trades.
 */
#include "trades.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "testutil.h"

namespace {

using leaguetest::block;
using leaguetest::u16;
using leaguetest::u32;

// Wraps the array so that table rows can give it in braces and vectors can copy it. Ids left out
// become 0, so {{100}} is the list 100, 0, 0.
struct Ids {
  uint16_t v[3];
};

// Copies the trades by value, so a result stays usable after the list removes or changes its own.
// It moves the list's current position, and a list that cannot be started gives an empty vector.
std::vector<Trade> snapshot(GenList<Trade>& list) {
  std::vector<Trade> out;
  if (list.start() != kListOk) return out;
  for (int i = 0; i < list.size(); ++i) {
    out.push_back(*list.get());
    list.fwd();
  }
  return out;
}

class Trades : public leaguetest::PlayerWorkDir {};

TEST(TradeRecord, EighteenBytesLittleEndian) {
  uint16_t a[3] = {0x1234, 0x0102, 0};
  uint16_t b[3] = {0x0AB0, 0, 0x7777};  // ids after the first 0 are not kept
  Trade t(3, a, 7, b, 0x01020304);
  uint8_t bytes[kTradeBytes];
  t.Encode(bytes);
  // Each side is a team byte and three two-byte ids, low byte first, and the state takes the last
  // four bytes: 1 + 6 + 1 + 6 + 4 = 18. 0x0AB0 becomes B0 0A, and the 0x7777 behind a zero id is
  // stored as 0.
  const uint8_t want[kTradeBytes] = {3, 0x34, 0x12, 0x02, 0x01, 0, 0, 7, 0xB0, 0x0A, 0, 0, 0, 0, 4, 3, 2, 1};
  EXPECT_EQ(std::memcmp(bytes, want, kTradeBytes), 0);
  EXPECT_EQ(t.Get(0, kTradeTeam), 3);
  EXPECT_EQ(t.Get(1, kTradePlayer1), 0x0AB0);
  EXPECT_EQ(t.Get(1, kTradePlayer3), 0);
  EXPECT_EQ(t.Get(0, kTradeStateField), 0x01020304);
  EXPECT_EQ(t.Get(1, 9), 1);  // other fields give the side
  Trade back;
  back.Decode(bytes);
  uint16_t x[3], y[3];
  back.GetPlayers(x, y);
  EXPECT_EQ(x[0], 0x1234);
  EXPECT_EQ(x[1], 0x0102);
  EXPECT_EQ(y[0], 0x0AB0);
  EXPECT_EQ(y[2], 0);
}

TEST_F(Trades, FileRoundTripAndDamagedFiles) {
  TradeList list;
  uint16_t a[3] = {100, 101, 0}, b[3] = {200, 0, 0};
  AddTrade(&list, 1, a, 2, b, kTradeProposed);
  // A side may come without an id list: null stands for no players.
  AddTrade(&list, 3, b, 0, nullptr, kTradeAccepted);
  SaveTradeList(&list, ".", "LG");
  ASSERT_TRUE(leaguetest::exists("LG.trn"));
  std::string bytes = leaguetest::readFile("LG.trn");
  ASSERT_EQ(bytes.substr(0, 4), "TRN:");
  // Eight bytes of block header, which begins with the tag, a two-byte count and two trades of 18
  // bytes give 46.
  EXPECT_EQ(bytes.size(), 8u + 2 + 2 * kTradeBytes);
  TradeList back(".", "LG");
  EXPECT_FALSE(back.WasDamaged());
  auto got = snapshot(back);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].GetTeam(1), 2);
  EXPECT_EQ(got[0].GetId(0, 1), 101);
  EXPECT_EQ(got[1].GetState(), kTradeAccepted);

  // Loading is all or nothing: a count that disagrees with the block's length in either direction
  // leaves the list empty. In the cut file the first trade is still whole, yet no trade is
  // expected from it.
  struct Case {
    const char* name;
    std::string file;
    size_t count;
    bool damaged;
  } cases[] = {
      // Every save writes the block: a file without it is damaged.
      {"no block", block("XXX:", u16(0)), 0, true},
      {"no bytes", "", 0, true},
      {"cut in the trades", bytes.substr(0, bytes.size() - 1), 0, true},
      {"count past block", block("TRN:", u16(2) + std::string(kTradeBytes, '\0')), 0, true},
      {"count short of block", block("TRN:", u16(1) + std::string(2 * kTradeBytes, '\0')), 0, true},
      {"no count", block("TRN:", ""), 0, true},
      {"empty", block("TRN:", u16(0)), 0, false},
      {"one", block("TRN:", u16(1) + std::string(kTradeBytes, '\0')), 1, false},
      {"huge count", block("TRN:", u16(0xFFFF)), 0, true},
  };
  for (const Case& c : cases) {
    leaguetest::writeFile("D.trn", c.file);
    TradeList l(".", "D");
    EXPECT_EQ((size_t)l.size(), c.count) << c.name;
    EXPECT_EQ(l.WasDamaged(), c.damaged) << c.name;
    // The refusal text must be non-empty exactly when the list is damaged.
    EXPECT_EQ(*l.Refusal() != 0, c.damaged) << c.name;
  }
  // A missing file is an ordinary empty list, unlike a file of no bytes, which counts as damaged
  // above.
  TradeList none(".", "MISSING");
  EXPECT_EQ(none.size(), 0);
  EXPECT_FALSE(none.WasDamaged());
  DeleteTradeFile(".", "LG");
  EXPECT_FALSE(leaguetest::exists("LG.trn"));
}

// A trade file that could not be written whole (the disk is full) never
// replaces the one there was.
TEST_F(Trades, AFileNotWrittenWholeKeepsTheOldOne) {
  // Writes to /dev/full fail as on a full disk; systems without that device cannot run this test.
  if (!leaguetest::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  TradeList list;
  uint16_t a[3] = {100, 0, 0}, b[3] = {200, 0, 0};
  AddTrade(&list, 1, a, 2, b, kTradeProposed);
  SaveTradeList(&list, ".", "LG");
  const std::string good = leaguetest::readFile("LG.trn");
  ASSERT_FALSE(good.empty());
  // The second trade makes the new contents differ from the old, so a file that was replaced would
  // show.
  AddTrade(&list, 3, b, 4, a, kTradeProposed);
  // The save has to write through the name LG.xxt before it touches LG.trn; the link makes that
  // first write fail. If the save used another temporary name, this test would no longer force a
  // failure.
  ASSERT_EQ(::symlink("/dev/full", "LG.xxt"), 0);
  SaveTradeList(&list, ".", "LG");
  EXPECT_EQ(leaguetest::readFile("LG.trn"), good);
  ::unlink("LG.xxt");
}

// The recording rules, one row per situation: the trades recorded before,
// the new transaction and what the list holds afterwards.
TEST(TradeRecording, Table) {
  // One trade as a table row. The states are written as numbers: 0 proposed, 1 accepted, 2
  // rejected, 3 withdrawn.
  struct Rec {
    uint8_t t0;
    Ids a;
    uint8_t t1;
    Ids b;
    int32_t state;
  };
  // The rows of after are in list order. A trade that matches a recorded one updates it in place
  // and keeps the recorded order of sides. A player is shared only when team and id both agree:
  // accepting 100 of team 1 for 200 of team 2 rejects the proposals holding either of them, leaves
  // the one between teams 5 and 6, and is appended last.
  struct Case {
    const char* name;
    std::vector<Rec> before;
    Rec add;
    std::vector<Rec> after;
  } cases[] = {
      {"new proposal appended", {}, {1, {{100}}, 2, {{200}}, 0}, {{1, {{100}}, 2, {{200}}, 0}}},
      {"same proposal again adds nothing",
       {{1, {{100}}, 2, {{200}}, 0}},
       {1, {{100}}, 2, {{200}}, 0},
       {{1, {{100}}, 2, {{200}}, 0}}},
      {"same trade reversed is the same",
       {{1, {{100}}, 2, {{200}}, 0}},
       {2, {{200}}, 1, {{100}}, 2},
       {{1, {{100}}, 2, {{200}}, 2}}},
      {"accepting sets the state",
       {{1, {{100}}, 2, {{200}}, 0}},
       {1, {{100}}, 2, {{200}}, 1},
       {{1, {{100}}, 2, {{200}}, 1}}},
      {"withdraw removes", {{1, {{100}}, 2, {{200}}, 0}}, {1, {{100}}, 2, {{200}}, 3}, {}},
      {"withdraw of an unknown trade changes nothing",
       {{1, {{100}}, 2, {{200}}, 0}},
       {1, {{101}}, 2, {{201}}, 3},
       {{1, {{100}}, 2, {{200}}, 0}}},
      {"accepted trade rejects those sharing a player",
       {{1, {{100}}, 3, {{300}}, 0}, {4, {{400}}, 2, {{200}}, 0}, {5, {{500}}, 6, {{600}}, 0}},
       {1, {{100}}, 2, {{200}}, 1},
       {{1, {{100}}, 3, {{300}}, 2}, {4, {{400}}, 2, {{200}}, 2}, {5, {{500}}, 6, {{600}}, 0},
        {1, {{100}}, 2, {{200}}, 1}}},
      {"same player id on another team does not overlap",
       {{3, {{100}}, 4, {{400}}, 0}},
       {1, {{400}}, 2, {{200}}, 1},
       {{3, {{100}}, 4, {{400}}, 0}, {1, {{400}}, 2, {{200}}, 1}}},
      {"a proposal sharing players leaves the others",
       {{1, {{100}}, 3, {{300}}, 0}},
       {1, {{100}}, 2, {{200}}, 0},
       {{1, {{100}}, 3, {{300}}, 0}, {1, {{100}}, 2, {{200}}, 0}}},
      {"different id lists are different trades",
       {{1, {{100, 101}}, 2, {{200}}, 0}},
       {1, {{100}}, 2, {{200}}, 1},
       {{1, {{100, 101}}, 2, {{200}}, 2}, {1, {{100}}, 2, {{200}}, 1}}},
      {"withdraw never appends", {}, {1, {{100}}, 2, {{200}}, 3}, {}},
  };
  for (const Case& c : cases) {
    TradeList list;
    // The earlier trades go through the same rules as the new one. They are all proposals, and a
    // proposal leaves the others alone, so they are recorded just as listed.
    for (const Rec& r : c.before) AddTrade(&list, r.t0, r.a.v, r.t1, r.b.v, r.state);
    AddTrade(&list, c.add.t0, c.add.a.v, c.add.t1, c.add.b.v, c.add.state);
    auto got = snapshot(list);
    ASSERT_EQ(got.size(), c.after.size()) << c.name;
    for (size_t i = 0; i < got.size(); ++i) {
      // Comparing the encoded bytes covers teams, ids and state at once.
      Trade want(c.after[i].t0, c.after[i].a.v, c.after[i].t1, c.after[i].b.v, c.after[i].state);
      uint8_t x[kTradeBytes], y[kTradeBytes];
      got[i].Encode(x);
      want.Encode(y);
      EXPECT_EQ(std::memcmp(x, y, kTradeBytes), 0) << c.name << " trade " << i;
    }
  }
}

TEST(TradeRecording, SelectRejectCopyAndCancel) {
  TradeList list;
  uint16_t p100[3] = {100}, p200[3] = {200}, p300[3] = {300}, p400[3] = {400};
  AddTrade(&list, 1, p100, 2, p200, 0);
  AddTrade(&list, 3, p300, 1, p400, 1);
  // Players 400 and 100 appear here under other teams than in the first two trades, so no trade
  // affects another and the four states stay 0, 1, 0, 2.
  AddTrade(&list, 4, p400, 5, p100, 0);
  AddTrade(&list, 2, p200, 6, p300, 2);
  // Without a list to fill, the call only counts the trades in the state given last: one accepted,
  // then two proposed.
  EXPECT_EQ(SelectTrades(&list, nullptr, 0, 1), 1);
  EXPECT_EQ(SelectTrades(&list, nullptr, 0, 0), 2);
  TradeRefList picked;
  EXPECT_EQ(SelectTrades(&list, &picked, 1, 1), 1);
  ASSERT_EQ(picked.size(), 1);
  picked.start();
  EXPECT_EQ(picked.get()->GetTeam(0), 3);

  GenList<Trade>* copy = CopyTradeList(&list);
  EXPECT_EQ(copy->size(), 4);
  delete copy;  // not owning: the trades stay
  EXPECT_EQ(list.size(), 4);

  // Player 100 leads side 0 of the first trade (removed) and side 1 of the
  // third (rejected); the accepted one stays.
  EXPECT_EQ(CancelTradesWithPlayer(&list, 100), 1);
  auto got = snapshot(list);
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0].GetTeam(0), 3);
  EXPECT_EQ(got[1].GetTeam(0), 4);
  EXPECT_EQ(got[1].GetState(), kTradeRejected);
  EXPECT_EQ(CancelTradesWithPlayer(&list, 100), 0);  // nothing left to change
  // Id 0 marks an unused place in an id list, not a player, so it must change nothing.
  EXPECT_EQ(CancelTradesWithPlayer(&list, 0), 0);
  // 400 leads side 0 of the rejected trade (removed); the accepted one,
  // where he leads side 1, stays.
  EXPECT_EQ(CancelTradesWithPlayer(&list, 400), 1);
  got = snapshot(list);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].GetState(), kTradeAccepted);
  EXPECT_EQ(got[1].GetTeam(0), 2);

  TradeList proposals;
  AddTrade(&proposals, 1, p100, 2, p200, 0);
  // These teams and players are apart from the first trade's; otherwise accepting this one would
  // already reject the proposal before RejectProposedTrades runs.
  AddTrade(&proposals, 3, p300, 4, p400, 1);
  RejectProposedTrades(&proposals);
  got = snapshot(proposals);
  EXPECT_EQ(got[0].GetState(), kTradeRejected);
  EXPECT_EQ(got[1].GetState(), kTradeAccepted);
  ClearTradeList(&proposals);
  EXPECT_EQ(proposals.size(), 0);
}

TEST_F(Trades, OfferListAddRefusesRepeatsAndFull) {
  TradeOfferList offers;
  RosPlayer a, b, c;
  // Equal ratings within a player and one position for all leave no doubt about the order: b is
  // the best, then c, then a.
  for (int i = 0; i < 8; ++i) {
    a.SetRating(i, 30);
    b.SetRating(i, 80);
    c.SetRating(i, 50);
  }
  a.SetPosition(kPosQB);
  b.SetPosition(kPosQB);
  c.SetPosition(kPosQB);
  TradeOffer o;
  TradeOfferList::InitOffer(o, 7);
  EXPECT_EQ(o.players[0], nullptr);
  o.players[0] = &a;
  o.players[1] = &b;
  EXPECT_EQ(offers.Add(o), 1);
  TradeOffer same;
  TradeOfferList::InitOffer(same, 7);
  same.players[0] = &b;
  // The empty place between the two players is deliberate: gaps do not make an offer different.
  same.players[2] = &a;
  EXPECT_EQ(offers.Add(same), 0);  // any order
  TradeOffer part;
  TradeOfferList::InitOffer(part, 7);
  part.players[0] = &a;
  EXPECT_EQ(offers.Add(part), 0);  // held by the earlier offer
  part.key = 8;
  EXPECT_EQ(offers.Add(part), 1);  // another team
  TradeOffer single;
  TradeOfferList::InitOffer(single, 9);
  single.players[0] = &b;
  EXPECT_EQ(offers.Add(single), 1);
  EXPECT_EQ(offers.GetCount(), 3);
  // The best offer comes first: a with b (key 7), then b alone (key 9), then a alone (key 8).
  offers.Sort();
  TradeOffer first;
  ASSERT_EQ(offers.GetOffer(0, &first), 1);
  EXPECT_EQ(first.key, 7);  // a + b
  TradeOffer last;
  ASSERT_EQ(offers.GetOffer(2, &last), 1);
  EXPECT_EQ(last.key, 8);
  EXPECT_EQ(offers.GetOffer(3, &last), 0);
  EXPECT_EQ(offers.GetOffer(-1, &last), 0);

  TradeOfferList full;
  std::vector<RosPlayer> many(1);
  for (int i = 0; i < kTradeOfferCapacity; ++i) {
    TradeOffer x;
    // Every offer holds the same player, so the differing keys are what keeps them from being
    // refused as repeats.
    TradeOfferList::InitOffer(x, i);
    x.players[0] = &many[0];
    ASSERT_EQ(full.Add(x), 1);
  }
  TradeOffer extra;
  // No stored offer has the key -5, so only the full list can be the reason for the refusal.
  TradeOfferList::InitOffer(extra, -5);
  extra.players[0] = &c;
  EXPECT_EQ(full.Add(extra), 0);
  EXPECT_EQ(full.GetCount(), kTradeOfferCapacity);
}

TEST_F(Trades, Texts) {
  // Codes 0 to 19 are positions and -1 means any; the codes just outside give an empty text.
  EXPECT_STREQ(PositionAbbreviation(0), "QB");
  EXPECT_STREQ(PositionAbbreviation(19), "DB");
  EXPECT_STREQ(PositionAbbreviation(-1), "Any");
  EXPECT_STREQ(PositionAbbreviation(20), "");
  EXPECT_STREQ(PositionAbbreviation(-2), "");
  RosPlayer q, w, h;
  q.SetPosition(kPosQB);
  q.SetLastName("Moss");
  w.SetPosition(kPosWR);
  w.SetLastName("Lane");
  h.SetPosition(kPosHB);
  h.SetLastName("Reed");
  RosPlayer* side0[3] = {&q, &w, nullptr};
  RosPlayer* side1[3] = {&h, nullptr, nullptr};
  char buf[200];
  EXPECT_STREQ(FormatTrade(buf, sizeof buf, "ABC", side0, "XYZ", side1), "ABC QB Moss, WR Lane for XYZ HB Reed");
  // Here each player's text starts with a space of its own, which makes two after a comma, whereas
  // FormatTrade puts one.
  EXPECT_STREQ(PlayerListText(buf, sizeof buf, side0), " QB Moss,  WR Lane");

  GenList<RosPlayer> players(0, 0);
  q.SetId(100);
  h.SetId(200);
  // The list links players that live on the stack, so it must never delete them; it is emptied by
  // cleanup(0) before the test ends.
  players.linkin(&q);
  players.linkin(&h);
  uint16_t a[3] = {100}, b[3] = {200};
  Trade t(1, a, 2, b, kTradeProposed);
  auto abbr = [](void*, uint8_t team) -> const char* { return team == 1 ? "ONE" : "TWO"; };
  // The trade holds only ids, so the names are looked up in players: 100 gives Moss and 200 gives
  // Reed. The last argument decides whether the state is added.
  EXPECT_STREQ(TradeText(buf, sizeof buf, t, &players, abbr, nullptr, 1), "ONE QB Moss for TWO HB Reed, Proposed");
  t.SetState(kTradeRejected);
  EXPECT_STREQ(TradeText(buf, sizeof buf, t, &players, abbr, nullptr, 0), "ONE QB Moss for TWO HB Reed");
  EXPECT_STREQ(TradeText(buf, sizeof buf, t, &players, abbr, nullptr, 1), "ONE QB Moss for TWO HB Reed, Rejected");
  // A small buffer is cut, never overrun.
  char small[8];
  TradeText(small, sizeof small, t, &players, abbr, nullptr, 1);
  // Seven characters and the terminator fill the eight bytes exactly.
  EXPECT_EQ(std::strlen(small), 7u);
  players.cleanup(0);
}

}  // namespace
