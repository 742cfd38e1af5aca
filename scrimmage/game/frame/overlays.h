// What the game draws over the live field: a message box that keeps what it
// covers and puts it back, the yes/no question answered with the Y and N
// keys, the full-screen banners of a blocked kick, a fumble and an
// interception with the referee's voice, and the game and play clocks in
// the bottom corners between plays.
#pragma once

#include <cstdint>

class CountdownClock;

struct MessageBoxSave {
  uint8_t* pixels = nullptr;  // null while nothing is saved
  int16_t x = 0, y = 0, width = 0, height = 0;
};

// A centred box (y -1: 30 rows above the middle) with the text wrapped to
// at most three quarters of the screen. The first open of a save keeps the
// pixels under it (false, and nothing drawn, when that memory cannot be
// had); show queues the box for the screen.
bool OpenMessageBox(MessageBoxSave* save, const char* text, const char* title, int y, bool show);
// Puts back what the box covered and frees it; nothing when nothing is saved.
void CloseMessageBox(MessageBoxSave* save, bool show);
// True for Y, false for N or when the module ends; every other key is
// ignored.
bool AskYesNo(const char* text);

// Banners: the first of each pair of "msg.shp" cells, and the referee's wave.
constexpr int kBannerKickBlocked = 0;
constexpr int kBannerFumble = 2;
constexpr int kBannerInterception = 4;
constexpr int kBannerHalfOffset = 256;  // the second half is drawn this far right
constexpr int kClockDigitCell = 6;      // the digit strip of "msg.shp"
int BannerWave(int index);              // 116, 126, 134; -1 for another index
void ShowPlayBanner(int index);

// The game's clocks between plays (nothing without a game shown, in
// unattended or practice games, during a play, or with the clock display
// off).
void DrawClocks();
// The clock panels themselves: the game clock's minutes and seconds, and
// the play clock when one is given and runs.
void DrawClockPanels(CountdownClock& gameClock, CountdownClock* playClock);
// The five cells of a game clock: tens and units of the minutes, the
// colon (10), tens and units of the seconds.
void ClockCells(int minutes, int seconds, int cells[5]);
// One panel and one cell of the strip: digit 0-9, 10 the colon.
void DrawClockPanel(int x, int y, int width, int height);
void DrawClockDigit(int digit, int x, int y);
// Where the clocks are drawn, for the screens' dirty rectangles.
constexpr int kGameClockX = 46;
constexpr int kClockPanelHeight = 26;
constexpr int kGameClockWidth = 88;
constexpr int kPlayClockWidth = 44;
