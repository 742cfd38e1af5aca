// Wizards: a sheet of pages made from their templates when first shown,
// with Back, Next or Finish, Cancel and Help below them.
#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "controls_internal.h"
#include "resources.h"

namespace platform {

namespace {

// Runs a modal wizard over an array of page descriptions. PropertySheetA copies the pages into a
// Sheet, lays out the frame and its buttons, and runs sheetProc until EndDialog gives 1 for Finish
// or 0 for Cancel. A button click or PSM_PRESSBUTTON ends in press; going on, finishing and
// cancelling first ask the current page by WM_NOTIFY, and the page may refuse. arrive makes pages
// as they are reached. These functions share the one Sheet, kept in the frame's DialogState.
struct Page {
  PROPSHEETPAGEA desc{};
  // Borrowed from a resource set and read again by captionOf, so loadResources must not replace
  // that set while the sheet is open.
  const resources::Dialog* tmpl = nullptr;
  resources::Dialog asChild;
  HWND wnd = nullptr;
};

struct Sheet {
  std::vector<Page> pages;
  int current = -1;
  int start = 0;
  HWND wnd = nullptr;
  bool anyHelp = false;
};

Sheet* sheetOf(HWND w) {
  DialogState* d = dialogOf(w);
  return d ? (Sheet*)d->user : nullptr;
}

// Gives the page's answer, or 0 when its window was not made or is gone. Callers take 0 as
// consent, so such a page does not hold the sheet back.
LRESULT notifyPage(Sheet& s, int i, UINT code) {
  Page& p = s.pages[(size_t)i];
  if (!p.wnd || !isWindow(p.wnd)) return 0;
  PSHNOTIFY n{};
  n.hdr.hwndFrom = s.wnd;
  n.hdr.idFrom = 0;
  n.hdr.code = code;
  return SendMessageA(p.wnd, WM_NOTIFY, 0, (LPARAM)&n);
}

bool makePage(Sheet& s, int i) {
  Page& p = s.pages[(size_t)i];
  // A page's window is made once and kept while hidden. One destroyed since then is not made again
  // and counts as a failure.
  if (p.wnd) return isWindow(p.wnd);
  p.wnd = createDialogFrom(p.asChild, s.wnd, p.desc.pfnDlgProc, (LPARAM)&p.desc, false);
  return p.wnd != nullptr;
}

std::string captionOf(const Page& p) {
  if ((p.desc.dwFlags & PSP_USETITLE) && p.desc.pszTitle) {
    if (IS_INTRESOURCE(p.desc.pszTitle)) return {};
    return p.desc.pszTitle;
  }
  return p.tmpl->caption;
}

void showPage(Sheet& s, int i) {
  if (s.current >= 0 && s.current != i && s.pages[(size_t)s.current].wnd)
    ShowWindow(s.pages[(size_t)s.current].wnd, SW_HIDE);
  s.current = i;
  Page& p = s.pages[(size_t)i];
  SetWindowTextA(s.wnd, captionOf(p).c_str());
  if (HWND help = GetDlgItem(s.wnd, IDHELP)) EnableWindow(help, (p.desc.dwFlags & PSP_HASHELP) != 0);
  SetWindowPos(p.wnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  ShowWindow(p.wnd, SW_SHOW);
  HWND f = GetFocus();
  if (!f || f == s.wnd || !IsChild(p.wnd, f)) SetFocus(p.wnd);
  announceDialog(p.wnd);
}

// Makes page i and asks it; -1 skips it onward. False when no page is
// left that way: the sheet stays where it was.
bool arrive(Sheet& s, int i, int direction) {
  while (i >= 0 && i < (int)s.pages.size()) {
    // A page that cannot be made ends the search; it is not passed over like one that answers -1.
    if (!makePage(s, i)) return false;
    if (notifyPage(s, i, PSN_SETACTIVE) != -1) {
      showPage(s, i);
      return true;
    }
    i += direction;
  }
  return false;
}

int pageOfTemplate(Sheet& s, LRESULT id) {
  for (size_t k = 0; k < s.pages.size(); ++k) {
    LPCSTR t = s.pages[k].desc.pszTemplate;
    if (IS_INTRESOURCE(t) && (LRESULT)(uintptr_t)t == id) return (int)k;
  }
  return -1;
}

void move(Sheet& s, int direction) {
  if (s.current < 0) return;
  LRESULT r = notifyPage(s, s.current, direction > 0 ? PSN_WIZNEXT : PSN_WIZBACK);
  if (r == -1) return;
  // 0 means the neighbour, another number the template id to go to. From page 1 with Next, 0 gives
  // page 2, and 105 the page whose template is number 105.
  int target = r == 0 ? s.current + direction : pageOfTemplate(s, r);
  if (target < 0 || target >= (int)s.pages.size()) return;
  // Sent once the target is known to be in range, so Back on the first page or Next on the last
  // does not tell the page to leave.
  if (notifyPage(s, s.current, PSN_KILLACTIVE)) return;
  int left = s.current;
  if (!arrive(s, target, direction)) {
    // Nothing to go to: the page left is shown again.
    if (s.pages[(size_t)left].wnd) ShowWindow(s.pages[(size_t)left].wnd, SW_SHOW);
  }
}

void cancel(Sheet& s) {
  if (s.current >= 0 && notifyPage(s, s.current, PSN_QUERYCANCEL)) return;
  // Every page made so far hears this, hidden ones too, while the sheet still stands.
  for (size_t k = 0; k < s.pages.size(); ++k)
    if (s.pages[k].wnd) notifyPage(s, (int)k, PSN_RESET);
  EndDialog(s.wnd, 0);
}

void setWizardButtons(Sheet& s, LPARAM flags) {
  HWND back = GetDlgItem(s.wnd, ID_PSBACK), next = GetDlgItem(s.wnd, ID_PSNEXT),
       finish = GetDlgItem(s.wnd, ID_PSFINISH);
  EnableWindow(back, (flags & PSWIZB_BACK) != 0);
  // Next and Finish lie on the same spot, so one of them is hidden. PSWIZB_DISABLEDFINISH alone
  // shows Finish but leaves it greyed.
  bool finishing = (flags & (PSWIZB_FINISH | PSWIZB_DISABLEDFINISH)) != 0;
  ShowWindow(next, finishing ? SW_HIDE : SW_SHOW);
  ShowWindow(finish, finishing ? SW_SHOW : SW_HIDE);
  EnableWindow(next, (flags & PSWIZB_NEXT) != 0);
  EnableWindow(finish, (flags & PSWIZB_FINISH) != 0);
  // Enter presses Next or Finish.
  SendMessageA(s.wnd, DM_SETDEFID, finishing ? ID_PSFINISH : ID_PSNEXT, 0);
  HWND f = GetFocus();
  if (f && f->parent == s.wnd && (!f->enabled || !f->visible) && s.current >= 0 && s.pages[(size_t)s.current].wnd)
    SetFocus(s.pages[(size_t)s.current].wnd);
}

void press(Sheet& s, int id) {
  HWND b = GetDlgItem(s.wnd, id);
  // PSM_PRESSBUTTON comes here without a click, so the button's state is checked again. Cancel is
  // exempt.
  if (id != IDCANCEL && b && (!b->visible || !b->enabled)) return;
  switch (id) {
    case ID_PSBACK: move(s, -1); break;
    case ID_PSNEXT: move(s, +1); break;
    case ID_PSFINISH:
      if (s.current >= 0 && notifyPage(s, s.current, PSN_WIZFINISH)) return;
      EndDialog(s.wnd, 1);
      break;
    case IDCANCEL: cancel(s); break;
    case IDHELP:
      if (s.current >= 0) notifyPage(s, s.current, PSN_HELP);
      break;
  }
}

INT_PTR sheetProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  Sheet* s = sheetOf(dlg);
  switch (msg) {
    case WM_INITDIALOG: {
      s = (Sheet*)lp;
      // Stored before arrive runs, because a page may send PSM_SETWIZBUTTONS while it is made or
      // activated, and sheetOf must find the sheet by then.
      dialogOf(dlg)->user = (intptr_t)s;
      s->wnd = dlg;
      // Starts with Back and Next greyed. Done after arrive, it would wipe out the buttons the
      // first page chose.
      setWizardButtons(*s, 0);
      if (!arrive(*s, s->start, +1)) EndDialog(dlg, 0);
      // The focus is the page's (its first tab stop), not a button's.
      return FALSE;
    }
    case WM_COMMAND:
      if (s && HIWORD(wp) == BN_CLICKED) press(*s, LOWORD(wp));
      return TRUE;
    case PSM_SETWIZBUTTONS:
      if (s) setWizardButtons(*s, lp);
      return TRUE;
    case PSM_PRESSBUTTON: {
      if (!s) return TRUE;
      // Indexed by the PSBTN_ number in wp. The 0 in slot 4 is passed over, and IDOK has no case
      // in press, so neither does anything.
      static const int ids[] = {ID_PSBACK, ID_PSNEXT, ID_PSFINISH, IDOK, 0, IDCANCEL, IDHELP};
      if (wp < sizeof ids / sizeof ids[0] && ids[wp]) press(*s, ids[wp]);
      return TRUE;
    }
  }
  return FALSE;
}

resources::Control button(int id, const char* text, int x, int y, bool def) {
  resources::Control c;
  c.className = "BUTTON";
  c.style = (def ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON) | WS_TABSTOP;
  c.id = id;
  c.text = text;
  c.x = x;
  c.y = y;
  c.cx = 50;
  c.cy = 14;
  return c;
}

}  // namespace

}  // namespace platform

using namespace platform;

INT_PTR PropertySheetA(const PROPSHEETHEADERA* h) {
  if (!h || h->dwSize < sizeof(PROPSHEETHEADERA) || !h->ppsp || h->nPages == 0) return -1;
  if (!(h->dwFlags & PSH_WIZARD) || !(h->dwFlags & PSH_PROPSHEETPAGE)) {
    std::fprintf(stderr, "property sheet: only wizards of page descriptions are made\n");
    return -1;
  }
  auto sheet = std::make_unique<Sheet>();
  int width = 0, height = 0;
  for (UINT k = 0; k < h->nPages; ++k) {
    Page p;
    p.desc = h->ppsp[k];
    p.tmpl = resources::findDialog(p.desc.pszTemplate);
    if (!p.tmpl) {
      std::fprintf(stderr, "property sheet: page %u has no template\n", k);
      return -1;
    }
    // A page is a child of the sheet, without a frame of its own.
    p.asChild = *p.tmpl;
    p.asChild.style = (p.asChild.style & ~(WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | DS_MODALFRAME |
                                           DS_CENTER | WS_VISIBLE | WS_BORDER | WS_DLGFRAME)) |
                      WS_CHILD | DS_CONTROL;
    p.asChild.x = p.asChild.y = 0;
    width = std::max(width, p.tmpl->cx);
    height = std::max(height, p.tmpl->cy);
    sheet->anyHelp = sheet->anyHelp || (p.desc.dwFlags & PSP_HASHELP);
    sheet->pages.push_back(p);
  }
  resources::Dialog frame;
  frame.key.name = "sheet";
  frame.caption = h->pszCaption && !IS_INTRESOURCE(h->pszCaption) ? h->pszCaption : "";
  frame.style = DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_CENTER | DS_SETFONT;
  frame.face = "MS Sans Serif";
  frame.points = 8;
  // Room for four buttons. At the least width, 230, Help starts at 173, Cancel at 119, Next and
  // Finish at 61 and Back at 11, each 50 wide.
  width = std::max(width, 4 * 54 + 14);
  frame.cx = width;
  // 6 above the buttons, 14 for them and 6 below.
  frame.cy = height + 26;
  int y = height + 6, x = width - 7 - 50;
  if (sheet->anyHelp) {
    frame.controls.push_back(button(IDHELP, "&Help", x, y, false));
    x -= 54;
  }
  // Placed now, before x moves on, but added after Finish to keep the tab order.
  resources::Control cancelButton = button(IDCANCEL, "Cancel", x, y, false);
  x -= 58;
  frame.controls.push_back(button(ID_PSBACK, "< &Back", x - 50, y, false));
  frame.controls.push_back(button(ID_PSNEXT, "&Next >", x, y, true));
  frame.controls.push_back(button(ID_PSFINISH, "&Finish", x, y, false));
  frame.controls.push_back(cancelButton);
  // Tab order: the page first, then the buttons; Help last.
  if (sheet->anyHelp) std::rotate(frame.controls.begin(), frame.controls.begin() + 1, frame.controls.end());

  Sheet* s = sheet.get();
  // A start page past the end becomes the last one: 7 with 3 pages gives 2. nPages is at least 1
  // here, so the subtraction cannot wrap.
  s->start = (int)std::min<UINT>(h->nStartPage, h->nPages - 1);
  INT_PTR r = runModalDialog(frame, h->hwndParent, sheetProc, (LPARAM)s, [&](HWND, MSG* m) {
    // The focus is never left on a button that went out.
    HWND f = GetFocus();
    if (f && f->parent == s->wnd && (!f->enabled || !f->visible) && s->current >= 0) SetFocus(s->pages[(size_t)s->current].wnd);
    // The keys of a page's controls are the page's, but for Enter and
    // Escape, which press the sheet's buttons.
    if (s->current >= 0 && (m->message == WM_KEYDOWN || m->message == WM_SYSKEYDOWN || m->message == WM_CHAR ||
                            m->message == WM_SYSCHAR)) {
      HWND page = s->pages[(size_t)s->current].wnd;
      bool enterOrEscape = m->wParam == VK_RETURN || m->wParam == VK_ESCAPE ||
                           (m->message == WM_CHAR && (m->wParam == '\r' || m->wParam == 27));
      // This lets Tab and the arrows move inside the page. With the focus on one of the sheet's
      // buttons, m->hwnd is outside the page and the message is left to the sheet.
      if (page && !enterOrEscape && (m->hwnd == page || IsChild(page, m->hwnd)) && IsDialogMessageA(page, m))
        return true;
    }
    return false;
  });
  return r;
}
