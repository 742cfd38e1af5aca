// Two machines connected for a head-to-head game before any team is chosen:
// the background screen 562, the connection popup 564, the network popup
// 566 with its notices, and the league-game files popup 568.
#pragma once

#include <cstdint>

#include "ui/requester.h"

constexpr int kHeadToHeadScreen = 562, kSearchNotice = 563, kConnectionPopup = 564, kNetworkPopup = 566,
              kInternetNotice = 567, kLeagueGameFiles = 568, kOfferWaitPopup = 569, kOfferEndedPopup = 517;

// The version both machines must run.
extern const char kLinkVersion[];

// 0 a head-to-head exhibition, 1 a two-player league game.
extern int HeadToHeadGameKind;

void HeadToHeadSetup();
void HeadToHeadHandler(int16_t gadget);
void OpenConnectionPopup(void (*continuation)());
void ConnectionPopupHandler(int16_t gadget);
void CloseConnectionPopup();
void StartConnection(int transport);
void FinishConnection(int succeeded);
int ExchangeVersions(int master);
void OpenNetworkSetup();
void NetworkSetupHandler(int16_t gadget);
void ShowProtocol();
void RefreshGameList();
void CreateNetworkGame();
void JoinNetworkGame();
void ShowSearchNotice(int kind);
void CloseSearchNotice();
void OpenWaitPopup(int kind);
void CloseWaitPopup();
CRequester* OpenTextPopup(int number, RequesterHandler handler, const char* text);
// Popup 568: the game files ("*.IN") of the working folder; a double click
// on one starts it, connecting first (gadget 2) or not (gadget 3).
void OpenLeagueGameFiles();
void LeagueGameFilesHandler(int16_t gadget);
void StartChosenLeagueGame();
// The message of a refused game file (result 0 to -3), null for another.
const char* LeagueGameRefusal(int result);
