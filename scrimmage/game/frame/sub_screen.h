// The substitution screen, opened from a team's play-calling panel: the
// eleven players of the called play, the bench players who can take one
// spot, or the team's stored substitution sets ("<league>.set") applied at
// once. "OK" keeps the changes, "CANCEL" restores the line-up as it was
// when the screen opened. Side 0's screen lies over the top of the screen,
// side 1's is mirrored to the bottom.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "box.h"
#include "scrimmage/sim/roster.h"

namespace sim {
class GameDriver;
}

// "sub.box": the panel, three button panels, "OK", "SUBSTITUTION SET",
// "CANCEL", the header, the title's band, the columns of a line, the four
// lines, the list's track, the list, its arrows and knob.
constexpr int kSubRegions = 32;
constexpr int kSubPanel = 0;
constexpr int kSubOk = 4;
constexpr int kSubSetButton = 5;
constexpr int kSubCancel = 6;
constexpr int kSubHeader = 7;
constexpr int kSubBand = 8;
constexpr int kSubFirstColumn = 9;
constexpr int kSubFirstLine = 22;
constexpr int kSubLines = 4;
constexpr int kSubTrack = 27;
constexpr int kSubList = 28;
constexpr int kSubArrowUp = 29;
constexpr int kSubKnob = 30;
constexpr int kSubArrowDown = 31;
constexpr int kSubLineHeight = 11;

// "<league>.set": one 920-byte record per team number, each 20 sets of 46
// bytes {i32 side (non-zero offence, -1 never written), 20-byte name, 11
// u16 player ids (0xFFFF keeps the spot's player)}.
constexpr int kSubstitutionSets = 20;
constexpr size_t kSubstitutionSetBytes = 46;
constexpr size_t kSubstitutionRecordBytes = kSubstitutionSets * kSubstitutionSetBytes;
constexpr uint16_t kKeepPlayer = 0xFFFF;

struct SubstitutionSet {
  int32_t side = -1;
  char name[21] = {};
  uint16_t ids[sim::kOnField] = {kKeepPlayer, kKeepPlayer, kKeepPlayer, kKeepPlayer, kKeepPlayer, kKeepPlayer,
                                  kKeepPlayer, kKeepPlayer, kKeepPlayer, kKeepPlayer, kKeepPlayer};
  bool Unused() const { return ids[0] == kKeepPlayer; }
};

// The record of team number `team` of a whole file. False, with 20 unused
// sets, when the file is too short to hold that record whole.
bool ParseSubstitutionSets(const uint8_t* bytes, size_t size, int team, SubstitutionSet out[kSubstitutionSets]);
// From the file at path (the data archive is not searched); 20 unused sets
// when it cannot be read.
void ReadSubstitutionSets(const char* path, int team, SubstitutionSet out[kSubstitutionSets]);
// "<league folder>\<league name>.set" of a team; false when it does not fit.
bool SubstitutionSetPath(const sim::GameDriver& g, int team, char* out, size_t size);

// The bench players for the spot of position code p, best first: the key is
// the position's low four bits, + 16 in p's group, + 32 for p itself.
void OrderCandidates(std::vector<sim::OnFieldRecord>* candidates, int32_t spotCode);

// The screen's list and stage.
enum class SubMode { Players, Sets };
enum class SubStage { Lineup, Candidates };

class SubstitutionWindow {
 public:
  SubstitutionWindow() = default;
  ~SubstitutionWindow();
  SubstitutionWindow(const SubstitutionWindow&) = delete;
  SubstitutionWindow& operator=(const SubstitutionWindow&) = delete;

  // Over team's panel (the active side): the players of the play.
  void Open(sim::GameDriver& g, int team);
  // One frame with the side's input: false once the screen has closed.
  bool Step();
  void Close();
  bool IsOpen() const { return open_; }

  // What a frame works on (read by the tests).
  SubMode mode() const { return mode_; }
  SubStage stage() const { return stage_; }
  int selection() const { return list_[(int)mode_].selection; }
  int firstLine() const { return list_[(int)mode_].first; }
  int lineCount() const;
  const char* title() const { return title_; }
  const SubstitutionSet& set(int n) const { return sets_[n]; }
  const std::vector<sim::OnFieldRecord>& candidates() const { return candidates_; }
  int chosenSpot() const { return spot_; }
  BoxLayout* layout() const { return layout_.get(); }
  bool setButtonEnabled() const;

  // The list's lines (index into the list shown) and its selection; the
  // choice of the selected line as the list region gives it.
  void SelectLine(int line);
  int Choose(int region);
  // The click routines of the list's regions (the pointer's row given).
  int PressArrow(int region, int flags);
  int PressKnob(int flags, int y);
  int PressTrack(int flags, int y);
  int PressList(int flags, int y);
  // The line's text in the sets list: "(Off) name", "(Def) name", "Unused".
  const char* SetLineText(int n, char* buffer, size_t size) const;

 private:
  struct ListPosition {
    int first = 0;
    int selection = 0;
  };
  void setupRegions();
  void drawAll();
  void drawList();
  void drawLine(int row, int entry);
  void drawPlayerLine(int row, const sim::OnFieldRecord& r, int spotCode, bool lineup);
  void setTitle(const char* text);
  void scrollTo(int first, bool moveSelection);
  void showCandidates(int spot);
  void showLineup();
  void showSets();
  bool putIn(int spot, int rosterSlot);
  void applySet(int n);
  void restore();
  int handleKeys();
  int runInput();
  int frame();

  sim::GameDriver* game_ = nullptr;
  int team_ = 0;
  bool open_ = false;
  std::unique_ptr<BoxLayout> layout_;
  std::vector<uint8_t> nav_;
  SubMode mode_ = SubMode::Players;
  SubStage stage_ = SubStage::Lineup;
  int spot_ = -1;
  ListPosition list_[2];
  ListPosition lineupPosition_;
  std::vector<sim::OnFieldRecord> candidates_;
  bool candidatesHeld_ = false;
  std::vector<uint8_t> saved_;
  SubstitutionSet sets_[kSubstitutionSets];
  const char* title_ = "";
  uint32_t lastArrowMs_ = 0;
  bool arrowHeld_ = false;
  int knobGrab_ = -1;  // the pointer's row in the knob while it is dragged
};

// The screen's drawing and click routines by region kind.
const RegionHandlers& SubDrawHandlers();
const RegionHandlers& SubInputHandlers();
