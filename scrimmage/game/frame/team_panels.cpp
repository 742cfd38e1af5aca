/*
 * Fills requester gadgets with helmet pictures and team texts. A helmet goes through
 * ShowTeamHelmet, which finds the archive by the name in the gadget's bitmap, loads the cell, and
 * then sets its colours either from the side's ramps or from the cell's own palette. The two
 * archive slots are shared by every call and stay open until CloseHelmetArchives.
 */
#include "team_panels.h"

#include "pregame_screen.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "scrimmage/sim/game_in.h"
#include "ui/requester.h"
#include "ui/voz.h"
#include "vm/screen.h"
#include "vm/vm.h"

namespace {

// The two helmet archives, by side, opened on first use.
struct OpenArchive {
  CBOAFile* file = nullptr;
  char name[32] = {};
};
OpenArchive archives[2];

// The slot keeps ownership of the returned archive. A different name for the same side closes the
// old one first; a failed open leaves the slot empty, so the next call tries again.
CBOAFile* archiveFor(int side, const char* name) {
  OpenArchive& a = archives[side & 1];
  if (a.file && std::strcmp(a.name, name) != 0) {
    a.file->close();
    delete a.file;
    a.file = nullptr;
  }
  if (!a.file) {
    auto* f = new CBOAFile;
    if (!f->open(name)) {
      delete f;
      return nullptr;
    }
    f->LoadCellHeaders();
    a.file = f;
    std::snprintf(a.name, sizeof a.name, "%s", name);
  }
  return a.file;
}

void setText(CGadget* g, const char* text, int16_t font) {
  if (!g) return;
  g->setFont(font);
  g->setString(text ? text : "");
  g->Show(1);
}

// Stops at 19 characters to leave room for the closing zero. A null text gives an empty string.
void capitals(const char* text, char out[20]) {
  int n = 0;
  for (; text && text[n] && n < 19; ++n) out[n] = (char)std::toupper((unsigned char)text[n]);
  out[n] = 0;
}

}  // namespace

// Ranges are inclusive, so 182 to 192 sets 192 - 182 + 1 = 11 entries.
void RecolorHelmet(const uint8_t rgb[3], int first, int last, CBOABitmap* bitmap, bool realize) {
  if (!rgb || first < 0 || last > 255 || last < first) return;
  uint8_t palette[768] = {};
  logocells::FillRamp(rgb, first, last, palette);
  // Every palette routine takes the whole table and reads its range.
  const auto* entries = reinterpret_cast<const VOZ_RGB*>(palette);
  if (bitmap) bitmap->SetPalette(entries, first, last);
  CRequester::setPaletteEntries(first, last - first + 1, entries);
  vm_setpalentries(first, last - first + 1, palette, 1, 1);
  if (realize) vm_realizepalette();
}

bool ShowTeamHelmet(CGadget* gadget, int cell, int side, const SideColours& colours) {
  CBOABitmap* bitmap = gadget ? gadget->getBitmap(0) : nullptr;
  if (!bitmap || !bitmap->GetFilename() || cell < 0 || cell >= kHelmetCells) return false;
  CBOAFile* file = archiveFor(side, bitmap->GetFilename());
  VOZ_CELL* picture = file ? file->LoadCellNum(cell, 0) : nullptr;
  if (!picture) return false;
  bitmap->SetCellPtr(picture, 1);
  if (cell == kHelmetGeneric) {
    const auto& ramps = kHelmetRamps[side & 1];
    // The palette is realised with the fourth ramp, once the other three are in place.
    for (int k = 0; k < 4; ++k)
      RecolorHelmet(colours.group[ramps[k].colour], ramps[k].first, ramps[k].last, bitmap, k == 3);
  } else if (const VOZ_RGB* own = VozCellPalette(picture)) {
    // A club's own cell brings its colours over the side's range.
    const int from = bitmap->GetPalFrom(), to = bitmap->GetPalTo();
    // A range that starts at entry 0 or runs backwards leaves the host's palette untouched.
    if (to >= from && from > 0) {
      CRequester::setPaletteEntries(from, to - from + 1, own);
      vm_setpalentries(from, to - from + 1, reinterpret_cast<const unsigned char*>(own), 1, 1);
      vm_realizepalette();
    }
  }
  return true;
}

bool LoadHelmetCell(CGadget* gadget, int cell, int slot, const SideColours& colours) {
  return ShowTeamHelmet(gadget, cell > 0 ? cell : kHelmetGeneric, slot, colours);
}

void ShowTeamName(CGadget* gadget, const char* text, int16_t font) {
  char upper[20];
  capitals(text, upper);
  setText(gadget, upper, font);
}

void ShowTeamNickname(CGadget* gadget, const char* text, int16_t font) { ShowTeamName(gadget, text, font); }

void ShowTeamRecord(CGadget* gadget, int wins, int losses, int ties) {
  setText(gadget, RecordText(wins, losses, ties).c_str(), 2);
}

void ShowStadiumText(CGadget* gadget, const char* text) { setText(gadget, text, 14); }

void CloseHelmetArchives() {
  for (OpenArchive& a : archives) {
    if (!a.file) continue;
    a.file->close();
    delete a.file;
    a = OpenArchive{};
  }
}

SideColours HelmetColours(const sim::TeamLook& look) {
  // The uniform's helmet, jersey trim and jersey colours.
  constexpr int kGroupColour[3] = {2, 3, 0};
  SideColours c;
  // Group 1 comes from uniform[3]; on side 0 it paints two ramps, 193 to 195 and 203 to 208.
  for (int i = 0; i < 3; ++i) std::memcpy(c.group[i], look.uniform[kGroupColour[i]], 3);
  return c;
}
