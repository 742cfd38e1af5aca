// Substitution and player sets over the main screen with a roster built in
// memory: the players a place may take, the swap, the logic question, the
// set file with its damaged forms, and the three dialogs driven through
// their controls.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "draw_play.h"
#include "editor.h"
#include "editor_mouse.h"
#include "editor_testutil.h"
#include "frontframe/screens.h"
#include "golden/golden.h"
#include "headless.h"
#include "io/text_copy.h"
#include "vosk/host/host.h"
#include "logic_menus.h"
#include "logic_panel.h"
#include "platform/controls.h"
#include "platform/dialogs/resources.h"
#include "platform/paths.h"
#include "player_sets.h"
#include "plays/play.h"
#include "plays/play_fixture.h"
#include "plays/team_player.h"
#include "substitution.h"
#include "tests/temp_dir.h"
#include "ui/requester.h"

namespace {

// League position indexes: QB 0, FB 1, HB 2, TE 3, WR 4, C 5, G 6, T 7,
// DE 8, DT 9, LB 10, CB 11, S 12, K 13, P 14.
const std::vector<int> kRosterPositions = {0, 0, 0, 1, 1, 2, 2, 2, 3, 3, 4, 4, 4, 4, 5, 5, 6, 6, 6, 7,
                                           7, 7, 8, 8, 8, 9, 9, 9, 10, 10, 10, 10, 11, 11, 11, 12, 12, 12, 13, 14};

// Players with ids from 100, numbers from 1 (in roster order) and speeds
// that fall as the ids rise.
void FillRoster(EditorRoster& r, const std::vector<int>& positions) {
  // The table is wiped before it is filled, so that nothing of an earlier roster survives: first
  // the group counts, then in each row the player, the place and the id. Any row past the end of
  // the positions list stays blank with id 0.
  for (uint16_t& c : r.groupCounts) c = 0;
  for (int i = 0; i < EditorRoster::kCapacity; ++i) {
    r.players[i] = TeamPlayer{};
    r.places[i] = EditorRoster::Place{};
    r.ids[i] = 0;
  }
  for (size_t i = 0; i < positions.size() && i < (size_t)EditorRoster::kCapacity; ++i) {
    // The row index decides everything about a player, so expected values can be worked out by
    // hand. Row 12 holds position index 4, a receiver, and gets id 112, number 13 and speed 99 -
    // 12 = 87; two receivers stand before him after the first, WR1, in row 10, so he is WR3.
    TeamPlayer& p = r.players[i];
    p.id = (uint16_t)(100 + i);
    p.position = (uint8_t)positions[i];
    p.number = (uint8_t)(1 + i);
    p.firstName = "First" + std::to_string(p.id);
    p.lastName = "Last" + std::to_string(p.id);
    // The printed fields share one buffer. The name has the 27 bytes from offset 9, and eight
    // fields of 4 bytes follow from offset 36, each with room for three digits and a terminator.
    // Field 0 is the speed and field k after it is 50 + k, so row 1 reads 98, 51, 52 and on to 57.
    std::snprintf(p.printFields.data() + 9, 27, "%s %s", p.firstName.c_str(), p.lastName.c_str());
    for (int k = 0; k < 8; ++k)
      std::snprintf(p.printFields.data() + 36 + 4 * k, 4, "%d", (uint8_t)(k == 0 ? 99 - (int)i : 50 + k));
    const int32_t code = PositionCodeOfIndex(positions[i]);
    // Players of one code get rising depths in roster order, and code and depth make the label:
    // ids 100, 101 and 102 become QB1, QB2 and QB3. Moving an entry in kRosterPositions therefore
    // shifts ids, numbers, speeds and labels at once, and with them many expected strings in the
    // tests.
    const uint16_t depth = r.CountInGroup(code);
    r.places[i] = EditorRoster::Place{code, depth};
    r.ids[i] = p.id;
    p.SetPosition(code, depth);
  }
  // The count spans the whole table and not just the filled rows, so any blank row lies within it.
  // The candidate lists expected further down hold filled rows only.
  r.count = EditorRoster::kCapacity;
}

// Joins the labels with single blanks in list order, so that one string comparison checks both who
// is listed and in which order. A null entry shows as "-" and is not dropped.
std::string labels(const std::vector<TeamPlayer*>& players) {
  std::string s;
  for (const TeamPlayer* p : players) s += (s.empty() ? "" : " ") + (p ? p->label : std::string("-"));
  return s;
}

// Walks the slots from 0 upwards, so the position of a label in the string is its slot number. An
// empty slot gives "-", which keeps the labels after it at their own numbers.
std::string slotLabels(const Play& play) {
  std::string s;
  for (int i = 0; i < play.playerCount; ++i)
    s.append(s.empty() ? "" : " ").append(play.slotPlayer[i] ? play.slotPlayer[i]->label : std::string("-"));
  return s;
}

// A file that cannot be opened gives an empty string, so a missing file and an empty one look the
// same to the caller. Binary mode matters here, since the tests compare exact sizes and byte
// offsets.
std::string readFile(const std::string& path) {
  std::string out;
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return out;
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
  std::fclose(f);
  return out;
}

// The ASSERT inside a helper returns from the helper only. If the file cannot be opened, the test
// is marked as failed but its own body still runs on.
void writeFile(const std::string& path, const std::string& bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr) << path;
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

// Ids go into the places from 0 upwards, and the places without one keep the default,
// kNoSetPlayer. The list may hold at most kSetPlaces ids, because the index is not checked. A name
// too long for the field is cut, as the format test shows with its 21 characters.
SubstitutionSet MakeSet(int side, const char* name, std::initializer_list<uint16_t> ids) {
  SubstitutionSet s;
  s.side = side;
  CopyToField(s.name, sizeof s.name, name);
  int i = 0;
  for (uint16_t id : ids) s.ids[i++] = id;
  return s;
}

// The offence of the main screen's labels (QB, C, T, G, G, T, TE, WR, WR,
// HB, FB) and a defence of four linemen, three linebackers and four backs.
class SubstitutionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    screen_.Open();
    InitCommonControls();
    OpenRequesterFiles();
    // The after-snap chains, set before the screen is built so that its
    // toggles show them (as the editor's start does).
    editorMode = 0;
    ViewMode = 0;
    CurrentPhase = kAfterSnap;
    chainShown = 15;
    BuildMainScreen();
    UpdateFieldRect();
    RunFirstIdleStep();
    if (hpalApp) GetPaletteEntries(hpalApp, 0, 256, EditorPaletteCopy);
    ResetMouseEditing();
    InstallLogicEditing();
    ResetLogicPanel(0);
    currentBox = nullptr;
    FillRoster(roster_, kRosterPositions);
    // The roster has to be current before AttachTeamPlayers runs further down, because that call
    // is given no roster and yet fills the slots with pointers to players of this one. Tests rely
    // on that identity when they compare slotPlayer with &roster_.players[i].
    CurrentRoster = &roster_;
    // The fixture owns both plays. The globals OffensePlay, DefensePlay, ActivePlay and TargetPlay
    // only borrow them, which is why TearDown sets those to null before the two deletes.
    offence_ = new Play;
    defence_ = new Play;
    // The order of this list fixes the slot numbers the tests use: 0 is the quarterback, 1 the
    // centre, 2 to 5 the rest of the line, 6 the tight end, 7 and 8 the receivers, 9 the halfback
    // and 10 the fullback. The snapper set below is slot 1 for that reason.
    plays_test::Line(*offence_,
                     {{kPosQB, 252, 840}, {kPosC, 252, 824}, {kPosT, 216, 824}, {kPosG, 234, 824}, {kPosG, 270, 824},
                      {kPosT, 288, 824}, {kPosTE, 306, 824}, {kPosWR, 60, 824}, {kPosWR, 450, 824},
                      {kPosHB, 252, 870}, {kPosFB, 252, 855}},
                     1);
    offence_->snapper = 1;
    plays_test::StandardDefense(*defence_);
    offence_->AttachTeamPlayers();
    defence_->AttachTeamPlayers();
    OffensePlay = offence_;
    DefensePlay = defence_;
    ActivePlay = TargetPlay = OffensePlay;
    CurrentPlayer = -1;
    // League name and start folder together give the set file its path, SETS.set inside the test's
    // temporary folder, so each test starts without a set file. setPath() spells out the same path
    // by hand, and one test compares it with SetFilePath().
    EditorLeagueName = "SETS";
    std::snprintf(EditorStartFolder, sizeof EditorStartFolder, "%s", screen_.dir->path.c_str());
    // The team id is also the index of the team's record in the set file. With 2, records lie both
    // before and after it, so a write at the wrong offset would show in a neighbour's sets.
    UserTeamId = 2;
    Sets = SetsState{};
    // The headless platform's list of message boxes is not emptied here, so its length is noted
    // instead. boxes() then returns what came after this point.
    boxesBefore_ = platform::headless::messageBoxes().size();
  }
  void TearDown() override {
    // Leftover script lines are dropped first, so that none of them can act on a dialog of the
    // next test. The screen closes last, after the requesters, pictures and streams that were
    // opened on top of it.
    platform::headless::clearScript();
    ActivePlay = TargetPlay = OffensePlay = DefensePlay = nullptr;
    CurrentRoster = nullptr;
    CurrentPlayer = -1;
    currentBox = nullptr;
    delete offence_;
    delete defence_;
    EditorLeagueName.clear();
    EditorStartFolder[0] = 0;
    ResetMouseEditing();
    InstallLogicEditing();
    FreeFieldPicture();
    MainRequester = FieldRequester = nullptr;
    ClearRequesterStack();
    CloseRequesterFiles();
    CloseAllStreams();
    screen_.Close();
  }
  // Makes the play both active and target before it selects the player, since the dialogs are
  // started without arguments and find play and player through this global state.
  void choose(Play* p, int player) {
    ActivePlay = TargetPlay = p;
    p->SelectPlayer(player);
  }
  // Lines are added behind those already waiting. A test that runs a second dialog therefore calls
  // clearScript first, or it would inherit what the first run left over.
  static void script(std::initializer_list<const char*> lines) {
    for (const char* l : lines) platform::headless::addScriptLine(l);
  }
  // The message boxes since the test began.
  std::vector<std::string> boxes() const {
    const auto& all = platform::headless::messageBoxes();
    return std::vector<std::string>(all.begin() + (long)boxesBefore_, all.end());
  }
  std::string setPath() const { return screen_.dir->path + "/SETS.set"; }
  // The team's record with these sets, in a file of `teams` records.
  void writeSets(std::initializer_list<SubstitutionSet> sets, int teams = kSetFileTeams) {
    // Sets fill the record from entry 0 and the rest stays free. Each pass hands the bytes so far
    // to WithSetRecord, which returns them with team t's record in place, so the file grows by one
    // record per team. The given sets reach the file only if `teams` is larger than UserTeamId.
    SubstitutionSet record[kSetsPerTeam];
    int i = 0;
    for (const SubstitutionSet& s : sets) record[i++] = s;
    SubstitutionSet none[kSetsPerTeam];
    std::string bytes;
    for (int t = 0; t < teams; ++t) bytes = WithSetRecord(bytes, t, t == UserTeamId ? record : none);
    writeFile(setPath(), bytes);
  }
  void readSets(SubstitutionSet out[kSetsPerTeam]) {
    const std::string bytes = readFile(setPath());
    ParseSetRecord(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), UserTeamId, out);
  }
  uint16_t idOf(Play* p, int slot) const { return p->slotPlayer[slot] ? p->slotPlayer[slot]->id : 0; }

  EditorRoster roster_;
  Play* offence_ = nullptr;
  Play* defence_ = nullptr;
  size_t boxesBefore_ = 0;
  editortest::TempFolderScreen screen_;
};

// ---- who may come in ----

TEST_F(SubstitutionTest, TheCandidatesFollowThePositionsGroups) {
  // These two strings are the ground for all the cases below: they show who stands in which slot.
  // Only the selected player is missing from a candidate list. Those on the field stay in it, such
  // as G2 when G1 is selected, because choosing one of them means a swap.
  EXPECT_EQ(slotLabels(*offence_), "QB1 C1 T1 G1 G2 T2 TE1 WR1 WR2 HB1 FB1");
  EXPECT_EQ(slotLabels(*defence_), "DE1 DT1 DT2 DE2 LB1 LB2 LB3 CB1 CB2 S1 S2");
  struct Case {
    const char* what;
    bool offence;
    int slot;
    uint8_t special;
    const char* want;
  } cases[] = {
      {"a quarterback: the others only", true, 0, 0, "QB2 QB3"},
      {"a guard: the line in code order", true, 3, 0, "G2 G3 T1 T2 T3 C1 C2"},
      {"a receiver: receivers, then backs", true, 7, 0, "WR2 WR3 WR4 TE1 TE2 FB1 FB2 HB1 HB2 HB3"},
      {"a back: backs, then receivers", true, 9, 0, "FB1 FB2 HB2 HB3 WR1 WR2 WR3 WR4 TE1 TE2"},
      {"a defensive end: line, linebackers, backs", false, 0, 0,
       "DT1 DT2 DT3 DE2 DE3 LB1 LB2 LB3 LB4 CB1 CB2 CB3 S1 S2 S3"},
      {"a linebacker: linebackers, backs, line", false, 4, 0,
       "LB2 LB3 LB4 CB1 CB2 CB3 S1 S2 S3 DT1 DT2 DT3 DE1 DE2 DE3"},
      {"a safety: backs, linebackers, line", false, 9, 0,
       "CB1 CB2 CB3 S2 S3 LB1 LB2 LB3 LB4 DT1 DT2 DT3 DE1 DE2 DE3"},
      {"special teams: all but quarterbacks and kickers", true, 7, 3,
       "G1 G2 G3 T1 T2 T3 C1 C2 FB1 FB2 HB1 HB2 HB3 WR2 WR3 WR4 TE1 TE2 DT1 DT2 DT3 DE1 DE2 DE3 LB1 LB2 LB3 LB4 "
       "CB1 CB2 CB3 S1 S2 S3"},
      {"special teams keep the quarterback's rule", true, 0, 3, "QB2 QB3"},
  };
  for (const Case& c : cases) {
    Play* p = c.offence ? offence_ : defence_;
    // The kind is set before the list is asked for and put back to 0 afterwards, because the cases
    // share the two plays of the fixture. In the long special teams case 34 of the 40 players
    // remain: three quarterbacks, the kicker, the punter and the selected WR1 drop out.
    p->specialKind = c.special;
    choose(p, c.slot);
    EXPECT_EQ(labels(SubstitutionCandidates(roster_, *p, p->slot[c.slot].positionCode)), c.want) << c.what;
    p->specialKind = 0;
  }
}

TEST_F(SubstitutionTest, AKickerAndAPunterReplaceEachOtherInAPuntFormation) {
  Play punt;
  plays_test::Line(punt,
                   {{kPosC, 252, 824}, {kPosG, 234, 824}, {kPosG, 270, 824}, {kPosT, 216, 824}, {kPosT, 288, 824},
                    {kPosTE, 306, 824}, {kPosTE, 198, 824}, {kPosWR, 60, 824}, {kPosWR, 450, 824},
                    {kPosK, 252, 870}, {kPosP, 252, 900}},
                   1);
  punt.specialKind = 3;
  punt.AttachTeamPlayers();
  ActivePlay = &punt;
  punt.SelectPlayer(9);
  // With the kicker in slot 9 selected, the punter is the one candidate. He already stands in slot
  // 10, so Substitute exchanges the two, and the position code of a slot moves with its player.
  // That is why the second query, for slot 10, again offers P1: the slot now holds K1.
  std::vector<TeamPlayer*> forKicker = SubstitutionCandidates(roster_, punt, kPosK);
  EXPECT_EQ(labels(forKicker), "P1");
  ASSERT_TRUE(Substitute(punt, 9, forKicker[0]));
  EXPECT_EQ(punt.slotPlayer[9]->label, "P1");
  EXPECT_EQ(punt.slotPlayer[10]->label, "K1") << "the two swap";
  EXPECT_EQ(punt.slot[9].positionCode, kPosP);
  punt.SelectPlayer(10);
  EXPECT_EQ(labels(SubstitutionCandidates(roster_, punt, punt.slot[10].positionCode)), "P1");
  EXPECT_TRUE(boxes().empty()) << "no logic question between kickers";
  // The punt play lives on the stack, so ActivePlay is turned back to a play of the fixture before
  // this one goes out of scope.
  ActivePlay = offence_;
  punt.ClearPlayers();
}

TEST_F(SubstitutionTest, APlayerAlreadyInThePlaySwapsPlaces) {
  choose(offence_, 7);
  TeamPlayer* wr1 = offence_->slotPlayer[7];
  TeamPlayer* wr2 = offence_->slotPlayer[8];
  // One move command gives the receiver some logic that could be lost. The count of 1 after the
  // swap shows that a change between two receivers erases nothing.
  offence_->First(7, kAfterSnap)->commands.Add(kCmdMove, 60, 700);
  ASSERT_TRUE(Substitute(*offence_, 7, wr2));
  EXPECT_EQ(offence_->slotPlayer[7], wr2);
  EXPECT_EQ(offence_->slotPlayer[8], wr1);
  EXPECT_EQ(offence_->changed, 1);
  EXPECT_EQ(offence_->First(7, kAfterSnap)->commands.Used(), 1) << "receivers keep their logic";
  // One who is not in the play simply comes in.
  TeamPlayer* wr4 = SubstitutionCandidates(roster_, *offence_, kPosWR)[2];
  // Slot 7 is still selected and now holds WR2, so the list begins WR1, WR3, WR4 and index 2 is
  // WR4. He is not in the play, which makes the next call a plain replacement: WR1, who had moved
  // to slot 8, leaves the play altogether.
  ASSERT_EQ(wr4->label, "WR4");
  ASSERT_TRUE(Substitute(*offence_, 8, wr4));
  EXPECT_EQ(slotLabels(*offence_), "QB1 C1 T1 G1 G2 T2 TE1 WR2 WR4 HB1 FB1");
  EXPECT_EQ(offence_->UsesTeamPlayer(wr1), 0);
}

TEST_F(SubstitutionTest, ALinemanReplacedByALinebackerAsksAndErases) {
  // The roster index names the player who comes in: 24 is DE3, 27 is DT3, 31 is LB4 and 34 is CB3.
  // The slots are those of the standard defence, with DE1 in 0, DT1 in 1, DE2 in 3 and LB1 in 4.
  // Button 1111 is OK and 1112 is Cancel.
  struct Case {
    const char* what;
    int slot;
    int roster;  // index of the player who comes in
    uint8_t special;
    const char* answer;  // the question's button, or null when none is asked
    bool changed;
  } cases[] = {
      {"end by a linebacker, Cancel", 0, 31, 0, "1112", false},
      {"end by a linebacker, OK", 0, 31, 0, "1111", true},
      {"end by a corner", 3, 34, 0, "1111", true},
      {"linebacker by a tackle", 4, 27, 0, "1111", true},
      {"in special teams a lineman goes back freely", 0, 31, 3, nullptr, true},
      {"in special teams a linebacker by a lineman still asks", 4, 27, 3, "1111", true},
      {"tackle by an end asks nothing", 1, 24, 0, nullptr, true},
  };
  for (const Case& c : cases) {
    // Each case builds its own play, so that logic erased in one case or a changed flag set in it
    // cannot reach the next.
    Play d;
    plays_test::StandardDefense(d);
    d.specialKind = c.special;
    d.AttachTeamPlayers();
    // The player gets a command in his first box and a further box with a move. Erased logic has
    // to mean both: no commands left in the first box and no box after it.
    LogicBox* b = d.First(c.slot, kAfterSnap);
    b->commands.Add(kCmdPassRush, 0, 0);
    plays_test::AddBox(d, c.slot, kAfterSnap, 200, 700, {{kCmdMove, 200, 700}});
    ActivePlay = &d;
    d.SelectPlayer(c.slot);
    TeamPlayer* before = d.slotPlayer[c.slot];
    const size_t asked = boxes().size();
    // An answer the previous case did not use must not be left for this one, so the script starts
    // empty and gets a line only where a question is expected.
    platform::headless::clearScript();
    if (c.answer) platform::headless::addScriptLine(std::string("answer dialog 114 = ") + c.answer);
    const bool done = Substitute(d, c.slot, &roster_.players[c.roster]);
    EXPECT_EQ(done, c.changed) << c.what;
    EXPECT_EQ(d.slotPlayer[c.slot], c.changed ? &roster_.players[c.roster] : before) << c.what;
    const bool erased = d.First(c.slot, kAfterSnap)->commands.Used() == 0 && !d.First(c.slot, kAfterSnap)->next;
    // Logic goes exactly when the question was asked and answered with OK. Cancel keeps player,
    // logic and the changed flag as they were, while a change that needs no question brings the
    // new player in and leaves the logic alone.
    EXPECT_EQ(erased, c.answer && c.changed) << c.what;
    EXPECT_EQ(d.changed, c.changed ? 1 : 0) << c.what;
    (void)asked;
    d.ClearPlayers();
  }
  ActivePlay = offence_;
}

// ---- the set file ----

TEST_F(SubstitutionTest, AMissingSetFileIsMadeWithThirtyFreeRecords) {
  SubstitutionSet sets[kSetsPerTeam];
  // The first entry is filled on purpose before the call. Finding it unused afterwards shows that
  // reading overwrites the caller's array and does not merely leave it alone when there is no
  // file.
  sets[0] = MakeSet(1, "x", {1});
  ASSERT_TRUE(ReadTeamSets(setPath(), 2, sets));
  EXPECT_FALSE(sets[0].Used());
  const std::string bytes = readFile(setPath());
  // 30 teams times 20 sets times 46 bytes make 27600. The loop then checks each free entry in its
  // three parts: 4 bytes 0xff for the side, 20 zero bytes for the name and 22 bytes 0xff for the
  // eleven ids.
  ASSERT_EQ(bytes.size(), 27600u);
  for (size_t e = 0; e < bytes.size(); e += kSetBytes) {
    ASSERT_EQ(bytes.compare(e, 4, std::string(4, '\xff')), 0) << "side of entry " << e / kSetBytes;
    ASSERT_EQ(bytes.compare(e + 4, 20, std::string(20, '\0')), 0);
    ASSERT_EQ(bytes.compare(e + 24, 22, std::string(22, '\xff')), 0);
  }
  EXPECT_EQ(SetFilePath(), setPath());
  // The league name becomes part of a file path, so one that contains path elements gives an empty
  // path and cannot lead out of the start folder. WriteTeamSets in turn refuses an empty path, as
  // a later test shows.
  EditorLeagueName = "../SETS";
  EXPECT_EQ(SetFilePath(), "") << "a name from the hand-off is a plain name";
}

TEST_F(SubstitutionTest, AnEntryIsFortySixBytesAndATeamsRecordNineHundredTwenty) {
  SubstitutionSet in[kSetsPerTeam];
  in[0] = MakeSet(1, "Goal Line", {100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110});
  in[1] = MakeSet(0, "Nickel Nineteen Chars", {200});
  uint8_t record[kSetRecordBytes];
  FormatSetRecord(in, record);
  // Offsets inside an entry: the side at 0, the name at 4 and the ids from 24, two bytes each with
  // the low byte first. The eleventh id is thus at 24 + 2 * 10 = 44. The second entry starts at
  // 46, which puts its name at 50.
  EXPECT_EQ(record[0], 1);
  EXPECT_EQ(std::memcmp(record + 4, "Goal Line\0", 10), 0);
  EXPECT_EQ(record[24] | record[25] << 8, 100);
  EXPECT_EQ(record[44] | record[45] << 8, 110);
  EXPECT_EQ(record[46], 0);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(record) + 50, 20), std::string("Nickel Nineteen Cha\0", 20))
      << "at most 19 characters and the terminator";
  EXPECT_EQ(record[2 * kSetBytes], 0xff);
  // Writing team 3 into an empty file has to create the records 0 to 2 as well, so the result is
  // four records long, 4 * 920 = 3680 bytes. The last check of the test reads team 1 out of that
  // gap.
  const std::string file = WithSetRecord("", 3, in);
  EXPECT_EQ(file.size(), 4 * kSetRecordBytes);
  SubstitutionSet out[kSetsPerTeam];
  ParseSetRecord(reinterpret_cast<const uint8_t*>(file.data()), file.size(), 3, out);
  EXPECT_STREQ(out[0].name, "Goal Line");
  EXPECT_EQ(out[0].ids[10], 110);
  EXPECT_EQ(out[1].side, 0);
  EXPECT_EQ(out[1].ids[1], kNoSetPlayer);
  EXPECT_EQ(CountUsedSets(out), 2);
  ParseSetRecord(reinterpret_cast<const uint8_t*>(file.data()), file.size(), 1, out);
  EXPECT_EQ(CountUsedSets(out), 0) << "the gap before it holds free records";
}

TEST_F(SubstitutionTest, CutAndDamagedSetFilesReadByTheirWholeEntries) {
  SubstitutionSet five[kSetsPerTeam];
  // Every team gets the same five sets, so the number of used sets found tells how much of a
  // record was readable.
  for (int i = 0; i < 5; ++i) five[i] = MakeSet(i % 2, ("Set" + std::to_string(i)).c_str(), {(uint16_t)(100 + i)});
  std::string file;
  for (int t = 0; t < kSetFileTeams; ++t) file = WithSetRecord(file, t, five);
  struct Case {
    const char* what;
    size_t size;
    int team;
    int used;
  } cases[] = {
      {"whole", file.size(), 2, 5},
      {"cut inside the team's third entry", 2 * kSetRecordBytes + 2 * kSetBytes + 30, 2, 2},
      {"cut at the team's start", 2 * kSetRecordBytes, 2, 0},
      {"a team past the file's teams", file.size(), 31, 0},
      {"empty", 0, 0, 0},
  };
  for (const Case& c : cases) {
    SubstitutionSet out[kSetsPerTeam];
    // The buffer is whole in every case and only the size passed in is shorter. The parser has to
    // go by that size, since the bytes behind it would look like valid sets.
    ParseSetRecord(reinterpret_cast<const uint8_t*>(file.data()), c.size, c.team, out);
    EXPECT_EQ(CountUsedSets(out), c.used) << c.what;
    for (int i = c.used; i < kSetsPerTeam; ++i) EXPECT_EQ(out[i].ids[0], kNoSetPlayer) << c.what << " " << i;
  }
  // A side other than 0 or 1 is not a set; used entries come first.
  std::string odd = file;
  // Byte 0 is the low byte of the side in team 0's first entry. With 7 there Set0 is no longer a
  // set, and the remaining four close up, so Set1 comes out at index 0 and index 4 is free.
  odd[0] = 7;
  SubstitutionSet out[kSetsPerTeam];
  ParseSetRecord(reinterpret_cast<const uint8_t*>(odd.data()), odd.size(), 0, out);
  EXPECT_EQ(CountUsedSets(out), 4);
  EXPECT_STREQ(out[0].name, "Set1");
  EXPECT_TRUE(out[3].Used());
  EXPECT_FALSE(out[4].Used());
}

TEST_F(SubstitutionTest, ASaveKeepsEveryOtherTeamsSets) {
  SubstitutionSet five[kSetsPerTeam];
  for (int i = 0; i < 5; ++i) five[i] = MakeSet(1, ("Set" + std::to_string(i)).c_str(), {(uint16_t)(100 + i)});
  std::string file;
  for (int t = 0; t < kSetFileTeams; ++t) file = WithSetRecord(file, t, five);
  // Cut inside team 4's third entry, then team 1 saves: every whole entry
  // stays, the cut one and the rest of the record read as free.
  writeFile(setPath(), file.substr(0, 4 * kSetRecordBytes + 2 * kSetBytes + 17));
  SubstitutionSet mine[kSetsPerTeam];
  mine[0] = MakeSet(0, "Mine", {300});
  // The cut file has 3680 + 92 + 17 = 3789 bytes. Saving team 1 replaces the record in the middle
  // and also fills the last one up to its full length, hence five whole records afterwards.
  ASSERT_TRUE(WriteTeamSets(setPath(), 1, mine));
  std::string now = readFile(setPath());
  EXPECT_EQ(now.size(), 5 * kSetRecordBytes);
  SubstitutionSet out[kSetsPerTeam];
  ParseSetRecord(reinterpret_cast<const uint8_t*>(now.data()), now.size(), 1, out);
  EXPECT_EQ(CountUsedSets(out), 1);
  EXPECT_STREQ(out[0].name, "Mine");
  for (int t : {0, 2, 3}) {
    ParseSetRecord(reinterpret_cast<const uint8_t*>(now.data()), now.size(), t, out);
    EXPECT_EQ(CountUsedSets(out), 5) << t;
  }
  ParseSetRecord(reinterpret_cast<const uint8_t*>(now.data()), now.size(), 4, out);
  EXPECT_EQ(CountUsedSets(out), 2);
  // Besides counting sets, the test compares bytes on both sides of team 1's record. The second
  // range starts at team 2 and runs for 1840 + 92 bytes, through teams 2 and 3 and the two whole
  // entries of team 4.
  EXPECT_EQ(now.compare(0, kSetRecordBytes, file, 0, kSetRecordBytes), 0);
  EXPECT_EQ(now.compare(2 * kSetRecordBytes, 2 * kSetRecordBytes + 2 * kSetBytes, file, 2 * kSetRecordBytes,
                        2 * kSetRecordBytes + 2 * kSetBytes),
            0);
  // A team past the end: the records between get free entries.
  ASSERT_TRUE(WriteTeamSets(setPath(), 40, mine));
  now = readFile(setPath());
  EXPECT_EQ(now.size(), 41 * kSetRecordBytes);
  for (int t = 5; t < 40; ++t) {
    ParseSetRecord(reinterpret_cast<const uint8_t*>(now.data()), now.size(), t, out);
    ASSERT_EQ(CountUsedSets(out), 0) << t;
    // The gap has to be written with 0xff in the side and cannot simply be zero bytes, because 0
    // is a valid side, the defence, and zeroed entries would read as sets.
    ASSERT_EQ(now.compare((size_t)t * kSetRecordBytes, 4, std::string(4, '\xff')), 0) << t;
  }
  ParseSetRecord(reinterpret_cast<const uint8_t*>(now.data()), now.size(), 40, out);
  EXPECT_STREQ(out[0].name, "Mine");
  // A file that cannot be written is left as it was.
  EXPECT_FALSE(WriteTeamSets(screen_.dir->path + "/missing/SETS.set", 1, mine));
  EXPECT_FALSE(WriteTeamSets("", 1, mine));
  // After both refused writes the file still has to equal the text read before them, byte for
  // byte.
  EXPECT_EQ(readFile(setPath()), now);
}

// ---- the places ----

TEST_F(SubstitutionTest, ThePlacesOfASetAcceptTheirPositions) {
  // The places of an offence fall into three ranges: 0 for a quarterback, 1 to 5 for the line and
  // 6 to 10 for receivers and backs. A defence has two: 0 to 2 for linemen, and 3 to 10 marked
  // "?", which take linebackers and backs but also linemen and kickers.
  struct Case {
    bool offence;
    int place;
    const char* label;
    std::vector<int32_t> accepted, refused;
  } cases[] = {
      {true, 0, "QB?", {kPosQB}, {kPosC, kPosWR, kPosK}},
      {true, 1, "C//T//G?", {kPosC, kPosT, kPosG}, {kPosQB, kPosTE}},
      {true, 5, "C//T//G?", {kPosG}, {kPosFB}},
      {true, 6, "WR//TE//HB//FB?", {kPosWR, kPosTE, kPosHB, kPosFB}, {kPosQB, kPosG}},
      {true, 10, "WR//TE//HB//FB?", {kPosHB}, {kPosC}},
      {false, 0, "DE//DT?", {kPosDE, kPosDT}, {kPosLB, kPosK}},
      {false, 2, "DE//DT?", {kPosDT}, {kPosCB}},
      {false, 3, "?", {kPosDE, kPosLB, kPosS, kPosK, kPosP}, {}},
      {false, 10, "?", {kPosCB}, {}},
  };
  for (const Case& c : cases) {
    EXPECT_STREQ(SetPlaceLabel(c.offence, c.place), c.label) << c.place;
    const PlaceKind kind = SetPlaceKind(c.offence, c.place);
    for (int32_t code : c.accepted) EXPECT_TRUE(PlaceAccepts(kind, code)) << c.place << " " << code;
    for (int32_t code : c.refused) EXPECT_FALSE(PlaceAccepts(kind, code)) << c.place << " " << code;
  }
  // The position code alone decides the side. The eight codes up to 129 belong to the offence and
  // the seven from 257 up to the defence, and each one is checked against both sides.
  for (int32_t code : {16, 17, 18, 32, 65, 66, 128, 129}) {
    EXPECT_TRUE(SetSideHolds(true, code)) << code;
    EXPECT_FALSE(SetSideHolds(false, code)) << code;
  }
  for (int32_t code : {257, 258, 512, 1024, 1025, 2048, 4096}) {
    EXPECT_FALSE(SetSideHolds(true, code)) << code;
    EXPECT_TRUE(SetSideHolds(false, code)) << code;
  }
}

TEST_F(SubstitutionTest, TheColumnsShowAndSortThePlayers) {
  const TeamPlayer& qb = roster_.players[1];
  // Column 0 is the name, 1 the label, 2 the number, 3 the speed, and 4 to 10 are the other
  // printed fields. The player is row 1 of the roster, hence number 2 and speed 98.
  const char* want[11] = {"First101 Last101", "QB2", "2", "98", "51", "52", "53", "54", "55", "56", "57"};
  for (int c = 0; c < 11; ++c) EXPECT_EQ(PlayerColumnText(qb, c), want[c]) << c;
  // Copies are taken so that the names and numbers can be changed without touching the shared
  // roster. Row 0 is QB1 with number 1 and speed 99, row 12 is WR3 with number 13 and speed 87,
  // and both have 51 in column 4, which compares as equal.
  TeamPlayer a = roster_.players[0], b = roster_.players[12];
  a.firstName = "bob";
  b.firstName = "Al";
  EXPECT_GT(ComparePlayerColumn(a, b, 0), 0) << "names ignore case";
  EXPECT_LT(ComparePlayerColumn(a, b, 1), 0) << "QB1 before WR3";
  EXPECT_LT(ComparePlayerColumn(a, b, 2), 0) << "1 before 13";
  EXPECT_GT(ComparePlayerColumn(a, b, 3), 0) << "speed 99 after 87";
  EXPECT_EQ(ComparePlayerColumn(a, b, 4), 0);
  TeamPlayer nine = a, ten = b;
  nine.number = 9;
  // As text "10" would sort before "9", so this pair tells a comparison by value from one by
  // characters.
  ten.number = 10;
  EXPECT_LT(ComparePlayerColumn(nine, ten, 2), 0) << "by value, not text";
}

// ---- the dialogs ----

struct Probe {
  std::string number, name;
  // The flag starts as true because the test expects false. If the probe message did not arrive,
  // the check would fail and not pass by accident.
  bool okEnabled = true;
  std::string rows, sorted;
  bool golden = false;
};
// The dialog procedure is a plain function with a fixed signature, so what it sees while the
// dialog is open reaches the test through this global. Each test that uses it assigns a fresh
// Probe first.
Probe probe;

// Stands in front of the real procedure and passes on whatever it does not handle. The script
// triggers it with "post 32769" and "post 32770", which are WM_APP + 1 and WM_APP + 2, since
// WM_APP is 32768. That makes it possible to look at controls and rows while the modal dialog is
// running.
INT_PTR substitutionProbe(HWND d, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_APP + 1) {
    char buf[64] = {};
    GetDlgItemTextA(d, kSubstitutionNumber, buf, sizeof buf);
    probe.number = buf;
    GetDlgItemTextA(d, kSubstitutionName, buf, sizeof buf);
    probe.name = buf;
    probe.okEnabled = IsWindowEnabled(GetDlgItem(d, IDOK));
    probe.rows = labels(SubstitutionRows());
    if (probe.golden) { EXPECT_TRUE(golden::PresentedFrameMatches("editor_substitution")); }
    return TRUE;
  }
  if (m == WM_APP + 2) {
    probe.sorted = labels(SubstitutionRows());
    return TRUE;
  }
  return SubstitutionDialogProc(d, m, w, l);
}

TEST_F(SubstitutionTest, TheDialogPutsTheChosenPlayerIn) {
  choose(offence_, 7);
  probe = Probe{};
  probe.golden = true;
  // Sorted by speed (falling with the roster order), the last receiver
  // comes first; OK waits for a row.
  script({"+0 await 130", "+50 post 32769", "+50 press 130 1", "+50 column 130 1279 3", "+50 post 32770",
          "+50 pick 130 1279 0", "+50 press 130 1"});
  // The first press of OK comes before any row is picked and has no effect. After the click on
  // column 3 the rows run from the lowest speed up, WR4 with 86, WR3 with 87, WR2 with 88, so row
  // 0 is WR4. The call returns 1 for OK and 0 for Cancel.
  EXPECT_EQ(SubstitutionDialogWith(substitutionProbe), 1);
  EXPECT_EQ(probe.number, "11");
  EXPECT_EQ(probe.name, "Last110, First110");
  EXPECT_FALSE(probe.okEnabled);
  EXPECT_EQ(probe.rows, "WR2 WR3 WR4 TE1 TE2 FB1 FB2 HB1 HB2 HB3");
  EXPECT_EQ(probe.sorted, "WR4 WR3 WR2 TE2 TE1 HB3 HB2 HB1 FB2 FB1");
  EXPECT_EQ(offence_->slotPlayer[7]->label, "WR4");
  EXPECT_EQ(offence_->changed, 1);
  // Cancel changes nothing.
  platform::headless::clearScript();
  offence_->changed = 0;
  script({"+0 await 130", "+50 pick 130 1279 1", "+50 press 130 2"});
  EXPECT_EQ(SubstitutionDialog(), 0);
  EXPECT_EQ(offence_->slotPlayer[7]->label, "WR4");
  EXPECT_EQ(offence_->changed, 0);
}

TEST_F(SubstitutionTest, GadgetSixAndTheLogicMenuOpenTheDialog) {
  // Nobody selected: the note.
  CurrentPlayer = -1;
  MainScreenHandler(6);
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0], "Note: Select a player before substituting");
  // The quarterback: the backup comes in, and his label is on gadget 38.
  choose(offence_, 0);
  script({"+0 await 130", "+50 pick 130 1279 0", "+50 press 130 1"});
  MainScreenHandler(6);
  EXPECT_EQ(offence_->slotPlayer[0]->label, "QB2");
  EXPECT_EQ(CurrentTeamPlayer, offence_->slotPlayer[0]);
  // The labels of the players stand on gadgets from 38 upwards, one per slot, so slot 0 is on 38
  // and slot 9 on 38 + 9 = 47. Both checks show that the main screen is refreshed after the dialog
  // closes.
  EXPECT_EQ(editortest::MainGadgetText(38), "QB2");
  // "Substitute" of the logic popup.
  platform::headless::clearScript();
  LogicBox* b = offence_->First(9, kAfterSnap);
  ActivePlay = TargetPlay = offence_;
  CurrentPhase = kAfterSnap;
  // The menu is built for the first box of slot 9, while slot 0 was the last one chosen. That slot
  // 9 changes shows that the command takes its player from the box. His candidates begin FB1, FB2,
  // HB2, so row 2 is HB2.
  BuildLogicPopupMenu(b);
  script({"+0 await 130", "+50 pick 130 1279 2", "+50 press 130 1"});
  LogicPopupCommand(122);
  EXPECT_EQ(offence_->slotPlayer[9]->label, "HB2");
  EXPECT_EQ(editortest::MainGadgetText(47), "HB2");
}

struct SetsProbe {
  // Each flag starts as the opposite of what the twenty sets test expects of it, so a probe
  // message that does not arrive makes the test fail.
  bool newEnabled = true, editEnabled = true, deleteEnabled = true, okEnabled = true;
  std::vector<std::string> texts;
  bool afterPick = false;
};
SetsProbe setsProbe;

// Turns each row of a list control into one string with commas between the cells. A cell is read
// into 64 bytes, so longer text is cut. The cells must not contain commas themselves, because
// column() splits the rows at them again.
std::vector<std::string> listTexts(HWND d, int id, int columns) {
  std::vector<std::string> out;
  const int rows = (int)SendDlgItemMessageA(d, id, LVM_GETITEMCOUNT, 0, 0);
  for (int r = 0; r < rows; ++r) {
    std::string row;
    for (int c = 0; c < columns; ++c) {
      char buf[64] = {};
      LVITEMA it{};
      it.iSubItem = c;
      it.pszText = buf;
      it.cchTextMax = sizeof buf;
      SendDlgItemMessageA(d, id, LVM_GETITEMTEXTA, (WPARAM)r, (LPARAM)&it);
      row.append(c ? "," : "").append(buf);
    }
    out.push_back(row);
  }
  return out;
}

// Message 32771 (WM_APP + 3) records the buttons and the list, 32772 (WM_APP + 4) the buttons
// after a row was picked. The second goes into its own flag, so that the first state is still
// there when the test checks it. The 12 columns are the set's name and its eleven places.
INT_PTR setsProbeProc(HWND d, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_APP + 3) {
    setsProbe.newEnabled = IsWindowEnabled(GetDlgItem(d, kSetsNew));
    setsProbe.editEnabled = IsWindowEnabled(GetDlgItem(d, kSetsEdit));
    setsProbe.deleteEnabled = IsWindowEnabled(GetDlgItem(d, kSetsDelete));
    setsProbe.okEnabled = IsWindowEnabled(GetDlgItem(d, IDOK));
    setsProbe.texts = listTexts(d, kSetsList, 12);
    return TRUE;
  }
  if (m == WM_APP + 4) {
    setsProbe.afterPick = IsWindowEnabled(GetDlgItem(d, kSetsEdit)) && IsWindowEnabled(GetDlgItem(d, kSetsDelete)) &&
                          IsWindowEnabled(GetDlgItem(d, IDOK));
    return TRUE;
  }
  return SetsDialogProc(d, m, w, l);
}

// These ids name the same players in the same slots as the fixture's offence and defence, so a set
// made from them lists exactly the labels slotLabels gives for the untouched play.
constexpr std::initializer_list<uint16_t> kOffenceIds = {100, 114, 119, 116, 117, 120, 108, 110, 111, 105, 103};
constexpr std::initializer_list<uint16_t> kDefenceIds = {122, 125, 126, 123, 128, 129, 130, 132, 133, 135, 136};

TEST_F(SubstitutionTest, WithTwentySetsNewIsDisabledAndTheListShowsTheSide) {
  std::vector<SubstitutionSet> twenty;
  // Three sets are for the offence and 17 for the defence. The limit of 20 counts both sides
  // together, so New is disabled even though the offence's list shows only three rows.
  for (int i = 0; i < kSetsPerTeam; ++i)
    twenty.push_back(MakeSet(i < 3 ? 1 : 0, ("Set" + std::to_string(i)).c_str(), i < 3 ? kOffenceIds : kDefenceIds));
  SubstitutionSet record[kSetsPerTeam];
  for (int i = 0; i < kSetsPerTeam; ++i) record[i] = twenty[(size_t)i];
  ASSERT_TRUE(WriteTeamSets(setPath(), UserTeamId, record));
  choose(offence_, 0);
  setsProbe = SetsProbe{};
  script({"+0 await 137", "+50 post 32771", "+50 pick 137 1344 2", "+50 post 32772", "+50 press 137 2"});
  TeamPlayer* chosen = nullptr;
  EXPECT_EQ(RunSetsDialogWith(hwndApp, offence_, 0, &chosen, setsProbeProc), 0);
  EXPECT_FALSE(setsProbe.newEnabled) << "twenty sets of both sides";
  EXPECT_FALSE(setsProbe.editEnabled);
  EXPECT_FALSE(setsProbe.deleteEnabled);
  EXPECT_FALSE(setsProbe.okEnabled);
  ASSERT_EQ(setsProbe.texts.size(), 3u) << "only the offence's";
  EXPECT_EQ(setsProbe.texts[0], "Set0,QB1,C1,T1,G1,G2,T2,TE1,WR1,WR2,HB1,FB1");
  EXPECT_TRUE(setsProbe.afterPick) << "a row enables Edit, Delete and OK";
  // Cancel leaves the output pointer alone, even though a row was selected at that moment.
  EXPECT_EQ(chosen, nullptr);
  // The defence's list.
  platform::headless::clearScript();
  script({"+0 await 137", "+50 post 32771", "+50 press 137 2"});
  choose(defence_, 0);
  RunSetsDialogWith(hwndApp, defence_, 0, &chosen, setsProbeProc);
  ASSERT_EQ(setsProbe.texts.size(), 17u);
  EXPECT_EQ(setsProbe.texts[0], "Set3,DE1,DT1,DT2,DE2,LB1,LB2,LB3,CB1,CB2,S1,S2");
}

TEST_F(SubstitutionTest, DeletingASetMovesTheLaterOnesUp) {
  writeSets({MakeSet(1, "Alpha", kOffenceIds), MakeSet(0, "Bear", kDefenceIds), MakeSet(1, "Gamma", kOffenceIds),
             MakeSet(1, "Delta", kOffenceIds)});
  choose(offence_, 0);
  setsProbe = SetsProbe{};
  // The offence rows: Alpha, Gamma, Delta. Gamma goes; New is enabled and
  // nothing is selected after.
  script({"+0 await 137", "+50 pick 137 1344 1", "+50 press 137 1347", "+50 post 32771", "+50 press 137 2"});
  TeamPlayer* chosen = nullptr;
  EXPECT_EQ(RunSetsDialogWith(hwndApp, offence_, 0, &chosen, setsProbeProc), 0);
  EXPECT_TRUE(setsProbe.newEnabled);
  EXPECT_FALSE(setsProbe.editEnabled);
  EXPECT_FALSE(setsProbe.okEnabled);
  ASSERT_EQ(setsProbe.texts.size(), 2u);
  EXPECT_EQ(setsProbe.texts[1].substr(0, 6), "Delta,");
  // The dialog was closed with Cancel, and still the file no longer holds Gamma. A deletion is
  // written at once and does not wait for OK.
  SubstitutionSet now[kSetsPerTeam];
  readSets(now);
  EXPECT_EQ(CountUsedSets(now), 3);
  EXPECT_STREQ(now[0].name, "Alpha");
  EXPECT_STREQ(now[1].name, "Bear");
  EXPECT_STREQ(now[2].name, "Delta") << "the later sets moved up";
  EXPECT_FALSE(now[3].Used());
  EXPECT_EQ(readFile(setPath()).size(), 27600u) << "the other teams stay";
  // The last used one: only its row goes.
  platform::headless::clearScript();
  script({"+0 await 137", "+50 pick 137 1344 1", "+50 press 137 1347", "+50 post 32771", "+50 press 137 2"});
  RunSetsDialogWith(hwndApp, offence_, 0, &chosen, setsProbeProc);
  ASSERT_EQ(setsProbe.texts.size(), 1u);
  readSets(now);
  EXPECT_EQ(CountUsedSets(now), 2);
  EXPECT_STREQ(now[1].name, "Bear");
}

struct EditProbe {
  std::vector<std::string> places, roster, firstPlaces, firstRoster;
  bool saveEnabled = true;
  std::string title;
  bool golden = false;
};
EditProbe editProbe;

// Both messages, 32773 (WM_APP + 5) and 32774 (WM_APP + 6), take a snapshot of the open dialog.
// The first also copies the lists into firstPlaces and firstRoster, so a test can look at two
// moments of one run. The picture comparison belongs to the second message only.
INT_PTR editProbeProc(HWND d, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_APP + 5 || m == WM_APP + 6) {
    editProbe.places = listTexts(d, kSetPlacesList, 2);
    editProbe.roster = listTexts(d, kSetRosterList, 2);
    editProbe.saveEnabled = IsWindowEnabled(GetDlgItem(d, IDOK));
    char buf[64] = {};
    GetWindowTextA(d, buf, sizeof buf);
    editProbe.title = buf;
    if (m == WM_APP + 5) {
      editProbe.firstPlaces = editProbe.places;
      editProbe.firstRoster = editProbe.roster;
    }
    if (m == WM_APP + 6 && editProbe.golden) { EXPECT_TRUE(golden::PresentedFrameMatches("editor_set_edit")); }
    return TRUE;
  }
  return SetEditDialogProc(d, m, w, l);
}

// Skips c commas in each row and takes the text up to the next one. In the last field find returns
// npos, and substr then simply stops at the end of the string. The value of c has to be below the
// number of fields, since npos + 1 is 0 and would start the row over.
std::string column(const std::vector<std::string>& rows, int c, const char* between = " ") {
  std::string s;
  for (size_t i = 0; i < rows.size(); ++i) {
    const std::string& r = rows[i];
    size_t from = 0;
    for (int k = 0; k < c; ++k) from = r.find(',', from) + 1;
    s += (i ? between : "") + r.substr(from, r.find(',', from) - from);
  }
  return s;
}

TEST_F(SubstitutionTest, ANewDefenceSetListsTheDefenceWithKickers) {
  // The edit dialog works on the global Sets and not on arguments, so the side, the path and the
  // team have to be set by hand when it is run without the Sets dialog. The number passed to it is
  // the entry to edit; a free one gives the title "New Set".
  Sets = SetsState{};
  Sets.offence = false;
  Sets.path = setPath();
  Sets.team = UserTeamId;
  editProbe = EditProbe{};
  script({"+0 await 138", "+50 post 32773", "+50 press 138 2"});
  EXPECT_EQ(RunSetEditDialogWith(hwndApp, 0, editProbeProc), 0);
  EXPECT_EQ(editProbe.title, "New Set");
  EXPECT_FALSE(editProbe.saveEnabled);
  EXPECT_EQ(column(editProbe.places, 0), "DE//DT? DE//DT? DE//DT? ? ? ? ? ? ? ? ?");
  EXPECT_EQ(column(editProbe.roster, 1), "DT1 DT2 DT3 DE1 DE2 DE3 LB1 LB2 LB3 LB4 CB1 CB2 CB3 S1 S2 S3 K1 P1");
  EXPECT_FALSE(Sets.sets[0].Used()) << "Cancel keeps the entry";
  // The offence: codes 16-129 only.
  platform::headless::clearScript();
  Sets.offence = true;
  script({"+0 await 138", "+50 post 32773", "+50 press 138 2"});
  RunSetEditDialogWith(hwndApp, 0, editProbeProc);
  EXPECT_EQ(column(editProbe.places, 0),
            "QB? C//T//G? C//T//G? C//T//G? C//T//G? C//T//G? WR//TE//HB//FB? WR//TE//HB//FB? WR//TE//HB//FB? "
            "WR//TE//HB//FB? WR//TE//HB//FB?");
  EXPECT_EQ(column(editProbe.roster, 1),
            "G1 G2 G3 T1 T2 T3 C1 C2 QB1 QB2 QB3 FB1 FB2 HB1 HB2 HB3 WR1 WR2 WR3 WR4 TE1 TE2");
}

TEST_F(SubstitutionTest, PlayersGoIntoThePlacesThatAcceptThem) {
  Sets = SetsState{};
  Sets.offence = true;
  Sets.path = setPath();
  Sets.team = UserTeamId;
  Sets.sets[0] = MakeSet(1, "Alpha", kOffenceIds);
  editProbe = EditProbe{};
  editProbe.golden = true;
  // Five linemen into the line's places, and a sixth finds none and stays.
  script({"+0 await 138", "+50 edit 138 1348 Wing", "+50 pick 138 1350 0", "+50 pick 138 1350 0",
          "+50 pick 138 1350 0", "+50 pick 138 1350 0", "+50 pick 138 1350 0", "+50 pick 138 1350 0",
          "+50 post 32773"});
  // QB2 takes the quarterback's place; the chosen place 8 takes FB2, then
  // FB1, and FB2 goes back to the list's end.
  script({"+50 pick 138 1350 4", "+50 pick 138 1349 7", "+50 pick 138 1350 6", "+50 pick 138 1350 5",
          "+50 post 32774", "+50 press 138 2"});
  EXPECT_EQ(RunSetEditDialogWith(hwndApp, 1, editProbeProc), 0);
  // An empty place shows its label in column 0 and nothing in column 1, so the empty parts between
  // the bars are places without a player. Place 0 is still empty because none of the six picks was
  // a quarterback.
  EXPECT_EQ(column(editProbe.firstPlaces, 1, "|"), "|G1|G2|G3|T1|T2|||||");
  EXPECT_EQ(column(editProbe.firstPlaces, 0, "|").substr(0, 13), "QB?|First116 ");
  EXPECT_EQ(column(editProbe.firstRoster, 1).substr(0, 8), "T3 C1 C2");
  // The roster list closes up after each pick, which is why the row numbers in the script shift.
  // After the line went in, row 4 is QB2. With him gone row 6 is FB2, and after that row 5 is FB1,
  // who takes the same place because it is still the chosen one.
  EXPECT_EQ(column(editProbe.places, 1, "|"), "QB2|G1|G2|G3|T1|T2||FB1|||");
  EXPECT_EQ(column(editProbe.roster, 1), "T3 C1 C2 QB1 QB3 HB1 HB2 HB3 WR1 WR2 WR3 WR4 TE1 TE2 FB2");
  EXPECT_FALSE(editProbe.saveEnabled);
  EXPECT_FALSE(Sets.sets[1].Used()) << "Cancel keeps the entry";
  EXPECT_FALSE(platform::fileExists(setPath().c_str()));
}

TEST_F(SubstitutionTest, SavingASetWantsAUniqueName) {
  writeSets({MakeSet(1, "Alpha", kOffenceIds)});
  Sets = SetsState{};
  Sets.offence = true;
  Sets.path = setPath();
  Sets.team = UserTeamId;
  // The sets are loaded by hand because the edit dialog is started alone. Without Alpha in
  // Sets.sets there would be no name to clash with.
  ReadTeamSets(Sets.path, Sets.team, Sets.sets);
  // The line, the quarterback and five backs fill the places; Save then
  // wants a name, and one no other set has.
  script({"+0 await 138", "+50 pick 138 1350 0", "+50 pick 138 1350 0", "+50 pick 138 1350 0",
          "+50 pick 138 1350 0", "+50 pick 138 1350 0", "+50 pick 138 1350 3", "+50 pick 138 1350 5",
          "+50 pick 138 1350 5", "+50 pick 138 1350 5", "+50 pick 138 1350 5", "+50 pick 138 1350 5",
          "+50 post 32773", "+50 press 138 1", "+50 edit 138 1348 Alpha", "+50 press 138 1",
          "+50 edit 138 1348 A name longer than nineteen", "+50 press 138 1"});
  // Save is pressed three times in this run. The first two attempts each end in a message and
  // leave the dialog open, without a name and then with Alpha, and the third saves and returns 1.
  EXPECT_EQ(RunSetEditDialogWith(hwndApp, 1, editProbeProc), 1);
  EXPECT_TRUE(editProbe.saveEnabled);
  EXPECT_EQ(boxes(), (std::vector<std::string>{"Name Error: You must enter a set name",
                                               "Name Error: You must enter a unique set name"}));
  SubstitutionSet now[kSetsPerTeam];
  readSets(now);
  ASSERT_EQ(CountUsedSets(now), 2);
  // The name is cut after 19 characters, and the nineteenth is the blank before "nineteen", which
  // is kept.
  EXPECT_STREQ(now[1].name, "A name longer than ");
  EXPECT_EQ(now[1].side, 1);
  // These are ids in the order of the places. Five picks of row 0 bring G1, G2, G3, T1 and T2 into
  // places 1 to 5, row 3 is then QB1 for place 0, and five picks of row 5 bring FB1, FB2, HB1, HB2
  // and HB3 into places 6 to 10.
  const uint16_t want[kSetPlaces] = {100, 116, 117, 118, 119, 120, 103, 104, 105, 106, 107};
  for (int i = 0; i < kSetPlaces; ++i) EXPECT_EQ(now[1].ids[i], want[i]) << i;
  // Edited again: its title and players, and its own name is no clash.
  platform::headless::clearScript();
  editProbe = EditProbe{};
  script({"+0 await 138", "+50 post 32773", "+50 press 138 1"});
  EXPECT_EQ(RunSetEditDialogWith(hwndApp, 1, editProbeProc), 1);
  EXPECT_EQ(editProbe.title, "Edit Set");
  EXPECT_EQ(column(editProbe.places, 1), "QB1 G1 G2 G3 T1 T2 FB1 FB2 HB1 HB2 HB3");
  // Still the two messages of the first run: entry 1 is left out when its own name is checked
  // against the others.
  EXPECT_EQ(boxes().size(), 2u);
}

TEST_F(SubstitutionTest, NewInTheSetsDialogAddsTheSavedSet) {
  writeSets({MakeSet(1, "Alpha", kOffenceIds)});
  choose(offence_, 0);
  setsProbe = SetsProbe{};
  script({"+0 await 137", "+50 press 137 1346", "+0 await 138", "+50 edit 138 1348 Goal line",
          "+50 pick 138 1350 0", "+50 pick 138 1350 0", "+50 pick 138 1350 0", "+50 pick 138 1350 0",
          "+50 pick 138 1350 0", "+50 pick 138 1350 3", "+50 pick 138 1350 5", "+50 pick 138 1350 5",
          "+50 pick 138 1350 5", "+50 pick 138 1350 5", "+50 pick 138 1350 5", "+50 press 138 1", "+50 post 32771",
          "+50 press 137 2"});
  TeamPlayer* chosen = nullptr;
  // The script opens the edit dialog from inside the Sets dialog and goes on with the outer one
  // once the inner has closed. The new set shows there at once and is in the file, although the
  // Sets dialog itself ends with Cancel.
  EXPECT_EQ(RunSetsDialogWith(hwndApp, offence_, 0, &chosen, setsProbeProc), 0);
  ASSERT_EQ(setsProbe.texts.size(), 2u);
  EXPECT_EQ(setsProbe.texts[1], "Goal line,QB1,G1,G2,G3,T1,T2,FB1,FB2,HB1,HB2,HB3");
  EXPECT_EQ(Sets.count, 2);
  SubstitutionSet now[kSetsPerTeam];
  readSets(now);
  EXPECT_STREQ(now[1].name, "Goal line");
  EXPECT_EQ(slotLabels(*offence_), "QB1 C1 T1 G1 G2 T2 TE1 WR1 WR2 HB1 FB1") << "Cancel leaves the play";
}

TEST_F(SubstitutionTest, OKInTheSetsDialogPutsTheSetIntoThePlay) {
  // Linebacker and end change places (both lose their logic, asked once);
  // 999 has left the team: place 6 keeps nobody it had, since LB3 moves
  // to place 5, and takes the other linebacker; place 10 keeps S2.
  writeSets({MakeSet(0, "Bear", {128, 125, 126, 123, 122, 130, 999, 132, 133, 135, 999})});
  // Every player gets one command, so that the loop at the end can tell who lost his logic and who
  // kept it.
  for (int p = 0; p < kPlayers; ++p) defence_->First(p, kAfterSnap)->commands.Add(kCmdPassRush, 0, 0);
  choose(defence_, 0);
  const std::string before = slotLabels(*defence_);
  // Cancel to the question leaves the play as it was.
  script({"answer dialog 114 = 1112", "+0 await 130", "+50 press 130 1343", "+0 await 137", "+50 pick 137 1344 0",
          "+50 press 137 1", "+100 press 137 2", "+50 press 130 2"});
  // After Cancel to the question the Sets dialog is still open, which is why the script has to
  // close it and then the substitution dialog as well. All or nothing holds for the set: no slot
  // has changed, not even those that needed no question.
  EXPECT_EQ(SubstitutionDialog(), 0);
  EXPECT_EQ(slotLabels(*defence_), before);
  EXPECT_EQ(defence_->changed, 0);
  platform::headless::clearScript();
  script({"answer dialog 114 = 1111", "+0 await 130", "+50 press 130 1343", "+0 await 137", "+50 pick 137 1344 0",
          "+50 press 137 1"});
  EXPECT_EQ(SubstitutionDialog(), 1);
  // Slots 0 and 4 exchange LB1 and DE1. Slot 5 takes LB3 from slot 6, whose own entry 999 matches
  // nobody, so LB2 fills it. Slots 5 and 6 keep their logic, as a linebacker replaces a linebacker
  // there.
  EXPECT_EQ(slotLabels(*defence_), "LB1 DT1 DT2 DE2 DE1 LB3 LB2 CB1 CB2 S1 S2");
  EXPECT_EQ(defence_->changed, 1);
  for (int p = 0; p < kPlayers; ++p)
    EXPECT_EQ(defence_->First(p, kAfterSnap)->commands.Used(), p == 0 || p == 4 ? 0 : 1) << p;
  EXPECT_EQ(defence_->slot[0].positionCode, kPosLB);
  EXPECT_EQ(defence_->slot[4].positionCode, kPosDE);
}

TEST_F(SubstitutionTest, TheTemplatesHoldEveryControlTheDialogsUse) {
  // The scripts and dialog procedures reach controls by number, and a number missing from the
  // template would only show as a control that does not react. Controls 1 and 2 are IDOK and
  // IDCANCEL. The check goes one way: a template may hold more controls than those listed.
  struct Case {
    int dialog;
    const char* caption;
    std::vector<int> ids;
  } cases[] = {
      {130, "Substitution", {1279, 1336, 1337, 1, 2, 1343}},
      {137, "Sets", {1344, 1345, 1346, 1347, 1, 2}},
      {138, "New Set", {1348, 1349, 1350, 1, 2}},
  };
  for (const Case& c : cases) {
    const platform::resources::Dialog* t = platform::resources::findDialog(MAKEINTRESOURCEA(c.dialog));
    ASSERT_NE(t, nullptr) << c.dialog;
    EXPECT_EQ(t->caption, c.caption);
    std::set<int> have;
    for (const auto& k : t->controls) have.insert(k.id);
    for (int id : c.ids) EXPECT_TRUE(have.count(id)) << "dialog " << c.dialog << " control " << id;
  }
}

}  // namespace
