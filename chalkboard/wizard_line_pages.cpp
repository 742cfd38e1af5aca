// The wizard's last offensive page (the line's blocks) and its two
// defensive player pages (the linebackers and backs, the defensive line):
// a column of buttons chooses what the current player does, radio buttons
// the strengths; each choice writes his first after-snap box and moves on.
#include "chalkboard/editor_cells.h"
#include "coverage_dialogs.h"
#include "editor.h"
#include "vosk/host/host.h"
#include "plays/play.h"
#include "vm/vm.h"
#include "wizard.h"

namespace {

// Runs three player pages on which a click rewrites the after-snap commands of the one player who
// is current. A page's handler changes his first after-snap LogicBox, marks the play changed and,
// on the defensive pages, moves on to the next defender. The defensive controls are then worked
// out again from the stored commands by CoverControlsFor or RushControlsFor, so the play and not
// the dialog decides what is enabled. Those two pages share DefenderPageMessage, which reaches
// each page's functions through a DefenderPage table. Each page keeps its state in a file-wide
// object that is made new on WM_INITDIALOG.
bool isPass(uint16_t c) {
  return c == kCmdPassSpot || c == kCmdTimedPass || c == kCmdPassKind || c == kCmdCheckReceivers;
}

LogicBox* firstBox(Play& play, int player) { return play.First(player, kAfterSnap); }

// Null when Pe2Shapes is not there or n lies outside the table's count, so callers have to test
// the result.
const shape* pe2Shape(int n) {
  if (!Pe2Shapes || n < 0) return nullptr;
  const shape* table = reinterpret_cast<const shape*>(Pe2Shapes);
  return n < vm_shapecnt(table) ? table + n : nullptr;
}

// Sets each button of the range, so an id outside it, such as 0, clears them all.
void checkRadios(HWND page, int first, int last, int on) {
  for (int id = first; id <= last; ++id) CheckDlgButton(page, id, id == on ? BST_CHECKED : BST_UNCHECKED);
}

void showControls(HWND page, int first, int last, bool show) {
  for (int id = first; id <= last; ++id) ShowWindow(GetDlgItem(page, id), show ? SW_SHOW : SW_HIDE);
}

bool lineman(const Play& play, int p) { return IsOffensiveLineman(play, p); }
bool cover(const Play& play, int p) { return IsCoverDefender(play, p); }

}  // namespace

// Also refuses an index outside the slots or past playerCount, before the slot is read, and a
// position code of 0.
bool IsLineDefender(const Play& play, int player) {
  if (player < 0 || player >= kPlayers || player >= play.playerCount) return false;
  const int32_t code = play.slot[player].positionCode;
  // A defender who does not cover: no offensive role, no cover bit.
  return code != 0 && (code & 0xF0) == 0 && !IsCoverDefender(play, player);
}

// Reads the quarterback's first after-snap box to tell a run from a pass, then gives each lineman
// who has a box one block. It appends and does not replace, so a second call would add a second
// block; LinePageProc calls it once, when the page is created.
void SetDefaultLineBlocks(Play& play) {
  int quarterback = -1;
  for (int p = 0; p < kPlayers && p < play.playerCount; ++p)
    if (IsQuarterback(play, p)) {
      quarterback = p;
      break;
    }
  // Nothing decided (no quarterback, or his first box decides nothing):
  // the line protects the passer.
  bool run = false;
  int carrier = -1;
  if (const LogicBox* q = play.First(quarterback, kAfterSnap)) {
    // The commands are read in order and the first deciding one wins: a pass command ahead of a
    // handoff keeps the play a pass.
    for (int i = 0; i < q->commands.Used(); ++i) {
      const LogicCommand& c = q->commands.entries[i];
      if (isPass(c.command)) break;
      if (c.command == kCmdHandoff) {
        run = true;
        // The man who gets the ball is named by a kCmdPlayer command directly after the handoff.
        // Without one, carrier stays -1.
        if (i + 1 < q->commands.Used() && q->commands.entries[i + 1].command == kCmdPlayer)
          carrier = q->commands.entries[i + 1].value1;
        break;
      }
      if (c.command == kCmdRun) {
        run = true;
        carrier = quarterback;
        break;
      }
    }
  }
  const LogicBox* hole = run ? play.First(carrier, kAfterSnap) : nullptr;
  // With no box to show where the runner is heading, the line falls back to pass protection.
  if (run && !hole) run = false;
  for (int p = 0; p < kPlayers && p < play.playerCount; ++p) {
    LogicBox* b = IsOffensiveLineman(play, p) ? firstBox(play, p) : nullptr;
    if (!b) continue;
    uint16_t kind = kBlockPass;
    if (run) {
      const int l = b->x, h = hole->x;
      // Compares the lineman's box with the runner's. With the runner's at x 50, a lineman at 44
      // is 6 short of it and pushes left, and one at 55 pushes right; one at 38, 12 away, or at
      // exactly 50 fires out.
      kind = l < h && h - l < 10 ? kBlockPushLeft : l > h && l - h < 10 ? kBlockPushRight : kBlockFireOut;
    }
    b->commands.Add(kCmdBlock, kind, 0);
  }
}

// Appends the pair without looking for an earlier one; UpdatePursuitCommands is the way to change
// a pair that is already there.
void AddPursuitCommands(LogicBox& box, int run, int pass) {
  box.commands.Add(kCmdIfRunPursuit, (uint16_t)run, 0);
  box.commands.Add(kCmdIfPassCoverage, (uint16_t)pass, 0);
}

// Changes the strengths in place and adds nothing. False means the box holds neither command; the
// new strengths then wait in the page's state until a choice writes them.
bool UpdatePursuitCommands(LogicBox& box, int run, int pass) {
  bool had = false;
  for (int i = 0; i < box.commands.Used(); ++i) {
    LogicCommand& c = box.commands.entries[i];
    if (c.command == kCmdIfRunPursuit) {
      c.value1 = (uint16_t)run;
      had = true;
    } else if (c.command == kCmdIfPassCoverage) {
      c.value1 = (uint16_t)pass;
      had = true;
    }
  }
  return had;
}

void ClearDefenderLogic(LogicBox& box, bool all) {
  // Only the first command is looked at: with all false, a fake blitz in that place is kept, and
  // one further down goes with the rest.
  const bool keepFake = !all && box.commands.Used() > 0 && box.commands.entries[0].command == kCmdFakeBlitz;
  box.commands.count = keepFake ? 1 : 0;
  box.FreeChain();
}

// Numbers the man-to-man defenders from 0 in slot order. The numbers are worked out afresh on each
// call, so repeating it with the same choices gives the same ranks.
void RankManToManDefenders(Play& play) {
  int rank = 0;
  for (int p = 0; p < kPlayers && p < play.playerCount; ++p) {
    LogicBox* b = firstBox(play, p);
    if (!b) continue;
    bool man = false;
    for (int i = 0; i < b->commands.Used(); ++i) {
      LogicCommand& c = b->commands.entries[i];
      if (c.command == kCmdPassDefense && c.value1 == 2) {
        // The rank replaces only the low three bits: with rank 2, a value2 of 0x2B becomes 0x28 |
        // 2 = 0x2A. A ninth man-to-man defender, rank 8, would wrap round to 0.
        c.value2 = (uint16_t)((c.value2 & ~7u) | (unsigned)(rank & 7));
        man = true;
      }
    }
    // Raised once per defender, so several man-to-man commands in one box share a number.
    if (man) ++rank;
  }
}

// Derives the page's controls from the commands alone and changes nothing in the play. Each
// command found closes the choices that no longer fit and opens the buttons that refine it.
CoverControls CoverControlsFor(const Play& play, int player) {
  CoverControls on;
  const LogicBox* before = play.First(player, kBeforeSnap);
  on.lineUp = before && before->commands.Used() > 0;
  bool pursuit = false, coverage = false;
  const LogicBox* b = play.First(player, kAfterSnap);
  auto off = [&](std::initializer_list<int> ids) {
    // The array starts at button 1298, so 1302 is enabled[4]. The shown array starts at button 132
    // in the same way, which puts 139 at shown[7].
    for (int id : ids) on.enabled[id - 1298] = false;
  };
  for (int i = 0; b && i < b->commands.Used(); ++i) {
    const LogicCommand& c = b->commands.entries[i];
    switch (c.command) {
      case kCmdIfRunPursuit:
        on.run = c.value1;
        pursuit = true;
        break;
      case kCmdIfPassCoverage:
        on.pass = c.value1;
        coverage = true;
        break;
      case kCmdRunDefense:
        // Run defence's own button, 1299, stays enabled, and its three strengths are shown so that
        // another can be picked.
        off({1298, 1300, 1301, 1302});
        for (int id = 134; id <= 136; ++id) on.shown[id - 132] = true;
        // Reverses the value coverCommand stored: "Balanced" is button 135, was stored as 135 -
        // 133 = 2, and 133 + 2 checks 135 again.
        on.checked = 133 + c.value1;
        break;
      case kCmdKeyOn:
        off({1298, 1299, 1300, 1301});
        on.shown[139 - 132] = on.shown[140 - 132] = true;
        // Button 139 was stored as 139 - 136 = 3 and 140 as 4, so adding 136 gives the button
        // back.
        on.checked = 136 + c.value1;
        break;
      case kCmdPassDefense:
      case kCmdReadLine:
        // Nothing of these can be refined here, so all five choices stay closed until the commands
        // are deleted and the controls are worked out again.
        off({1298, 1299, 1300, 1301, 1302});
        break;
      case kCmdBlitz:
      case kCmdFakeBlitz:
        off({1298, 1299, 1301, 1302});
        on.shown[137 - 132] = on.shown[138 - 132] = true;
        on.checked = c.command == kCmdBlitz ? 137 : 138;
        break;
      default:
        break;
    }
  }
  // Without its command a strength falls back to 2, the middle of the three radio buttons.
  if (!pursuit) on.run = 2;
  if (!coverage) on.pass = 2;
  return on;
}

// The enabled entries follow the buttons in order: pass rush, run rush, read. A stored choice
// leaves its own button enabled, and pressing it again replaces the logic, since rushCommand
// clears the box first.
RushControls RushControlsFor(const Play& play, int player) {
  RushControls on;
  bool pursuit = false, coverage = false;
  const LogicBox* b = play.First(player, kAfterSnap);
  for (int i = 0; b && i < b->commands.Used(); ++i) {
    const LogicCommand& c = b->commands.entries[i];
    switch (c.command) {
      case kCmdIfRunPursuit:
        on.run = c.value1;
        pursuit = true;
        break;
      case kCmdIfPassCoverage:
        on.pass = c.value1;
        coverage = true;
        break;
      case kCmdRunRush:
        on.enabled[0] = on.enabled[2] = false;
        on.strengthShown = true;
        on.rushStrength = c.value1;
        break;
      case kCmdPassRush:
        on.enabled[1] = on.enabled[2] = false;
        break;
      case kCmdReadLine:
        on.enabled[0] = on.enabled[1] = false;
        break;
      default:
        break;
    }
  }
  if (!pursuit) on.run = 2;
  if (!coverage) on.pass = 2;
  return on;
}

// ---- the offensive line ----

namespace {

constexpr int kLineBar = 1088, kLineList = 1400, kLineName = 1582, kLineHelp = 55;
constexpr int kFirstBlockRadio = 1080;
WizardPlayerPage Line;

void showLineman(HWND page) {
  ShowWizardPlayer(Line);
  const LogicBox* b = Wizard.play ? Wizard.play->First(Line.current == kWizardNone ? -1 : Line.current, kAfterSnap)
                                  : nullptr;
  // The block is taken to be the first command. Kinds 1 to 4 check radios 1080 to 1083; with no
  // box or no command, kind 0 gives 1079, which lies outside the range, so none is checked.
  const int kind = b && b->commands.Used() > 0 ? b->commands.entries[0].value1 : 0;
  checkRadios(page, kFirstBlockRadio, kFirstBlockRadio + 3, 1079 + kind);
  InvalidateRect(page, nullptr, FALSE);
}

// Beside each radio its block's picture, drawn in the buffer and copied.
void paintBlockPictures(HWND page, HDC dc, POINT offset) {
  if (!hdcOsbBuffer) return;
  for (int k = 0; k < 4; ++k) {
    const shape* s = pe2Shape(editorcells::kPe2LineBlock + k);
    HWND radio = GetDlgItem(page, kFirstBlockRadio + k);
    if (!s || !radio) continue;
    RECT r;
    GetWindowRect(radio, &r);
    POINT tl{r.right, r.top};
    ScreenToClient(page, &tl);
    // Centres the picture on the radio button's height: with a button 20 high and a picture 12
    // high, it starts 4 lower.
    const int x = tl.x + 4, y = tl.y + ((r.bottom - r.top) - s->height) / 2;
    // The buffer's pixels under the picture are kept here and put back after the copy, so the
    // buffer is left as it was found.
    HDC keep = CreateCompatibleDC(hdcOsbBuffer);
    HBITMAP bits = keep ? CreateCompatibleBitmap(hdcOsbBuffer, s->width, s->height) : nullptr;
    HGDIOBJ old = bits ? SelectObject(keep, bits) : nullptr;
    if (bits) BitBlt(keep, 0, 0, s->width, s->height, hdcOsbBuffer, x, y, SRCCOPY);
    const RECT under{x, y, x + s->width, y + s->height};
    FillRect(hdcOsbBuffer, &under, GetSysColorBrush(COLOR_BTNFACE));
    vm_draw(s, x, y);
    // In the buffer the picture stands at its page coordinates; the offset is taken off only for
    // the target, whose origin lies elsewhere.
    BitBlt(dc, x - offset.x, y - offset.y, s->width, s->height, hdcOsbBuffer, x, y, SRCCOPY);
    if (bits) {
      BitBlt(hdcOsbBuffer, x, y, s->width, s->height, keep, 0, 0, SRCCOPY);
      SelectObject(keep, old);
      DeleteObject(bits);
    }
    if (keep) DeleteDC(keep);
  }
}

bool paintPlayerPage(HWND page, WizardPlayerPage& p, UINT message, void (*more)(HWND, HDC)) {
  if (message != WM_PAINT) return false;
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(page, &ps);
  PaintWizardStrip(p.strip, dc, Wizard.play, p.current == kWizardNone ? -1 : p.current);
  if (more) more(page, dc);
  EndPaint(page, &ps);
  return true;
}

// The caller passes a notification that is not null. False leaves it unhandled.
bool finishOrHelp(HWND page, const NMHDR* n, int help) {
  switch (n->code) {
    case PSN_WIZFINISH:
      FinishWizard();
      AnswerWizard(page, 0);
      return true;
    case PSN_KILLACTIVE:
    case PSN_QUERYCANCEL:
      // FALSE lets the page be left and the sheet be cancelled.
      AnswerWizard(page, FALSE);
      return true;
    case PSN_HELP:
      WizardHelp(page, help, false);
      return true;
    default:
      return false;
  }
}

// What the two defensive pages answer alike: the strip's scrolling and
// painting, the buttons, the pick of a defender and the notification of
// deleted lines.
struct DefenderPage {
  bool (*command)(HWND page, int id);
  void (*show)(HWND page);     // name, logic and wizard buttons
  void (*refresh)(HWND page);  // the choices the logic leaves on
  void (*buttons)(HWND page);
};

bool DefenderPageMessage(HWND page, WizardPlayerPage& base, const DefenderPage& kind, UINT message, WPARAM wParam,
                         LPARAM lParam) {
  if (PlayerPageScroll(base, message, wParam)) return true;
  if (paintPlayerPage(page, base, message, nullptr)) return true;
  if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
    // The command handlers use Wizard.play and the current player without testing them again, so
    // this check has to come before each of them.
    if (!Wizard.play || base.current == kWizardNone) return false;
    return kind.command(page, LOWORD(wParam));
  }
  if (message == WM_LBUTTONDOWN && Wizard.play) {
    const int p = PickWizardPlayer(base.strip, *Wizard.play, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam), base.setsUp);
    if (p >= 0) {
      // Set before the calls below, since show and refresh both read the current player.
      base.current = (uint16_t)p;
      kind.show(page);
      kind.refresh(page);
      InvalidateRect(page, &base.strip.rect, FALSE);
    }
    return true;
  }
  // The test against 0 keeps WM_NULL, whose number is 0, from matching a deleteMessage that was
  // not set.
  if (message == Wizard.deleteMessage && message != 0) {
    // The deleted commands may be the ones that closed the other choices or completed the page, so
    // both the choices and the wizard buttons are worked out again.
    kind.refresh(page);
    kind.buttons(page);
    return true;
  }
  return false;
}

}  // namespace

INT_PTR LinePageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    // The object outlives the dialog, so what an earlier run left is dropped before
    // SetUpPlayerPage fills it.
    Line = WizardPlayerPage();
    SetUpPlayerPage(Line, page, kLineBar, kLineList, kLineName, lineman);
    if (Wizard.play) SetDefaultLineBlocks(*Wizard.play);
    PaintOverGroupBox(GroupBoxAround(page, kFirstBlockRadio), paintBlockPictures);
    return TRUE;
  }
  if (PlayerPageScroll(Line, message, wParam)) return TRUE;
  if (paintPlayerPage(page, Line, message, nullptr)) return TRUE;
  if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
    const int id = LOWORD(wParam);
    if (id < kFirstBlockRadio || id > kFirstBlockRadio + 3 || !Wizard.play || Line.current == kWizardNone) return FALSE;
    LogicBox* b = firstBox(*Wizard.play, Line.current);
    if (!b) return TRUE;
    // The reverse of showLineman: radio 1080 is kind 1 and 1083 is kind 4.
    const uint16_t kind = (uint16_t)(id - 1079);
    // Changing the first command in place keeps the commands behind it and avoids a second block.
    if (b->commands.Used() == 0)
      b->commands.Add(kCmdBlock, kind, 0);
    else
      b->commands.entries[0].value1 = kind;
    Wizard.play->changed = 1;
    showLineman(page);
    return TRUE;
  }
  if (message == WM_LBUTTONDOWN && Wizard.play) {
    const int p = PickWizardPlayer(Line.strip, *Wizard.play, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam), lineman);
    if (p >= 0) {
      Line.current = (uint16_t)p;
      showLineman(page);
    }
    return TRUE;
  }
  const NMHDR* n = WizardNotification(message, lParam);
  if (!n) return FALSE;
  if (n->code == PSN_SETACTIVE) {
    ReturnToStartFolder();
    Line.current = Wizard.play ? FirstWizardPlayer(*Wizard.play, lineman) : kWizardNone;
    showLineman(page);
    // Finish needs only a lineman to be there, because SetDefaultLineBlocks has already written
    // blocks. The defensive pages wait for WizardPageDone instead.
    SetWizardButtons(page, PSWIZB_BACK | (Line.current != kWizardNone ? PSWIZB_FINISH : 0));
    if (Line.current == kWizardNone) EditorMessageBox("No offensive linemen!", "", MB_OK);
    AnswerWizard(page, 0);
    return TRUE;
  }
  return finishOrHelp(page, n, kLineHelp);
}

// ---- linebackers and defensive backs ----

namespace {

constexpr int kCoverBar = 1296, kCoverList = 1297, kCoverName = 1584, kCoverHelp = 246;
constexpr int kLineUp = 1289, kCoverRun = 1290, kCoverPass = 1293;
constexpr int kPassDefense = 1298, kRunDefense = 1299, kBlitzButton = 1300, kReadButton = 1301, kKeyOnButton = 1302;
constexpr int kCoverGroup = 1342;
constexpr int kManButton = 132, kZoneButton = 133, kFirstCreated = 132, kLastCreated = 140;

struct CoverState {
  WizardPlayerPage base;
  // Strengths run from 1 to 3, as offsets from control ids 1289 and 1292.
  int run = 2, pass = 2;
  int mode = kWizardNone;
  bool lineUp = false;
};
CoverState Cover;

// The nine buttons the defender's choices open, hidden in the group box
// below one another from the place of "&Pass Defense".
void createCoverButtons(HWND page) {
  struct Made {
    int id;
    const char* text;
    DWORD type;
    // Counts down from the place of the "&Pass Defense" button. The groups use the same rows, so
    // they lie over one another.
    int row;
  } const made[] = {{132, "Man to man", BS_PUSHBUTTON, 0}, {133, "Zone", BS_PUSHBUTTON, 1},
                    {134, "Aggressive", BS_RADIOBUTTON, 0}, {135, "Balanced", BS_RADIOBUTTON, 1},
                    {136, "Conservative", BS_RADIOBUTTON, 2}, {137, "Real", BS_RADIOBUTTON, 0},
                    {138, "Fake", BS_RADIOBUTTON, 1},        {139, "Quarterback", BS_RADIOBUTTON, 0},
                    {140, "Hot Player", BS_RADIOBUTTON, 1}};
  RECT anchor{0, 0, 0, 0}, group{0, 0, 0, 0};
  auto placeOf = [&](int id, RECT* out) {
    HWND w = GetDlgItem(page, id);
    if (!w) return;
    GetWindowRect(w, out);
    POINT tl{out->left, out->top}, br{out->right, out->bottom};
    ScreenToClient(page, &tl);
    ScreenToClient(page, &br);
    *out = RECT{tl.x, tl.y, br.x, br.y};
  };
  placeOf(kPassDefense, &anchor);
  placeOf(kCoverGroup, &group);
  const int height = anchor.bottom - anchor.top, left = group.left + 6, width = group.right - group.left - 12;
  const HFONT font = (HFONT)SendMessageA(page, WM_GETFONT, 0, 0);
  for (const Made& m : made) {
    // With buttons 20 high, row 2 starts 6 + 2 * (20 + 4) = 54 below the top of the anchor.
    const int top = anchor.top + 6 + m.row * (height + 4);
    // Without WS_VISIBLE the button stays hidden until it is shown on purpose. BS_RADIOBUTTON does
    // not check itself on a click either, so the handlers do that through checkRadios.
    HWND w = CreateWindowExA(0, "BUTTON", m.text, WS_CHILD | WS_TABSTOP | m.type, left, top, width, height, page,
                             (HMENU)(intptr_t)m.id, nullptr, nullptr);
    // A control created by hand starts with the system font, so the dialog's own is handed to it.
    if (w && font) SendMessageA(w, WM_SETFONT, (WPARAM)font, TRUE);
  }
}

void coverButtons(HWND page) {
  SetWizardButtons(page, PSWIZB_BACK | (Wizard.play && WizardPageDone(*Wizard.play, cover) ? PSWIZB_NEXT : 0));
}

// Brings the dialog and the Cover state into line with the current defender's stored commands. It
// has to run after each change of defender and of his logic.
void refreshCoverControls(HWND page) {
  if (!Wizard.play || Cover.base.current == kWizardNone) return;
  const CoverControls on = CoverControlsFor(*Wizard.play, Cover.base.current);
  for (int i = 0; i < 5; ++i) EnableWindow(GetDlgItem(page, kPassDefense + i), on.enabled[i]);
  for (int id = kFirstCreated; id <= kLastCreated; ++id) {
    ShowWindow(GetDlgItem(page, id), on.shown[id - kFirstCreated] ? SW_SHOW : SW_HIDE);
    // Buttons 132 and 133 are push buttons without a check mark, so the radios start at 134.
    if (id >= 134) CheckDlgButton(page, id, id == on.checked ? BST_CHECKED : BST_UNCHECKED);
  }
  // Only turns the option on: a defender without before-snap commands leaves the tick as it is, so
  // it carries over to him until the user clears it.
  if (on.lineUp) {
    Cover.lineUp = true;
    CheckDlgButton(page, kLineUp, BST_CHECKED);
  }
  // Kept for the next choice, which writes these strengths into the box ahead of its own command.
  Cover.run = on.run;
  Cover.pass = on.pass;
  checkRadios(page, kCoverRun, kCoverRun + 2, 1289 + on.run);
  checkRadios(page, kCoverPass, kCoverPass + 2, 1292 + on.pass);
}

void showCover(HWND page) {
  ShowWizardPlayer(Cover.base);
  coverButtons(page);
}

// The defender's logic is written: the line-up, then the next defender.
void coverDone(HWND page) {
  // Expects Wizard.play and a current defender, which DefenderPageMessage has checked before the
  // command got here.
  Play& play = *Wizard.play;
  const int p = Cover.base.current;
  if (Cover.lineUp)
    if (LogicBox* before = play.First(p, kBeforeSnap)) before->commands.Add(kCmdLineUpOnMan, 0, 0);
  play.changed = 1;
  // Moves on only once he really has after-snap logic; otherwise he stays current.
  if (HasAfterSnapLogic(play, p)) {
    const int next = NextWizardPlayer(play, p, cover);
    // Getting the same player back means there is nobody else to move to.
    if (next != p) {
      Cover.base.current = (uint16_t)next;
      InvalidateRect(page, &Cover.base.strip.rect, FALSE);
    }
  }
  // These come after the move, so the name, logic and choices shown are those of the new defender.
  showCover(page);
  refreshCoverControls(page);
  InvalidateRect(page, &Cover.base.strip.rect, FALSE);
}

bool coverCommand(HWND page, int id) {
  Play& play = *Wizard.play;
  const int p = Cover.base.current;
  LogicBox* b = firstBox(play, p);
  if (!b) return false;
  // Called ahead of the defence command in the cases below, so the strengths' pair stands before
  // it in the box.
  auto pursuit = [&] { AddPursuitCommands(*b, Cover.run, Cover.pass); };
  if (id >= kCoverRun && id <= kCoverRun + 2) {
    Cover.run = id - 1289;
    checkRadios(page, kCoverRun, kCoverRun + 2, id);
    checkRadios(page, kCoverPass, kCoverPass + 2, 1292 + Cover.pass);
    // The logic shown changes only when the box already held one of the two commands, so only then
    // is it shown again.
    if (UpdatePursuitCommands(*b, Cover.run, Cover.pass)) ShowWizardPlayer(Cover.base);
    return true;
  }
  if (id >= kCoverPass && id <= kCoverPass + 2) {
    Cover.pass = id - 1292;
    checkRadios(page, kCoverPass, kCoverPass + 2, id);
    checkRadios(page, kCoverRun, kCoverRun + 2, 1289 + Cover.run);
    if (UpdatePursuitCommands(*b, Cover.run, Cover.pass)) ShowWizardPlayer(Cover.base);
    return true;
  }
  switch (id) {
    case kLineUp:
      // Only remembered here; coverDone writes the before-snap command once the defender's choice
      // is made.
      Cover.lineUp = IsDlgButtonChecked(page, kLineUp) == BST_CHECKED;
      return true;
    case kPassDefense:
      Cover.mode = 0;
      showControls(page, kManButton, kZoneButton, true);
      return true;
    case kManButton:
      // Only a result of 1 counts as a choice made. The strengths are then added here, but no
      // kCmdPassDefense is.
      if (RunManToManDialog(p, &play) == 1) {
        pursuit();
        coverDone(page);
      }
      return true;
    case kZoneButton: {
      ZoneRect zone;
      if (RunSelectZoneDialog(page, &zone)) {
        pursuit();
        // A zone takes three commands in this order: pass defence with value 1, the left top
        // corner, then the right bottom corner. Value 2 is the man-to-man kind that
        // RankManToManDefenders looks for.
        b->commands.Add(kCmdPassDefense, 1, 0);
        b->commands.Add(kCmdZoneCorner, (uint16_t)zone.left, (uint16_t)zone.top);
        b->commands.Add(kCmdZoneCorner, (uint16_t)zone.right, (uint16_t)zone.bottom);
        coverDone(page);
      }
      return true;
    }
    case kRunDefense:
      Cover.mode = 1;
      showControls(page, 134, 136, true);
      // Opens the strengths with none checked. Nothing is written until one of them is clicked.
      checkRadios(page, 134, 136, 0);
      return true;
    case 134:
    case 135:
    case 136:
      checkRadios(page, 134, 136, id);
      // Clearing first lets another strength be picked later without a second run defence behind
      // the first.
      ClearDefenderLogic(*b, false);
      pursuit();
      b->commands.Add(kCmdRunDefense, (uint16_t)(id - 133), 0);
      coverDone(page);
      return true;
    case kBlitzButton:
      Cover.mode = 2;
      showControls(page, 137, 138, true);
      checkRadios(page, 137, 138, 0);
      return true;
    case 137:
    case 138:
      checkRadios(page, 137, 138, id);
      // With all set to true even a leading fake blitz goes, so changing between "Real" and "Fake"
      // leaves just one blitz command.
      ClearDefenderLogic(*b, true);
      pursuit();
      b->commands.Add(id == 137 ? kCmdBlitz : kCmdFakeBlitz, 0, 0);
      coverDone(page);
      return true;
    case kReadButton:
      // No clearing here: CoverControlsFor leaves this button enabled only while the box holds no
      // command that already chooses a defence.
      pursuit();
      b->commands.Add(kCmdReadLine, 0, 0);
      Cover.mode = 3;
      coverDone(page);
      return true;
    case kKeyOnButton:
      Cover.mode = 4;
      showControls(page, 139, 140, true);
      checkRadios(page, 139, 140, 0);
      return true;
    case 139:
    case 140:
      checkRadios(page, 139, 140, id);
      // As with run defence, earlier logic goes first, so switching between the two keys leaves a
      // single kCmdKeyOn.
      ClearDefenderLogic(*b, false);
      pursuit();
      b->commands.Add(kCmdKeyOn, (uint16_t)(id - 136), 0);
      coverDone(page);
      return true;
    default:
      return false;
  }
}

const DefenderPage CoverPage{coverCommand, showCover, refreshCoverControls, coverButtons};

}  // namespace

INT_PTR CoverPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    Cover = CoverState();
    SetUpPlayerPage(Cover.base, page, kCoverBar, kCoverList, kCoverName, cover);
    createCoverButtons(page);
    // 1291 and 1294 are the middle buttons, matching the strength of 2 that a new CoverState
    // starts with.
    checkRadios(page, kCoverRun, kCoverRun + 2, 1291);
    checkRadios(page, kCoverPass, kCoverPass + 2, 1294);
    return TRUE;
  }
  if (DefenderPageMessage(page, Cover.base, CoverPage, message, wParam, lParam)) return TRUE;
  const NMHDR* n = WizardNotification(message, lParam);
  if (!n) return FALSE;
  switch (n->code) {
    case PSN_SETACTIVE:
      Cover.mode = kWizardNone;
      ReturnToStartFolder();
      Cover.base.current = Wizard.play ? FirstWizardPlayer(*Wizard.play, cover) : kWizardNone;
      showCover(page);
      refreshCoverControls(page);
      InvalidateRect(page, nullptr, FALSE);
      if (Cover.base.current == kWizardNone) EditorMessageBox("No linebackers or defensive backs!", "", MB_OK);
      AnswerWizard(page, 0);
      return TRUE;
    case PSN_WIZNEXT:
      // Ranks count across all defenders, so they are given on leaving the page with Next, when
      // the choices are made, and not at each click.
      if (Wizard.play) RankManToManDefenders(*Wizard.play);
      AnswerWizard(page, 0);
      return TRUE;
    default:
      return finishOrHelp(page, n, kCoverHelp) ? TRUE : FALSE;
  }
}

// ---- the defensive line ----

namespace {

constexpr int kRushBar = 1306, kRushList = 1311, kRushName = 1583, kRushHelp = 240;
constexpr int kPassRush = 1307, kRunRush = 1308, kRushRead = 1309, kRushStrength = 1312;
constexpr int kRushRun = 1315, kRushPass = 1318;

struct RushState {
  WizardPlayerPage base;
  int run = 2, pass = 2;
  int mode = kWizardNone;
};
RushState Rush;

// IsLineDefender refuses whoever IsCoverDefender accepts, so no defender is offered on both
// defensive pages.
bool rusher(const Play& play, int p) { return IsLineDefender(play, p); }

// This page ends the defensive wizard, so what WizardPageDone unlocks is Finish and not Next.
void rushButtons(HWND page) {
  SetWizardButtons(page, PSWIZB_BACK | (Wizard.play && WizardPageDone(*Wizard.play, rusher) ? PSWIZB_FINISH : 0));
}

void refreshRushControls(HWND page) {
  if (!Wizard.play || Rush.base.current == kWizardNone) return;
  const RushControls on = RushControlsFor(*Wizard.play, Rush.base.current);
  for (int i = 0; i < 3; ++i) EnableWindow(GetDlgItem(page, kPassRush + i), on.enabled[i]);
  showControls(page, kRushStrength, kRushStrength + 2, on.strengthShown);
  // Strength 1 checks radio 1312 and strength 3 checks 1314. While the radios are hidden their
  // marks are left alone.
  if (on.strengthShown) checkRadios(page, kRushStrength, kRushStrength + 2, 1311 + on.rushStrength);
  Rush.run = on.run;
  Rush.pass = on.pass;
  checkRadios(page, kRushRun, kRushRun + 2, 1314 + on.run);
  checkRadios(page, kRushPass, kRushPass + 2, 1317 + on.pass);
}

void showRush(HWND page) {
  ShowWizardPlayer(Rush.base);
  rushButtons(page);
}

// Moves on as coverDone does, but has no line-up command to write first.
void rushDone(HWND page) {
  Play& play = *Wizard.play;
  const int p = Rush.base.current;
  play.changed = 1;
  if (HasAfterSnapLogic(play, p)) {
    const int next = NextWizardPlayer(play, p, rusher);
    if (next != p) Rush.base.current = (uint16_t)next;
  }
  showRush(page);
  refreshRushControls(page);
  InvalidateRect(page, &Rush.base.strip.rect, FALSE);
}

bool rushCommand(HWND page, int id) {
  LogicBox* b = firstBox(*Wizard.play, Rush.base.current);
  if (!b) return false;
  // Each rush choice replaces the whole box, a fake blitz included, and starts it with the
  // strengths' pair. That is why a choice can be made again without piling up commands.
  auto clearAndPursue = [&] {
    ClearDefenderLogic(*b, true);
    AddPursuitCommands(*b, Rush.run, Rush.pass);
  };
  if (id >= kRushRun && id <= kRushRun + 2) {
    Rush.run = id - 1314;
    checkRadios(page, kRushRun, kRushRun + 2, id);
    checkRadios(page, kRushPass, kRushPass + 2, 1317 + Rush.pass);
    // As on the cover page, strengths without a pair in the box are only kept in Rush until a
    // choice writes them.
    if (UpdatePursuitCommands(*b, Rush.run, Rush.pass)) ShowWizardPlayer(Rush.base);
    return true;
  }
  if (id >= kRushPass && id <= kRushPass + 2) {
    Rush.pass = id - 1317;
    checkRadios(page, kRushPass, kRushPass + 2, id);
    checkRadios(page, kRushRun, kRushRun + 2, 1314 + Rush.run);
    if (UpdatePursuitCommands(*b, Rush.run, Rush.pass)) ShowWizardPlayer(Rush.base);
    return true;
  }
  switch (id) {
    case kPassRush:
      Rush.mode = 0;
      // Only run rush has strengths, so the radios are hidden for this choice.
      showControls(page, kRushStrength, kRushStrength + 2, false);
      clearAndPursue();
      b->commands.Add(kCmdPassRush, 0, 0);
      rushDone(page);
      return true;
    case kRunRush:
      Rush.mode = 1;
      showControls(page, kRushStrength, kRushStrength + 2, true);
      // No strength is checked yet, and the box stays as it is until one is clicked.
      checkRadios(page, kRushStrength, kRushStrength + 2, 0);
      return true;
    case kRushRead:
      Rush.mode = 2;
      showControls(page, kRushStrength, kRushStrength + 2, false);
      clearAndPursue();
      b->commands.Add(kCmdReadLine, 0, 0);
      rushDone(page);
      return true;
    case kRushStrength:
    case kRushStrength + 1:
    case kRushStrength + 2:
      checkRadios(page, kRushStrength, kRushStrength + 2, id);
      clearAndPursue();
      // Radios 1312 to 1314 are stored as 1 to 3, which RushControlsFor hands back as
      // rushStrength.
      b->commands.Add(kCmdRunRush, (uint16_t)(id - 1311), 0);
      rushDone(page);
      return true;
    default:
      return false;
  }
}

const DefenderPage RushPage{rushCommand, showRush, refreshRushControls, rushButtons};

}  // namespace

INT_PTR RushPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    Rush = RushState();
    SetUpPlayerPage(Rush.base, page, kRushBar, kRushList, kRushName, rusher);
    // The middle button of each row, 1316, 1319 and 1313, matches the default strength of 2. The
    // rush strengths are then hidden until run rush is chosen.
    checkRadios(page, kRushRun, kRushRun + 2, 1316);
    checkRadios(page, kRushPass, kRushPass + 2, 1319);
    checkRadios(page, kRushStrength, kRushStrength + 2, 1313);
    showControls(page, kRushStrength, kRushStrength + 2, false);
    return TRUE;
  }
  if (DefenderPageMessage(page, Rush.base, RushPage, message, wParam, lParam)) return TRUE;
  const NMHDR* n = WizardNotification(message, lParam);
  if (!n) return FALSE;
  if (n->code == PSN_SETACTIVE) {
    Rush.mode = kWizardNone;
    // Each visit starts again at the first line defender, or at kWizardNone when there is none;
    // commands are then refused and a message tells the user.
    Rush.base.current = Wizard.play ? FirstWizardPlayer(*Wizard.play, rusher) : kWizardNone;
    showRush(page);
    refreshRushControls(page);
    InvalidateRect(page, nullptr, FALSE);
    if (Rush.base.current == kWizardNone) EditorMessageBox("No defensive linemen!", "", MB_OK);
    AnswerWizard(page, 0);
    return TRUE;
  }
  // Finish arrives here as well, and finishOrHelp passes it to FinishWizard.
  return finishOrHelp(page, n, kRushHelp) ? TRUE : FALSE;
}
