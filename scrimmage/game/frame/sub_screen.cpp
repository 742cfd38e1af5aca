/*
 * Runs one team's substitution window, in which the user replaces single players or applies a
 * saved set. Open loads the layout and the sets, takes a snapshot of the personnel and draws; Step
 * then runs one frame until a choice closes the window. In a frame the region handlers turn
 * pointer input into list scrolling or a chosen region, and Choose acts on that by the mode and
 * stage. Changes go into the roster at once, so Cancel in the lineup puts the snapshot back, while
 * OK simply keeps what is there. The handlers are free functions and reach the window through the
 * shared pointer active.
 */
#include "sub_screen.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "vosk/io/bytes.h"
#include "scrimmage/base/frame/controls.h"
#include "scrimmage/base/frame/dirty.h"
#include "scrimmage/base/frame/fatal.h"
#include "scrimmage/base/frame/files.h"
#include "scrimmage/base/frame/fonts.h"
#include "playsel_screen.h"
#include "pointer.h"
#include "requester_kit.h"
#include "scrimmage/base/frame/shapes.h"
#include "scrimmage/base/frame/sound.h"
#include "scrimmage/base/frame/timers.h"
#include "scrimmage/sim/game_driver.h"
#include "vm/vm.h"

namespace {

constexpr char kModule[] = "Sub";
constexpr int kMoveSound = 174;
constexpr uint32_t kArrowRepeatMs = 300;
// The header's pieces in the play-selection art, 256 pixels apart.
constexpr int kHeaderShape = 50;
constexpr int kHeaderStep = 256;
// The nine rating columns: bytes of the on-field record in column order.
constexpr int kRatingBytes[9] = {39, 47, 41, 42, 48, 45, 44, 46, 43};

// Region kinds of the screen.
constexpr int kKindArrow = 3;
constexpr int kKindKnob = 5;
constexpr int kKindTrack = 8;

// Open and Step set this, Close and the destructor clear it. The press handlers return 0 while it
// is null.
SubstitutionWindow* active = nullptr;  // the window whose frame runs

int clampInt(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; }

struct Rect {
  int x, y, w, h;
};
// Selecting the region is a side effect that callers must reckon with: CurrentRegion afterwards
// names region n, so a ShowRegion that follows shows n unless another region is selected first.
Rect regionRect(BoxLayout* l, int n) {
  BoxSelectRegion(l, n);
  return {CurrentRegion.x, CurrentRegion.y, CurrentRegion.width, CurrentRegion.height};
}

// Null when the play-selection art is not loaded; the header is then drawn without its pieces.
const ShapeCell* artCell(int n) {
  ShapeTable* t = PlaySel().shapes;
  return t ? t->cell(n) : nullptr;
}

void playSound(int wave) { GameSound.Play(wave, 1, 5); }

int arrowPressed(int flags);
int knobPressed(int flags);
int trackPressed(int flags);
int listPressed(int flags);
int buttonPressed(int flags);

int drawArrow(int) {
  BoxRegion* r = CurrentRegion.region;
  const int x = CurrentRegion.x, y = CurrentRegion.y, w = CurrentRegion.width, h = CurrentRegion.height;
  {
    DrawingScope d;
    KitFillRect(x, y, w, h, UIColour(5));
    KitFrameRect(x, y, w, h, UIColour(2));
    // A small triangle pointing up for the upper arrow, down for the other.
    const bool up = CurrentRegion.index == kSubArrowUp;
    // With a height of 12 there are 4 rows: the upper arrow fills y+4 to y+7 and the lower one y+8
    // back to y+5, each row one pixel wider on both sides than the last. A region less than 4 high
    // gives no rows and so no triangle.
    const int cx = x + w / 2, rows = std::min(4, h / 2 - 1);
    for (int k = 0; k < rows; ++k) {
      const int row = up ? y + h / 2 - rows / 2 + k : y + h / 2 + rows / 2 - k;
      KitHLine(cx - k, cx + k, row, UIColour(r && r->pressed ? 4 : 15));
    }
  }
  ShowRegion();
  return 0;
}

}  // namespace

// ---- the set file ---------------------------------------------------------------------

bool ParseSubstitutionSets(const uint8_t* bytes, size_t size, int team, SubstitutionSet out[kSubstitutionSets]) {
  // The sets are reset before any check, so a false return leaves defaults and never a mix of old
  // and new sets.
  for (int i = 0; i < kSubstitutionSets; ++i) out[i] = SubstitutionSet();
  if (!bytes || team < 0) return false;
  // The file holds one fixed-size record per team, so team 2's record begins after two whole
  // records. A file that ends inside the wanted record is refused.
  const size_t start = (size_t)team * kSubstitutionRecordBytes;
  if (size < start + kSubstitutionRecordBytes) return false;
  const uint8_t* p = bytes + start;
  for (int i = 0; i < kSubstitutionSets; ++i, p += kSubstitutionSetBytes) {
    SubstitutionSet& s = out[i];
    // A set is a 4-byte side, a 20-byte name and then one 2-byte id for each spot from byte 24 on,
    // all numbers little-endian.
    s.side = (int32_t)GetLe32(p);
    std::memcpy(s.name, p + 4, 20);
    // The 20 name bytes in the file may have no terminator, so one is added behind them.
    s.name[20] = 0;
    for (int k = 0; k < sim::kOnField; ++k) s.ids[k] = GetLe16(p + 24 + 2 * k);
  }
  return true;
}

// Reports no failure: a missing, short or unreadable file leaves default sets, and the window
// still opens.
void ReadSubstitutionSets(const char* path, int team, SubstitutionSet out[kSubstitutionSets]) {
  for (int i = 0; i < kSubstitutionSets; ++i) out[i] = SubstitutionSet();
  if (!path || team < 0) return;
  ADOSFILE f;
  if (!f.openDisk(path, true, true)) return;
  // Everything from the start of the file through the team's own record is read, because
  // ParseSubstitutionSets finds the record by its offset from the start.
  const size_t want = (size_t)(team + 1) * kSubstitutionRecordBytes;
  const int32_t n = f.size();
  if (n < 0 || (size_t)n < want) return;
  std::vector<uint8_t> bytes(want);
  const bool ok = f.hugeread(bytes.data(), (int32_t)want) == (int32_t)want;
  f.close();
  if (ok) ParseSubstitutionSets(bytes.data(), bytes.size(), team, out);
}

// False when either step fails; the extension is set only on a path that was joined. Open then
// asks for default sets by passing a null path.
bool SubstitutionSetPath(const sim::GameDriver& g, int team, char* out, size_t size) {
  const sim::TeamSetup& s = g.setup.team[team & 1];
  return JoinTeamPath(out, size, s.leagueFolder, s.leagueName) && SetExtension(out, size, "set");
}

// ---- candidates -----------------------------------------------------------------------

void OrderCandidates(std::vector<sim::OnFieldRecord>* c, int32_t spotCode) {
  // The bonuses outweigh the low four bits, which reach 15 at most. A record with low bits 2
  // scores 2+16+32 = 50 if its code is exactly the spot's, one with low bits 3 scores 19 if it
  // shares only the group, and any other at most 15.
  auto key = [&](const sim::OnFieldRecord& r) {
    int k = r.positionCode & 15;
    if ((r.positionCode & sim::kGroupMask) == (spotCode & sim::kGroupMask)) k += 16;
    if (r.positionCode == spotCode) k += 32;
    return k;
  };
  // From the end toward the front, until a pass exchanges nothing.
  for (bool swapped = true; swapped;) {
    swapped = false;
    for (size_t i = c->size(); i-- > 1;) {
      // The strict comparison leaves players of equal rank in the order the roster gave them, and
      // it lets the passes come to an end.
      if (key((*c)[i]) > key((*c)[i - 1])) {
        std::swap((*c)[i], (*c)[i - 1]);
        swapped = true;
      }
    }
  }
}

// ---- handlers -------------------------------------------------------------------------

const RegionHandlers& SubDrawHandlers() {
  // Built once, on the first call, from a copy of the kit's table, so the changes here do not
  // reach other screens.
  static const RegionHandlers table = [] {
    RegionHandlers t = KitDrawHandlers();
    t.byKind[kKindArrow] = drawArrow;
    t.byKind[kKindList] = nullptr;  // the screen draws its own lines
    return t;
  }();
  return table;
}

const RegionHandlers& SubInputHandlers() {
  static const RegionHandlers table = [] {
    RegionHandlers t;
    t.byKind[kKindButton] = buttonPressed;
    t.byKind[kKindArrow] = arrowPressed;
    t.byKind[kKindKnob] = knobPressed;
    t.byKind[kKindTrack] = trackPressed;
    t.byKind[kKindList] = listPressed;
    return t;
  }();
  return table;
}

namespace {

int buttonPressed(int flags) {
  const BoxRegion* r = CurrentRegion.region;
  // A button with mask 0 is switched off, as the set button is while the sets are shown.
  if (!r || !r->mask) return 0;
  DrawRegionButton(flags);
  // A press is only drawn; the choice counts when the button is released or its hot key is used. 0
  // tells the caller that nothing was chosen.
  if (!(flags & (kRegionReleased | kRegionHotKey))) return 0;
  playSound(175);
  return CurrentRegion.index;
}

}  // namespace

// ---- the window -----------------------------------------------------------------------

SubstitutionWindow::~SubstitutionWindow() {
  // A window destroyed while open must not leave the handlers a dangling pointer.
  if (active == this) active = nullptr;
}

// The lineup counts every spot, even one whose record is empty, because a line's number there is
// also the spot's number.
int SubstitutionWindow::lineCount() const {
  if (mode_ == SubMode::Sets) return kSubstitutionSets;
  return stage_ == SubStage::Lineup ? sim::kOnField : (int)candidates_.size();
}

bool SubstitutionWindow::setButtonEnabled() const {
  return layout_ && layout_->regions[kSubSetButton].mask != 0;
}

void SubstitutionWindow::Open(sim::GameDriver& g, int team) {
  if (open_) Close();
  game_ = &g;
  team_ = team & 1;
  mode_ = SubMode::Players;
  stage_ = SubStage::Lineup;
  spot_ = -1;
  list_[0] = list_[1] = lineupPosition_ = ListPosition();
  candidates_.clear();
  candidatesHeld_ = false;
  knobGrab_ = -1;
  arrowHeld_ = false;
  layout_.reset(LoadBox("sub"));
  if (!layout_ || layout_->count() != kSubRegions) AssertFailed(kModule, 614);
  // The links are loaded before the layout is mirrored, which is why team 1 needs its up and down
  // links exchanged below. Each region has four entries, the last two being up and down.
  nav_ = LoadNavTable("sub", *layout_);
  if (nav_.empty()) AssertFailed(kModule, 625);
  if (team_ == 1) {
    // Mirrored about the screen's rows: the panel, and its button panels
    // and buttons inside it; the buttons' up and down links swap with them.
    BoxRegion& p = layout_->regions[kSubPanel];
    for (int n = 1; n <= kSubCancel; ++n) {
      BoxRegion& r = layout_->regions[(size_t)n];
      // In a panel 100 high, a region at row 10 with height 12 moves to row 78, as far from the
      // bottom as it was from the top. These rows are relative to the panel, so the panel's own
      // move comes separately.
      r.y = (int16_t)(p.height - r.y - r.height);
      std::swap(nav_[(size_t)n * 4 + 2], nav_[(size_t)n * 4 + 3]);
    }
    p.y = (int16_t)(vm_height - p.y - p.height);
  }
  setupRegions();
  open_ = true;
  active = this;
  // Taken before the user can change anything, so that Cancel can undo every substitution made
  // while the window is open.
  saved_ = g.rosters[team_].TakePersonnelSnapshot();
  char path[sim::kRosterPathBytes];
  if (SubstitutionSetPath(g, team_, path, sizeof path))
    ReadSubstitutionSets(path, g.setup.team[team_].teamId, sets_);
  else
    ReadSubstitutionSets(nullptr, 0, sets_);
  showLineup();
  drawAll();
  // The list is current at first, so the up and down directions move the selection straight away.
  layout_->current = kSubList;
  BoxSelectRegion(layout_.get(), kSubList);
  ActiveSide = (int16_t)team_;
  CenterPointerOnRegion();
}

void SubstitutionWindow::setupRegions() {
  BoxLayout* l = layout_.get();
  const int small = SmallFontSlot();
  // All actions are cleared first, so a region not named below, such as a line or a column, has no
  // action of its own and serves as a position.
  for (int n = 0; n < kSubRegions; ++n) SetRegionAction(l, n, 0, 0, 0);
  SetRegionPacked(l, kSubPanel, 9, 2, 11, 0);
  for (int n = 1; n <= 3; ++n) SetRegionAction(l, n, kKindPanel, 0, 0);
  SetRegionButton(l, kSubOk, "OK", small, 0);
  SetRegionButton(l, kSubSetButton, "SUBSTITUTION SET", small, 0);
  SetRegionButton(l, kSubCancel, "CANCEL", small, 0);
  SetRegionPacked(l, kSubBand, 9, 2, 11, 0);
  SetRegionAction(l, kSubTrack, kKindTrack, kRegionPressed, 0);
  SetRegionAction(l, kSubList, kKindList, kRegionPressed | kRegionReleased, sim::kOnField);
  SetRegionAction(l, kSubArrowUp, kKindArrow, kRegionPressed | kRegionHeld, 0);
  SetRegionAction(l, kSubArrowDown, kKindArrow, kRegionPressed | kRegionHeld, 0);
  // The knob also asks for the pointer's leaving, since that ends a drag just as a release does.
  SetRegionAction(l, kSubKnob, kKindKnob, kRegionPressed | kRegionHeld | kRegionReleased | kRegionLeft, 0);
}

void SubstitutionWindow::drawAll() {
  BoxLayout* l = layout_.get();
  vm_dstptr = vm_buffptr;
  const Rect p = regionRect(l, kSubPanel);
  {
    DrawingScope d(DrawingScope::kScreen);
    vm_clip = 0;
    KitFillRect(p.x, p.y, p.w, p.h, UIColour(0));
  }
  BoxInitRegions(l, SubDrawHandlers());
  {
    // The frames are drawn after BoxInitRegions so that they lie over what the regions draw.
    DrawingScope d(DrawingScope::kScreen);
    vm_clip = 0;
    KitFrameRect(p.x, p.y, p.w, p.h, UIColour(2));
    const Rect t = regionRect(l, kSubTrack);
    KitFrameRect(t.x - 1, t.y - 1, t.w + 2, t.h + 2, UIColour(2));
  }
  const Rect h = regionRect(l, kSubHeader);
  {
    DrawingScope d;
    for (int k = 0; k < 3; ++k)
      if (const ShapeCell* c = artCell(kHeaderShape + k))
        DrawShape(c, h.x + k * kHeaderStep, h.y, 0, c->width, c->height);
  }
  ShowRegion();
  // The header was the region selected last, so the panel must be selected again before it is
  // shown.
  BoxSelectRegion(l, kSubPanel);
  ShowRegion();
  drawList();
}

void SubstitutionWindow::setTitle(const char* text) { title_ = text; }

// Draws one player. The spot's code decides whether he is shown as out of position; lineup is
// false for a candidate, who may be unavailable.
void SubstitutionWindow::drawPlayerLine(int row, const sim::OnFieldRecord& rec, int spotCode, bool lineup) {
  BoxLayout* l = layout_.get();
  sim::TeamRoster& roster = game_->rosters[team_];
  const sim::RosterSlot& s = roster.slots[rec.slot];
  auto columnX = [&](int n) { return regionRect(l, n).x; };
  const int y = row + 1;
  char text[48];
  // The name, by his health and his streak.
  const bool hurt = s.injuryMinutes != 0 || s.leagueInjury != 0;
  const int streak = roster.StreakOf(rec);
  // An injury comes before a streak: a hurt player has the injury colour even on a good or bad
  // run.
  vm_fgcolor = UIColour(hurt ? 0 : streak < 0 ? 6 : streak > 0 ? 13 : 3);
  std::snprintf(text, sizeof text, "%s %s", rec.firstName, rec.lastName);
  DrawString(text, columnX(kSubFirstColumn + 2), y);
  vm_fgcolor = UIColour(3);
  // A player out of his position shows the spot's text with his own behind it in brackets.
  if (rec.positionCode != spotCode && spotCode != 0) {
    char spotText[8];
    const int depth = [&] {
      for (const sim::FormationSpot& f : roster.spots)
        if (f.code == spotCode) return (int)f.depth;
      // A code that no spot has is treated as depth 1.
      return 1;
    }();
    sim::PositionText(spotCode, depth, spotText);
    std::snprintf(text, sizeof text, "%s (%s)", spotText, rec.positionText);
  } else {
    std::snprintf(text, sizeof text, "%s", rec.positionText);
  }
  DrawString(text, columnX(kSubFirstColumn), y);
  // A bench player who cannot come in shows why in place of the ratings
  // (his number stays: the name follows it).
  const bool out = !lineup && !roster.CanSubstitute(rec.slot);
  uint8_t bytes[sim::kOnFieldRecordBytes];
  // The record is written out as bytes because the rating columns are defined by byte offsets in
  // that form.
  sim::WriteOnFieldRecord(rec, bytes);
  static const int kColumns[9] = {10, 12, 13, 14, 15, 16, 17, 18, 19};
  // Region 11 is not among the columns. A player who is out gets only the first of them, and his
  // reason starts at region 12, where the second rating would stand.
  for (int k = 0; k < (out ? 1 : 9); ++k) {
    const int v = bytes[kRatingBytes[k]];
    if (v > 100) AssertFailed(kModule, 104);
    std::snprintf(text, sizeof text, "%d", v);
    DrawString(text, columnX(kColumns[k]), y);
  }
  if (out) {
    vm_fgcolor = UIColour(11);
    DrawString(roster.AvailabilityText(rec.slot), columnX(12), y);
  }
  const int energy = roster.EnergyPercent(rec);
  vm_fgcolor = UIColour(s.injuryMinutes != 0 ? 14 : energy >= 100 ? 7 : 3);
  std::snprintf(text, sizeof text, "%d", energy);
  DrawString(text, columnX(20), y);
  vm_fgcolor = UIColour(3);
  std::snprintf(text, sizeof text, "%d/%d", s.identity[0], s.identity[1]);
  DrawString(text, columnX(21), y);
}

// Returns the caller's buffer. The longest line is 26 characters, the side and a space before a
// 20-character name, so the 40 bytes in drawLine hold it.
const char* SubstitutionWindow::SetLineText(int n, char* buffer, size_t size) const {
  const SubstitutionSet& s = sets_[n];
  if (s.Unused())
    std::snprintf(buffer, size, "Unused");
  else
    std::snprintf(buffer, size, "%s %s", s.side ? "(Off)" : "(Def)", s.name);
  return buffer;
}

void SubstitutionWindow::drawLine(int row, int entry) {
  if (mode_ == SubMode::Sets) {
    char text[40];
    vm_fgcolor = UIColour(3);
    DrawString(SetLineText(entry, text, sizeof text), regionRect(layout_.get(), kSubFirstColumn).x, row + 1);
    return;
  }
  sim::TeamPersonnel& p = game_->rosters[team_].personnel();
  if (stage_ == SubStage::Lineup) {
    const sim::OnFieldRecord& r = p.records[entry];
    // An empty spot leaves its line blank, but the line can still be selected to put a player in.
    if (r.id) drawPlayerLine(row, r, game_->rosters[team_].spots[entry].code, true);
  } else {
    drawPlayerLine(row, candidates_[(size_t)entry], game_->rosters[team_].spots[spot_].code, false);
  }
}

void SubstitutionWindow::drawList() {
  BoxLayout* l = layout_.get();
  // The mode is the index: the players' lists, lineup and candidates alike, use position 0 and the
  // sets use position 1.
  ListPosition& pos = list_[(int)mode_];
  const Rect area = regionRect(l, kSubList);
  DrawingScope d(DrawingScope::kScreen);
  vm_clip = 0;
  KitFillRect(area.x, area.y, area.w, area.h, UIColour(9));
  UseFontSlot(SmallFontSlot());
  const int count = lineCount();
  for (int k = 0; k < kSubLines; ++k) {
    const int entry = pos.first + k;
    if (entry >= count) break;
    const Rect line = regionRect(l, kSubFirstLine + k);
    // The bar goes in before the text, which would otherwise be covered.
    if (entry == pos.selection) KitFillRect(line.x, line.y, line.w, line.h, UIColour(2));
    drawLine(line.y, entry);
  }
  BoxSelectRegion(l, kSubList);
  ShowRegion();
  // The knob on its track.
  const Rect track = regionRect(l, kSubTrack);
  KitFillRect(track.x, track.y, track.w, track.h, UIColour(8));
  ShowRegion();
  BoxRegion& knob = l->regions[kSubKnob];
  // The knob takes the same share of the track as the visible lines take of the list: twice as
  // many entries as lines give half the track. It never gets lower than 4 pixels, so it can still
  // be grabbed.
  knob.height = (int16_t)clampInt(count > 0 ? kSubLines * track.h / count : track.h, 4, track.h);
  const int room = std::max(0, track.h - knob.height), lines = count - kSubLines;
  knob.y = (int16_t)(l->regions[kSubTrack].y + (lines > 0 ? pos.first * room / lines : 0));
  BoxSelectRegion(l, kSubKnob);
  DrawRegionFrame3D(0);
  // The title in the lower band: dark, then lit one row higher.
  const Rect p = regionRect(l, kSubPanel);
  const int tx = p.x + 128, ty = p.y + 88, tw = 262, th = 10;
  KitFillRect(tx, ty, tw, th, UIColour(10));
  vm_fgcolor = UIColour(11);
  DrawStringCentered(title_, tx, ty, tw);
  vm_fgcolor = UIColour(2);
  DrawStringCentered(title_, tx, ty - 1, tw);
  // The copied area starts one row above the band and is one row higher, to take in the lit text.
  AddDirtyRect(tx, ty - 1, tw, th + 1, kDirtyCopy, vm_buffptr, vm_scrnptr, 0);
}

// Brings back the selection and scroll kept when the lineup was left. Nothing is drawn here; the
// caller calls drawList.
void SubstitutionWindow::showLineup() {
  mode_ = SubMode::Players;
  stage_ = SubStage::Lineup;
  spot_ = -1;
  list_[0] = lineupPosition_;
  setTitle("Current players in the play");
}

void SubstitutionWindow::showCandidates(int spot) {
  sim::TeamRoster& roster = game_->rosters[team_];
  const int32_t code = roster.spots[spot].code;
  if (roster.CountInGroup(code) == 0) AssertFailed(kModule, 488);
  candidates_ = roster.PlayersInGroup(code);
  OrderCandidates(&candidates_, code);
  candidatesHeld_ = true;
  // The lineup's position is kept before list_[0] is reset, because the candidates use the same
  // entry.
  lineupPosition_ = list_[0];
  spot_ = spot;
  stage_ = SubStage::Candidates;
  list_[0] = ListPosition();
  setTitle("Players for substitution");
}

void SubstitutionWindow::showSets() {
  if (stage_ == SubStage::Lineup) lineupPosition_ = list_[0];
  mode_ = SubMode::Sets;
  list_[1] = ListPosition();
  // Mask 0 switches the button off while the sets are shown; Choose gives it back its action when
  // they are left.
  SetRegionActionData(layout_.get(), kSubSetButton, kKindButton, 0, "SUBSTITUTION SET", SmallFontSlot());
  BoxSelectRegion(layout_.get(), kSubSetButton);
  DrawTextButton(0);
  setTitle("Sets for substitution");
}

bool SubstitutionWindow::putIn(int spot, int rosterSlot) {
  sim::TeamRoster& roster = game_->rosters[team_];
  // All checks come before the first change, so a refusal leaves the spot as it was.
  if (rosterSlot < 0 || rosterSlot >= sim::kRosterSlots || !roster.CanSubstitute(rosterSlot)) return false;
  roster.AssignToFormationSpot(spot, rosterSlot);
  sim::OnFieldRecord& r = roster.personnel().records[spot];
  roster.FillOnFieldRecord(roster.slots[rosterSlot].id, &r);
  // Energy is applied after the record is filled, so that it acts on the new player's ratings and
  // not on those of the man he replaces.
  roster.ApplyEnergyToRatings(&r);
  return true;
}

// The spots are filled one by one and putIn's answer is not used: a player who cannot come in
// leaves his spot unchanged while the rest of the set still goes in.
void SubstitutionWindow::applySet(int n) {
  sim::TeamRoster& roster = game_->rosters[team_];
  const SubstitutionSet& s = sets_[n];
  for (int k = 0; k < sim::kOnField; ++k) {
    if (s.ids[k] == kKeepPlayer) continue;
    // A player the roster no longer holds (traded since) keeps the spot's.
    const int slot = roster.SlotOf((int16_t)s.ids[k]);
    if (slot >= 0) putIn(k, slot);
  }
}

void SubstitutionWindow::restore() {
  game_->rosters[team_].RestorePersonnelSnapshot(saved_.data(), saved_.size());
}

void SubstitutionWindow::SelectLine(int line) {
  ListPosition& pos = list_[(int)mode_];
  const int count = lineCount();
  // A line outside the list is ignored, so stepping past either end leaves the selection where it
  // is.
  if (line < 0 || line >= count) return;
  pos.selection = line;
  if (pos.selection < pos.first) pos.first = pos.selection;
  // The list scrolls only as far as needed: with 10 visible lines, selecting entry 12 from the top
  // makes entry 3 the first.
  if (pos.selection >= pos.first + kSubLines) pos.first = pos.selection - kSubLines + 1;
  drawList();
}

void SubstitutionWindow::scrollTo(int first, bool moveSelection) {
  ListPosition& pos = list_[(int)mode_];
  const int count = lineCount();
  first = clampInt(first, 0, std::max(0, count - kSubLines));
  const int moved = first - pos.first;
  pos.first = first;
  if (moveSelection) pos.selection = clampInt(pos.selection + moved, 0, std::max(0, count - 1));
  drawList();
}

// What a region's press does; 1 when the screen closes.
int SubstitutionWindow::Choose(int region) {
  const int selection = list_[(int)mode_].selection;
  // The meaning of a region depends on the state: lineup first, then a spot's candidates, then the
  // sets. Only OK and Cancel in the lineup close the window; elsewhere they lead back a step.
  if (mode_ == SubMode::Players && stage_ == SubStage::Lineup) {
    if (region == kSubList) {
      showCandidates(selection);
      drawList();
    } else if (region == kSubSetButton) {
      showSets();
      drawList();
    } else if (region == kSubOk) {
      return 1;
    } else if (region == kSubCancel) {
      restore();
      return 1;
    }
    return 0;
  }
  if (mode_ == SubMode::Players) {
    if (region == kSubOk || region == kSubList) {
      if (selection >= (int)candidates_.size()) return 0;
      // When the player is refused, the candidates stay up with the message as title, so another
      // can be chosen.
      if (!putIn(spot_, candidates_[(size_t)selection].slot)) {
        setTitle("Player is NOT available");
        drawList();
        return 0;
      }
      showLineup();
      drawList();
    } else if (region == kSubCancel) {
      showLineup();
      drawList();
    }
    return 0;
  }
  if (region == kSubOk || region == kSubCancel) {
    // Applying a set does not close the window, so Cancel in the lineup can still undo it.
    if (region == kSubOk) applySet(selection);
    mode_ = SubMode::Players;
    if (stage_ == SubStage::Lineup) showLineup();
    SetRegionButton(layout_.get(), kSubSetButton, "SUBSTITUTION SET", SmallFontSlot(), 0);
    BoxSelectRegion(layout_.get(), kSubSetButton);
    DrawRegionButton(0);
    drawList();
  } else if (region == kSubList) {
    // The list itself chooses nothing among the sets: "OK" applies.
  }
  return 0;
}

int SubstitutionWindow::handleKeys() {
  BoxLayout* l = layout_.get();
  const uint16_t w = SideInput[team_];
  const int d = w & kCtlDirections;
  if (!d) return 0;
  // Only plain up and down move within the list. Left, right and diagonals follow the links to
  // another region, and so does every direction when a button is current.
  if (l->current == kSubList && (d == kCtlUp || d == kCtlDown)) {
    const ListPosition& pos = list_[(int)mode_];
    // The old selection is copied because pos refers to the entry SelectLine changes. The sound is
    // played only if the line really moved.
    const int before = pos.selection;
    SelectLine(pos.selection + (d == kCtlUp ? -1 : 1));
    if (list_[(int)mode_].selection != before) playSound(kMoveSound);
    return 0;
  }
  // The links are this layout's: the screen under it may have drawn its
  // own regions since the last step.
  BoxSelectRegion(l, l->current);
  const int r = NextRegionInDirection(nav_, l->current, d);
  if (r > 0) {
    l->current = r;
    BoxSelectRegion(l, r);
    CenterPointerOnRegion();
  }
  return 0;
}

int SubstitutionWindow::runInput() {
  BoxLayout* l = layout_.get();
  BoxSelectRegion(l, l->current);
  const int region = BoxHandleInput(l, SubInputHandlers());
  // Of the press handlers, only those of the buttons and the list return a region. A chosen button
  // becomes current, so the next direction starts from it.
  if (region > 0 && region != kSubList) l->current = region;
  return region;
}

int SubstitutionWindow::frame() {
  // The pointer is taken off before anything is redrawn and put back last, so that the drawing in
  // between does not meet it.
  Pointers[team_].Erase();
  // pointerY reads the pointer of this side, so it must be set before the handlers run.
  ActiveSide = (int16_t)team_;
  handleKeys();
  int region = runInput();
  // The button counts only in the frame it goes down, when its earlier-state bit is still clear;
  // holding it does not back out again. A region already chosen in this frame comes first.
  const uint16_t w = SideInput[team_];
  // The second fire button backs out of a spot's candidates.
  if (!region && mode_ == SubMode::Players && stage_ == SubStage::Candidates &&
      (w & (kCtlButton2 | kCtlWasButton2)) == kCtlButton2)
    region = kSubCancel;
  const int closed = region > 0 ? Choose(region) : 0;
  if (!closed) Pointers[team_].Draw();
  return closed;
}

bool SubstitutionWindow::Step() {
  if (!open_) return false;
  // Set again in each step, because another window may have been opened since and taken the
  // handlers.
  active = this;
  if (frame()) {
    // The layout is freed here and not in Choose, since the frame's code still uses it until it
    // returns.
    Close();
    return false;
  }
  return true;
}

void SubstitutionWindow::Close() {
  // Closing twice does no harm. The snapshot is dropped without being restored, so whoever wants
  // the old personnel back must call restore first, as Cancel does.
  if (!open_) return;
  if (stage_ == SubStage::Candidates && !candidatesHeld_) AssertFailed(kModule, 702);
  candidates_.clear();
  candidatesHeld_ = false;
  layout_.reset();
  nav_.clear();
  saved_.clear();
  open_ = false;
  if (active == this) active = nullptr;
}

// ---- list clicks ----------------------------------------------------------------------

namespace {

int pointerY() {
  int x = 0, y = 0;
  Pointers[ActiveSide & 1].Track(&x, &y);
  return y;
}

int arrowPressed(int flags) { return active ? active->PressArrow(CurrentRegion.index, flags) : 0; }
int knobPressed(int flags) { return active ? active->PressKnob(flags, pointerY()) : 0; }
int trackPressed(int flags) { return active ? active->PressTrack(flags, pointerY()) : 0; }
int listPressed(int flags) { return active ? active->PressList(flags, pointerY()) : 0; }

}  // namespace

int SubstitutionWindow::PressArrow(int region, int flags) {
  // A press scrolls at once and a held arrow every 300 ms: pressed at 1000, it scrolls again at
  // 1300 and 1600 at the earliest. The unsigned difference stays right when the tick count wraps.
  const uint32_t now = GetTickCount();
  if (flags & kRegionPressed) {
    lastArrowMs_ = now;
  } else if ((flags & kRegionHeld) && now - lastArrowMs_ >= kArrowRepeatMs) {
    lastArrowMs_ = now;
  } else {
    return 0;
  }
  // The arrows leave the selection where it is, so it can scroll out of sight; the knob and the
  // track take it along.
  scrollTo(list_[(int)mode_].first + (region == kSubArrowUp ? -1 : 1), false);
  return 0;
}

int SubstitutionWindow::PressKnob(int flags, int y) {
  BoxLayout* l = layout_.get();
  BoxRegion& knob = l->regions[kSubKnob];
  const BoxRegion& track = l->regions[kSubTrack];
  if (flags & kRegionPressed) {
    // Keeps how far below the knob's top it was grabbed, so it does not jump to the pointer; -1
    // means no drag. The knob's row is relative to the panel and y to the screen, hence the sum.
    knobGrab_ = y - (l->regions[kSubPanel].y + knob.y);
    return 0;
  }
  if (knobGrab_ < 0) return 0;
  if (flags & (kRegionReleased | kRegionLeft)) {
    knobGrab_ = -1;
    return 0;
  }
  // The knob follows the pointer inside the track; the first line follows
  // the knob and the selection moves with it.
  const int room = std::max(0, track.height - knob.height);
  const int top = clampInt(y - knobGrab_ - l->regions[kSubPanel].y, track.y, track.y + room);
  const int lines = lineCount() - kSubLines;
  // Half the room is added to round to the nearest line: 17 pixels down, with 40 of room and 5
  // lines, gives (85+20)/40 = 2. drawList then sets the knob at that line's own place, 16 pixels
  // down.
  const int first = room > 0 && lines > 0 ? ((top - track.y) * lines + room / 2) / room : 0;
  // Small moves that stay on the same first line cause no redraw.
  if (first != list_[(int)mode_].first) scrollTo(first, true);
  return 0;
}

int SubstitutionWindow::PressTrack(int flags, int y) {
  if (!(flags & kRegionPressed)) return 0;
  BoxLayout* l = layout_.get();
  const BoxRegion& knob = l->regions[kSubKnob];
  const int top = l->regions[kSubPanel].y + knob.y;
  if (y >= top && y < top + knob.height) return 0;
  // A page is one line less than the window, so one line of the old view stays visible.
  const int page = kSubLines - 1;
  scrollTo(list_[(int)mode_].first + (y < top ? -page : page), true);
  return 0;
}

int SubstitutionWindow::PressList(int flags, int y) {
  if (!(flags & kRegionPressed)) return 0;
  BoxLayout* l = layout_.get();
  const int top = regionRect(l, kSubList).y;
  const int line = list_[(int)mode_].first + (y - top) / kSubLineHeight;
  // The test for y above the list is needed because the division rounds toward zero, so a few rows
  // above it would count as the first visible line.
  if (y < top || line >= lineCount()) return 0;  // below the last line
  // The first press selects a line and a press on the selected line chooses it. Choose then opens
  // the spot's candidates or puts the player in.
  if (line == list_[(int)mode_].selection) return kSubList;
  SelectLine(line);
  return 0;
}
