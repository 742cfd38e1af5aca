// The head-to-head connection: the transport chosen, the game offered or
// joined, the versions (and for a league game the game) compared on both
// machines, and then the continuation on a completed link.
#include "head_to_head.h"

#include <cstdio>
#include <cstring>

#include "frontframe/chooser_list.h"
#include "frontframe/file_info.h"
#include "frontframe/frame_input.h"
#include "frontframe/screen_routines.h"
#include "frontframe/screens.h"
#include "front_end.h"
#include "vosk/startup/display.h"
#include "vosk/host/host.h"
#include "league/game_setup.h"
#include "screens.h"
#include "setup_screens.h"
#include "twoplayer/multiplayer.h"
#include "ui/fx.h"
#include "ui/winfont.h"
#include "io/files.h"
#include "io/text_copy.h"

// Sent to the other machine by ExchangeVersions. If the two texts are not equal, the link is
// cancelled on both sides.
const char kLinkVersion[] = "1.08";
// Must be set before the connection starts. With MultiPlayer::kLeagueGame the two machines also
// compare week and game index; for other kinds that step is left out on both sides.
int HeadToHeadGameKind;

namespace {

constexpr char kTitle[] = "Pigskin '98";
constexpr char kVersionDiffers[] =
    "You have a different version of the game than your opponent!  This game will be shut down.";
constexpr char kGameDiffers[] = "You have selected a different game than your opponent!  This game will be shut down.";
constexpr char kNotStarted[] = "A MultiPlayer game was not started.";

// Screen 562.
constexpr int kAloneTitle = 1, kLinkedTitle = 2, kBack = 6;
// The -1 ends the list.
const int16_t kBackOnly[] = {kBack, -1};
// Popup 564.
constexpr int kConnect = 1, kClose = 2, kInternet = 3, kNetwork = 7;
// Popup 566.
constexpr int kPlayerName = 10, kGameName = 11, kGames = 12, kHome = 13, kRoad = 14, kNotNetwork = 17, kJoin = 18,
              kCreate = 19, kRefresh = 20, kCancel = 21, kProtocol = 27, kModemJoin = 39, kModemCreate = 40;
constexpr int kFieldColour = 251, kListSelColour = 255;
constexpr int kNetworkCutoff = 100;

constexpr int kProtocols = 10, kProtocolSize = 81;
constexpr int kGameTexts = 80, kGameTextSize = 80;

// What to run once the link stands. OpenConnectionPopup stores it, and the internet, create and
// join paths call it at their successful end. It may be null. When a failed attempt reopens the
// popup, GameSetupScreen takes its place.
void (*continuation)();
int transport = GenericMultiPlayer::kInternet;
CRequester* connectionPopup;
CRequester* networkPopup;
CRequester* internetNotice;
CRequester* searchNotice;
CRequester* waitPopup;
// The player withdrew the offered game from its wait popup.
bool offerWithdrawn = false;
// A protocol's place here is the index the link uses for it. An empty text marks a slot that was
// not reported, which the protocol button skips.
char protocols[kProtocols][kProtocolSize];
int16_t currentProtocol;
// The list gadget is given pointers into this table and not copies, so a row must stay unchanged
// while the list shows it. The list is therefore reset before gameCount goes back to 0.
char gameTexts[kGameTexts][kGameTextSize];
int gameCount;
// Popup 568.
constexpr int kFileList = 1, kConnectFirst = 2, kWithoutConnecting = 3;
constexpr char kRefusedTitle[] = "A MultiPlayer game was not started.";
CRequester* leagueGamesPopup;
// The rows of the file list are looked up here by position, row 0 being position 1.
GenList<FileInfo> leagueGameFiles(0, 1);

void warn(const char* text) { MyMessageBox(hwndApp, text, kTitle, MB_ICONEXCLAMATION); }

// Null when the popup has not been opened or has no such gadget. The helpers below accept that, so
// callers need no check of their own.
CGadget* gadget(CRequester* r, int number) { return r ? r->findAnyGadget((int16_t)number) : nullptr; }

void show(CRequester* r, int number, bool on) {
  if (CGadget* g = gadget(r, number)) g->Show(on ? 1 : 0);
}

// Marks the gadget for redrawing but draws nothing; the caller follows with DrawAllRequesters once
// the whole group is set.
void select(CRequester* r, int number, bool on) {
  if (CGadget* g = gadget(r, number)) {
    g->Select(on ? 1 : 0);
    g->setRedraw();
  }
}

bool selected(CRequester* r, int number) {
  CGadget* g = gadget(r, number);
  return g && g->isSelected();
}

CListGadget* gameList() { return static_cast<CListGadget*>(gadget(networkPopup, kGames)); }

// Without a requester the full 640 by 480 screen is returned.
RECT rectOf(CRequester* r) {
  RECT rc{0, 0, 640, 480};
  if (r) r->getWindowRect(&rc);
  return rc;
}

const char* ownText(CListGadget*, int, void* item) { return static_cast<const char*>(item); }

// Called back for each protocol found. An index outside 0 to 9 or a missing name is dropped, and a
// name longer than 80 characters is cut.
void storeProtocol(long, char* name, long index) {
  if (index < 0 || index >= kProtocols || !name) return;
  std::snprintf(protocols[index], kProtocolSize, "%s", name);
}

// Called back for each game found; games beyond the 80 rows are dropped. The name is cut to 31
// characters, so the longest row, with " is the Visiting team", is 52 characters and fits. Without
// info the row is the bare name.
void addGame(long, char* name, long, NETGAMEINFO* info) {
  if (gameCount >= kGameTexts) return;
  char safe[32] = "";
  if (name) std::snprintf(safe, sizeof safe, "%s", name);
  char* text = gameTexts[gameCount++];
  if (info)
    std::snprintf(text, kGameTextSize, "%s is the %s team", safe, info->creatorTeam == 1 ? "Home" : "Visiting");
  else
    std::snprintf(text, kGameTextSize, "%s", safe);
  if (CListGadget* l = gameList()) l->Add(text);
}

// Hides the popup but keeps the pointer, so its gadgets can still be found afterwards.
void closeNetworkPopup() {
  if (!networkPopup) return;
  SpinCloseRequester(networkPopup, 1);
  networkPopup->Hide();
  DrawAllRequesters(nullptr, 1);
}

// Copies a field of the network popup, cut to size - 1 characters and ended with a null. A missing
// gadget gives an empty text.
void fieldText(int number, char* out, size_t size) {
  char text[128] = "";
  if (CGadget* g = gadget(networkPopup, number)) g->getString(text);
  std::snprintf(out, size, "%s", text);
}

// Runs while CreateNetworkGame is still inside WaitForPlayer. The flag tells that function, once
// the wait ends with nobody joined, that the player withdrew and that the message is already on
// the screen.
void offerWaitHandler(int16_t number) {
  CGadget* g = gadget(waitPopup, number);
  if (!g || g->getType() != kKindBool) return;
  AMultiPlayer.CancelAGame();
  offerWithdrawn = true;
  CloseWaitPopup();
  OpenWaitPopup(1);
}

void offerEndedHandler(int16_t number) {
  CGadget* g = gadget(waitPopup, number);
  if (g && g->getType() == kKindBool) CloseWaitPopup();
}

CListGadget* fileList() {
  CGadget* g = gadget(leagueGamesPopup, kFileList);
  return g && g->isList() ? static_cast<CListGadget*>(g) : nullptr;
}

// Row 2 reads position 3, because the list counts from 1. The item pointer is not used, and a row
// out of range gives an empty text. The call moves the list's current position.
const char* leagueGameFileText(CListGadget*, int row, void*) {
  if (row < 0 || row >= leagueGameFiles.size() || leagueGameFiles.setpos((int16_t)(row + 1)) != kListOk) return "";
  FileInfo* f = leagueGameFiles.get();
  return f ? f->GetName() : "";
}

}  // namespace

// The titles and the back button are hidden before the first drawing, so that the slide and the
// reveal can bring them in. The handler is set last, when the effects have run.
void HeadToHeadSetup() {
  CRequester* r = LoadRequester(kLoadScreen, kHeadToHeadScreen, nullptr, nullptr, nullptr);
  show(r, kAloneTitle, false);
  show(r, kLinkedTitle, false);
  show(r, kBack, false);
  DrawAllRequesters(nullptr, 1);
  CFX::prepareBkgnd(1, nullptr);
  SlideInModeGadget(gadget(r, kAloneTitle), gadget(r, kLinkedTitle));
  RevealGadgets(r, kBackOnly);
  CFX::prepareBkgnd(1, nullptr);
  SetScreenHandler(HeadToHeadHandler);
}

void HeadToHeadHandler(int16_t number) {
  if (number != kBack) return;
  AMultiPlayer.ResetStatus();
  MainMenuScreen();
}

void OpenConnectionPopup(void (*next)()) {
  continuation = next;
  // The league-game files popup gives way to the connection.
  if (CRequester* head = GetHeadRequester())
    if (CRequester* files = head->findRequester(kLeagueGameFiles)) files->Hide();
  connectionPopup = OpenPopupRequester(kConnectionPopup);
  RECT rc = rectOf(connectionPopup);
  CFX::prepareBkgnd(2, &rc);
  SpinOpenRequester(connectionPopup, 2);
  connectionPopup->Show(1);
  connectionPopup->setHandleFunc(ConnectionPopupHandler);
  // Opens as if Internet had been pressed, which sets the transport and both buttons together. A
  // network choice from an earlier opening therefore does not carry over.
  ConnectionPopupHandler(kInternet);
}

// The two transport buttons work as a pair: pressing one selects it, clears the other and
// remembers the choice. Nothing is connected until kConnect, which passes the remembered transport
// on.
void ConnectionPopupHandler(int16_t number) {
  if (CurrentGame) CurrentGame->SetStadiumName("");
  switch (number) {
    case kInternet:
      transport = GenericMultiPlayer::kInternet;
      select(connectionPopup, kInternet, true);
      select(connectionPopup, kNetwork, false);
      DrawAllRequesters(nullptr, 1);
      break;
    case kNetwork:
      transport = GenericMultiPlayer::kNetwork;
      select(connectionPopup, kNetwork, true);
      select(connectionPopup, kInternet, false);
      DrawAllRequesters(nullptr, 1);
      break;
    case kConnect:
      StartConnection(transport);
      break;
    case kClose:
      CloseConnectionPopup();
      AMultiPlayer.ResetStatus();
      MainMenuScreen();
      break;
    default:
      break;
  }
}

void CloseConnectionPopup() {
  if (!connectionPopup) return;
  SpinCloseRequester(connectionPopup, 1);
  connectionPopup->Hide();
  DrawAllRequesters(nullptr, 1);
}

// The internet route runs to its end within this call, through FinishConnection. The network route
// just opens its popup and returns; creating or joining from there finishes the link later.
void StartConnection(int kind) {
  if (kind >= 0 &&
      !AMultiPlayer.InitializeBefore((GenericMultiPlayer::PlayType)kind,
                                     (MultiPlayer::MPGameType)HeadToHeadGameKind)) {
    // The link said why; the connection is offered again.
    CloseConnectionPopup();
    // The link is not up, so FinishConnection opens the connection popup again, or leaves the
    // program if a code update was asked for.
    FinishConnection(0);
    return;
  }
  if (kind == GenericMultiPlayer::kNetwork) {
    CloseConnectionPopup();
    CFX::prepareBkgnd(1, nullptr);
    OpenNetworkSetup();
    return;
  }
  if (kind != GenericMultiPlayer::kInternet) return;
  CloseConnectionPopup();
  internetNotice = OpenPopupRequester(kInternetNotice);
  RECT rc = rectOf(internetNotice);
  CFX::prepareBkgnd(3, &rc);
  SpinOpenRequester(internetNotice, 3);
  DrawAllRequesters(nullptr, 1);
  int ok = AMultiPlayer.SetupPLXS();
  if (ok && HeadToHeadGameKind == MultiPlayer::kLeagueGame) {
    int verdict;
    // The joining machine compares and sends its verdict; the starting machine passes -1 and reads
    // that verdict. With week 5, game 2 here and week 5, game 3 there, both end with 0 and both
    // show the message.
    if (!fStartGame) {
      // Compared as 16-bit values because the numbers travel as 32-bit unsigned ones: a week of -1
      // arrives as 4294967295 and is -1 again after the cast.
      verdict = (int16_t)AMultiPlayer.GetGameWeek() == (int16_t)AMultiPlayer.GetGameInfo(3) &&
                (int16_t)AMultiPlayer.GetGameIdx() == (int16_t)AMultiPlayer.GetGameInfo(4);
      AMultiPlayer.Question((int16_t)verdict);
    } else {
      AMultiPlayer.Question(-1);
      verdict = AMultiPlayer.GetQuestion();
    }
    if (!verdict) {
      warn(kGameDiffers);
      AMultiPlayer.CancelAGame();
      AMultiPlayer.ResetStatus();
      ok = 0;
    }
  }
  if (!ok) {
    FinishConnection(0);
    return;
  }
  // Follows the game comparison, the same order as in the network route. Both machines must go
  // through the exchanges in step, so a new one has to be added on both sides at the same place.
  int same = ExchangeVersions(fStartGame);
  if (!same) {
    warn(kVersionDiffers);
    AMultiPlayer.CancelAGame();
    AMultiPlayer.ResetStatus();
  }
  FinishConnection(same);
}

// Gives 1 when the exchange went through and the versions are equal. A broken exchange counts as a
// difference. The starting side passes 1 as master, the joining side 0.
int ExchangeVersions(int master) {
  int equal = 0;
  int done = AMultiPlayer.ExchangeVersionInfo(master, &equal, kLinkVersion);
  return done && equal ? 1 : 0;
}

// The argument just decides whether InitializeAfter runs; what happens next depends on whether the
// link then reports itself initialized. If not, its status is reset and the connection is offered
// again.
void FinishConnection(int succeeded) {
  if (succeeded) AMultiPlayer.InitializeAfter(fStartGame, 0);
  // The idle wait starts afresh here, whatever time the attempt took.
  ResetIdleDeadline();
  // The notice belongs to the internet route and may not exist yet when InitializeBefore has
  // failed.
  if (internetNotice && internetNotice->isVisible()) {
    SpinCloseRequester(internetNotice, 1);
    internetNotice->Hide();
  }
  if (!AMultiPlayer.IsInitialized()) {
    if (GenericMultiPlayer::fExitForCodeUpdate) {
      DoExit();
      return;
    }
    AMultiPlayer.ResetStatus();
    OpenConnectionPopup(GameSetupScreen);
    return;
  }
  NoOpHook();
  if (continuation) continuation();
}

void OpenNetworkSetup() {
  networkPopup = OpenPopupRequester(kNetworkPopup);
  networkPopup->Show(1);
  RECT rc = rectOf(networkPopup);
  CFX::prepareBkgnd(1, &rc);
  SpinOpenRequester(networkPopup, 1);
  networkPopup->setHandleFunc(NetworkSetupHandler);

  // The lengths leave room for the closing null in the 20 and 24 bytes that fieldText is given for
  // these two names.
  const struct {
    int number;
    int length;
    const char* text;
  } fields[] = {{kPlayerName, 19, AMultiPlayer.GetPlayerName()}, {kGameName, 23, AMultiPlayer.GetGameName()}};
  for (const auto& f : fields)
    if (CGadget* g = gadget(networkPopup, f.number)) {
      g->setSelColor(kFieldColour);
      g->setUnselColor(kFieldColour);
      if (g->getType() == kKindEdit) static_cast<CEditGadget*>(g)->setNumChars(f.length);
      g->setString(f.text);
    }
  select(networkPopup, kHome, true);
  select(networkPopup, kRoad, false);
  select(networkPopup, kNotNetwork, true);

  // Cleared first because the enumeration fills in just the protocols it finds, and a name left
  // from an earlier opening would look like one that is present.
  std::memset(protocols, 0, sizeof protocols);
  AMultiPlayer.EnumerateProtocols(storeProtocol, 0);
  currentProtocol = AMultiPlayer.GetLastProtocolSelected();
  // The remembered choice is used as an index into the table, so a value outside 0 to 9 becomes 0.
  if (currentProtocol < 0 || currentProtocol >= kProtocols) currentProtocol = 0;
  // This comes before the refresh, since it selects the protocol on which the games are then
  // searched.
  ShowProtocol();
  RefreshGameList();
}

// Selects the current protocol in the link and fits the popup to it. The selection comes before
// IsModemGame is asked, as the answer decides which buttons are shown. The game list is emptied,
// since its rows came from the protocol before.
void ShowProtocol() {
  if (CGadget* g = gadget(networkPopup, kProtocol)) {
    g->setString(protocols[currentProtocol]);
    g->setRedraw();
  }
  AMultiPlayer.SetLastProtocolSelected(currentProtocol);
  AMultiPlayer.SelectAProtocol(currentProtocol);
  CListGadget* list = gameList();
  if (list) {
    list->Reset();
    list->setGetFunc(ownText);
  }
  gameCount = 0;
  show(networkPopup, kJoin, false);
  if (AMultiPlayer.IsModemGame()) {
    show(networkPopup, kModemCreate, true);
    show(networkPopup, kModemJoin, true);
    show(networkPopup, kRefresh, false);
    show(networkPopup, kJoin, false);
    show(networkPopup, kCreate, false);
    if (list) {
      // A modem has no games to search for beforehand, so one fixed row stands in the list and is
      // selected; JoinNetworkGame refuses to go on without a selected row.
      std::snprintf(gameTexts[0], kGameTextSize, "Dial into game");
      gameCount = 1;
      list->Add(gameTexts[0]);
      list->setCurSel(0);
    }
  } else {
    if (list) list->setCutoffSel(kNetworkCutoff);
    show(networkPopup, kModemCreate, false);
    show(networkPopup, kModemJoin, false);
    show(networkPopup, kRefresh, true);
    show(networkPopup, kCreate, true);
  }
}

// Searches again on a network protocol; a modem keeps its fixed row. The join button is shown when
// the list has at least one row.
void RefreshGameList() {
  CListGadget* list = gameList();
  if (!AMultiPlayer.IsModemGame()) {
    ShowSearchNotice(0);
    // The texts of the last search go: the table never holds more than one search.
    if (list) list->Reset();
    gameCount = 0;
    AMultiPlayer.EnumerateGames(addGame, 1);
    CloseSearchNotice();
  }
  bool any = list && list->getCount() > 0;
  show(networkPopup, kJoin, any);
  if (list) {
    // Also done on an empty list, which is why JoinNetworkGame checks the selection against the
    // count.
    list->setCurSel(0);
    list->setRedraw();
  }
  if (networkPopup) networkPopup->setFlags(kReqFullRedraw, 1);
  DrawAllRequesters(nullptr, 1);
}

void NetworkSetupHandler(int16_t number) {
  switch (number) {
    case kHome:
    case kRoad:
      select(networkPopup, kHome, number == kHome);
      select(networkPopup, kRoad, number == kRoad);
      DrawAllRequesters(nullptr, 1);
      break;
    case kJoin:
    case kModemJoin:
      JoinNetworkGame();
      break;
    case kCreate:
    case kModemCreate:
      CreateNetworkGame();
      break;
    case kRefresh:
      RefreshGameList();
      break;
    case kCancel:
      AMultiPlayer.ResetStatus();
      closeNetworkPopup();
      OpenConnectionPopup(GameSetupScreen);
      break;
    case kProtocol: {
      // Goes round to the next slot that has a name. With names in 0, 2 and 3 and the current one
      // 3, slots 4 to 9 are passed over and the seventh step gives 0. The last step is the current
      // slot itself, so a single protocol stays selected.
      for (int step = 1; step <= kProtocols; ++step) {
        int next = (currentProtocol + step) % kProtocols;
        if (protocols[next][0]) {
          currentProtocol = (int16_t)next;
          break;
        }
      }
      ShowProtocol();
      DrawGadget(gadget(networkPopup, kProtocol));
      DrawGadget(gadget(networkPopup, kGames));
      break;
    }
    default:
      break;
  }
}

// Offers a game and stays in this call until an opponent has joined and been compared, the player
// has withdrawn, or something failed. It plays the starting side to JoinNetworkGame on the other
// machine, and the exchanges of the two must match in order.
void CreateNetworkGame() {
  MultiPlayer& link = AMultiPlayer;
  fieldText(kPlayerName, link.GetPlayerName(), 20);
  fieldText(kGameName, link.GetGameName(), 24);
  link.UpdateChatNames();
  // The index set is the opponent's: choosing Home here makes the remote side 0, the road choice
  // makes it 1.
  link.SetRemoteTeamIndex(selected(networkPopup, kHome) ? 0 : 1);
  link.SetNetworkGame(selected(networkPopup, kNotNetwork) ? 0 : 1);
  bool modem = link.IsModemGame() != 0;
  // For a modem every way out after this point calls ReturnFromGDIWindow once more. A new return
  // added below has to do the same.
  if (modem) PrepareForGDIWindow();
  // The description that goes with the offered game. It is cleared first, so that week and game
  // index stay 0 when this is not a league game.
  if (NETGAMEINFO* info = link.GetGameInfo()) {
    std::memset(info, 0, sizeof *info);
    CopyToField(info->name, 24, link.GetGameName());
    info->kind = 2;
    info->creatorTeam = link.GetTeamIndex();
    info->frameSync = link.FrameSync();
    if (HeadToHeadGameKind == MultiPlayer::kLeagueGame) {
      info->week = link.GetGameWeek();
      info->gameIndex = link.GetGameIdx();
    }
  }
  PrepareForGDIWindow();
  int created = link.CreateAGame(link.GetPlayerName());
  ReturnFromGDIWindow();
  CloseSearchNotice();
  if (!created) {
    link.ResetStatus();
    warn("An error occurred creating the game.");
    if (modem) ReturnFromGDIWindow();
    return;
  }
  // Marks this machine as the starting side; joining sets 0.
  fStartGame = 1;
  // Cleared before the wait, because the popup's handler sets it while WaitForPlayer is running.
  offerWithdrawn = false;
  OpenWaitPopup(0);
  long joined = link.WaitForPlayer(0);
  if (!joined && offerWithdrawn) {
    // Its popup says so over the network popup, which stays for another try.
    link.ResetStatus();
    if (modem) ReturnFromGDIWindow();
    return;
  }
  CloseWaitPopup();
  // The message for a failure before the comparisons. The later steps replace it with a more exact
  // one.
  const char* failure = kNotStarted;
  int ok = 0;
  // With nobody joined the exchange is not tried. The five values are sent in the order in which
  // the joining side reads them back as game info 1 to 5: team, frame sync, week, game index,
  // network game.
  if (joined && link.ExchangeGameSetupInfo((uint32_t)link.GetTeamIndex(), (uint32_t)link.FrameSync(),
                                           (uint32_t)(int32_t)link.GetGameWeek(),
                                           (uint32_t)(int32_t)link.GetGameIdx(), (uint32_t)link.IsNetworkGame())) {
    int verdict = 1;
    if (HeadToHeadGameKind == MultiPlayer::kLeagueGame) {
      // The joining machine does the comparing; -1 asks for its verdict, which GetQuestion then
      // returns.
      link.Question(-1);
      verdict = link.GetQuestion();
    }
    if (!verdict) {
      failure = kGameDiffers;
    } else if (ExchangeVersions(1)) {
      ok = 1;
    } else {
      failure = kVersionDiffers;
    }
  }
  closeNetworkPopup();
  NoOpHook();
  if (ok) {
    // The opponent's name is taken over before the chat names are made up again from it, and both
    // before the continuation runs.
    link.TakeOpponentName();
    link.UpdateChatNames();
    link.InitializeAfter(1, 0);
    if (modem) ReturnFromGDIWindow();
    if (continuation) continuation();
    return;
  }
  link.CancelAGame();
  link.ResetStatus();
  warn(failure);
  if (modem) ReturnFromGDIWindow();
  MainMenuScreen();
}

// The other half of CreateNetworkGame. It asks for the starter's settings, takes them over, judges
// whether the games match, and then compares versions. If the join itself fails, the popup stays
// open for another choice.
void JoinNetworkGame() {
  MultiPlayer& link = AMultiPlayer;
  fieldText(kPlayerName, link.GetPlayerName(), 20);
  CListGadget* list = gameList();
  if (!list || list->getCurSel() < 0 || list->getCurSel() >= list->getCount()) return;
  long row = list->getCurSel();
  // For a modem RefreshGameList makes no search, so it is done here, just before joining. The row
  // was read beforehand and is not changed by what the search adds.
  if (link.IsModemGame()) {
    PrepareForGDIWindow();
    link.EnumerateGames(addGame, 1);
    ReturnFromGDIWindow();
  }
  if (!link.JoinAGame(row, link.GetPlayerName())) {
    warn("An error occurred joining the selected game.");
    return;
  }
  fStartGame = 0;
  // Asking in all five places means this side has nothing to tell; the starter's values are read
  // afterwards through GetGameInfo.
  int verdict = link.ExchangeGameSetupInfo(MultiPlayer::kAsk, MultiPlayer::kAsk, MultiPlayer::kAsk,
                                           MultiPlayer::kAsk, MultiPlayer::kAsk);
  bool versionsDiffer = false;
  if (verdict) {
    link.SetRemoteTeamIndex((int16_t)(link.GetGameInfo(1) ? 1 : 0));
    link.SetFrameSync((int)link.GetGameInfo(2));
    if (HeadToHeadGameKind == MultiPlayer::kLeagueGame) {
      if ((int16_t)link.GetGameWeek() != (int16_t)link.GetGameInfo(3) ||
          (int16_t)link.GetGameIdx() != (int16_t)link.GetGameInfo(4))
        verdict = 0;
      // Sent for a mismatch too, because the starter reads this answer before it goes on.
      link.Question((int16_t)verdict);
    }
    link.SetNetworkGame((int)link.GetGameInfo(5));
  }
  // Skipped after a mismatch, just as the starter skips it when it reads a verdict of 0, so
  // neither side is left alone in the exchange.
  if (verdict) versionsDiffer = !ExchangeVersions(0);
  if (verdict && !versionsDiffer) {
    link.TakeOpponentName();
    link.UpdateChatNames();
  } else {
    link.SetGameInfo3(999, 999);
  }
  closeNetworkPopup();
  NoOpHook();
  if (verdict && !versionsDiffer) {
    link.InitializeAfter(0, 0);
    if (continuation) continuation();
    return;
  }
  warn(versionsDiffer ? kVersionDiffers : kGameDiffers);
  link.CancelAGame();
  link.ResetStatus();
  MainMenuScreen();
}

// The preparation is made for whatever kind is passed, but the notice appears just for 0.
// CloseSearchNotice is the counterpart and copes with a notice that was not shown.
void ShowSearchNotice(int kind) {
  PrepareForGDIWindow();
  if (kind != 0) return;
  searchNotice = OpenPopupWithFlag8(kSearchNotice);
  RECT rc = rectOf(searchNotice);
  CFX::prepareBkgnd(2, &rc);
  SpinOpenRequester(searchNotice, 2);
  cursorWait(-1, -1);
  searchNotice->Show(1);
  DrawAllRequesters(nullptr, 1);
}

void CloseSearchNotice() {
  ReturnFromGDIWindow();
  if (searchNotice && searchNotice->isVisible()) {
    searchNotice->Hide();
    SpinCloseRequester(searchNotice, 2);
  }
  DrawAllRequesters(nullptr, 1);
}

// Kind 0 is the popup of a standing offer, other values the one that says the offer ended. Both
// share one pointer, so the first must be closed before the second opens, as offerWaitHandler
// does; otherwise it could no longer be hidden.
void OpenWaitPopup(int kind) {
  waitPopup = OpenPopupWithFlag8(kind == 0 ? kOfferWaitPopup : kOfferEndedPopup);
  waitPopup->setHandleFunc(kind == 0 ? offerWaitHandler : offerEndedHandler);
  waitPopup->Show(1);
  // Presented now: the wait that follows runs no idle loop to do it.
  DrawAllRequesters(nullptr, 1);
}

void CloseWaitPopup() {
  if (waitPopup) waitPopup->Hide();
  DrawAllRequesters(nullptr, 1);
}

CRequester* OpenTextPopup(int number, RequesterHandler handler, const char* text) {
  CRequester* r = OpenPopupWithFlag8(number);
  r->setHandleFunc(handler);
  // The walk goes over all the gadgets, so this flag keeps the text to the first text gadget.
  bool written = false;
  ForEachGadget(r->getGadgets(), [&](CGadget* g) {
    if (!written && g->isText()) {
      g->setString(text);
      written = true;
    }
  });
  r->Show(1);
  r->setFlags(kReqFullRedraw, 1);
  return r;
}

void OpenLeagueGameFiles() {
  CFX::prepareBkgnd(1, nullptr);
  leagueGamesPopup = OpenPopupRequester(kLeagueGameFiles);
  RECT rc = rectOf(leagueGamesPopup);
  CFX::prepareBkgnd(3, &rc);
  SpinOpenRequester(leagueGamesPopup, 3);
  leagueGamesPopup->Show(1);
  leagueGamesPopup->setHandleFunc(LeagueGameFilesHandler);

  // Drops the files of the last opening, which would otherwise be listed twice.
  leagueGameFiles.cleanup(1);
  // A result of 0 means a file was found. Folders whose names match are left out, and the search
  // is closed with cleanup after the loop.
  for (int32_t r = DOSFILE::findfirst("*.IN", 0); r == 0; r = DOSFILE::findnext())
    if (!(DOSFILE::getFindAttrib() & kFindAttribFolder))
      AppendEntry(leagueGameFiles, new FileInfo(FileInfo::kFile, DOSFILE::getFindName(), nullptr));
  DOSFILE::cleanup();
  ListShellSort(&leagueGameFiles, 0, CompareFileInfo);
  if (CListGadget* list = fileList()) {
    list->Reset();
    list->setGetFunc(leagueGameFileText);
    // The items are null because leagueGameFileText finds the name by row number. The files must
    // therefore keep their sorted order while the list is shown.
    for (int i = 0; i < leagueGameFiles.size(); ++i) list->Add(nullptr);
    list->setDblClickFunc([](int, int, int, unsigned) { StartChosenLeagueGame(); });
    list->setRedraw();
  }
  // Sets the starting choice, connecting first, through the same path as a press.
  LeagueGameFilesHandler(kConnectFirst);
}

// The two choices form a pair. Presses of other gadgets are ignored; a game is started by a double
// click on its row.
void LeagueGameFilesHandler(int16_t number) {
  if (number != kConnectFirst && number != kWithoutConnecting) return;
  select(leagueGamesPopup, kConnectFirst, number == kConnectFirst);
  select(leagueGamesPopup, kWithoutConnecting, number == kWithoutConnecting);
  DrawAllRequesters(nullptr, 1);
}

// Null means there is nothing to report, which is so for results other than 0, -1, -2 and -3; a
// result of 1 shows no box.
const char* LeagueGameRefusal(int result) {
  switch (result) {
    case 0:
      return "Wrong Stage";
    case -1:
      return "What? No game.";
    case -2:
      return "Holes in Roster";
    case -3:
      return "Catch up error";
    default:
      return nullptr;
  }
}

void StartChosenLeagueGame() {
  CListGadget* list = fileList();
  const int row = list ? list->getCurSel() : -1;
  if (row < 0 || row >= leagueGameFiles.size()) return;
  // Copied into a string of its own, so that the name does not depend on the file list while the
  // game is loaded.
  std::string name = leagueGameFileText(list, row, nullptr);
  const int connectFirst = selected(leagueGamesPopup, kConnectFirst) ? 1 : 0;
  leagueGamesPopup->Hide();
  SpinCloseRequester(leagueGamesPopup, 3);
  DrawAllRequesters(nullptr, 1);
  const int result = LoadTwoPlayerLeagueGame(name.c_str(), connectFirst);
  // Without connecting, the result is known now and a refusal is shown at once. When connecting
  // first, the result is not reported here.
  if (!connectFirst)
    if (const char* text = LeagueGameRefusal(result)) MyMessageBox(hwndApp, text, kRefusedTitle, MB_ICONEXCLAMATION);
}
