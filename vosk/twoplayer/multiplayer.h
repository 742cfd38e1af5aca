// The one two-player link object. GenericMultiPlayer loads the transport
// module and numbers, retries and paces messages and files; MultiPlayer adds
// the link's state, the messages of every exchange, the poll and the chat.
#pragma once

#include <cstdint>
#include <cstdio>

#include "filexfer.h"
#include "win.h"

enum MultiPlayerType { MP_NONE = 0, MP_NETWORK = 1, MP_ONLINE = 2, MP_INTERNET = 3 };

class GenericMultiPlayer {
 public:
  enum PlayType { kNetwork = 0, kOnline = 1, kInternet = 2 };
  static constexpr int kChatLines = 25;
  static constexpr int kChatLineSize = 79;
  static constexpr int kReceivedSize = 500;
  static constexpr int kSendSize = 512;

  GenericMultiPlayer();
  virtual ~GenericMultiPlayer();
  virtual int Finalize();                                   // 1
  virtual int StopTheGame() = 0;                            // 2
  virtual int Chat(char* text) = 0;                         // 3
  virtual int HandleSpecialMessages(unsigned char type) = 0;  // 4
  virtual int LookForMessages() = 0;                        // 5

  int Initialize(PlayType kind, int unused);
  int IsAvailable() const { return available_; }
  FileXfer* GetNetModule() const { return xfer_; }
  HWND GetChatHwnd() const { return chatWnd_; }
  int GetChatActive() const { return chatActive_; }
  void SetChatActive(int on) { chatActive_ = on; }
  int GetMultiplayerType() const { return kind_; }
  void SetRunDir(char* dir) { runDir_ = dir; }
  const char* GetRunDir() const { return runDir_ ? runDir_ : ""; }
  int WasConnectionLost() const { return lastResult_ == 0 ? 1 : 0; }
  void SetMsgProc(void (*proc)()) { msgProc_ = proc; }
  void (*GetMsgProc() const)() { return msgProc_; }

  // Forwarders to the transport.
  int CreateAGame(char* playerName);
  int CancelAGame();
  int JoinAGame(long index, char* playerName);
  int SelectAProtocol(long index);
  void EnumerateProtocols(XferProtocolProc proc, long param);
  void EnumerateGames(XferGameProc proc, long param);
  void EnumeratePlayers(XferGameProc proc, long param);
  void SelectGuid(int gameType);
  long WaitForPlayer(int param);
  int PeekForNextMessage(NETMSG* record);
  int IsModemGame();
  int IsOtherPlayerStillConnected();
  long GetLocalPlayerId();
  long GetOtherPlayerId(int index);

  // Chat settings and store.
  int16_t GetMaxChatEntries() const { return maxChatEntries_; }
  void SetMaxChatEntries(int16_t n) { maxChatEntries_ = n; }
  int GetChatAutoHide() const { return chatAutoHide_; }
  void SetChatAutoHide(int on) { chatAutoHide_ = on; }
  void (*GetChatAlertProc() const)() { return chatAlert_; }
  void SetChatAlertProc(void (*proc)()) { chatAlert_ = proc; }
  void UpdateChatListBox(const char* line);
  void ChatManagement(int newLine);
  void SetupChatWindow(uint32_t message);
  void SendNewChatMessage();
  static int GetChatNumLines();
  static char* GetChatText(int i);

  // Debug output's trace rows of the transport.
  static int TransportTraceCallback(char* text);
  // The chat window's procedure.
  static INT_PTR ChatWindowProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp);

  static int fExitForCodeUpdate;

  // How long both programs may wait on the link for each other (ms of the
  // link's clock) before the link is taken as broken.
  static constexpr DWORD kLoopBound = 30000;

  // How long the other machine may send nothing at all before it is taken
  // as gone: the whole of a wait by the table (retry count times the
  // receive wait and its pause, 240 s at factor 1).
  uint32_t SilenceLimit() const;
  // Fewer tries than the table's for a test on real time; the silence
  // limit follows.
  void SetRetryCount(uint32_t n);

 protected:
  void SetWaitTimes(uint16_t factor);
  int SendMessageA(uint16_t type, int16_t size, int wait);
  int ReceiveMessage(uint16_t type, uint32_t wait, int once, int mode);
  int SendFile(char* path);
  int ReceiveFile(char* path);
  void ReleaseTransport();
  // The link is known to be gone: every wait ends at once.
  bool Gone();
  // Waits ms on the link's clock, polling every 50 ms; 0 when a poll asked
  // to stop or the player gave the wait up.
  int PausePolling(DWORD ms);
  // Whether the other machine has been heard from within the silence limit
  // (false when the transport cannot tell).
  bool PeerHeard();
  // Whether this wait and the other side's have both gone past the bound
  // (the bound then ran out).
  bool BothWaiting();
  // Called as a wait of the link goes on (ms since the outermost wait
  // began): false when the player gave it up. WaitEnded when the
  // outermost wait is over.
  virtual bool StillWaiting(DWORD) { return true; }
  virtual void WaitEnded() {}
  struct WaitScope {
    GenericMultiPlayer* link;
    explicit WaitScope(GenericMultiPlayer* l);
    ~WaitScope();
  };
  static bool Newer(uint16_t sync, uint16_t last);
  void AddChatLine(const char* line);

  // Fields in the order the link keeps them.
  int available_;
  FileXfer* xfer_;
  HWND chatWnd_;
  int chatActive_;
  HMODULE module_;
  int kind_;
  char* runDir_;
  int16_t maxChatEntries_;
  int chatAutoHide_;
  void (*chatAlert_)();
  void (*msgProc_)();
  int lastResult_;
  uint32_t masterWait_;
  uint32_t msgTimeout_, sendFlag_, sendRetryPause_, receiveWait_, receiveRetryPause_, masterWaitBase_, retryCount_;
  unsigned char received_[kReceivedSize];
  unsigned char send_[kSendSize];
  NETMSG record_;
  uint16_t sendSync_;
  uint16_t lastSync_;

  // Beyond the table: what the mends need.
  bool gone_ = false;          // the transport said the other side is gone
  bool cancelled_ = false;     // the player gave a wait up
  bool boundRanOut_ = false;   // both sides waited on each other past the bound
  int waitDepth_ = 0;          // nested waits of the link
  DWORD waitStart_ = 0;        // when the outermost wait began
  uint32_t chatMessage_ = 0;   // private message of "Disconnect"
  bool restoringChat_ = false; // a new line shows the window: no auto-hide
  DeleteFileXferProc deleteXfer_ = nullptr;
};

// The play packet, the payload of message 2.
struct QXPlay {
  uint16_t gameClock;
  uint16_t playClock;
  int16_t seed;
  uint16_t frame;
  char playSpec[100];
  int32_t specTeams;
  int32_t subFlag;
  int32_t playFlag;
};
static_assert(sizeof(QXPlay) == 120);

// Where enumerated games go: the game dialog's list, or a caller's own.
struct GameList {
  virtual ~GameList() = default;
  virtual void Clear() = 0;
  virtual void Add(const char* line) = 0;
};

class MultiPlayer : public GenericMultiPlayer {
 public:
  enum MsgType {
    kChat = 1, kPlay, kSetup1, kSetup2, kSetup3, kAnswer, kTimeout, kEndOfQuarter, kEndOfGame, kFrameSync, kPause,
    kGameSetup, kTeamInfo, kArcade, kElapsed, kTwoMinute, kClock, kFileCheck, kVersion
  };
  enum MPGameType { kHeadToHead = 0, kLeagueGame = 1 };
  static constexpr int kPath = 260;
  static constexpr int kCheckFolder = 230;
  static constexpr uint16_t kAsk = 999;

  MultiPlayer();
  ~MultiPlayer() override;

  int Finalize() override;
  int StopTheGame() override;
  int Chat(char* text) override;
  int LookForMessages() override;
  int ConnectionLost();

  // Status and roles.
  int IsSettingUp() const { return status_ == 2 ? 1 : 0; }
  int IsInitialized() const { return status_ >= 3 ? 1 : 0; }
  int IsActive() const { return status_ == 4 ? 1 : 0; }
  int IsOver() const { return status_ == 1 ? 1 : 0; }
  void ResetStatus() { status_ = 0; }
  int32_t GetStatus() const { return status_; }
  void SetStatus(int32_t s) { status_ = s; }
  int IsMaster() const { return master_ ? 1 : 0; }
  int IsSlave() const { return master_ ? 0 : 1; }
  int16_t GetTeamIndex() const { return remoteTeam_ == 1 ? 0 : 1; }
  int16_t GetRemoteTeamIndex() const { return remoteTeam_; }
  void SetRemoteTeamIndex(int16_t i) { remoteTeam_ = i; }
  int FrameSync() const { return frameSync_; }
  void SetFrameSync(int on) { frameSync_ = on; }
  int IsNetworkGame() const { return networkGame_; }
  void SetNetworkGame(int on) { networkGame_ = on; }
  int GetGameType() const { return gameType_; }
  int16_t GetGameWeek() const { return week_; }
  int16_t GetGameIdx() const { return gameIdx_; }
  uint32_t GetGameInfo(int i) const { return i >= 1 && i <= 5 ? setupValues_[i - 1] : setupValues_[4]; }
  NETGAMEINFO* GetGameInfo();
  char* GetPlayerName() { return playerName_; }
  char* GetOpponentName() { return opponentName_; }
  char* GetGameName() { return gameName_; }
  int16_t GetLastProtocolSelected() const { return lastProtocol_; }
  void SetLastProtocolSelected(int16_t i) { lastProtocol_ = i; }
  void SetMaster(int master);

  // Values agreed before the game.
  int16_t GetHomeJersey() const { return homeJersey_; }
  int16_t GetQuarterLen() const { return quarterLen_; }
  int16_t GetSeed() const { return agreed_.seed; }
  int16_t GetHumid() const { return humidity_; }
  int16_t GetWind() const { return wind_; }
  int GetWindDir() const { return windDir_; }
  int16_t GetConditions() const { return conditions_; }
  int16_t GetTemp() const { return temperature_; }
  int16_t GetStadiumId() const { return stadiumId_; }
  int16_t GetStadiumType() const { return stadiumType_; }
  char* GetStadiumName() { return stadiumName_; }
  int16_t GetTeamId() const { return otherTeamId_; }
  int16_t GetActionMode() const { return otherActionMode_; }
  int16_t GetPlayCallMode() const { return otherPlayCallMode_; }
  int16_t GetUniformNumberColor(int16_t i) const { return otherColor_[i ? 1 : 0]; }
  int16_t GetUniformNumberColor2(int16_t i) const { return localColor_[i ? 1 : 0]; }
  char* GetPreGameTeam() { return preTeam_; }
  char* GetPreGameLeague() { return preLeague_; }
  char* GetPreGameMascot() { return preMascot_; }
  int GetArcadeFatigue() const { return arcade_[0]; }
  int GetArcadePenalties() const { return arcade_[1]; }
  int GetArcadeFumbles() const { return arcade_[2]; }
  int GetArcadeInterceptions() const { return arcade_[3]; }
  int GetArcadePlayClock() const { return arcade_[4]; }
  int GetArcadeInjuries() const { return arcade_[5]; }
  int GetArcadeReceiverCheckoff() const { return arcade_[6]; }
  int GetArcadeSubForFatigue() const { return arcade_[7]; }
  int GetArcadeOnePlayOnly() const { return arcade_[8]; }
  int GetArcadePlayClockRuns() const { return arcade_[9]; }
  char* GetOffPlanPath(int set) { return otherSets_[set ? 1 : 0][0]; }
  char* GetOffPlan(int set) { return otherSets_[set ? 1 : 0][1]; }
  char* GetOffProfilePath(int set) { return otherSets_[set ? 1 : 0][2]; }
  char* GetOffProfile(int set) { return otherSets_[set ? 1 : 0][3]; }
  char* GetDefPlanPath(int set) { return otherSets_[set ? 1 : 0][4]; }
  char* GetDefPlan(int set) { return otherSets_[set ? 1 : 0][5]; }
  char* GetDefProfilePath(int set) { return otherSets_[set ? 1 : 0][6]; }
  char* GetDefProfile(int set) { return otherSets_[set ? 1 : 0][7]; }
  static char* GetLeagueFileName();
  static char* GetLeaguePathName();

  // In the game.
  uint16_t GetFrame() const { return agreed_.frame; }
  char* GetPlaySpec() { return agreed_.playSpec; }
  int GetSpecTeams() const { return agreed_.specTeams; }
  int SubstitutionsMade() const { return agreed_.subFlag ? 1 : 0; }
  char* GetSubDataFile() { return subReceived_; }
  char* GetPlayDataFile() { return playReceived_; }
  static const char* GetSubTmpFile() { return "QXSub~.tmp"; }
  static const char* GetPlayTmpFile() { return "QXPlay~.tmp"; }
  static const char* GetSubReceivedFile() { return "QXSubR~.tmp"; }
  uint16_t GetGameClock(int team) const { return gameClock_[team ? 1 : 0]; }
  uint16_t GetPlayClock(int team) const { return playClock_[team ? 1 : 0]; }
  int16_t GetSyncInput() const { return syncInput_; }
  int16_t GetSyncAdditional() const { return syncAdditional_; }
  uint16_t GetElapsed() const { return elapsed_; }
  int16_t GetQuestion() const { return answer_; }
  void SetQuestion(int16_t a) { answer_ = a; }
  int NeedQuestionAnswer() const { return needAnswer_; }
  void SetQuestionAnswer() { needAnswer_ = 1; }
  void ResetQuestionAnswer() { needAnswer_ = 0; }
  int TimeoutCalled() const { return timeoutCalled_; }
  void ClearTimeout() { timeoutCalled_ = 0; }
  uint16_t GetTimeoutGameClock() const { return timeoutGameClock_; }
  uint16_t GetTimeoutPlayClock() const { return timeoutPlayClock_; }
  int16_t GetTimeoutTeamIndex() const { return timeoutTeam_; }
  int EndOfQuarter() const { return endOfQuarter_; }
  void ClearEndOfQuarter() { endOfQuarter_ = 0; }
  int16_t GetQuarterEnded() const { return quarter_; }
  int TwoMinuteWarning() const { return twoMinute_; }
  void ClearTwoMinuteWarning() { twoMinute_ = 0; }
  int InPauseMode() const { return pauseMode_; }
  void ClearPause() { pauseReceived_ = 0; }
  int GetChatStatus() const { return chatStatus_; }
  void SetEndOfGameCallback(void (*proc)()) { endOfGame_ = proc; }

  // Setters before the game.
  void SetGameInfoMaster(int16_t seed, int16_t quarterLen, int16_t homeJersey);
  void SetGameInfoHome(int16_t humidity, int16_t wind, int windDir, int16_t conditions, int16_t temperature,
                       int16_t stadiumId, int16_t stadiumType, const char* stadiumName);
  void SetGameInfo2(int16_t actionMode, int16_t playCallMode, int16_t color0, int16_t color1);
  void SetGameInfo3(int16_t week, int16_t gameIdx);
  void SetGameInfoLeague(const char* folder, const char* leagueName, int16_t teamId);
  void SetGameInfoPP(int set, const char* offPlanDir, const char* offPlan, const char* offProfDir,
                     const char* offProf, const char* defPlanDir, const char* defPlan, const char* defProfDir,
                     const char* defProf);
  void SetPlayInfo(uint16_t gameClock, uint16_t playClock, int16_t seed, uint16_t frame, const char* playSpec,
                   int specTeams, const char* subFile, const char* playFile);

  // Exchanges: 1 done, 0 failed.
  int ExchangeGameSetupInfo(uint32_t team, uint32_t frameSync, uint32_t week, uint32_t gameIdx, uint32_t network);
  int ExchangeVersionInfo(int sendFirst, int* equal, const char* version);
  int SendTeamInfo(const char* league, const char* team, const char* mascot);
  int Question(int16_t answer);
  int ExchangeArcadeSetupInfo(int fatigue, int penalties, int fumbles, int interceptions, int playClock,
                              int injuries, int checkoff, int subFatigue, int onePlay, int clockRuns);
  int Setup(void (*callback)());
  int SetupHome(void* unused);
  int CheckLeagueFiles();
  int ExchangeSecondHalfInfo();
  int ExchangePlays();
  int SyncFrame(int16_t input, int16_t additional);
  int SyncClocks(uint16_t clock);
  int SyncElapsed(uint16_t value);
  int CallTimeout(uint16_t gameClock, uint16_t playClock);
  int AtEndOfQuarter(int16_t quarter);
  int AtTwoMinuteWarning();
  int PauseTheGame(int mode, int chatStatus);
  int sendTournamentGameResults(int homeScore, int roadScore);

  // Set-up of the connection.
  int InitializeBefore(PlayType kind, MPGameType gameType);
  int InitializeAfter(int master, int chat);
  int Initialize(PlayType kind, MPGameType gameType, int chat);
  int ProviderSelect();
  int SetupPLXS();
  // The game dialog's steps: list the offered games, offer one and wait for
  // a player (1 when one came), join one (1 accepted, 0 refused or failed,
  // -1 when the transport would not join).
  void FindGames(GameList* list);
  int OfferGame(const char* player, const char* game, int home, int arcade, int network);
  int JoinOfferedGame(long index, const char* player, GameList* list);
  static void AddGameOrPlayer(long param, char* name, long unused, NETGAMEINFO* info);
  void TakeOpponentName();
  int RunGameDialog();
  static INT_PTR DialogGame(HWND dlg, UINT msg, WPARAM wp, LPARAM lp);
  static INT_PTR DialogSelect(HWND dlg, UINT msg, WPARAM wp, LPARAM lp);
  static void StoreProtocolName(long param, char* name, long index);
  int StartWaitFor();
  int EndWaitFor();
  static INT_PTR DialogWaitFor(HWND dlg, UINT msg, WPARAM wp, LPARAM lp);
  void UpdateChatNames();
  int ReadConfig();
  int WriteConfig();
  void InitGoop();
  void InitPlayPacket(QXPlay* p);

  // The checksum two machines compare their copies of a file by.
  static uint32_t FileChecksum(const char* path);
  // A folder and name from the other machine that stay inside the run folder.
  static bool SafeRelativeFolder(const char* folder);
  static bool PlainFileName(const char* name);

  static int fReceivedEndOfGameMessage;
  static const char* ConfigName() { return "MP.cfg"; }

  // The activity indicator (the title, or the "WAIT" dialog).
  void ShowLinkActivity(int kind, int dialog);
  void EndLinkActivity(int closeDialog);
  static void FileProgressCallback(long done, long total);
  // The open "WAIT" dialog, null when none is open.
  static HWND GetWaitDialog();
  // A wait left by an exception: the title back, the "WAIT" dialog closed.
  static void EndActivityOnUnwind();
  static const char* ProgramTitle();
  static const char* ActivityText(int kind);
  static int16_t MessageSize(uint16_t type);

 protected:
  int HandleSpecialMessages(unsigned char type) override;
  int DoHeader(uint16_t type, unsigned char** payload);
  int SendMessageA(int16_t size, int wait);
  int ReceiveMessage(uint16_t type, uint32_t wait, int once, int mode);
  int CheckAndTossOldMessages();
  int CheckFileSend(const char* folder, const char* name, int* has);
  int CheckFileReceive(char* folder, char* name, int* has);
  int SendPlanProfiles(int set);
  int ReceivePlanProfiles(int set);
  int SendLeagueFiles();
  int ReceiveLeagueFiles();
  int SendFile(const char* folder, const char* name);
  int ReceiveFile(const char* name);
  int SyncValue(uint16_t type, uint16_t value, uint16_t* got);
  int SendPlayHalf();
  int ReceivePlayHalf();
  int Result(int r) { lastResult_ = r ? 1 : 0; return lastResult_; }
  // Runs a wait; a callback that leaves it by an exception (a module's
  // exit) leaves neither the activity title nor the "WAIT" dialog behind.
  template <typename F>
  static int Unwinding(F wait) {
    try {
      return wait();
    } catch (...) {
      EndActivityOnUnwind();
      throw;
    }
  }
  void AfterLoop();
  bool StillWaiting(DWORD ms) override;
  void WaitEnded() override;
  // "WAITFOR" with its Cancel, over whatever screen waits on the other
  // machine's person.
  bool OpenPeerWait();
  void ClosePeerWait();
  int EventFlagged() const;
  bool OpenWaitDialog(int kind);
  bool CloseWaitDialog();
  void ReadConfigFrom(FILE* f);
  const unsigned char* Payload() const { return received_ + 6; }
  void RunPath(char* out, const char* name) const;
  void ShowProtocol(HWND dlg);

 private:
  int32_t status_;
  int master_;
  int16_t remoteTeam_;
  char opponentName_[20];
  char playerName_[20];
  char gameName_[24];
  int16_t lastProtocol_;
  int frameSync_;
  int reserved_;
  int gameType_;
  int16_t week_, gameIdx_;
  uint32_t setupValues_[5];
  int arcade_[10];
  QXPlay local_, agreed_;
  uint16_t gameClock_[2], playClock_[2];
  char subLocal_[kPath], subReceived_[kPath], playLocal_[kPath], playReceived_[kPath];
  int needAnswer_;
  int16_t answer_;
  int networkGame_;
  int16_t seed_, quarterLen_, homeJersey_;
  int16_t humidity_, wind_;
  int windDir_;
  int16_t conditions_, temperature_, stadiumId_, stadiumType_;
  char stadiumName_[33];
  char localSets_[2][8][kPath];
  char otherSets_[2][8][kPath];
  char leagueDir_[kPath], leagueName_[kPath];
  int16_t leagueTeamId_;
  char reservedArea_[520];
  int16_t otherTeamId_, localActionMode_, otherActionMode_, localPlayCallMode_, otherPlayCallMode_;
  int16_t localColor_[2], otherColor_[2];
  char preTeam_[19], preLeague_[19], preMascot_[19];
  int endOfQuarter_;
  int16_t quarter_;
  int timeoutCalled_;
  uint16_t timeoutGameClock_, timeoutPlayClock_;
  int16_t syncInput_, syncAdditional_;
  int16_t timeoutTeam_;
  int pauseReceived_;
  int pauseMode_;
  int sendingPause_;
  int chatStatus_;
  uint16_t elapsed_;
  int twoMinute_;
  void (*endOfGame_)();

  int pollCount_ = 0;
  unsigned char peekType_ = 0;
  uint16_t peekSync_ = 0;
  bool configRead_ = false;
  bool peerWaitShown_ = false;
  int peerWaitCancelled_ = 0;

 public:
  // A wait on the other machine shows its popup after this long.
  static constexpr DWORD kPeerWaitShownMs = 1500;
};

extern MultiPlayer AMultiPlayer;
extern MultiPlayerType iMultiPlayerType;
