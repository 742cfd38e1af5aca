// The plan and profile summary panels and the file list's previews.
#include "plan_summary.h"

#include <cstdio>
#include <memory>
#include <string>

#include "draw_chain.h"
#include "editor.h"
#include "file_chooser.h"
#include "file_list.h"
#include "plays/coaching_profile.h"
#include "plays/game_plan.h"
#include "plays/play.h"
#include "plays/tagfile.h"
#include "vm/vm.h"

namespace {

constexpr int kTextTransparent = 0x01;
constexpr int kPanelColour = 248;
constexpr int kOffenceColour = 9, kDefenceColour = 249, kTextColour = 255, kShadowColour = 0;

// Returns without drawing while MediumFont is null. The transparent bit is added to vm_mode so
// that the glyphs leave the panel behind them intact; colour and mode are put back, but MediumFont
// stays the selected font.
void text(const std::string& s, int x, int y, int colour) {
  if (!MediumFont) return;
  vm_fontselect(MediumFont);
  const int saved = vm_fgcolor, savedMode = vm_mode;
  vm_fgcolor = colour;
  vm_mode |= kTextTransparent;
  vm_str(s.c_str(), x, y);
  vm_fgcolor = saved;
  vm_mode = savedMode;
}

// Clipping off while a panel draws.
struct NoClip {
  // The initialiser runs before the constructor's body, so saved holds the caller's clip setting
  // and not the 0 written next.
  int32_t saved = vm_clip;
  NoClip() { vm_clip = 0; }
  ~NoClip() { vm_clip = saved; }
};

// The file list's entry as a file name with the extension, or empty for
// -1, a folder and a drive.
std::string entryFile(int index, const char* extension) {
  if (index < 0 || index >= kFileListSize) return std::string();
  const uint8_t kind = FileList[index][0];
  if (kind == 0 || (kind & (kEntryDrive | kEntryFolder))) return std::string();
  char path[TagFile::kPathSize] = {0};
  // snprintf cuts a long name to the buffer and ends it with a nul before SetFileExtension edits
  // it in place.
  std::snprintf(path, sizeof path, "%s", FileListName(index));
  SetFileExtension(path, extension);
  return path;
}

}  // namespace

void SetDrawArea(int x, int y, int width, int height) {
  FieldView.x = (int16_t)x;
  FieldView.y = (int16_t)y;
  FieldView.width = (int16_t)width;
  FieldView.height = (int16_t)height;
}

void ClearFieldView() {
  NoClip off;
  const int saved = vm_fcolor, savedLine = vm_lcolor, savedFill = vm_fill;
  vm_fill = 1;
  vm_fcolor = vm_lcolor = kPanelColour;
  vm_rect(FieldView.x, FieldView.y, FieldView.width, FieldView.height);
  vm_fcolor = saved;
  vm_lcolor = savedLine;
  vm_fill = savedFill;
}

void DrawPlanSummary(const GamePlanData& plan) {
  ClearFieldView();
  if (!plan.loaded) return;
  NoClip off;
  const int x = FieldView.x + 5, y = FieldView.y;
  const std::string side = plan.offense ? "Offense" : "Defense";
  const std::string lines[3] = {"Custom Plays: " + std::to_string(plan.customCount),
                                "Stock Plays: " + std::to_string(plan.stockCount),
                                "Special Plays: " + std::to_string(plan.specialCount)};
  // The shadows go down first, one pixel below their text (36 under 35, 51 under 50), so that no
  // shadow covers a line drawn later.
  text(plan.name, x, y + 6, kShadowColour);
  text(side, x, y + 21, kShadowColour);
  for (int i = 0; i < 3; ++i) text(lines[i], x, y + 36 + 15 * i, kShadowColour);
  text(side, x, y + 20, plan.offense ? kOffenceColour : kDefenceColour);
  text(plan.name, x, y + 5, kTextColour);
  for (int i = 0; i < 3; ++i) text(lines[i], x, y + 35 + 15 * i, kTextColour);
}

int PreviewPlanFile(const char* fileName) {
  TagReader reader;
  if (!fileName || !reader.Open(fileName)) return 0;
  auto plan = std::make_unique<GamePlanData>();
  // The summary chunk is enough for the panel; the slots are read when a file lacks it. With
  // neither chunk the plan stays as constructed and is still drawn.
  if (reader.FindChunk("J95:"))
    plan->ReadSummary(reader);
  else if (reader.FindChunk("G95:"))
    plan->ReadSlots(reader, 1);
  char base[16] = {0};
  // Set after the read, so the panel shows the file's base name whatever the chunk held.
  plan->name = reader.BaseName(base, 0, 12);
  DrawPlanSummary(*plan);
  return 1;
}

void DrawProfileInfo(const CoachingProfile& profile) {
  NoClip off;
  const int savedFill = vm_fill, savedColour = vm_fcolor;
  vm_fill = 1;
  vm_fcolor = kPanelColour;
  FrameFieldView();
  vm_fill = savedFill;
  vm_fcolor = savedColour;
  std::string lines[5];
  const int n = profile.InfoLines(lines);
  // The frame is already drawn, so a profile without lines shows as an empty panel.
  if (n == 0) return;
  const int x = FieldView.x + 5, y = FieldView.y;
  // Rows are 15 pixels apart except the fifth line, which sits 30 below the fourth.
  static const int kRows[5] = {5, 20, 35, 50, 80};
  for (int i = 0; i < n; ++i) {
    text(lines[i], x, y + kRows[i] + 1, kShadowColour);
    const int colour = i == 1 ? (profile.side ? kOffenceColour : kDefenceColour) : kTextColour;
    text(lines[i], x, y + kRows[i], colour);
  }
}

int PreviewPlanEntry(int index) {
  SetDrawArea(0, 0, kChooserPreviewSize, kChooserPreviewSize);
  // Clearing before the entry is examined removes the previous preview when the new entry is a
  // folder, a drive or unreadable.
  ClearFieldView();
  const std::string file = entryFile(index, ".pln");
  return file.empty() ? 0 : PreviewPlanFile(file.c_str());
}

// Draws in whatever area is current, so SetDrawArea must have been called before; the plan's
// preview sets its own.
int PreviewProfileEntry(int index) {
  ClearFieldView();
  const std::string file = entryFile(index, ".prf");
  if (file.empty()) return 0;
  auto profile = std::make_unique<CoachingProfile>();
  if (!ProbeProfileFile(file.c_str(), profile.get())) return 0;
  DrawProfileInfo(*profile);
  return 1;
}
