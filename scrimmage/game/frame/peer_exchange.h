// The two-player side of the play call: what the other machine raises
// while this one chooses (a time-out, the end of a quarter, the two-minute
// warning, a pause), the notice that the other side's offence has called,
// the delay of game passed on, and the exchange of the two calls that makes
// both machines start the coming play alike. With it the pause dialog the
// other side's pause opens, and the way out when the link is lost.
#pragma once

#include <cstdint>
#include <string>

#include "scrimmage/sim/lockstep.h"

// The 100-byte block of a called play on the link: bytes 0-85 of a play
// reference's wire form, zeros behind them.
constexpr int kPeerCallBytes = 100;
constexpr int kPeerCallUsedBytes = 86;
// Frame values of the play call.
constexpr int16_t kPeerChoosing = 0;
constexpr int16_t kPeerCalled = 255;
constexpr int16_t kPeerDelayOfGame = 100;
constexpr int16_t kPeerRegularList = 1;
constexpr int16_t kPeerSpecialList = 2;

// This side's pause dialog is open (the pause this side sent is the
// screens' pausedByPeer).
bool InPauseDialog();

// "The other player has paused the game." until the other side resumes;
// Escape asks the quit question.
void RemotePauseDialog(sim::GameDriver& g);
// True when the other side took the pause.
bool SendPauseToPeer(int chat);
void SendResumeToPeer();

// The other machine can no longer be reached: the link is down or says the
// other player has gone.
bool PeerGone();
// A lost connection ends the game for the front end.
using sim::EndForLostConnection;

// The end of a two-player game, once this machine's game.out is written:
// both machines meet once (a question each way, the master first), so
// that neither leaves the game while the other still plays its last
// moments. A link lost by then ends nothing: the game is over. False when
// the other machine could not be met.
bool MeetAtGameEnd(sim::GameDriver& g);

// The game's set-up on a machine of a two-player game (before the game is
// prepared): the other machine's side becomes the remote player's, the
// ground rules and team options are those the master sends, and each
// machine tells the other whether its own side plays by the computer. A
// side with the remote player's device while no link is up is played by
// the computer (a broken-off game resumed on one machine).
namespace sim {
struct GameSetup;
}
void LinkSessionSetup(sim::GameDriver& g, sim::GameSetup& setup);
// The camera of a two-player game: "Track Object" on the ball from the
// link's default place.
void LinkSessionCamera();
// A question of the game answered on the machine of the team asked: there
// ask() is run and its answer sent; on the other machine the answer is
// received. Outside two-player games ask().
int LinkedAnswer(sim::GameDriver& g, int team, int (*ask)(void*), void* context);

// A time-out of a two-player game before the link has reported one: only
// the local team asks, with both clocks brought up to date (CallTimeout);
// it takes effect on both machines once the link reports it. True when the
// request was all there was to do.
bool SendTimeoutRequest(sim::GameDriver& g, int team);
// After a time-out the link reported has taken effect: the link's flag
// cleared and the game clock the caller's.
void TakeLinkedTimeout(sim::GameDriver& g);

// At the start of a pass: 3 (a time-out, for the team the link names) or 0.
int16_t CheckPeerEvents(sim::GameDriver& g, int32_t listType);
// The other side's pause: its chat on the chat screen, then the pause
// dialog while the pause lasts; the screen drawn again after a chat.
void HandlePeerPause(sim::GameDriver& g, int32_t listType);
// "%s has called a regular play" over the defending panel's first cell once
// the other side's offence has called.
void ShowPeerCallNotice(sim::GameDriver& g);
// The play call's game time through the lockstep: one frame of value 0,
// then (when it went through) the game ticks of the link's kind.
void SyncPlaySelectTime(sim::GameDriver& g);
// The local play clock ran out while the other side waits with its call:
// frame 100 offered until it goes through.
void PassOnDelayOfGame(sim::GameDriver& g);
// Once the local team has called (v 1): hands the call to the link, waits
// for the other side's, and takes it over. Returns the loop value: 1, or
// 3, 4, 6, 7, 8 when the wait ended with a time-out, a delay of game, the
// two-minute warning or the end of a period.
int16_t ExchangeCalledPlays(sim::GameDriver& g, int32_t listType, int16_t v, bool substitutionsMade);

// Whether a received call can be played here: its special kind
// and plan slot in range, a stock play inside this machine's stock
// library, a custom play only from the file that came with it. why says
// what is wrong.
bool ReceivedPlayUsable(const uint8_t* callBlock, const char* playFile, const char* stockFile, std::string* why);
