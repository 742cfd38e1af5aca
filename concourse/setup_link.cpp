// The set-up's steps between two machines: each player's team shown to the
// other, the continue handshake that compares the leagues, the exchange of
// plans, leagues and settings before the game, and the home site sent to
// the road machine.
#include <cstdio>
#include <cstring>

#include "frontframe/screen_routines.h"
#include "frontframe/screens.h"
#include "vosk/host/glue.h"
#include "vosk/host/host.h"
#include "league/game_setup.h"
#include "league/league.h"
#include "league/quick_start.h"
#include "league/random.h"
#include "league/team.h"
#include "screens.h"
#include "setup_screens.h"
#include "twoplayer/multiplayer.h"
#include "ui/gadgets.h"
#include "vm/screen.h"
#include "vm/vm.h"

const char kCancelLinkGameText[] = "MultiPlayer game is currently in progress.\tDo you want to cancel it?";
const char kCancelLinkGameTitle[] = "Pigskin '98";
const char kLeaguesDifferText[] =
    "Your league files are different from your opponent's league files.  Do you wish to continue?";
const char kLeaguesRefusedText[] = "The other player has elected not to play with mismatched leagues.";

namespace {

// Mode given to SetLeague when the other machine's league is loaded for a game; the panel's
// LeagueChosen passes 1 in the same place.
constexpr int kLoadForGame = 3;
// The plan folders the other machine sends are kept to the width the
// exchange gives them.
constexpr size_t kPlanNameBytes = 260, kPlanFolderBytes = 230;

int pollCalls;

CGadget* panelGadget(int number) {
  return PanelRequester ? PanelRequester->findAnyGadget((int16_t)number) : nullptr;
}

std::string gadgetText(int number) {
  char text[256] = "";
  if (CGadget* g = panelGadget(number)) g->getString(text);
  text[sizeof text - 1] = 0;
  return text;
}

// The last requester of the chain, the one drawn over the others.
CRequester* topmostRequester() {
  CRequester* head = GetHeadRequester();
  CRequester* last = head;
  // The chain may close on its head or end in null, so the walk stops at either. An empty chain
  // gives null.
  for (CRequester* r = head ? head->getNext() : nullptr; r && r != head; r = r->getNext()) last = r;
  return last;
}

void redraw(CGadget* g) {
  if (!g) return;
  g->setRedraw();
  DrawGadget(g);
}

std::string cut(const char* text, size_t bytes) {
  if (!text) return "";
  // One byte of the width is kept for a terminator: a width of 230 lets 229 characters through,
  // and a longer text is cut, not refused.
  return std::string(text, strnlen(text, bytes - 1));
}

// The answers of both machines to one question: the master says first.
bool exchangeAnswers(int mine, int* theirs) {
  MultiPlayer& link = AMultiPlayer;
  int ok;
  // The two orders mirror each other: the master puts its answer and then waits with -1, while the
  // slave waits first, picks up the master's answer and then puts its own. A step that fails skips
  // the rest and the result is false.
  if (link.IsMaster())
    ok = link.Question((int16_t)mine) && link.Question(-1);
  else
    ok = link.Question(-1) && (*theirs = link.GetQuestion(), link.Question((int16_t)mine));
  if (ok && link.IsMaster()) *theirs = link.GetQuestion();
  return ok != 0;
}

}  // namespace

// A remote team index of zero puts the local player on side 0, a nonzero one on side 1. Without a
// link both this and LinkRemoteSide give -1, which matches no side, so tests against the remote
// side then treat both sides as local.
int LinkLocalSide() { return AMultiPlayer.IsInitialized() ? (AMultiPlayer.GetRemoteTeamIndex() ? 1 : 0) : -1; }

int LinkRemoteSide() { return AMultiPlayer.IsInitialized() ? 1 - LinkLocalSide() : -1; }

// True means the caller may go on: there was no link, or the player agreed and the link has been
// shut down.
bool ConfirmLinkGameCancel() {
  if (!AMultiPlayer.IsInitialized()) return true;
  if (MyMessageBox(hwndApp, kCancelLinkGameText, kCancelLinkGameTitle, MB_YESNO | MB_ICONEXCLAMATION) != IDYES)
    return false;
  AMultiPlayer.StopTheGame();
  AMultiPlayer.Finalize();
  return true;
}

// The league and team names come from the panel's gadgets, so the panel must be filled before a
// send. While either is empty nothing goes out.
void SendLocalTeamInfo() {
  int local = LinkLocalSide();
  if (local < 0 || !CurrentSetup) return;
  std::string league = gadgetText(kLeagueName[local]), team = gadgetText(kTeamName[local]);
  if (league.empty() || team.empty()) return;
  AMultiPlayer.SendTeamInfo(league.c_str(), team.c_str(), CurrentSetup->GetTeamNickname(local));
}

// Copies the names last received into the setup and the panel. Unforced calls do the work on
// counts 0, 120, 240 and so on; a nonzero force skips that test, as the handshake needs the names
// at once.
void PollRemoteTeamInfo(int force) {
  int call = pollCalls++;
  if (!AMultiPlayer.IsInitialized() || !CurrentSetup) return;
  if (!force && call % 120 != 0) return;
  const char* team = AMultiPlayer.GetPreGameTeam();
  if (!team[0]) return;
  int remote = LinkRemoteSide();
  CurrentSetup->SetTeamCity(remote, team);
  CurrentSetup->SetTeamNickname(remote, AMultiPlayer.GetPreGameMascot());
  CGadget* league = panelGadget(kLeagueName[remote]);
  CGadget* name = panelGadget(kTeamName[remote]);
  if (league) league->setString(AMultiPlayer.GetPreGameLeague());
  if (name) name->setString(team);
  // Drawing waits until the panel is on top or the topmost requester is hidden, or it would go
  // over a popup. The strings are set in either case.
  CRequester* top = topmostRequester();
  if (PanelRequester && (top == PanelRequester || (top && top->isHidden()))) {
    // His logo changes with his team only.
    if (HeldRemoteTeam() != RemoteLogoTeam()) DrawTeamLogo(remote, 0);
    redraw(league);
    redraw(name);
    drawCursor(mouse_x, mouse_y);
  }
}

// Looks for the other player's team among the teams held here for his side: the league name must
// match first, then both city and nickname. On null, DrawTeamLogo falls back to the other player's
// cell. The walk moves the list's current position.
Team* HeldRemoteTeam() {
  MultiPlayer& link = AMultiPlayer;
  int remote = LinkRemoteSide();
  if (remote < 0 || !CurrentSetup || !link.GetPreGameTeam()[0]) return nullptr;
  League* league = CurrentSetup->GetLeague(remote);
  GenList<Team>* teams = CurrentSetup->GetTeamList(remote);
  if (!league || !teams || std::strcmp(league->GetLeagueName(), link.GetPreGameLeague()) != 0) return nullptr;
  // His team comes across by its names only, not by its id.
  for (int16_t r = teams->start(); r == kListOk; r = teams->fwd())
    if (Team* t = teams->get(); t && std::strcmp(t->GetCity(), link.GetPreGameTeam()) == 0 &&
                                std::strcmp(t->GetNickname(), link.GetPreGameMascot()) == 0)
      return t;
  return nullptr;
}

// Returns 1 to go on and 0 to stay, be it for a lost link, a missing setup or a refusal by either
// player. Both machines must run it together, since a Question on one side pairs with one on the
// other.
int ContinueLinkHandshake() {
  MultiPlayer& link = AMultiPlayer;
  int local = LinkLocalSide();
  if (local < 0 || !CurrentSetup) return 0;
  // Each machine's team is with the other before either goes on.
  if (link.IsMaster()) {
    SendLocalTeamInfo();
    if (!link.Question(1) || !link.Question(-1)) return 0;
    PollRemoteTeamInfo(1);
  } else {
    if (!link.Question(-1)) return 0;
    PollRemoteTeamInfo(1);
    SendLocalTeamInfo();
    if (!link.Question(1)) return 0;
  }
  League* league = CurrentSetup->GetLeague(local);
  link.SetGameInfoLeague(CurrentSetup->GetLeaguePath(local), CurrentSetup->GetLeagueFile(local),
                         (int16_t)CurrentSetup->GetTeamId(local));
  const char* mine = league ? league->GetLeagueName() : "";
  // Leagues with different names go on without a file check; the players are asked when two
  // leagues share a name but their files differ.
  if (std::strcmp(mine, link.GetPreGameLeague()) != 0) return 1;
  if (link.CheckLeagueFiles()) return 1;
  // A check cut short by a lost link fails too, so the link is tested before the failure is taken
  // for a mismatch.
  if (!link.IsInitialized()) return 0;
  int yes = MyMessageBox(hwndApp, kLeaguesDifferText, kSetupCaption, MB_OKCANCEL | MB_ICONEXCLAMATION) == IDOK;
  int theirs = 0;
  if (!exchangeAnswers(yes, &theirs)) return 0;
  // The notice is for the player who agreed and was refused: yes 1 with theirs 0 shows it and
  // returns 0.
  if (yes && !theirs) MyMessageBox(hwndApp, kLeaguesRefusedText, kSetupCaption, MB_OK | MB_ICONEXCLAMATION);
  return yes && theirs ? 1 : 0;
}

// Works in three stages: hand the local plans, league and settings to the link, let Setup trade
// them, then write what came back to the other side of CurrentGame. With sendLeagues zero no
// league is handed over here and the other side gets kInputComputer in place of kInputRemote.
int ExchangeMultiplayerSetup(int sendLeagues) {
  MultiPlayer& link = AMultiPlayer;
  int local = LinkLocalSide(), other = LinkRemoteSide();
  if (local < 0 || !CurrentGame) return 0;
  // Paired with EndWaitFor on both ways out below; a new return in between needs that call too.
  link.StartWaitFor();
  for (int half = 0; half < 2; ++half) {
    GamePlan* op = CurrentGame->GetOffPlan(local, half);
    GamePlan* oq = CurrentGame->GetOffProfile(local, half);
    GamePlan* dp = CurrentGame->GetDefPlan(local, half);
    GamePlan* dq = CurrentGame->GetDefProfile(local, half);
    link.SetGameInfoPP(half, op->GetPath(), op->GetName(), oq->GetPath(), oq->GetName(), dp->GetPath(),
                       dp->GetName(), dq->GetPath(), dq->GetName());
  }
  Team* mine = CurrentGame->GetTeam(local);
  if (sendLeagues && CurrentSetup)
    link.SetGameInfoLeague(CurrentSetup->GetLeaguePath(local), CurrentSetup->GetLeagueFile(local),
                           (int16_t)(mine ? mine->GetId() : CurrentSetup->GetTeamId(local)));
  if (link.IsMaster())
    link.SetGameInfoMaster((int16_t)RandomDrawCount(), CurrentGame->GetQtrLength(), CurrentGame->GetJersey(local));
  int16_t dark = sendLeagues && mine ? (int16_t)mine->GetNumberColor1() : 3;
  int16_t light = sendLeagues && mine ? (int16_t)mine->GetNumberColor0() : 3;
  link.SetGameInfo2(CurrentGame->GetArcadeMode(local), CurrentGame->GetPlayCallingMode(local), dark, light);
  int result = link.Setup(nullptr);
  if (!result) {
    link.EndWaitFor();
    return result;
  }
  // The slave takes seed, quarter length and jerseys from the master. It wears the opposite
  // jersey: 0 from the master gives 1 here, a nonzero one gives 0.
  if (link.IsSlave()) {
    SeedRandom(link.GetSeed());
    CurrentGame->SetQtrLength(link.GetQuarterLen());
    int16_t jersey = link.GetHomeJersey();
    CurrentGame->SetJersey(other, jersey);
    CurrentGame->SetJersey(local, jersey == 0 ? 1 : 0);
  }
  CurrentGame->SetArcadeMode(other, link.GetActionMode());
  CurrentGame->SetPlayCallingMode(other, link.GetPlayCallMode());
  if (!sendLeagues) CurrentGame->SetPassValid(other, 0);
  CurrentGame->SetInputDevice(other, sendLeagues ? kInputRemote : kInputComputer);
  // One side in arcade mode is enough to turn frame sync on. The test has to follow SetArcadeMode
  // for the other side, or it would judge by that side's old value.
  if (CurrentGame->GetArcadeMode(0) >= 1 || CurrentGame->GetArcadeMode(1) >= 1) link.SetFrameSync(1);
  for (int half = 0; half < 2; ++half) {
    struct {
      GamePlan* plan;
      const char* folder;
      const char* name;
    } slots[4] = {
        {CurrentGame->GetOffPlan(other, half), link.GetOffPlanPath(half), link.GetOffPlan(half)},
        {CurrentGame->GetOffProfile(other, half), link.GetOffProfilePath(half), link.GetOffProfile(half)},
        {CurrentGame->GetDefPlan(other, half), link.GetDefPlanPath(half), link.GetDefPlan(half)},
        {CurrentGame->GetDefProfile(other, half), link.GetDefProfilePath(half), link.GetDefProfile(half)},
    };
    for (auto& s : slots) {
      s.plan->SetPath(cut(s.folder, kPlanFolderBytes).c_str());
      s.plan->SetName(cut(s.name, kPlanNameBytes).c_str());
    }
  }
  if (sendLeagues && CurrentSetup) {
    // His team is looked up by the id sent, in the league just loaded for his side. If the load or
    // the lookup fails, the setup's team id becomes 0 and the game's team null.
    League* theirs = CurrentSetup->SetLeague(other, MultiPlayer::GetLeaguePathName(), MultiPlayer::GetLeagueFileName(),
                                             kLoadForGame);
    Team* team = theirs ? theirs->GetTeam(link.GetTeamId()) : nullptr;
    CurrentSetup->SetTeamId(other, (int8_t)(team ? team->GetId() : 0));
    CurrentGame->SetLeague(other, theirs);
    CurrentGame->SetTeam(other, team);
  }
  GlueApp.SetSeed((int32_t)link.GetSeed());
  link.EndWaitFor();
  return result;
}

int ExchangeHomeSite() {
  MultiPlayer& link = AMultiPlayer;
  // Team index 1 marks the home machine, which supplies the site; the road machine fills its call
  // with kAsk and a null name, then copies the answer. CurrentGame must exist before the call.
  bool home = link.GetTeamIndex() == 1;
  if (home)
    link.SetGameInfoHome(CurrentGame->GetHumid(), CurrentGame->GetWind(), CurrentGame->GetWindDir(),
                         CurrentGame->GetConditions(), CurrentGame->GetTemp(), CurrentGame->GetStadiumValue(),
                         CurrentGame->GetStadiumType(), CurrentGame->GetStadiumName());
  else
    link.SetGameInfoHome(MultiPlayer::kAsk, MultiPlayer::kAsk, MultiPlayer::kAsk, MultiPlayer::kAsk,
                         MultiPlayer::kAsk, MultiPlayer::kAsk, MultiPlayer::kAsk, nullptr);
  int result = link.SetupHome(nullptr);
  if (result && !home) {
    CurrentGame->SetHumid(link.GetHumid());
    CurrentGame->SetWind(link.GetWind());
    CurrentGame->SetWindDir(link.GetWindDir());
    CurrentGame->SetConditions(link.GetConditions());
    CurrentGame->SetTemp(link.GetTemp());
    CurrentGame->SetStadiumValue(link.GetStadiumId());
    CurrentGame->SetStadiumType(link.GetStadiumType());
    CurrentGame->SetStadiumName(link.GetStadiumName());
    if (CurrentSetup) CurrentSetup->SetStadiumType(link.GetStadiumType());
    if (Team* t = CurrentGame->GetTeam(0)) t->SetStadiumType((uint8_t)link.GetStadiumType());
  }
  return result;
}
