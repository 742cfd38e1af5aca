// Making the connection: "MP.cfg", loading the transport, offering and
// joining a game, completing the link; and the chat lines.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "vosk/startup/display.h"
#include "vosk/host/host.h"
#include "vosk/io/text_copy.h"
#include "link_bytes.h"
#include "multiplayer.h"
#include "paths.h"

namespace {

void Copy(char* out, size_t size, const char* text) { CopyToField(out, size, text); }

// The link whose players are being enumerated (the callback has no link).
MultiPlayer* enumerating;

}  // namespace

// ---- "MP.cfg" ----------------------------------------------------------------------

void MultiPlayer::ReadConfigFrom(FILE* f) {
  // The defaults go in first, so a missing or short file still leaves every setting usable. The
  // file holds 44 bytes of names, 20 for the player and 24 for the game, then three decimal
  // numbers as text.
  Copy(playerName_, sizeof playerName_, "Your Player Name");
  Copy(gameName_, sizeof gameName_, "The Game Name");
  lastProtocol_ = -1;
  maxChatEntries_ = 50;
  chatAutoHide_ = 0;
  if (!f) return;
  char names[44];
  if (std::fread(names, 1, sizeof names, f) != sizeof names) return;
  // Each name is ended inside its field whatever the file holds.
  link_bytes::Text(playerName_, sizeof playerName_, (const unsigned char*)names, 20);
  link_bytes::Text(gameName_, sizeof gameName_, (const unsigned char*)names + 20, 24);
  long v[3];
  int n = 0;
  // n counts the numbers read in full. Reading stops at the first bad word, so "3 40 x" gives n =
  // 2 and chatAutoHide_ keeps its default.
  for (; n < 3; ++n) {
    char word[24];
    if (std::fscanf(f, " %23s", word) != 1) break;
    char* end = nullptr;
    v[n] = std::strtol(word, &end, 10);
    if (!end || *end) break;
  }
  // A number outside its range falls back to the default instead of being cut to 16 bits.
  if (n >= 1) lastProtocol_ = v[0] >= -1 && v[0] <= 9 ? (int16_t)v[0] : -1;
  if (n >= 2) maxChatEntries_ = v[1] >= 1 && v[1] <= 32767 ? (int16_t)v[1] : 50;
  if (n >= 3) chatAutoHide_ = v[2] ? 1 : 0;
}

// A result of 1 says that the file could be opened, not that all settings were in it.
int MultiPlayer::ReadConfig() {
  char path[kPath];
  RunPath(path, ConfigName());
  FILE* f = platform::openFile(path, "r");
  ReadConfigFrom(f);
  if (f) std::fclose(f);
  return f ? 1 : 0;
}

// Writes a temporary file beside the real one and renames it at the end, so a failed write leaves
// the old settings whole.
int MultiPlayer::WriteConfig() {
  char path[kPath], temp[kPath + 8];
  RunPath(path, ConfigName());
  std::snprintf(temp, sizeof temp, "%s~", path);
  FILE* f = platform::openFile(temp, "w");
  if (!f) return 0;
  char names[44] = {0};
  std::memcpy(names, playerName_, sizeof playerName_);
  std::memcpy(names + 20, gameName_, sizeof gameName_);
  // Ends both names inside their fields, at offsets 0 to 19 and 20 to 43.
  names[19] = names[43] = 0;
  bool ok = std::fwrite(names, 1, sizeof names, f) == sizeof names;
  ok = std::fprintf(f, "%d %d %d ", lastProtocol_, maxChatEntries_, chatAutoHide_) > 0 && ok;
  // The call stands before ok so that the file is closed even after a failed write. Buffered data
  // may fail to reach the disk only here, so the result counts.
  ok = std::fclose(f) == 0 && ok;
  if (!ok || platform::renameFile(temp, path) != 0) {
    platform::removeFile(temp);
    return 0;
  }
  return 1;
}

// ---- loading and completing the link -------------------------------------------------

int MultiPlayer::InitializeBefore(PlayType kind, MPGameType gameType) {
  // A link already being set up or connected is left as it is and reported as success. status_ is
  // 2 during the set-up and 3 once connected.
  if (status_ >= 2) return 1;
  status_ = 2;
  kind_ = kind;
  runDir_ = szRunDir;
  gameType_ = gameType;
  // Only the internet kind needs the display prepared around loading; the matching return runs
  // whether or not loading worked.
  if (kind == kInternet) PrepareForGDIWindow();
  int ok = GenericMultiPlayer::Initialize(kind, 1);
  if (kind == kInternet) ReturnFromGDIWindow();
  if (!ok) {
    GenericMultiPlayer::Finalize();
    // Back to 0, so that a later call can try again.
    status_ = 0;
    return 0;
  }
  configRead_ = ReadConfig() != 0;
  return 1;
}

// Completes a link that has reached status 3, and does nothing before that. master becomes
// fStartGame and tells which side started the game.
int MultiPlayer::InitializeAfter(int master, int chat) {
  if (status_ != 3) return 0;
  WriteConfig();
  SelectGuid(gameType_);
  fStartGame = master;
  SetMaster(master);
  // Modem and internet games get their own wait times; other kinds keep what they have.
  if (IsModemGame()) SetWaitTimes(3);
  else if (kind_ == kInternet) SetWaitTimes(15);
  if (xfer_) xfer_->SetProgressCallback(FileProgressCallback);
  if (chat && kind_ != kInternet) {
    SetupChatWindow(3026);
    UpdateChatNames();
  }
  // Tested again because the connection may have been lost during the steps above.
  return status_ == 3 ? 1 : 0;
}

// Does the whole set-up in one call: loads the transport, connects by dialog or internet, then
// runs InitializeAfter. Any failure finalizes the link and sets status_ back to 0.
int MultiPlayer::Initialize(PlayType kind, MPGameType gameType, int chat) {
  // A call during the set-up returns 0; on a finished link it returns 1 without starting again.
  if (status_ >= 2) return status_ == 3 ? 1 : 0;
  status_ = 2;
  kind_ = kind;
  runDir_ = szRunDir;
  gameType_ = gameType;
  bool read = false;
  bool connected = false;
  if (GenericMultiPlayer::Initialize(kind, 1)) {
    ReadConfig();
    read = true;
    if (kind == kNetwork) connected = RunGameDialog() == 1;
    else if (kind == kInternet) connected = SetupPLXS() == 1;
  }
  ReturnFromGDIWindow();
  // Only names read in this call are written back, so that a transport
  // that failed to load leaves the saved names alone.
  if (read) WriteConfig();
  // Both are needed: the dialog or SetupPLXS must report success, and the link must still be up.
  if (connected && status_ == 3) {
    InitializeAfter(fStartGame, chat);
  } else {
    GenericMultiPlayer::Finalize();
    status_ = 0;
  }
  return status_ == 3 ? 1 : 0;
}

// ---- offering and joining ---------------------------------------------------------------

void MultiPlayer::AddGameOrPlayer(long param, char* name, long, NETGAMEINFO* info) {
  // This callback serves two enumerations. A non-zero param is the GameList to add a line to; 0
  // means that players are being listed and the opponent's name is wanted.
  char safe[32];
  Copy(safe, sizeof safe, "");
  if (name) {
    // At most 31 characters are looked at, so a name without an ending NUL does not run past the
    // buffer.
    size_t n = strnlen(name, sizeof safe - 1);
    std::memcpy(safe, name, n);
    safe[n] = 0;
  }
  if (param) {
    char line[128];
    if (info)
      std::snprintf(line, sizeof line, "'%s' is the %s team; %s Mode", safe, info->creatorTeam == 1 ? "Home" : "Visiting",
                    info->frameSync == 1 ? "Player Control" : "Coaching Only");
    else
      Copy(line, sizeof line, safe);
    reinterpret_cast<GameList*>(param)->Add(line);
    return;
  }
  MultiPlayer* link = enumerating ? enumerating : &AMultiPlayer;
  // The name equal to this side's own is passed over. If several others are listed, the last one
  // stays.
  if (std::strcmp(safe, link->playerName_) != 0) Copy(link->opponentName_, sizeof opponentName_, safe);
}

// enumerating is set only during the call, so the transport has to call back before
// EnumeratePlayers returns.
void MultiPlayer::TakeOpponentName() {
  enumerating = this;
  EnumeratePlayers(AddGameOrPlayer, 0);
  enumerating = nullptr;
}

void MultiPlayer::FindGames(GameList* list) {
  list->Clear();
  // A modem has no games to list before dialling, so one fixed line stands for the call to be
  // made.
  if (IsModemGame()) {
    list->Add("Dial into game");
    return;
  }
  ShowLinkActivity(5, 1);
  Unwinding([&] {
    EnumerateGames(AddGameOrPlayer, reinterpret_cast<long>(list));
    return 1;
  });
  EndLinkActivity(1);
}

// Offers a game and waits for the other player. It returns non-zero only when a player came and
// the set-up values were exchanged; otherwise the offer is cancelled and a message shown.
int MultiPlayer::OfferGame(const char* player, const char* game, int home, int arcade, int network) {
  fStartGame = 1;
  char name[20], title[24];
  Copy(name, 19, player);
  Copy(title, 19, game);
  Copy(playerName_, sizeof playerName_, name);
  Copy(gameName_, sizeof gameName_, title);
  UpdateChatNames();
  remoteTeam_ = home ? 0 : 1;
  frameSync_ = arcade ? 1 : 0;
  networkGame_ = network ? 1 : 0;
  // Filled in before CreateAGame, so that joiners can read it as soon as the game exists. A null
  // result leaves the game without a description.
  if (NETGAMEINFO* info = GetGameInfo()) {
    std::memset(info, 0, sizeof *info);
    Copy(info->name, 24, gameName_);
    info->kind = 2;
    info->creatorTeam = GetTeamIndex();
    info->frameSync = frameSync_;
    if (gameType_ == kLeagueGame) {
      info->week = week_;
      info->gameIndex = gameIdx_;
    }
  }
  ShowLinkActivity(2, 0);
  int ok = 0;
  // Each step runs only if the one before it worked: create, wait, then exchange.
  if (CreateAGame(playerName_) && Unwinding([&] { return (int)(WaitForPlayer(1) != 0); })) {
    // The joining side reads these by position: team, frame sync, week, game index, network. The
    // inner cast to int32_t keeps the sign, so a week of -1 arrives as -1.
    ok = ExchangeGameSetupInfo((uint32_t)GetTeamIndex(), (uint32_t)frameSync_, (uint32_t)(int32_t)week_,
                               (uint32_t)(int32_t)gameIdx_, (uint32_t)networkGame_);
    if (ok) TakeOpponentName();
  }
  if (!ok) {
    CancelAGame();
    // Only the connection is given up; at 2 the link still counts as being set up.
    if (status_ == 3) status_ = 2;
    MyMessageBox(hwndApp, "A MultiPlayer game was not started.", "Pigskin '98", MB_ICONEXCLAMATION);
  }
  EndLinkActivity(0);
  return ok;
}

// Returns 1 when joined, 0 when the set-up values did not arrive or name another league game, and
// -1 when joining failed.
int MultiPlayer::JoinOfferedGame(long index, const char* player, GameList* list) {
  fStartGame = 0;
  Copy(playerName_, 19, player);
  // FindGames showed only the dialling line for a modem, so the real list is fetched here.
  if (IsModemGame() && list) {
    list->Clear();
    EnumerateGames(AddGameOrPlayer, reinterpret_cast<long>(list));
  }
  if (!JoinAGame(index, playerName_)) {
    MyMessageBox(hwndApp, "An error occurred joining the selected game.", "Pigskin '98", MB_ICONEXCLAMATION);
    return -1;
  }
  if (!ExchangeGameSetupInfo(kAsk, 0, 0, 0, 0)) return 0;
  remoteTeam_ = (int16_t)(setupValues_[0] ? 1 : 0);
  frameSync_ = (int)setupValues_[1];
  // Both sides must have the same scheduled game. With week_ 5 and gameIdx_ 3 here, values of 5
  // and 4 from the creator are turned down. Other game types are not compared.
  bool accepted = gameType_ != kLeagueGame ||
                  ((int32_t)setupValues_[2] == week_ && (int32_t)setupValues_[3] == gameIdx_);
  networkGame_ = (int)setupValues_[4];
  if (!accepted) {
    SetGameInfo3(999, 999);
    return 0;
  }
  TakeOpponentName();
  UpdateChatNames();
  return 1;
}

int MultiPlayer::SetupPLXS() {
  PrepareForGDIWindow();
  int created = CreateAGame(playerName_);
  ReturnFromGDIWindow();
  if (hwndApp) SetForegroundWindow(hwndApp);
  if (!created) {
    ResetStatus();
    return 0;
  }
  int ok;
  // No one chooses who offers the game here, so the ids decide: player 0 sends the set-up values
  // and the other side asks for them.
  if (GetLocalPlayerId() == 0) {
    fStartGame = 1;
    remoteTeam_ = 0;
    frameSync_ = 0;
    networkGame_ = 0;
    ok = ExchangeGameSetupInfo((uint32_t)GetTeamIndex(), 0, (uint32_t)(int32_t)week_, (uint32_t)(int32_t)gameIdx_, 0);
  } else {
    fStartGame = 0;
    ok = ExchangeGameSetupInfo(kAsk, 0, 0, 0, 0);
    if (ok) {
      remoteTeam_ = (int16_t)(setupValues_[0] ? 1 : 0);
      frameSync_ = (int)setupValues_[1];
      networkGame_ = (int)setupValues_[4];
    }
  }
  TakeOpponentName();
  UpdateChatNames();
  // A game set-up that did not arrive is no connection.
  return ok ? 1 : 0;
}

// ---- chat --------------------------------------------------------------------------------

int MultiPlayer::Chat(char* text) {
  // Cleared before the status test, so an old result does not remain when nothing is sent.
  lastResult_ = 0;
  if (status_ < 3) return 0;
  // Name and text together are cut to 100 characters. The same cut line is sent and shown here, so
  // both sides see the same.
  char line[101];
  std::snprintf(line, sizeof line, "%s: %s", playerName_, text ? text : "");
  unsigned char* p;
  // DoHeader gives the size to send and points p at the place for the text, so it must come before
  // PutText.
  int size = DoHeader(kChat, &p);
  link_bytes::PutText(p, kChatLineSize + 1, line);
  ShowLinkActivity(0, 0);
  int r = SendMessageA((int16_t)size, 1);
  EndLinkActivity(0);
  // The line is added to the own list whether or not the send worked; the return value tells
  // which.
  UpdateChatListBox(line);
  return Result(r);
}
