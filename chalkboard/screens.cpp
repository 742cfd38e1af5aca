// The main screen and its field view with the scrolling picture, the stack
// of screens open over them, and the gadget routines every editor screen
// sets its gadgets with.
#include <cstring>

#include "draw_play.h"
#include "editor.h"
#include "logic_panel.h"
#include "plan_screen.h"
#include "play_files.h"
#include "profile_screen.h"
#include "frontframe/screens.h"
#include "vosk/host/host.h"
#include "plays/coaching_profile.h"
#include "plays/plan_editing.h"
#include "plays/play.h"
#include "ui/gadgets.h"
#include "ui/requester.h"
#include "ui/uihost.h"
#include "ui/voz.h"
#include "ui/winfont.h"
#include "vm/vm.h"

FieldPicture Field;
CRequester* MainRequester;
CRequester* FieldRequester;
int16_t lastMainGadget;
bool oldStockNoted;
int16_t logicLineWidth;

namespace {

bool logicPanelActive;
CRequester* stack[kStackDepth];
int stackSize;

constexpr int16_t kRevealed[] = {20, 19, 18, 17, 16, 15, 14, 13, 6, 5, 4, 3, 2};
// Label i belongs to gadget 38 + i; the order is the same as kOffence in roster_pick.cpp, where
// HB3 is {66, 3}.
const char* const kSlotLabels[kPlayers] = {"QB", "C1", "T1", "G1", "G2", "T2", "TE1", "WR1", "WR2", "HB1", "HB3"};

CGadget* gadget(CRequester* r, int id) { return r ? r->findAnyGadget((int16_t)id) : nullptr; }
// Gives null for a gadget that is absent or not a bool one, so the routines built on it quietly
// skip such ids.
CGadget* toggleGadget(CRequester* r, int id) {
  CGadget* g = gadget(r, id);
  return g && g->isBool() ? g : nullptr;
}

bool playLoaded() {
  return (OffensePlay && OffensePlay->playerCount > 0) || (DefensePlay && DefensePlay->playerCount > 0);
}

void redrawMain() {
  DrawAllRequesters(GetHeadRequester(), 1);
  InvalidateRect(hwndApp, nullptr, FALSE);
}

}  // namespace

bool LogicPanelActive() { return logicPanelActive; }
void SetLogicPanelActive(bool on) { logicPanelActive = on; }

// ---- the main screen ------------------------------------------------------------------

void UpdateFieldRect() {
  if (!FieldRequester) return;
  CBOABitmap* bg = FieldRequester->getBkgndBitmap();
  if (!bg) return;
  // The background's own place is on the screen (the requester stands
  // where its background is): view x is screen x.
  FieldView.x = (int16_t)bg->GetX();
  FieldView.y = (int16_t)bg->GetY();
  FieldView.width = (int16_t)bg->GetWidth();
  FieldView.height = (int16_t)bg->GetHeight();
}

void ClearLogicPanelButtons() {
  for (int id = 778; id <= 786; ++id) {
    if (CGadget* g = toggleGadget(MainRequester, id)) g->setString("");
    EnableGadget(MainRequester, id, 0);
  }
}

void BuildMainScreen() {
  // Runs while the old field requester still exists; BuildFieldView takes the rectangle again from
  // the new one.
  UpdateFieldRect();
  // Loading the screen deletes the chain with the screens of before.
  MainRequester = FieldRequester = nullptr;
  ForgetPlanScreens();
  ForgetProfileScreen();
  MainRequester = LoadRequester(kLoadScreen, kMainScreen, nullptr, nullptr, nullptr);
  SetScreenHandlerOn(MainRequester, MainScreenHandler);
  oldStockNoted = false;
  for (int i = 0; i < kPlayers; ++i) SetGadgetText(MainRequester, 38 + i, kSlotLabels[i], 1, 255, 251);
  BuildFieldView();
  InstallPlayDrawing();
  ShowGadget(MainRequester, 1, 0);
  for (int16_t id : kRevealed) ShowGadget(MainRequester, id, 0);
  ShowLoadedNames();
  ClearLogicPanelButtons();
  ShowGadget(MainRequester, 21, 0);
  if (CGadget* g = gadget(MainRequester, 778)) logicLineWidth = g->getWidth();
  ShowCurrentSide();
  redrawMain();
  // Whatever the stack still holds points at screens the load deleted, so the entries are dropped
  // without being touched.
  ClearRequesterStack();
}

void ShowLoadedNames() {
  if (!MainRequester) return;
  // The names are kept right whatever is open, so the header tells the
  // truth whenever it is drawn again; it is drawn now only when no screen
  // lies over it.
  const bool covered = AnyRequesterOpen() || editorMode == 2 || editorMode == 3;
  const char* kNot = "Not Loaded";
  SetGadgetText(MainRequester, 287, szEdTeamName[0] ? szEdTeamName : kNot, -1, -1, -1);
  SetGadgetText(MainRequester, 288, ActivePlay && ActivePlay->playerCount > 0 ? ActivePlay->playName : kNot, -1, -1,
                -1);
  SetGadgetText(MainRequester, 289, EditorPlan && EditorPlan->loaded ? EditorPlan->name.c_str() : kNot, -1, -1, -1);
  SetGadgetText(MainRequester, 290, EditorProfile && EditorProfile->loaded ? EditorProfile->fileName.c_str() : kNot,
                -1, -1, -1);
  if (covered) {
    // Clearing the redraw flags keeps the new names from being painted over the screen that covers
    // them.
    for (int id = 287; id <= 290; ++id)
      if (CGadget* g = gadget(MainRequester, id)) g->setFlags(kGadRedraw, 0);
    return;
  }
  if (MainRequester->isVisible() && !GdiModeHeld()) {
    UpdateAllRequesters(MainRequester, 1);
    InvalidateRect(hwndApp, nullptr, FALSE);
  }
}

void ClearPlayerToggles() {
  for (int id = 38; id <= 48; ++id) SetGadgetToggle(MainRequester, id, 0);
}

void ShowCurrentSide() {
  SetGadgetToggle(MainRequester, 16, CurrentPhase ? 1 : 0);
  SetGadgetToggle(MainRequester, 15, CurrentPhase ? 0 : 1);
}

// Remembers the gadget and updates the logic panel state before anything else, so both happen even
// when the press is then ignored because neither side has a play. Ids without a case of their own,
// such as the player gadgets 38 to 48, go on to LogicPanelGadget.
void MainScreenHandler(int16_t id) {
  lastMainGadget = id;
  if (id < 778 || id > 786) logicPanelActive = false;
  const bool needsPlay = id == 6 || (id >= 13 && id <= 18) || id == 20;
  if (needsPlay && !playLoaded()) return;
  switch (id) {
    case 15:
    case 16:
      CurrentPhase = id == 16 ? 1 : 0;
      chainShown = 14 + CurrentPhase;
      ClearLogicPanelButtons();
      ShowCurrentSide();
      redrawMain();
      break;
    case 2:
      OpenFileMenu();
      break;
    case 3:
      ShowGadget(MainRequester, 21, 0);
      OpenGamePlanScreen();
      break;
    case 13:
      FlipCommand();
      break;
    case 14:
      DoErasePlay();
      break;
    case 18:
      ShowGadget(MainRequester, 21, 0);
      OpenSavePlayScreenFor(0);
      break;
    case 4:
      ShowGadget(MainRequester, 21, 0);
      OpenProfileScreen();
      break;
    case 5:
      OpenViewMenu();
      break;
    case 6:
      OpenSubstitutionDialog();
      break;
    case 17:
      PrintCommand();
      break;
    case 19:
      ShowGadget(MainRequester, 21, 0);
      // Posted, not sent, so this handler returns before the close is dealt with.
      PostMessageA(hwndApp, WM_CLOSE, 1, 0);
      break;
    default:
      if (id >= 778 && id <= 786) logicPanelActive = true;
      LogicPanelGadget(id);
      break;
  }
}

// ---- the field view -------------------------------------------------------------------------

void BuildFieldView() {
  FieldRequester = OpenPopupRequester(kFieldScreen);
  // The draw hook that draws the plays comes with them (DrawPlays).
  SetScreenHandlerOn(FieldRequester, FieldViewHandler);
  UpdateFieldRect();
  Field.scroll = kScrollStart;
  Field.column = 0;
  // Field owns its cell, so the old one is freed before the pointer is overwritten. If the archive
  // does not open, cell stays null and CopyFieldPicture copies nothing.
  FreeFieldPicture();
  CBOAFile archive;
  if (archive.open("playedit.voz")) {
    Field.cell = archive.LoadCell("GRIDIRON", 0);
    archive.close();
  }
  ShowFieldView();
}

// Tells a line one row thick: the three sampled pixels share a colour and each differs from the
// pixel above and below. With a stride of 400 the samples are at 100, 200 and 300. The first and
// last rows are refused because both neighbours are read.
bool IsYardLineRow(const unsigned char* picture, int stride, int height, int row) {
  if (!picture || row <= 0 || row >= height - 1) return false;
  const unsigned char* r = picture + (size_t)row * stride;
  // Across the field, clear of the hash marks near the sidelines.
  const int at[3] = {stride / 4, stride / 2, stride * 3 / 4};
  for (int c : at)
    if (r[c] != r[at[0]] || r[c - stride] == r[c] || r[c + stride] == r[c]) return false;
  return true;
}

// The picture and the background may differ in width: source rows are stride bytes apart, target
// rows w. Rows past the picture's end leave the background as it was.
void CopyFieldPicture() {
  CBOABitmap* bg = FieldRequester ? FieldRequester->getBkgndBitmap() : nullptr;
  unsigned char* to = bg ? reinterpret_cast<unsigned char*>(bg->GetBits()) : nullptr;
  unsigned char* from = Field.cell ? VozCellPixels(Field.cell) : nullptr;
  if (!to || !from) return;
  const int w = bg->GetWidth(), h = bg->GetHeight();
  const int stride = Field.cell->width, height = Field.cell->height;
  for (int row = 0; row < h; ++row) {
    int pr = Field.scroll + row;
    if (pr >= height) break;
    // With yard lines off, the row above is copied in place of a line; IsYardLineRow refuses row
    // 0, so there is one above.
    if (!Config.yardLines && IsYardLineRow(from, stride, height, pr)) --pr;
    // Copies no further than the end of the source row: stride 320, column 12 and w 320 give 308
    // bytes.
    const int n = stride - Field.column < w ? stride - Field.column : w;
    if (n > 0) std::memcpy(to + (size_t)row * w, from + (size_t)pr * stride + Field.column, (size_t)n);
  }
}

// Callers set Field.scroll and then call this to make it take effect. Clamping comes first so that
// the copied picture and FieldView.FieldScroll are worked out from the same valid position.
void ShowFieldView() {
  if (Field.scroll < 0) Field.scroll = 0;
  if (Field.scroll > kScrollMax) Field.scroll = kScrollMax;
  if (Field.column < 0) Field.column = 0;
  if (Field.column > 12) Field.column = 12;
  CopyFieldPicture();
  FieldView.FieldScroll = Field.scroll - kViewRowOffset;
  InvalidateRect(hwndApp, nullptr, FALSE);
  uiSound(kSndFieldSlide);
  if (FieldRequester) FieldRequester->setFlags(kReqFullRedraw, 1);
}

void ResetFieldView() {
  Field.scroll = kScrollStart;
  ShowFieldView();
}

// Returns the rows really moved, which may be less than a step: were kScrollStep 8, a scroll of 5
// would go to 0 and give 5. At the top it returns 0 with no copy and no sound.
int ScrollFieldUpStep() {
  const int before = Field.scroll;
  int to = before - kScrollStep;
  if (to < 0) to = 0;
  if (to == before) return 0;
  Field.scroll = to;
  ShowFieldView();
  return before - to;
}

int ScrollFieldDownStep() {
  const int before = Field.scroll;
  int to = before + kScrollStep;
  if (to > kScrollMax) to = kScrollMax;
  if (to == before) return 0;
  Field.scroll = to;
  ShowFieldView();
  return to - before;
}

void FieldViewHandler(int16_t id) {
  if (id == 101) ScrollFieldUpStep();
  if (id == 103) ScrollFieldDownStep();
  DrawAllRequesters(GetHeadRequester(), 0);
}

void EnableFieldScroll(bool on) {
  EnableGadget(FieldRequester, 101, on ? 1 : 0);
  EnableGadget(FieldRequester, 103, on ? 1 : 0);
}

int FieldVerticalOffset() { return FieldView.FieldScroll; }

// The pointer is cleared so that a second call frees nothing and CopyFieldPicture sees no picture.
void FreeFieldPicture() {
  if (Field.cell) VozFreeCell(Field.cell);
  Field.cell = nullptr;
}

// ---- the stack -------------------------------------------------------------------------------

void PushRequester(CRequester* r) {
  // The stack only refers to requesters and never deletes them. A push onto a full stack is
  // ignored, as is a pop from an empty one.
  if (stackSize < kStackDepth) stack[stackSize++] = r;
}
void PopRequester() {
  if (stackSize > 0) stack[--stackSize] = nullptr;
}
void ClearRequesterStack() {
  while (stackSize > 0) stack[--stackSize] = nullptr;
}
bool AnyRequesterOpen() { return stackSize > 0; }
CRequester* TopOfRequesterStack() { return stackSize > 0 ? stack[stackSize - 1] : nullptr; }
int RequesterStackSize() { return stackSize; }

// ---- gadget routines --------------------------------------------------------------------------------

void SetGadgetToggle(CRequester* r, int id, int on) {
  // The first call changes the redraw flag along with the toggle; the second clears it again, so
  // drawing the new state is left to the caller, as MainScreenHandler does with redrawMain.
  if (CGadget* g = toggleGadget(r, id)) g->setFlags(kGadToggledOn | kGadRedraw, on ? 1 : 0);
  if (CGadget* g = toggleGadget(r, id)) g->setFlags(kGadRedraw, 0);
}

void ShowGadget(CRequester* r, int id, int show) {
  if (CGadget* g = gadget(r, id)) g->Show(show);
}

void ShowGadgetChain(CRequester* r, int id, int show) {
  if (CGadget* g = gadget(r, id)) g->showChain(show);
}

void DisableGadget(CRequester* r, int id) {
  CGadget* g = gadget(r, id);
  if (!g) return;
  // Untoggled first so that a disabled gadget does not stay lit; EnableGadget with 0 leaves the
  // toggle as it is.
  if (g->isBool() && g->isToggled()) static_cast<CBoolGadget*>(g)->setToggleState(0, 0);
  g->Enable(0, 0);
}

void EnableGadget(CRequester* r, int id, int on) {
  if (CGadget* g = gadget(r, id)) g->Enable(on ? 1 : 0, 0);
}

void SetToggleGadgetText(CRequester* r, int id, const char* text, int font) {
  CGadget* g = toggleGadget(r, id);
  if (!g) return;
  if (font >= 0) g->setFont((int16_t)font);
  g->setString(text ? text : "");
}

// A negative font or colour leaves the gadget's own value; unlike SetToggleGadgetText this takes
// edit gadgets too.
void SetGadgetText(CRequester* r, int id, const char* text, int font, int colour1, int colour2) {
  if (!r) return;
  CGadget* g = gadget(r, id);
  if (!g || !(g->isBool() || g->isEdit())) return;
  if (font >= 0) g->setFont((int16_t)font);
  if (colour1 >= 0) g->setSelColor((int16_t)colour1);
  if (colour2 >= 0) g->setUnselColor((int16_t)colour2);
  g->setString(text ? text : "");
}

// Shortens the caller's buffer in place, one character at a time, until it fits or one character
// is left. A nonzero cutEnd drops the tail, otherwise the head goes. The font is set first because
// the measuring uses it.
void SetGadgetTextFit(CRequester* r, int id, char* text, int font, int colour1, int colour2, int cutEnd) {
  CGadget* g = toggleGadget(r, id);
  if (!g || !text) return;
  if (font >= 0) g->setFont((int16_t)font);
  if (colour1 != -1) g->setSelColor((int16_t)colour1);
  if (colour2 != -1) g->setUnselColor((int16_t)colour2);
  const int f = g->getFont();
  size_t n = std::strlen(text);
  // In the branch that cuts the head, moving n bytes takes the terminator along: "ABCD" with n 4
  // becomes "BCD".
  while (n > 1 && CWinFont::getStrWidth(f, text) > g->getWidth()) {
    if (cutEnd)
      text[n - 1] = 0;
    else
      std::memmove(text, text + 1, n);
    --n;
  }
  g->setString(text);
}

// Breaks lines with '\r', working on at most 255 source characters. At 10 pixels a character and
// width 50, "ABC DEFGH" first guesses a cut of 9 * 50 / 90 = 5, falls back to the blank at 3 and
// gives "ABC\rDEFGH"; "ABCDEFGH" has no blank and gets a break inserted after the fifth character.
std::string WrapTextToWidth(const std::string& source, int font, int width) {
  std::string copy = source.substr(0, 255);
  auto wide = [&](size_t from, size_t n) { return CWinFont::getStrWidth(font, copy.substr(from, n).c_str()); };
  size_t start = 0;
  while (start < copy.size() && wide(start, std::string::npos) > width) {
    const size_t rest = copy.size() - start;
    const int restWidth = wide(start, std::string::npos);
    size_t cut = restWidth > 0 ? (size_t)((long)rest * width / restWidth) : rest;
    if (cut >= rest) cut = rest - 1;
    while (cut > 1 && wide(start, cut) > width) --cut;
    // At least one character goes on each line, so start advances and the loop ends even when one
    // character is wider than the width.
    if (cut < 1) cut = 1;
    size_t blank = copy.rfind(' ', start + cut);
    // The blank may sit right after the fitting part; one at start itself is passed over, since
    // cutting there would make an empty line.
    if (blank != std::string::npos && blank > start) cut = blank - start;
    copy[start + cut] = copy[start + cut] == ' ' ? '\r' : copy[start + cut];
    if (copy[start + cut] != '\r') copy.insert(start + cut, 1, '\r');
    start += cut + 1;
  }
  return copy;
}

void SetGadgetTextWrapped(CRequester* r, int id, const char* text, int font, int colour1, int colour2) {
  CGadget* g = gadget(r, id);
  if (!g || !text) return;
  // Measured in the font SetGadgetText is about to set, otherwise the breaks would suit the old
  // one.
  const std::string wrapped = WrapTextToWidth(text, font >= 0 ? font : g->getFont(), g->getWidth());
  SetGadgetText(r, id, wrapped.c_str(), font, colour1, colour2);
}

void SetGadgetColours(CRequester* r, int colour1, int colour2, int first, int last) {
  for (int id = first; id <= last; ++id)
    if (CGadget* g = toggleGadget(r, id)) {
      g->setSelColor((int16_t)colour1);
      g->setUnselColor((int16_t)colour2);
    }
}

void SetGadgetFonts(CRequester* r, int font, int first, int last) {
  for (int id = first; id <= last; ++id)
    if (CGadget* g = toggleGadget(r, id)) g->setFont((int16_t)font);
}

bool IsGadgetToggled(CRequester* r, int id) {
  CGadget* g = gadget(r, id);
  return g && g->getAttribute(kAttrToggle) && g->testFlags(kGadToggledOn);
}

void ShowMainGadget21(bool show) { ShowGadget(MainRequester, 21, show ? 1 : 0); }
CRequester* GetMainRequester() { return MainRequester; }

void RunFirstIdleStep() {
  if (CGadget* g = gadget(MainRequester, 1)) SlideInGadget(g, 1);
  // One element more than kRevealed, for the -1 that ends the list.
  int16_t list[sizeof kRevealed / sizeof kRevealed[0] + 1];
  for (size_t i = 0; i < sizeof kRevealed / sizeof kRevealed[0]; ++i) list[i] = kRevealed[i];
  list[sizeof kRevealed / sizeof kRevealed[0]] = -1;
  RevealGadgets(MainRequester, list);
  redrawMain();
}
