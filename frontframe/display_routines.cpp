/*
 * Turns league data into the texts and numbers of the top screen's gadgets, and runs the message
 * boxes for a league that cannot be read. ShowTradeDetails matches a trade's player ids to player
 * records, ShowTradePlayerLines picks the gadgets for both sides, and ShowPlayerLine fills one
 * line. EnsureQuickStartLeague goes to OfferShippedLeague when opening fails, and tries once more
 * after a restore. Several results live in static buffers or in the one screen arena, so a later
 * call overwrites them.
 */
#include "display_routines.h"

#include <cstdio>
#include <cstring>

#include "frame.h"
#include "frame_input.h"
#include "vosk/host/host.h"
#include "league/editor_handoff.h"
#include "league/fatal.h"
#include "league/league.h"
#include "league/player.h"
#include "league/pools.h"
#include "league/quick_start.h"
#include "league/roster.h"
#include "league/team.h"
#include "league/trades.h"
#include "screens.h"
#include "ui/winfont.h"

const int16_t kTradeLineGadgets[2][3] = {{27, 38, 49}, {60, 71, 82}};

namespace {

// The ratings a player line shows, in its order (speed, acceleration,
// agility, strength, hands, endurance, intelligence, discipline).
const int kLineRatings[8] = {6, 0, 1, 7, 4, 3, 5, 2};
// The screen's arena for ListToArray.
constexpr uint16_t kScreenArrayBytes = 32000;
BlockAlloc screenArena(kScreenArrayBytes);

// The screen's gadgets, as the screens find them.
// The screen the routines fill is the one on top, which may be raised over
// the chain's head.
CGadget* screenGadgets() {
  CRequester* top = TopShownRequester();
  return top ? top->getGadgets() : nullptr;
}

// Tells whether a gadget carries a text now. ShowPlayerLine writes the position and the last name
// only into gadgets that do, so a screen can leave either out by giving its gadget an empty text.
bool hasText(CGadget* g) {
  char text[256] = {};
  return g && g->getString(text) && text[0];
}

}  // namespace

void ShowTeamRecord(int16_t gadget, Team* team) {
  static char record[64];
  if (!team) return;
  if (team->GetTies())
    std::snprintf(record, sizeof record, "%s (%d-%d-%d)", team->GetAbbreviation(), team->GetWins(), team->GetLosses(),
                  team->GetTies());
  else
    std::snprintf(record, sizeof record, "%s (%d-%d)", team->GetAbbreviation(), team->GetWins(), team->GetLosses());
  setGadString(screenGadgets(), gadget, record);
}

// The letter comes from the injury value alone, the number from the value and the rate. Injury 150
// at rate 10 gives d = 15 and 150 / 15 + 1 = 11, so "P-11"; injury 151 gives "Q-11". Values below
// 1 are "OK", and from 9999 on "CEI".
const char* InjuryStatusText(int16_t injury, uint16_t rate) {
  static char text[16];
  if (injury < 1) return "OK";
  if (injury >= 9999) return "CEI";
  const char* letter = injury <= 150 ? "P" : injury <= 300 ? "Q" : injury <= 450 ? "D" : "O";
  // A rate of 0 counts as 1, which keeps d at 1 or more and the division below defined.
  int d = (3 * (rate ? rate : 1)) / 2;
  int weeks = injury / d + 1;
  if (weeks > 20) weeks = 20;
  std::snprintf(text, sizeof text, "%s-%d", letter, weeks);
  return text;
}

const char* RosterStatusText(int32_t code) { return code < 9 ? "A" : code == 9 ? "O" : code == 10 ? "I" : "IR"; }

const char* ExperienceText(int32_t years) {
  static char text[16];
  if (years == 0) return "R";
  std::snprintf(text, sizeof text, "%d", (int)years);
  return text;
}

void StoreEditedTeam(Team* edited, int editedFlag) {
  if (!edited || !CurrentTeam || !CurrentLeague) return;
  // A screen that edits the league's own team has nothing to copy; a
  // record copied onto itself is undefined.
  if (edited != CurrentTeam) CurrentTeam->Assign(*edited);
  // Cleared before the save, so the flag is stored together with the team.
  if (editedFlag) CurrentLeague->SetBuiltInTeams(0);
  CurrentLeague->Save();
}

uint16_t SwapBytes(uint16_t value) { return (uint16_t)((value << 8) | (value >> 8)); }

// The first zero ends the search, so the ids must stand packed from the front without gaps. When
// the list holds 12 other ids, a new one is dropped and the caller is not told.
void AddUniqueId(uint16_t* list, uint16_t id) {
  if (!list) return;
  for (int i = 0; i < kIdListSize; ++i)
    if (list[i] == 0 || list[i] == id) {
      list[i] = id;
      return;
    }
}

void SettleTradesAndRosters() {
  if (!CurrentLeague) return;
  cursorWait(-1, -1);
  CurrentLeague->RejectOpenTrades();
  CurrentLeague->FillAllRosters();
}

namespace {
const char kLeagueBoxCaption[] = "Ridgeback '98";
}  // namespace

bool OfferShippedLeague(const char* folder, const char* name, const std::string& why) {
  if (!IsShippedLeague(folder, name)) {
    const std::string text = std::string("This league cannot be read.\n\n") + name + ": " + why;
    MyMessageBox(hwndApp, text.c_str(), kLeagueBoxCaption, MB_OK | MB_ICONEXCLAMATION);
    return false;
  }
  const std::string text = std::string("The quick-start league cannot be read.\n\n") + name + ": " + why +
                           "\n\nPut back the copy that came with the program? What was played in this league is lost.";
  // The second button is the default, so pressing Enter answers No and the played league stays.
  if (MyMessageBox(hwndApp, text.c_str(), kLeagueBoxCaption, MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2) != IDYES)
    return false;
  std::string error;
  if (RestoreShippedLeague(folder, name, &error)) return true;
  const std::string failed = "The league could not be put back.\n\n" + error;
  MyMessageBox(hwndApp, failed.c_str(), kLeagueBoxCaption, MB_OK | MB_ICONEXCLAMATION);
  return false;
}

bool EnsureQuickStartLeague() {
  cursorWait(-1, -1);
  if (!QuickStartSetup) return false;
  if (QuickStartSetup->EnsureLeague()) return true;
  const std::string path = QuickStartSetup->GetPath(), name = QuickStartSetup->GetName();
  // The restore only puts the copy back in its place, so EnsureLeague runs again to open it; a
  // refusal or a failed restore skips that and returns false.
  return OfferShippedLeague(path.c_str(), name.c_str(), QuickStartSetup->LeagueError()) &&
         QuickStartSetup->EnsureLeague();
}

std::string QuickStartProblemText() {
  if (!QuickStartSetup || QuickStartSetup->StartProblem().empty()) return "";
  std::string text = "A league of the quick start cannot be read.\n\n" + QuickStartSetup->StartProblem();
  if (QuickStartSetup->GetLeague())
    text += "\n\nThe quick start plays the league the program came with.";
  else if (IsShippedLeague(QuickStartSetup->GetPath(), QuickStartSetup->GetName()))
    text += "\n\nLeague and Quick Start offer to put back the copy that came with the program.";
  return text;
}

void ShowBusyScreen(int mode, int number) {
  LoadRequester(mode, number, nullptr, nullptr, nullptr);
  cursorWait(-1, -1);
  FrameTick(TheFrameInput);
}

// With first = 27 the position goes to gadget 27, the number to 28, the last name to 29 and the
// eight ratings to 30 to 37. Without a roster the position and number are left as they are, but
// the name and ratings are still shown.
void ShowPlayerLine(Team* team, int16_t first, RosPlayer* player) {
  if (!team || !player) return;
  Roster* roster = CurrentLeague ? team->LoadRosterPlayers(CurrentLeague->GetPlayerFile()) : nullptr;
  CGadget* gadgets = screenGadgets();
  auto at = [&](int offset) { return (int16_t)(first + offset); };
  if (roster) {
    if (hasText(find_gadget(gadgets, at(0)))) {
      char pos[32];
      std::snprintf(pos, sizeof pos, "%s%d", PositionAbbreviation(player->GetPosition()), roster->GetDepth(player));
      setGadString(gadgets, at(0), pos);
    }
    setGadNumber(gadgets, at(1), roster->GetNumber(player->GetId()));
  }
  if (hasText(find_gadget(gadgets, at(2)))) setGadString(gadgets, at(2), player->GetLastName());
  for (int k = 0; k < 8; ++k) setGadNumber(gadgets, at(3 + k), player->GetRating(kLineRatings[k]));
}

void ShowTradePlayerLines(Team* team0, RosPlayer* const players0[3], Team* team1, RosPlayer* const players1[3]) {
  Team* teams[2] = {team0, team1};
  RosPlayer* const* players[2] = {players0, players1};
  for (int side = 0; side < 2; ++side)
    for (int k = 0; k < 3; ++k)
      if (players[side] && players[side][k]) ShowPlayerLine(teams[side], kTradeLineGadgets[side][k], players[side][k]);
}

// Players fill a side's lines in list order, not in the order of the trade's ids. With ids {b, a,
// 0} for side 0, {c, 0, 0} for side 1 and a list of c, a, b, side 0 shows a then b, and side 1
// shows c. An id of 0 is an empty entry, and a line without a player is not touched.
void ShowTradeDetails(GenList<RosPlayer>* traded, Trade* trade) {
  if (!trade) return;
  uint16_t ids[2][3];
  bool matched[2][3] = {};
  for (int side = 0; side < 2; ++side)
    for (int k = 0; k < 3; ++k) ids[side][k] = trade->GetId(side, k);
  RosPlayer* lines[2][3] = {};
  int used[2] = {0, 0};
  if (traded) {
    zDLCursor c;
    c.init(traded, 0);
    for (int16_t r = c.start(); r == kListOk; r = c.fwd()) {
      auto* p = static_cast<RosPlayer*>(c.get());
      if (!p) continue;
      for (int side = 0; side < 2; ++side) {
        bool placed = false;
        for (int k = 0; k < 3 && !placed; ++k)
          if (!matched[side][k] && ids[side][k] && ids[side][k] == p->GetId() && used[side] < 3) {
            matched[side][k] = true;
            lines[side][used[side]++] = p;
            placed = true;
          }
        if (placed) break;
      }
    }
  }
  Team* team0 = CurrentLeague ? CurrentLeague->GetTeam(trade->GetTeam(0)) : nullptr;
  Team* team1 = CurrentLeague ? CurrentLeague->GetTeam(trade->GetTeam(1)) : nullptr;
  ShowTradePlayerLines(team0, lines[0], team1, lines[1]);
}

void** ListToArray(zDList* list) {
  if (!list) FatalError("DisplayRoutines", __LINE__, 0);
  screenArena.Reset();
  int16_t n = list->size();
  size_t bytes = (size_t)(n > 0 ? n : 0) * sizeof(void*);
  // Alloc is given a 16-bit size, so larger byte counts are turned away before the cast could
  // wrap: 8192 pointers of 8 bytes make 65536, which would become 0.
  void** array = bytes <= 0xFFFF ? static_cast<void**>(screenArena.Alloc((uint16_t)bytes)) : nullptr;
  if (!array) FatalError("DisplayRoutines", __LINE__, 0);
  zDLCursor c;
  c.init(list, 0);
  int i = 0;
  for (int16_t r = c.start(); r == kListOk && i < n; r = c.fwd()) array[i++] = c.get();
  return array;
}
