// The link's windows: the "WAIT" and "WAITFOR" dialogs, the game and kind
// choosers and the chat window.
#include <strings.h>

#include <cstdio>
#include <cstring>

#include "vosk/startup/display.h"
#include "vosk/host/host.h"
#include "vosk/host/ini.h"
#include "controls.h"
#include "multiplayer.h"

namespace {

// Both private messages lie above WM_USER, clear of the system's own numbers. kListGames is posted
// by the game dialog to itself, kProgress is sent to the "WAIT" dialog with done and total as its
// parameters.
constexpr UINT kListGames = 5121;
constexpr UINT kProgress = 5122;
constexpr int kProtocols = 10;
constexpr int kProtocolName = 80;

HWND waitDialog;
HWND waitForDialog;
HWND waitForOwner;
int* waitForCancel;  // none: the dialog's Cancel button is hidden
int chosenKind = -1;
// A provider's index is its slot here. An empty string marks a slot without a provider, which a
// click on 1021 skips.
char protocols[kProtocols][kProtocolName];
int currentProtocol;
WNDPROC chatEditProc;  // the chat edit field's own procedure
bool offering;         // "Start Game" waits for a player
// Lets the 1018 case tell a cancelled offer from a failed one once OfferGame has returned.
bool cancelledOffer;

// The link a dialog works for: given with WM_INITDIALOG, kept in the dialog.
template <typename Link>
Link* DialogLink(HWND dlg, UINT msg, LPARAM lp) {
  // Windows sends a dialog some messages, WM_SETFONT for one, before WM_INITDIALOG. The slot still
  // holds 0 then, so callers must expect a null link and return FALSE.
  if (msg == WM_INITDIALOG) SetWindowLongPtrA(dlg, DWLP_USER, (intptr_t)lp);
  return reinterpret_cast<Link*>(GetWindowLongPtrA(dlg, DWLP_USER));
}

void ShowCursorOverDialog() {
  // ShowCursor keeps a counter, not a switch. Without this test each WM_MOUSEMOVE would raise it
  // further, and one later ShowCursor(FALSE) would no longer hide the pointer.
  if (!fCursorOn) {
    ShowCursor(TRUE);
    fCursorOn = 1;
  }
}

// The enumerated games go into the game dialog's list box.
struct ListBoxGames : GameList {
  HWND list;
  explicit ListBoxGames(HWND l) : list(l) {}
  void Clear() override { ::SendMessageA(list, LB_RESETCONTENT, 0, 0); }
  void Add(const char* line) override { ::SendMessageA(list, LB_ADDSTRING, 0, (LPARAM)line); }
};

// The link waits without pumping the window queue: what the dialog tells
// is painted now.
void PaintNow(HWND dlg) {
  // UpdateWindow calls the window procedure directly instead of going through the queue. Child
  // controls have invalid areas of their own, so each needs its own call.
  UpdateWindow(dlg);
  for (HWND c = GetWindow(dlg, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) UpdateWindow(c);
}

void Field(HWND dlg, int id, char* out, int size) {
  // The first terminator covers a failed read, the last one a full buffer. size includes the
  // terminator, so 19 keeps up to 18 characters, and it must be at least 1.
  out[0] = 0;
  GetDlgItemTextA(dlg, id, out, size);
  out[size - 1] = 0;
}

INT_PTR WaitProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_INITDIALOG: return TRUE;
    case kProgress: {
      long done = (long)wp, total = (long)lp;
      // The product is taken in 64 bits because done * 100 leaves 32 bits above about 21 million.
      // 30,000,000 of 40,000,000 gives 75; a total of 0 shows 0 instead of dividing by it.
      int percent = total > 0 ? (int)((long long)done * 100 / total) : 0;
      char text[32];
      std::snprintf(text, sizeof text, "File Progress: %3d%%", percent);
      SetDlgItemTextA(dlg, 1014, text);
      PaintNow(dlg);
      return TRUE;
    }
  }
  return FALSE;
}

}  // namespace

// ---- "WAIT": the link's activity with its dialog -------------------------------------

bool MultiPlayer::OpenWaitDialog(int kind) {
  // An open dialog is reused and only gets the new text. PrepareForGDIWindow runs just when a
  // dialog is made, and a failed creation undoes it at once.
  if (!waitDialog || !IsWindow(waitDialog)) {
    PrepareForGDIWindow();
    waitDialog = CreateDialogParamA(hInstApp, "WAIT", hwndApp, WaitProc, 0);
    if (!waitDialog) {
      ReturnFromGDIWindow();
      return false;
    }
  }
  SetDlgItemTextA(waitDialog, 1014, ActivityText(kind));
  PaintNow(waitDialog);
  return true;
}

bool MultiPlayer::CloseWaitDialog() {
  // The handle decides whether ReturnFromGDIWindow is due, even if the window itself is already
  // gone. A second call finds null and does nothing.
  if (!waitDialog) return false;
  if (IsWindow(waitDialog)) DestroyWindow(waitDialog);
  waitDialog = nullptr;
  ReturnFromGDIWindow();
  return true;
}

HWND MultiPlayer::GetWaitDialog() { return waitDialog && IsWindow(waitDialog) ? waitDialog : nullptr; }

void MultiPlayer::FileProgressCallback(long done, long total) {
  // SendMessage returns only after WaitProc has painted the new percentage, so the player sees it
  // before the transfer goes on.
  if (waitDialog && IsWindow(waitDialog)) ::SendMessageA(waitDialog, kProgress, (WPARAM)done, (LPARAM)total);
}

void MultiPlayer::EndActivityOnUnwind() {
  if (waitDialog) {
    if (IsWindow(waitDialog)) DestroyWindow(waitDialog);
    waitDialog = nullptr;
    ReturnFromGDIWindow();
  }
  if (hwndApp && IsWindow(hwndApp)) SetWindowTextA(hwndApp, ProgramTitle());
}

// ---- "WAITFOR" ----------------------------------------------------------------------------

INT_PTR MultiPlayer::DialogWaitFor(HWND dlg, UINT msg, WPARAM wp, LPARAM) {
  switch (msg) {
    case WM_INITDIALOG:
      // CreateDialogParamA sends WM_INITDIALOG before it returns, so the openers must set
      // waitForCancel and waitForOwner before they call it.
      if (!waitForCancel) ShowWindow(GetDlgItem(dlg, IDCANCEL), SW_HIDE);
      // The dialog is modeless; disabling the main window is what makes it behave as modal.
      // WM_DESTROY enables the window again, however the dialog comes to be destroyed.
      if (hwndApp) EnableWindow(hwndApp, FALSE);
      if (waitForOwner && waitForOwner != hwndApp) EnableWindow(waitForOwner, FALSE);
      return TRUE;
    case WM_COMMAND:
      // Cancel only raises the opener's flag. The dialog stays up until ClosePeerWait or
      // EndWaitFor destroys it.
      if (LOWORD(wp) == IDCANCEL && waitForCancel) *waitForCancel = 1;
      return TRUE;
    case WM_DESTROY:
      if (hwndApp && IsWindow(hwndApp)) EnableWindow(hwndApp, TRUE);
      if (waitForOwner && IsWindow(waitForOwner)) EnableWindow(waitForOwner, TRUE);
      return TRUE;
  }
  return FALSE;
}

int MultiPlayer::StartWaitFor() {
  // A wait already on the screen counts as success and stays as it is, Cancel button included.
  if (waitForDialog && IsWindow(waitForDialog)) return 1;
  PrepareForGDIWindow();
  waitForOwner = hwndApp;
  waitForCancel = nullptr;
  waitForDialog = CreateDialogParamA(hInstApp, "WAITFOR", hwndApp, DialogWaitFor, 0);
  if (waitForDialog) PaintNow(waitForDialog);
  return waitForDialog ? 1 : 0;
}

int MultiPlayer::EndWaitFor() {
  // DestroyWindow runs the WM_DESTROY case before it returns, so the main window is enabled again
  // by the time of SetFocus; a disabled window can't take the focus.
  if (waitForDialog && IsWindow(waitForDialog)) DestroyWindow(waitForDialog);
  waitForDialog = nullptr;
  ReturnFromGDIWindow();
  if (hwndApp && IsWindow(hwndApp)) SetFocus(hwndApp);
  return 1;
}

bool MultiPlayer::OpenPeerWait() {
  // Unlike in StartWaitFor, an open wait is a refusal here: there is one cancel pointer, and it
  // must not be redirected under the wait that is using it.
  if (waitForDialog && IsWindow(waitForDialog)) return false;
  PrepareForGDIWindow();
  waitForOwner = hwndApp;
  // Cleared before its address is handed out, or a cancel of the previous wait would still read as
  // a cancel of this one.
  peerWaitCancelled_ = 0;
  waitForCancel = &peerWaitCancelled_;
  waitForDialog = CreateDialogParamA(hInstApp, "WAITFOR", hwndApp, DialogWaitFor, 0);
  if (!waitForDialog) {
    waitForCancel = nullptr;
    ReturnFromGDIWindow();
    return false;
  }
  ShowCursorOverDialog();
  PaintNow(waitForDialog);
  return true;
}

void MultiPlayer::ClosePeerWait() {
  // The pointer goes first, so nothing writes to the flag while the dialog is torn down.
  waitForCancel = nullptr;
  EndWaitFor();
}

// ---- "MP_SELECT": the kind of link ------------------------------------------------------

INT_PTR MultiPlayer::DialogSelect(HWND dlg, UINT msg, WPARAM wp, LPARAM) {
  switch (msg) {
    case WM_INITDIALOG: {
      char orb[16];
      Settings.GetString("Overall", "ORB", "Off", orb, sizeof orb);
      // Button 1028 is the only way to the kOnline result, so hiding it takes that kind of link
      // away.
      if (strcasecmp(orb, "Off") == 0) ShowWindow(GetDlgItem(dlg, 1028), SW_HIDE);
      return TRUE;
    }
    case WM_COMMAND:
      switch (LOWORD(wp)) {
        case 1024: EndDialog(dlg, kNetwork); return TRUE;
        case 1025: EndDialog(dlg, kInternet); return TRUE;
        case 1028: EndDialog(dlg, kOnline); return TRUE;
        case IDCANCEL: EndDialog(dlg, -1); return TRUE;
      }
      return TRUE;
    case WM_MOUSEMOVE: ShowCursorOverDialog(); return TRUE;
  }
  return FALSE;
}

int MultiPlayer::ProviderSelect() {
  status_ = 2;
  PrepareForGDIWindow();
  INT_PTR r = DialogBoxParamA(hInstApp, "MP_SELECT", hwndApp, DialogSelect, 0);
  // Only the three kinds pass. Cancel and a dialog that could not be created both come out as -1.
  chosenKind = r == kNetwork || r == kOnline || r == kInternet ? (int)r : -1;
  status_ = 0;
  return chosenKind;
}

// ---- "MP_GAME": offering and joining -----------------------------------------------------

void MultiPlayer::StoreProtocolName(long, char* name, long index) {
  // EnumerateProtocols calls this back for its providers; an index outside the table is dropped.
  // The precision stops snprintf after 79 characters, so it neither overruns the slot nor reads on
  // through a longer name.
  if (index < 0 || index >= kProtocols || !name) return;
  std::snprintf(protocols[index], kProtocolName, "%.*s", kProtocolName - 1, name);
}

void MultiPlayer::ShowProtocol(HWND dlg) {
  SetDlgItemTextA(dlg, 1021, protocols[currentProtocol]);
  lastProtocol_ = (int16_t)currentProtocol;
  SelectAProtocol(currentProtocol);
  // The listed games belong to the former provider, so the list is emptied and Join stays disabled
  // until kListGames has searched again.
  SendDlgItemMessageA(dlg, 1013, LB_RESETCONTENT, 0, 0);
  EnableWindow(GetDlgItem(dlg, 1017), FALSE);
  bool modem = IsModemGame() != 0;
  SetDlgItemTextA(dlg, 1018, modem ? "Wait for Opponent" : "Start Game");
  SetDlgItemTextA(dlg, 1017, modem ? "Dial into Game" : "Join Game");
}

INT_PTR MultiPlayer::DialogGame(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  MultiPlayer* link = DialogLink<MultiPlayer>(dlg, msg, lp);
  if (!link) return FALSE;
  switch (msg) {
    case WM_INITDIALOG: {
      // EM_LIMITTEXT binds typing only, not text the program sets, so the button handlers still
      // bound what they read through Field.
      SendDlgItemMessageA(dlg, 1008, EM_LIMITTEXT, 19, 0);
      SendDlgItemMessageA(dlg, 1009, EM_LIMITTEXT, 23, 0);
      SetDlgItemTextA(dlg, 1008, link->playerName_);
      SetDlgItemTextA(dlg, 1009, link->gameName_);
      CheckRadioButton(dlg, 1010, 1011, 1010);
      CheckDlgButton(dlg, 1016, BST_CHECKED);
      CheckDlgButton(dlg, 1027, BST_UNCHECKED);
      // Only the caption changes: the button still sends IDCANCEL, and RunGameDialog then returns
      // 0.
      if (link->gameType_ == kLeagueGame) SetDlgItemTextA(dlg, IDCANCEL, "Play game");
      // The table outlives the dialog. Providers not reported this time must read as empty, not as
      // names from an earlier run.
      std::memset(protocols, 0, sizeof protocols);
      link->EnumerateProtocols(StoreProtocolName, 0);
      // ShowProtocol uses the number as a subscript without a check, so a remembered value outside
      // the table becomes 0 here.
      currentProtocol = link->lastProtocol_ >= 0 && link->lastProtocol_ < kProtocols ? link->lastProtocol_ : 0;
      link->ShowProtocol(dlg);
      // Posted rather than called, so the search starts only after WM_INITDIALOG has returned.
      PostMessageA(dlg, kListGames, 0, 0);
      return TRUE;
    }
    case kListGames: {
      HWND list = GetDlgItem(dlg, 1013);
      ListBoxGames games(list);
      link->FindGames(&games);
      // Join needs a selected row: the first game is selected when there is one, and the button is
      // disabled when there is none.
      bool any = ::SendMessageA(list, LB_GETCOUNT, 0, 0) > 0;
      EnableWindow(GetDlgItem(dlg, 1017), any);
      if (any) ::SendMessageA(list, LB_SETCURSEL, 0, 0);
      return TRUE;
    }
    case WM_MOUSEMOVE: ShowCursorOverDialog(); return TRUE;
    case WM_COMMAND: break;
    default: return FALSE;
  }
  int id = LOWORD(wp);
  if (offering) {
    // Only a cancel is heard while the offered game waits for a player.
    if (id == IDCANCEL) {
      // OfferGame is still running further up the stack, inside the 1018 case. The cancel is only
      // noted and passed on here; that case closes the dialog once the call has returned.
      cancelledOffer = true;
      link->CancelAGame();
    }
    return TRUE;
  }
  switch (id) {
    case 1021:
      if (HIWORD(wp) != STN_CLICKED) return TRUE;
      // Searches onward from the current slot and wraps. With slots 0 and 3 filled and 3 current,
      // steps 1 to 6 find 4 to 9 empty and step 7 lands on 0. Step 10 comes back to the current
      // slot, so a sole provider stays chosen.
      for (int step = 1; step <= kProtocols; ++step) {
        int i = (currentProtocol + step) % kProtocols;
        if (protocols[i][0]) {
          currentProtocol = i;
          break;
        }
      }
      link->ShowProtocol(dlg);
      return TRUE;
    case 1026: PostMessageA(dlg, kListGames, 0, 0); return TRUE;
    case 1017: {
      HWND list = GetDlgItem(dlg, 1013);
      int row = (int)::SendMessageA(list, LB_GETCURSEL, 0, 0);
      if (row < 0) return TRUE;
      char player[20];
      Field(dlg, 1008, player, 19);
      ListBoxGames games(list);
      int r = link->JoinOfferedGame(row, player, &games);
      // A negative result keeps the dialog open for another try. Any other closes it, though
      // RunGameDialog counts only 1 as success.
      if (r >= 0) EndDialog(dlg, r);
      return TRUE;
    }
    case 1018: {
      char player[20], game[20];
      Field(dlg, 1008, player, 19);
      Field(dlg, 1009, game, 19);
      // Commands that arrive during OfferGame now go to the branch above. The flag outlives the
      // dialog, so an exception must clear it too, or the next dialog would ignore its buttons.
      offering = true;
      cancelledOffer = false;
      int r = 0;
      try {
        r = link->OfferGame(player, game, IsDlgButtonChecked(dlg, 1010) == BST_CHECKED,
                            IsDlgButtonChecked(dlg, 1016) == BST_CHECKED, IsDlgButtonChecked(dlg, 1027) == BST_CHECKED);
      } catch (...) {
        offering = false;
        throw;
      }
      offering = false;
      // A result other than 1 without a cancel leaves the dialog up, so the player can change the
      // settings and try again.
      if (r == 1) {
        EndDialog(dlg, 1);
      } else if (cancelledOffer) {
        link->ResetStatus();
        EndDialog(dlg, 0);
      }
      return TRUE;
    }
    case IDCANCEL:
      link->ResetStatus();
      EndDialog(dlg, 0);
      return TRUE;
  }
  return TRUE;
}

int MultiPlayer::RunGameDialog() {
  PrepareForGDIWindow();
  INT_PTR r = DialogBoxParamA(hInstApp, "MP_GAME", hwndApp, DialogGame, (LPARAM)this);
  return r == 1 ? 1 : 0;
}

// ---- the chat window --------------------------------------------------------------------

namespace {

GenericMultiPlayer* ChatLinkOf(HWND dlg) { return DialogLink<GenericMultiPlayer>(dlg, 0, 0); }

LRESULT ChatEntryProc(HWND edit, UINT msg, WPARAM wp, LPARAM lp) {
  // The dialog manager asks this before it takes Enter for the default button. Claiming every key
  // for Enter alone leaves Tab and Escape their usual dialog meaning.
  if (msg == WM_GETDLGCODE && lp && reinterpret_cast<MSG*>(lp)->message == WM_KEYDOWN && wp == VK_RETURN)
    return CallWindowProcA(chatEditProc, edit, msg, wp, lp) | DLGC_WANTALLKEYS;
  if (msg == WM_KEYDOWN && wp == VK_RETURN) {
    // Sent before the field is emptied, since SendNewChatMessage reads the text from the field
    // itself.
    if (GenericMultiPlayer* link = ChatLinkOf(GetParent(edit))) link->SendNewChatMessage();
    SetWindowTextA(edit, "");
    return 0;
  }
  // TranslateMessage also turns Enter into a WM_CHAR, which a single-line edit would answer with a
  // beep.
  if (msg == WM_CHAR && (wp == '\r' || wp == '\n')) return 0;
  return CallWindowProcA(chatEditProc, edit, msg, wp, lp);
}

INT_PTR ChatSetupProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  GenericMultiPlayer* link = DialogLink<GenericMultiPlayer>(dlg, msg, lp);
  if (!link) return FALSE;
  switch (msg) {
    case WM_INITDIALOG: {
      // Centred over the chat window.
      RECT over, own;
      HWND chat = GetParent(dlg);
      if (chat && GetWindowRect(chat, &over) && GetWindowRect(dlg, &own)) {
        int w = own.right - own.left, h = own.bottom - own.top;
        MoveWindow(dlg, over.left + (over.right - over.left - w) / 2, over.top + (over.bottom - over.top - h) / 2, w,
                   h, TRUE);
      }
      SendDlgItemMessageA(dlg, 1014, EM_LIMITTEXT, 5, 0);
      SetDlgItemInt(dlg, 1014, (UINT)link->GetMaxChatEntries(), FALSE);
      CheckDlgButton(dlg, 1015, link->GetChatAutoHide() ? BST_CHECKED : BST_UNCHECKED);
      return TRUE;
    }
    case WM_COMMAND:
      if (LOWORD(wp) == IDOK) {
        UINT n = GetDlgItemInt(dlg, 1014, nullptr, FALSE);
        // An empty or unreadable field gives 0 and becomes 50. Five digits allow 99999, which
        // would turn into -31073 as an int16_t, hence the upper bound.
        if (n == 0) n = 50;
        if (n > 32767) n = 32767;
        link->SetMaxChatEntries((int16_t)n);
        link->SetChatAutoHide(IsDlgButtonChecked(dlg, 1015) == BST_CHECKED ? 1 : 0);
        EndDialog(dlg, IDOK);
      } else if (LOWORD(wp) == IDCANCEL) {
        EndDialog(dlg, IDCANCEL);
      }
      return TRUE;
  }
  return FALSE;
}

}  // namespace

INT_PTR GenericMultiPlayer::ChatWindowProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  GenericMultiPlayer* link = DialogLink<GenericMultiPlayer>(dlg, msg, lp);
  if (!link) return FALSE;
  switch (msg) {
    case WM_INITDIALOG: {
      // At the left edge with its bottom on the screen's bottom edge; the
      // program's dialogs live on its main window, which is their screen.
      RECT r, screen{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
      if (hwndApp) GetWindowRect(hwndApp, &screen);
      GetWindowRect(dlg, &r);
      int h = r.bottom - r.top;
      // The height is taken off the bottom edge: with the bottom at 480 and a window 120 high, the
      // top goes to 360.
      MoveWindow(dlg, screen.left, screen.bottom - h, r.right - r.left, h, TRUE);
      HWND edit = GetDlgItem(dlg, 1004);
      SetWindowTextA(edit, "");
      ::SendMessageA(edit, EM_LIMITTEXT, 70, 0);
      SendDlgItemMessageA(dlg, 1001, LB_RESETCONTENT, 0, 0);
      // The call returns the field's former procedure, to which ChatEntryProc hands on whatever it
      // does not handle.
      chatEditProc = (WNDPROC)SetWindowLongPtrA(edit, GWLP_WNDPROC, (intptr_t)ChatEntryProc);
      return TRUE;
    }
    case WM_ACTIVATE:
      // On deactivation lp names the window taking over. Only the main window minimises the chat;
      // opening the setup dialog does not.
      if (LOWORD(wp) == WA_INACTIVE && hwndApp && (HWND)lp == hwndApp) {
        if (link->chatAutoHide_ && !link->restoringChat_) ShowWindow(dlg, SW_MINIMIZE);
        SetForegroundWindow(hwndApp);
      }
      return FALSE;
    case WM_MOUSEMOVE: ShowCursorOverDialog(); return TRUE;
    case WM_COMMAND:
      if (LOWORD(wp) == 1000) {
        DialogBoxParamA(hInstApp, "CHATSETUP", dlg, ChatSetupProc, (LPARAM)link);
      } else if (LOWORD(wp) == IDCANCEL) {
        // With a message set, the main window decides about the disconnect. Without one the
        // question is asked here, and OK stops the game before Finalize.
        if (link->chatMessage_) {
          // The module asks the player and stops the link itself.
          if (hwndApp) ::SendMessageA(hwndApp, link->chatMessage_, 0, 0);
        } else if (MyMessageBox(dlg, "Are you sure you wish to disconnect?", "Pigskin '98 MultiPlayer",
                                MB_OKCANCEL | MB_ICONQUESTION) == IDOK) {
          link->StopTheGame();
          link->Finalize();
        }
      }
      return TRUE;
  }
  return FALSE;
}

void GenericMultiPlayer::SetupChatWindow(uint32_t message) {
  // An open chat window is kept, and the new message number is then ignored.
  if (chatWnd_ && IsWindow(chatWnd_)) return;
  chatWnd_ = CreateDialogParamA(hInstApp, "CHAT", hwndApp, ChatWindowProc, (LPARAM)this);
  chatMessage_ = message;
  if (chatWnd_) ShowWindow(chatWnd_, SW_SHOW);
  // Showing the chat activates it, so the focus is given back to the main window.
  if (hwndApp && IsWindow(hwndApp)) SetFocus(hwndApp);
  chatActive_ = 0;
}

void GenericMultiPlayer::SendNewChatMessage() {
  if (!chatWnd_) return;
  char text[GenericMultiPlayer::kChatLineSize + 1];
  Field(chatWnd_, 1004, text, sizeof text);
  Chat(text);
}

void GenericMultiPlayer::AddChatLine(const char* line) {
  HWND list = GetDlgItem(chatWnd_, 1001);
  if (!list) return;
  // At most one line, the oldest, goes for each line added. With a limit of 50 the list grows to
  // 51 lines, and from then on row 0 makes room for the next.
  if (::SendMessageA(list, LB_GETCOUNT, 0, 0) > maxChatEntries_) ::SendMessageA(list, LB_DELETESTRING, 0, 0);
  ::SendMessageA(list, LB_ADDSTRING, 0, (LPARAM)line);
  LRESULT count = ::SendMessageA(list, LB_GETCOUNT, 0, 0);
  if (count > 0) ::SendMessageA(list, LB_SETTOPINDEX, (WPARAM)(count - 1), 0);
}

void MultiPlayer::UpdateChatNames() {
  if (!chatWnd_ || !IsWindow(chatWnd_)) return;
  bool otherHome = remoteTeam_ == 1;
  SetDlgItemTextA(chatWnd_, 1002, otherHome ? opponentName_ : playerName_);
  SetDlgItemTextA(chatWnd_, 1003, otherHome ? playerName_ : opponentName_);
}
