// The dialog manager: dialogs made from the program's templates, modal
// loops, the dialog keys and the calls on a dialog's controls.
#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>

#include "platform/headless.h"
#include "dialogs.h"
#include "look.h"
#include "resources.h"

namespace platform {

namespace {

const char kDialogClass[] = "#32770";

// The dialogs create made, in the order they were made, until forgetDialog takes them out. The
// vector is made on first use and not deleted, so it can still be used while static objects are
// being destroyed.
std::vector<HWND>& liveDialogs() {
  static std::vector<HWND>* d = new std::vector<HWND>;
  return *d;
}

// From a dialog's system menu to the dialog. GetSystemMenu adds the entries, EnableMenuItem looks
// windows up by menu, and forgetDialog deletes the menu objects.
std::map<PlatformObject*, HWND>& systemMenus() {
  static std::map<PlatformObject*, HWND>* m = new std::map<PlatformObject*, HWND>;
  return *m;
}

// Holds the dialog's state for its window: wnd->dialog points into this object, so that pointer is
// good only as long as the extra lives. The font is the one handed to the controls by WM_SETFONT,
// and it is deleted here, not by them.
struct DialogExtra : WindowExtra {
  DialogState state;
  ~DialogExtra() override {
    if (state.font) DeleteObject(state.font);
  }
};

LRESULT dialogClassProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) { return DefDlgProcA(wnd, msg, wp, lp); }

void registerDialogClass() {
  static bool done = false;
  if (done) return;
  done = true;
  WNDCLASSA wc{};
  wc.style = CS_DBLCLKS | CS_SAVEBITS;
  wc.lpfnWndProc = dialogClassProc;
  wc.lpszClassName = kDialogClass;
  RegisterClassA(&wc);
}

std::string nameOf(LPCSTR name) {
  if (!name) return "(none)";
  if (IS_INTRESOURCE(name)) return std::to_string((uintptr_t)name);
  return name;
}

bool isClass(HWND w, const char* cls) { return w && strcasecmp(w->className.c_str(), cls) == 0; }

bool takesTab(HWND c) { return c->visible && c->enabled && (c->style & WS_TABSTOP); }

// The class is checked first because the low style bits mean something else for other classes.
bool isRadio(HWND c) {
  if (!isClass(c, "BUTTON")) return false;
  DWORD t = c->style & BS_TYPEMASK;
  return t == BS_RADIOBUTTON || t == BS_AUTORADIOBUTTON;
}

bool isPushButton(HWND c) {
  if (!isClass(c, "BUTTON")) return false;
  DWORD t = c->style & BS_TYPEMASK;
  return t == BS_PUSHBUTTON || t == BS_DEFPUSHBUTTON;
}

// The controls of a group: from the one with WS_GROUP before c (or the
// first) to the one before the next WS_GROUP.
std::vector<HWND> groupOf(HWND dlg, HWND c) {
  // With children A (WS_GROUP), B, C, D (WS_GROUP), the group of C is A, B, C. A window that is
  // not a child of dlg has an empty group.
  std::vector<HWND> kids = childrenOf(dlg);
  auto it = std::find(kids.begin(), kids.end(), c);
  if (it == kids.end()) return {};
  auto first = it;
  while (first != kids.begin() && !((*first)->style & WS_GROUP)) --first;
  // Starts after c, so that c's own WS_GROUP does not end the group it opens.
  auto last = it + 1;
  while (last != kids.end() && !((*last)->style & WS_GROUP)) ++last;
  return std::vector<HWND>(first, last);
}

// What Tab stops at: the tab stops, where a group of radio buttons is one
// stop (its checked button, else the first).
HWND stopFor(HWND dlg, HWND c) {
  // A checked button must also be visible and enabled to stand for its group; when there is none,
  // c stands for itself.
  if (!isRadio(c)) return c;
  for (HWND g : groupOf(dlg, c))
    if (isRadio(g) && g->visible && g->enabled && SendMessageA(g, BM_GETCHECK, 0, 0) == BST_CHECKED) return g;
  return c;
}

std::vector<HWND> tabStops(HWND dlg) {
  std::vector<HWND> out;
  for (HWND c : childrenOf(dlg)) {
    if (!takesTab(c)) continue;
    HWND s = stopFor(dlg, c);
    // Several radio buttons with WS_TABSTOP can lead to the same checked button, which is listed
    // once. That button need not have WS_TABSTOP itself.
    if (std::find(out.begin(), out.end(), s) == out.end()) out.push_back(s);
  }
  return out;
}

void focusControl(HWND dlg, HWND c) {
  // Callers pass on the result of a search without testing it, so null means that the focus stays
  // where it is.
  if (!c) return;
  SetFocus(c);
  // A field reached by the keys shows its text chosen.
  if (SendMessageA(c, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL) SendMessageA(c, EM_SETSEL, 0, -1);
  // The state is looked up only now, since the messages sent above run other code that may have
  // destroyed the dialog. What is saved here is what WM_ACTIVATE and WM_SETFOCUS give the focus
  // back to.
  if (DialogState* d = dialogOf(dlg)) d->savedFocus = c;
}

HWND buttonFor(HWND dlg, int id) {
  for (HWND c : childrenOf(dlg))
    if (c->id == id) return c;
  return nullptr;
}

// Presses a button as its click would: WM_COMMAND from it, or BM_CLICK for
// check and radio buttons.
void pressButton(HWND dlg, HWND c) {
  if (!c || !c->enabled || !c->visible) return;
  if (isPushButton(c))
    SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(c->id, BN_CLICKED), (LPARAM)c);
  else
    SendMessageA(c, BM_CLICK, 0, 0);
}

// The mnemonic of a text: the letter after a single "&".
int mnemonicOf(const std::string& t) {
  // A doubled "&" is a literal one and both are skipped: "Save && E&xit" gives 'x'. An "&" at the
  // very end has no letter after it and is ignored. The answer is in lower case, or 0 for no
  // mnemonic.
  for (size_t i = 0; i + 1 < t.size(); ++i) {
    if (t[i] != '&') continue;
    if (t[i + 1] == '&') {
      ++i;
      continue;
    }
    return std::tolower((unsigned char)t[i + 1]);
  }
  return 0;
}

// Acts on the first visible, enabled button or label, in child order, whose mnemonic is ch. True
// means that a control matched, even if it was a label with no tab stop after it to take the
// focus.
bool mnemonic(HWND dlg, int ch) {
  ch = std::tolower(ch);
  // Zero has to be refused here, because mnemonicOf gives 0 for a text without a mnemonic and
  // every such text would match.
  if (!ch) return false;
  std::vector<HWND> kids = childrenOf(dlg);
  for (size_t i = 0; i < kids.size(); ++i) {
    HWND c = kids[i];
    if (!c->visible || !c->enabled) continue;
    if (isClass(c, "STATIC") && (c->style & SS_NOPREFIX)) continue;
    if (!isClass(c, "BUTTON") && !isClass(c, "STATIC")) continue;
    if (mnemonicOf(c->title) != ch) continue;
    if (isClass(c, "STATIC") || (c->style & BS_TYPEMASK) == BS_GROUPBOX) {
      // A label gives the focus to the control after it.
      for (size_t k = i + 1; k < kids.size(); ++k)
        if (takesTab(kids[k])) {
          focusControl(dlg, kids[k]);
          break;
        }
      return true;
    }
    focusControl(dlg, c);
    pressButton(dlg, c);
    return true;
  }
  return false;
}

// Makes the window, then its state, then the controls, and sends WM_INITDIALOG last, when the
// procedure can find them all. The dialog is left hidden for the caller to show. Null when a
// window cannot be made or when the dialog is gone after WM_INITDIALOG.
HWND create(const resources::Dialog& t, HWND owner, DLGPROC proc, LPARAM init, bool modal) {
  registerControls();
  registerDialogClass();
  std::string face = t.face.empty() ? "MS Sans Serif" : t.face;
  int points = t.points > 0 ? t.points : 8;
  SIZE base = dialogBaseUnits(face, points);
  RECT px = dialogUnitsToPixels(base, t.x, t.y, t.cx, t.cy);
  // Taken off so that nothing shows before WM_INITDIALOG has set the dialog up; CreateDialogParamA
  // looks at the template's own style to decide whether to show it.
  DWORD style = t.style & ~WS_VISIBLE;
  if (!(style & WS_CHILD)) style |= WS_POPUP;
  HWND root = owner ? rootOf(owner) : firstTopLevel();
  if (!owner) owner = root;
  bool child = (style & WS_CHILD) && owner;
  RECT nc = frameFor(style, t.exStyle, child);
  // The template gives the size of the client area, so the frame is added round it.
  int w = px.right - px.left + nc.left + nc.right, h = px.bottom - px.top + nc.top + nc.bottom;
  POINT at{px.left, px.top};
  // A child dialog (a sheet's page) lies in its parent's client area.
  if (owner && !child) ClientToScreen(owner, &at);
  // Centred on the root window's rectangle: with a root from 0 to 800 and a dialog 300 wide, x is
  // 250. Both styles are treated alike.
  if (root && !child && (t.style & (DS_CENTER | DS_CENTERMOUSE))) {
    at.x = root->rect.left + (root->rect.right - root->rect.left - w) / 2;
    at.y = root->rect.top + (root->rect.bottom - root->rect.top - h) / 2;
  }
  if (root && !child) {
    // Kept inside the root window. The right edge is applied first and the left edge last, so the
    // left wins for a dialog that is too wide: with a root from 0 to 640, a width of 200 asked for
    // at 500 goes to 440, and a width of 700 goes to 0, not to -60.
    at.x = std::max<int>(root->rect.left, std::min<int>(at.x, root->rect.right - w));
    at.y = std::max<int>(root->rect.top, std::min<int>(at.y, root->rect.bottom - h));
  }
  HWND dlg = CreateWindowExA(t.exStyle, kDialogClass, t.caption.c_str(), style, at.x, at.y, w, h, owner, nullptr,
                             nullptr, nullptr);
  if (!dlg) return nullptr;
  // The state is attached only after the window exists, so messages sent while it is being created
  // do not reach proc.
  auto* extra = new DialogExtra;
  dlg->extra = extra;
  dlg->dialog = &extra->state;
  DialogState& d = extra->state;
  // Set before the controls are made: a message that a new control sends its parent reaches proc
  // ahead of WM_INITDIALOG.
  d.proc = proc;
  d.modal = modal;
  d.base = base;
  d.templateName = t.key.text();
  // Points to pixels at 96 to the inch, rounded, and negative to ask for a character height: 8
  // points give 804 / 72, so -11. The expression must stay the same as in dialogBaseUnits, or the
  // layout would be measured with another font than the one shown.
  d.font = CreateFontA(-(points * 96 + 36) / 72, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, face.c_str());
  liveDialogs().push_back(dlg);
  for (const resources::Control& c : t.controls) {
    RECT r = dialogUnitsToPixels(base, c.x, c.y, c.cx, c.cy);
    DWORD cs = (c.style | WS_CHILD | WS_VISIBLE) & ~WS_POPUP;
    HWND ctl = CreateWindowExA(c.exStyle, c.className.c_str(), c.text.c_str(), cs, r.left, r.top, r.right - r.left,
                               r.bottom - r.top, dlg, (HMENU)(intptr_t)c.id, nullptr, nullptr);
    if (!ctl) {
      std::fprintf(stderr, "dialog: template %s: control %d of class %s cannot be made\n", d.templateName.c_str(),
                   c.id, c.className.c_str());
      DestroyWindow(dlg);
      return nullptr;
    }
    SendMessageA(ctl, WM_SETFONT, (WPARAM)d.font, 0);
    if ((c.style & WS_DISABLED) && isClass(ctl, c.className.c_str())) EnableWindow(ctl, FALSE);
    // If a template has several default push buttons, the last one counts.
    if (isPushButton(ctl) && (ctl->style & BS_TYPEMASK) == BS_DEFPUSHBUTTON) d.defId = ctl->id;
  }
  std::vector<HWND> stops = tabStops(dlg);
  HWND first = stops.empty() ? nullptr : stops.front();
  LRESULT r = SendMessageA(dlg, WM_INITDIALOG, (WPARAM)first, init);
  // The procedure may have destroyed the dialog in WM_INITDIALOG, and d with it, so this comes
  // before d is read again.
  if (!isWindow(dlg)) return nullptr;
  if (r && !d.ended) {
    // The dialog may have disabled or hidden controls as it began: the
    // focus goes to the first that still takes it.
    std::vector<HWND> now = tabStops(dlg);
    if (!now.empty()) focusControl(dlg, now.front());
  }
  return dlg;
}

void announce(HWND dlg) {
  DialogState* d = dialogOf(dlg);
  std::fprintf(stderr, "dialog: %s %s\n", d->templateName.c_str(), dlg->title.c_str());
  std::fflush(stderr);
  headless::dialogShown(dlg, d->templateName);
}

}  // namespace

// Null for a window that is gone and for one that is no dialog. The state goes with the window, so
// ask again after any message that could have destroyed it.
DialogState* dialogOf(HWND wnd) { return isWindow(wnd) ? wnd->dialog : nullptr; }

// The window itself counts: a dialog is its own answer.
HWND dialogAncestor(HWND wnd) {
  for (HWND w = wnd; w && isWindow(w); w = w->parent)
    if (w->dialog) return w;
  return nullptr;
}

bool closeGreyed(HWND wnd) {
  DialogState* d = dialogOf(wnd);
  return d && d->closeGreyed;
}

void setCloseGreyed(HWND wnd, bool greyed) {
  if (DialogState* d = dialogOf(wnd)) {
    d->closeGreyed = greyed;
    noteLayoutChanged();
  }
}

// The average letter width and the height of a font, in pixels, which dialog units are fractions
// of. Kept by face and size, since measuring takes a device context and a font each time.
SIZE dialogBaseUnits(const std::string& face, int points) {
  static std::map<std::string, SIZE>* cache = new std::map<std::string, SIZE>;
  std::string key = face + "/" + std::to_string(points);
  auto it = cache->find(key);
  if (it != cache->end()) return it->second;
  HDC dc = CreateCompatibleDC(nullptr);
  HFONT f = CreateFontA(-(points * 96 + 36) / 72, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, face.c_str());
  HGDIOBJ old = SelectObject(dc, f);
  static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  SIZE sz{0, 0};
  GetTextExtentPoint32A(dc, letters, 52, &sz);
  TEXTMETRICA tm{};
  GetTextMetricsA(dc, &tm);
  // The font must be out of the device context before it is deleted.
  SelectObject(dc, old);
  DeleteObject(f);
  DeleteDC(dc);
  // Dividing by 26 gives twice the average width of the 52 letters, and the rest halves it with
  // rounding: 338 pixels give 13, then 7.
  SIZE base{(sz.cx / 26 + 1) / 2, tm.tmHeight};
  if (base.cx <= 0) base.cx = 6;
  if (base.cy <= 0) base.cy = 13;
  (*cache)[key] = base;
  return base;
}

// Four units across make one base width and eight down make one base height, rounded with halves
// away from zero: at a base width of 6, 7 units are 11 pixels and -7 are -11. Position and size
// are rounded apart, so that equal sizes stay equal wherever they lie. With x and cx both 1 the
// right edge is 2 + 2 = 4, where MapDialogRect, which maps each edge by itself, gives 3 for 2
// units.
RECT dialogUnitsToPixels(SIZE base, int x, int y, int cx, int cy) {
  auto mx = [&](int v) { return (int)(((int64_t)v * base.cx + (v >= 0 ? 2 : -2)) / 4); };
  auto my = [&](int v) { return (int)(((int64_t)v * base.cy + (v >= 0 ? 4 : -4)) / 8); };
  return {mx(x), my(y), mx(x) + mx(cx), my(y) + my(cy)};
}

std::vector<HWND> shownDialogs() {
  std::vector<HWND> out;
  for (HWND d : liveDialogs())
    if (isWindow(d) && d->visible) out.push_back(d);
  return out;
}

HWND findDialog(const std::string& name) {
  // Searched from the newest, so that of two shown dialogs from one template the later one is
  // found. Case does not matter.
  std::vector<HWND> shown = shownDialogs();
  for (auto it = shown.rbegin(); it != shown.rend(); ++it)
    if (strcasecmp(dialogOf(*it)->templateName.c_str(), name.c_str()) == 0) return *it;
  return nullptr;
}

void forgetDialog(HWND wnd) {
  auto& d = liveDialogs();
  d.erase(std::remove(d.begin(), d.end(), wnd), d.end());
  for (auto it = systemMenus().begin(); it != systemMenus().end();) {
    if (it->second == wnd) {
      delete it->first;
      // erase gives the next entry, which keeps the walk valid while entries go.
      it = systemMenus().erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace platform

using namespace platform;

// The dialog's procedure sees each message first. When it answers zero, the message gets the
// treatment below; when it answers nonzero, the message is done and its result is msgResult, save
// for the few messages whose result is the answer itself.
LRESULT DefDlgProcA(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  DialogState* d = dialogOf(dlg);
  if (d && d->proc) {
    // Cleared so that an earlier message's result is not given for this one. A message sent to the
    // dialog from inside proc clears it too, so proc has to set its result after such calls.
    d->msgResult = 0;
    INT_PTR r = d->proc(dlg, msg, wp, lp);
    // d went with the window if proc destroyed it, so nothing of the state may be read after that.
    if (!isWindow(dlg)) return r;
    if (r) {
      // For these the answer is the value the sender wants, a brush or the word on the focus, and
      // it must not be replaced by msgResult.
      switch (msg) {
        case WM_CTLCOLORMSGBOX:
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORLISTBOX:
        case WM_CTLCOLORBTN:
        case WM_CTLCOLORDLG:
        case WM_CTLCOLORSCROLLBAR:
        case WM_CTLCOLORSTATIC:
        case WM_INITDIALOG:
          return r;
      }
      return d->msgResult;
    }
  }
  if (!d) return DefWindowProcA(dlg, msg, wp, lp);
  switch (msg) {
    case WM_INITDIALOG: return TRUE;
    case WM_CLOSE: {
      // Closing is turned into the Cancel command, and it is for the procedure to end the dialog.
      // A disabled Cancel button blocks closing; with no such button the command is still sent,
      // with a null control.
      HWND cancel = buttonFor(dlg, IDCANCEL);
      if (cancel && !cancel->enabled) return 0;
      SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), (LPARAM)cancel);
      return 0;
    }
    case WM_SYSCOMMAND:
      // The low four bits of the command are used by the system and have to be masked off before
      // comparing.
      if ((wp & 0xFFF0) == SC_CLOSE) {
        if (!d->closeGreyed) SendMessageA(dlg, WM_CLOSE, 0, 0);
        return 0;
      }
      return DefWindowProcA(dlg, msg, wp, lp);
    case WM_ERASEBKGND: {
      HDC dc = (HDC)wp;
      RECT r;
      GetClientRect(dlg, &r);
      // The dialog asks itself for its colour, so that its procedure can answer with a brush;
      // without one the look's face is used.
      HBRUSH b = (HBRUSH)SendMessageA(dlg, WM_CTLCOLORDLG, (WPARAM)dc, (LPARAM)dlg);
      FillRect(dc, &r, b ? b : look::brush(dlg, look::kFace));
      return 1;
    }
    case WM_PAINT: {
      PAINTSTRUCT ps;
      // Nothing is drawn, but the pair marks the window as painted; without it WM_PAINT would keep
      // coming.
      BeginPaint(dlg, &ps);
      EndPaint(dlg, &ps);
      return 0;
    }
    case DM_GETDEFID: return MAKELONG(d->defId, DC_HASDEFID);
    case DM_SETDEFID: {
      // The old default loses its heavy border before the new one gets it. An id that belongs to
      // no push button is still kept as the default, with no button restyled.
      HWND old = buttonFor(dlg, d->defId);
      if (old && isPushButton(old)) SendMessageA(old, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
      d->defId = (int)wp;
      HWND now = buttonFor(dlg, d->defId);
      if (now && isPushButton(now)) SendMessageA(now, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
      return TRUE;
    }
    case WM_NEXTDLGCTL: {
      // With a nonzero low word in lp, wp is the control to go to; otherwise wp is a direction,
      // nonzero for backwards.
      if (LOWORD(lp)) {
        focusControl(dlg, (HWND)wp);
      } else {
        focusControl(dlg, GetNextDlgTabItem(dlg, GetFocus(), wp != 0));
      }
      return 0;
    }
    case WM_SETFONT: return 0;
    case WM_GETFONT: return (LRESULT)d->font;
    case WM_ACTIVATE:
      if (LOWORD(wp) == WA_INACTIVE) {
        HWND f = GetFocus();
        if (f && IsChild(dlg, f)) d->savedFocus = f;
      } else {
        // The saved control may have been destroyed or moved elsewhere since, so it is checked
        // before use, and the first tab stop takes its place.
        HWND f = d->savedFocus && isWindow(d->savedFocus) && IsChild(dlg, d->savedFocus) ? d->savedFocus : nullptr;
        if (!f) {
          std::vector<HWND> stops = tabStops(dlg);
          f = stops.empty() ? nullptr : stops.front();
        }
        if (f) SetFocus(f);
      }
      return 0;
    // The dialog window does not keep the focus for itself: it hands it on to the control that had
    // it last, as on activation.
    case WM_SETFOCUS: {
      HWND f = d->savedFocus && isWindow(d->savedFocus) && IsChild(dlg, d->savedFocus) ? d->savedFocus : nullptr;
      if (!f) {
        std::vector<HWND> stops = tabStops(dlg);
        f = stops.empty() ? nullptr : stops.front();
      }
      if (f) SetFocus(f);
      return 0;
    }
    case WM_GETDLGCODE: return 0;
  }
  return DefWindowProcA(dlg, msg, wp, lp);
}

INT_PTR DialogBoxParamA(HINSTANCE, LPCSTR name, HWND owner, DLGPROC proc, LPARAM init) {
  const resources::Dialog* t = resources::findDialog(name);
  if (!t) {
    std::fprintf(stderr, "dialog: no template %s\n", nameOf(name).c_str());
    return -1;
  }
  return runModalDialog(*t, owner, proc, init, nullptr);
}

namespace platform {

HWND createDialogFrom(const resources::Dialog& t, HWND owner, DLGPROC proc, LPARAM init, bool modal) {
  return create(t, owner, proc, init, modal);
}

void announceDialog(HWND dlg) {
  if (dialogOf(dlg)) announce(dlg);
}

// Runs a dialog until EndDialog marks it, its window goes or the program is told to quit. Gives
// EndDialog's result, -1 when the dialog cannot be made, or 0 when the window was destroyed before
// its result could be read.
INT_PTR runModalDialog(const resources::Dialog& source, HWND owner, DLGPROC proc, LPARAM init,
                       const std::function<bool(HWND, MSG*)>& filter) {
  const resources::Dialog* t = &source;
  if (owner && !isWindow(owner)) owner = nullptr;
  HWND top = owner ? topLevelOf(owner) : firstTopLevel();
  // The owner takes no input while the dialog is up.
  bool reenable = top && top->enabled;
  // Only an owner that was enabled is disabled, and enabled again later. A dialog opened over an
  // already disabled window thus leaves it disabled for whoever did that.
  if (reenable) EnableWindow(top, FALSE);
  HWND dlg = create(*t, top, proc, init, true);
  if (!dlg) {
    if (reenable) EnableWindow(top, TRUE);
    return -1;
  }
  DialogState* d = dialogOf(dlg);
  // Copied, because the state is gone by the time the last line is logged.
  std::string tmpl = d->templateName;
  // The procedure may call EndDialog while handling WM_INITDIALOG: the dialog is then not shown,
  // the loop does not turn, and the result is still given.
  if (!d->ended) {
    ShowWindow(dlg, SW_SHOW);
    announce(dlg);
  }
  MSG m;
  bool quit = false;
  // Any message may destroy the window, so both the window and its state are looked up afresh on
  // each turn.
  while (isWindow(dlg) && !dialogOf(dlg)->ended) {
    // Zero means WM_QUIT, which this loop has now used up. It is posted again below with the same
    // exit code, so that the loop outside sees it too.
    if (!GetMessageA(&m, nullptr, 0, 0)) {
      quit = true;
      break;
    }
    if (filter && filter(dlg, &m)) continue;
    if (!IsDialogMessageA(dlg, &m)) {
      TranslateMessage(&m);
      DispatchMessageA(&m);
    }
  }
  // Read before DestroyWindow, which takes the state with it.
  INT_PTR result = isWindow(dlg) ? dialogOf(dlg)->result : 0;
  // The owner first, so that it takes the activation back.
  if (reenable && isWindow(top)) EnableWindow(top, TRUE);
  if (isWindow(dlg)) DestroyWindow(dlg);
  if (quit) PostQuitMessage((int)m.wParam);
  std::fprintf(stderr, "dialog end: %s %ld\n", tmpl.c_str(), (long)result);
  std::fflush(stderr);
  return result;
}

}  // namespace platform

INT_PTR DialogBoxA(HINSTANCE inst, LPCSTR name, HWND owner, DLGPROC proc) {
  return DialogBoxParamA(inst, name, owner, proc, 0);
}

HWND CreateDialogParamA(HINSTANCE, LPCSTR name, HWND owner, DLGPROC proc, LPARAM init) {
  const resources::Dialog* t = resources::findDialog(name);
  if (!t) {
    std::fprintf(stderr, "dialog: no template %s\n", nameOf(name).c_str());
    return nullptr;
  }
  if (owner && !isWindow(owner)) owner = nullptr;
  HWND dlg = create(*t, owner ? topLevelOf(owner) : nullptr, proc, init, false);
  if (!dlg) return nullptr;
  // create takes WS_VISIBLE off the window, so the template is asked. A dialog that was already
  // ended in WM_INITDIALOG stays hidden.
  if ((t->style & WS_VISIBLE) && !dialogOf(dlg)->ended) {
    ShowWindow(dlg, SW_SHOW);
    announce(dlg);
  }
  return dlg;
}

HWND CreateDialogA(HINSTANCE inst, LPCSTR name, HWND owner, DLGPROC proc) {
  return CreateDialogParamA(inst, name, owner, proc, 0);
}

// Only marks and hides the dialog, so it can be called from within the dialog's own procedure.
// runModalDialog destroys the window when its loop sees the mark; a modeless dialog stays, hidden,
// until it is destroyed.
BOOL EndDialog(HWND dlg, INT_PTR result) {
  DialogState* d = dialogOf(dlg);
  if (!d) return FALSE;
  d->ended = true;
  d->result = result;
  ShowWindow(dlg, SW_HIDE);
  PostMessageA(nullptr, WM_NULL, 0, 0);  // wakes the loop
  return TRUE;
}

// True means that the message was dealt with, dispatching included, and the caller must not
// dispatch it again. False is for messages of windows outside the dialog.
BOOL IsDialogMessageA(HWND dlg, MSG* m) {
  if (!m || !dialogOf(dlg)) return FALSE;
  if (m->hwnd != dlg && !IsChild(dlg, m->hwnd)) return FALSE;
  HWND focus = m->hwnd;
  if (m->message == WM_KEYDOWN || m->message == WM_SYSKEYDOWN) {
    // The control with the focus says which keys it wants for itself, and the dialog keys below
    // give way to it.
    LRESULT code = SendMessageA(focus, WM_GETDLGCODE, m->wParam, (LPARAM)m);
    if (code & DLGC_WANTALLKEYS) {
      TranslateMessage(m);
      DispatchMessageA(m);
      return TRUE;
    }
    int vk = (int)m->wParam;
    bool shift = GetKeyState(VK_SHIFT) < 0;
    switch (vk) {
      case VK_TAB:
        // Leaves the switch, not the function: the key is then translated and dispatched to the
        // control like any other.
        if (code & DLGC_WANTTAB) break;
        focusControl(dlg, GetNextDlgTabItem(dlg, focus == dlg ? nullptr : focus, shift));
        return TRUE;
      case VK_LEFT:
      case VK_UP:
      case VK_RIGHT:
      case VK_DOWN: {
        if (code & DLGC_WANTARROWS) break;
        // The arrows stay within the group and wrap round. An automatic radio button is clicked as
        // well, so that the check follows the focus.
        HWND next = GetNextDlgGroupItem(dlg, focus == dlg ? nullptr : focus, vk == VK_LEFT || vk == VK_UP);
        if (next) {
          focusControl(dlg, next);
          if (isRadio(next) && (next->style & BS_TYPEMASK) == BS_AUTORADIOBUTTON) SendMessageA(next, BM_CLICK, 0, 0);
        }
        return TRUE;
      }
      case VK_RETURN: {
        // A focused push button goes before the default one: Return on Cancel cancels even when OK
        // is the default. A disabled or hidden button swallows the key, while an id without a
        // button still sends its command.
        HWND b = focus != dlg && isPushButton(focus) ? focus : nullptr;
        int id = b ? b->id : LOWORD(SendMessageA(dlg, DM_GETDEFID, 0, 0));
        if (!b) b = buttonFor(dlg, id);
        if (b && (!b->enabled || !b->visible)) return TRUE;
        SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)b);
        return TRUE;
      }
      case VK_ESCAPE: {
        HWND cancel = buttonFor(dlg, IDCANCEL);
        if (cancel && !cancel->enabled) return TRUE;
        SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), (LPARAM)cancel);
        return TRUE;
      }
    }
    // Translating makes the character message that comes back through here and is tried as a
    // mnemonic.
    TranslateMessage(m);
    DispatchMessageA(m);
    return TRUE;
  }
  if (m->message == WM_SYSCHAR || m->message == WM_CHAR) {
    LRESULT code = SendMessageA(focus, WM_GETDLGCODE, m->wParam, (LPARAM)m);
    // With Alt a letter is tried as a mnemonic whatever has the focus; without it, only when the
    // control does not take characters, so that typing in a field presses no buttons. An Alt
    // letter that matches nothing beeps and goes no further.
    bool wantsChars = (code & (DLGC_WANTCHARS | DLGC_WANTALLKEYS)) != 0;
    if (m->message == WM_SYSCHAR || !wantsChars) {
      if (mnemonic(dlg, (int)m->wParam)) return TRUE;
      if (m->message == WM_SYSCHAR) {
        MessageBeep(0);
        return TRUE;
      }
    }
  }
  DispatchMessageA(m);
  return TRUE;
}

HWND GetNextDlgTabItem(HWND dlg, HWND ctl, BOOL previous) {
  if (!dialogOf(dlg)) return nullptr;
  std::vector<HWND> stops = tabStops(dlg);
  if (stops.empty()) return nullptr;
  // From any radio button of a group the search starts at the group's checked one, which is the
  // one in the list.
  if (ctl) ctl = stopFor(dlg, ctl);
  auto it = ctl ? std::find(stops.begin(), stops.end(), ctl) : stops.end();
  if (it == stops.end()) {
    // From a control that is no stop: the stop after it in the order.
    if (ctl) {
      // With children A (a stop), X, B (a stop), going on from X gives B and going back gives A.
      // When no stop follows X, the first or the last stop is taken below.
      std::vector<HWND> kids = childrenOf(dlg);
      auto k = std::find(kids.begin(), kids.end(), ctl);
      for (auto j = k; k != kids.end() && j != kids.end(); ++j) {
        auto s = std::find(stops.begin(), stops.end(), *j);
        if (s != stops.end()) return previous ? (s == stops.begin() ? stops.back() : *(s - 1)) : *s;
      }
    }
    return previous ? stops.back() : stops.front();
  }
  if (previous) return it == stops.begin() ? stops.back() : *(it - 1);
  return it + 1 == stops.end() ? stops.front() : *(it + 1);
}

HWND GetNextDlgGroupItem(HWND dlg, HWND ctl, BOOL previous) {
  if (!dialogOf(dlg) || !ctl) return nullptr;
  std::vector<HWND> group = groupOf(dlg, ctl);
  if (group.empty()) return nullptr;
  auto it = std::find(group.begin(), group.end(), ctl);
  size_t n = group.size(), at = (size_t)(it - group.begin());
  for (size_t step = 1; step <= n; ++step) {
    // Adding n first keeps the unsigned index from going below zero: with four controls, one step
    // back from 0 is 3. The last step comes round to ctl itself.
    size_t k = previous ? (at + n - step) % n : (at + step) % n;
    HWND c = group[k];
    if (c->visible && c->enabled && !isClass(c, "STATIC") && (c->style & BS_TYPEMASK) != BS_GROUPBOX) return c;
  }
  return ctl;
}

HWND GetDlgItem(HWND dlg, int id) {
  if (!isWindow(dlg)) return nullptr;
  for (HWND c : childrenOf(dlg))
    if (c->id == id) return c;
  return nullptr;
}

int GetDlgCtrlID(HWND c) { return isWindow(c) ? c->id : 0; }

BOOL SetDlgItemTextA(HWND dlg, int id, LPCSTR text) {
  HWND c = GetDlgItem(dlg, id);
  return c ? SetWindowTextA(c, text) : FALSE;
}

UINT GetDlgItemTextA(HWND dlg, int id, LPSTR buf, int size) {
  HWND c = GetDlgItem(dlg, id);
  if (!c) {
    // Leaves an empty string, so that a caller who ignores the result does not read what was in
    // the buffer before.
    if (buf && size > 0) buf[0] = 0;
    return 0;
  }
  return (UINT)GetWindowTextA(c, buf, size);
}

BOOL SetDlgItemInt(HWND dlg, int id, UINT value, BOOL isSigned) {
  // Enough for the longest value, "-2147483648", and its end.
  char buf[16];
  if (isSigned)
    std::snprintf(buf, sizeof buf, "%d", (int)value);
  else
    std::snprintf(buf, sizeof buf, "%u", value);
  return SetDlgItemTextA(dlg, id, buf);
}

// Reads a whole number with spaces allowed on both sides, and a minus only when isSigned. " 42 "
// gives 42; "42x" and an empty text give 0. Since 0 is also a number, only ok tells failure, and
// it stays FALSE until every check is passed.
UINT GetDlgItemInt(HWND dlg, int id, BOOL* ok, BOOL isSigned) {
  char buf[64];
  if (ok) *ok = FALSE;
  HWND c = GetDlgItem(dlg, id);
  if (!c) return 0;
  GetWindowTextA(c, buf, sizeof buf);
  const char* p = buf;
  while (*p == ' ') ++p;
  bool neg = false;
  if (isSigned && *p == '-') {
    neg = true;
    ++p;
  }
  if (!std::isdigit((unsigned char)*p)) return 0;
  int64_t v = 0;
  while (std::isdigit((unsigned char)*p)) {
    v = v * 10 + (*p++ - '0');
    // Checked after each digit, so v cannot overflow however long the text is: 4294967296 is
    // refused at its last digit.
    if (v > 0xFFFFFFFFll) return 0;
  }
  while (*p == ' ') ++p;
  if (*p) return 0;
  if (neg) v = -v;
  // Compared after the sign is applied, so that -2147483648 passes and 2147483648 does not.
  if (isSigned && (v > INT32_MAX || v < INT32_MIN)) return 0;
  if (ok) *ok = TRUE;
  return (UINT)(int64_t)v;
}

BOOL CheckDlgButton(HWND dlg, int id, UINT check) {
  HWND c = GetDlgItem(dlg, id);
  if (!c) return FALSE;
  SendMessageA(c, BM_SETCHECK, check, 0);
  return TRUE;
}

UINT IsDlgButtonChecked(HWND dlg, int id) {
  HWND c = GetDlgItem(dlg, id);
  return c ? (UINT)SendMessageA(c, BM_GETCHECK, 0, 0) : 0;
}

BOOL CheckRadioButton(HWND dlg, int first, int last, int check) {
  if (!isWindow(dlg)) return FALSE;
  // Goes through the whole range, clearing the others as it checks one, so the ids of a group must
  // follow each other without foreign controls between. A check outside the range leaves all of
  // them clear.
  for (HWND c : childrenOf(dlg))
    if (c->id >= first && c->id <= last) SendMessageA(c, BM_SETCHECK, c->id == check ? BST_CHECKED : BST_UNCHECKED, 0);
  return TRUE;
}

LRESULT SendDlgItemMessageA(HWND dlg, int id, UINT msg, WPARAM wp, LPARAM lp) {
  HWND c = GetDlgItem(dlg, id);
  return c ? SendMessageA(c, msg, wp, lp) : 0;
}

BOOL MapDialogRect(HWND dlg, RECT* r) {
  DialogState* d = dialogOf(dlg);
  if (!d || !r) return FALSE;
  auto mx = [&](LONG v) { return (LONG)(((int64_t)v * d->base.cx + (v >= 0 ? 2 : -2)) / 4); };
  auto my = [&](LONG v) { return (LONG)(((int64_t)v * d->base.cy + (v >= 0 ? 4 : -4)) / 8); };
  *r = {mx(r->left), my(r->top), mx(r->right), my(r->bottom)};
  return TRUE;
}

LONG GetDialogBaseUnits() {
  SIZE b = dialogBaseUnits("System", 10);
  return MAKELONG(b.cx, b.cy);
}

HMENU GetSystemMenu(HWND wnd, BOOL) {
  if (!dialogOf(wnd)) return nullptr;
  // The same menu is given each time until the dialog is forgotten, since EnableMenuItem finds the
  // dialog by that menu.
  for (auto& [menu, owner] : systemMenus())
    if (owner == wnd) return menu;
  auto* m = new PlatformObject(PlatformObject::Menu);
  m->stock = true;
  systemMenus()[m] = wnd;
  return m;
}

// A dialog's system menu has only its Close command, by id, and greying it sets the flag that
// DefDlgProcA reads on SC_CLOSE. Other items, or an item by position, give -1; menus not made by
// GetSystemMenu go to menuEnableItem.
UINT EnableMenuItem(HMENU menu, UINT item, UINT flags) {
  auto it = systemMenus().find(menu);
  if (it == systemMenus().end()) return menuEnableItem(menu, item, flags);
  if (!isWindow(it->second)) return (UINT)-1;
  if ((flags & MF_BYPOSITION) || item != SC_CLOSE) return (UINT)-1;
  // Read before the change, because the answer is the state the item had.
  bool was = closeGreyed(it->second);
  setCloseGreyed(it->second, (flags & (MF_GRAYED | MF_DISABLED)) != 0);
  return was ? MF_GRAYED : MF_ENABLED;
}
