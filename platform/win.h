// The platform layer: the window-system calls the program is written
// against, given on Linux by our own code over two backends (SDL2 and a
// headless one for tests). Only what the program uses is here, with the
// meaning the program relies on.
#pragma once

#include <cstddef>
#include <cstdint>

// ---- basic types ---------------------------------------------------------

typedef int BOOL;
typedef unsigned char BYTE;
typedef uint16_t WORD;
typedef uint32_t DWORD;
typedef int32_t LONG;
typedef uint32_t UINT;
typedef uintptr_t WPARAM;
typedef intptr_t LPARAM;
typedef intptr_t LRESULT;
typedef uint16_t ATOM;
typedef DWORD COLORREF;
typedef char* LPSTR;
typedef const char* LPCSTR;
typedef void* LPVOID;

#ifndef TRUE
#define TRUE 1
#define FALSE 0
#endif

struct PlatformWindow;
struct PlatformDC;
struct PlatformObject;
struct PlatformModule;
typedef PlatformWindow* HWND;
typedef PlatformDC* HDC;
typedef PlatformObject* HGDIOBJ;
typedef PlatformObject* HBITMAP;
typedef PlatformObject* HPALETTE;
typedef PlatformObject* HBRUSH;
typedef PlatformObject* HFONT;
typedef PlatformObject* HPEN;
typedef PlatformObject* HCURSOR;
typedef PlatformObject* HICON;
typedef PlatformObject* HMENU;
typedef PlatformModule* HMODULE;
typedef PlatformModule* HINSTANCE;
typedef void (*FARPROC)();

#define LOWORD(l) ((WORD)(((uintptr_t)(l)) & 0xffff))
#define HIWORD(l) ((WORD)((((uintptr_t)(l)) >> 16) & 0xffff))
#define LOBYTE(w) ((BYTE)(((uintptr_t)(w)) & 0xff))
#define HIBYTE(w) ((BYTE)((((uintptr_t)(w)) >> 8) & 0xff))
#define MAKELONG(a, b) ((LONG)(((WORD)(((uintptr_t)(a)) & 0xffff)) | ((DWORD)((WORD)(((uintptr_t)(b)) & 0xffff))) << 16))
#define MAKELPARAM(l, h) ((LPARAM)(DWORD)MAKELONG(l, h))
#define MAKEWPARAM(l, h) ((WPARAM)(DWORD)MAKELONG(l, h))
#define GET_X_LPARAM(lp) ((int)(short)LOWORD(lp))
#define GET_Y_LPARAM(lp) ((int)(short)HIWORD(lp))
#define RGB(r, g, b) ((COLORREF)(((BYTE)(r) | ((WORD)((BYTE)(g)) << 8)) | (((DWORD)(BYTE)(b)) << 16)))
#define GetRValue(c) ((BYTE)(c))
#define GetGValue(c) ((BYTE)(((WORD)(c)) >> 8))
#define GetBValue(c) ((BYTE)((c) >> 16))

struct POINT { LONG x, y; };
struct RECT { LONG left, top, right, bottom; };
struct SIZE { LONG cx, cy; };

BOOL SetRect(RECT* r, int left, int top, int right, int bottom);
BOOL OffsetRect(RECT* r, int dx, int dy);
BOOL InflateRect(RECT* r, int dx, int dy);
BOOL PtInRect(const RECT* r, POINT p);
BOOL IntersectRect(RECT* out, const RECT* a, const RECT* b);

// ---- windows and messages --------------------------------------------------

typedef LRESULT (*WNDPROC)(HWND, UINT, WPARAM, LPARAM);
typedef void (*TIMERPROC)(HWND, UINT, uintptr_t, DWORD);

struct WNDCLASSA {
  UINT style;
  WNDPROC lpfnWndProc;
  int cbClsExtra;
  int cbWndExtra;
  HINSTANCE hInstance;
  HICON hIcon;
  HCURSOR hCursor;
  HBRUSH hbrBackground;
  LPCSTR lpszMenuName;
  LPCSTR lpszClassName;
};

struct MSG {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  DWORD time;
  POINT pt;
};

struct PAINTSTRUCT {
  HDC hdc;
  BOOL fErase;
  RECT rcPaint;
};

#define WM_NULL 0x0000
#define WM_CREATE 0x0001
#define WM_DESTROY 0x0002
#define WM_MOVE 0x0003
#define WM_SIZE 0x0005
#define WM_ACTIVATE 0x0006
#define WM_SETFOCUS 0x0007
#define WM_KILLFOCUS 0x0008
#define WM_ENABLE 0x000A
#define WM_PAINT 0x000F
#define WM_CLOSE 0x0010
#define WM_QUIT 0x0012
#define WM_ERASEBKGND 0x0014
#define WM_SHOWWINDOW 0x0018
#define WM_ACTIVATEAPP 0x001C
#define WM_FONTCHANGE 0x001D
#define WM_SETCURSOR 0x0020
#define WM_NEXTDLGCTL 0x0028
#define WM_DRAWITEM 0x002B
#define WM_MEASUREITEM 0x002C
#define WM_SETFONT 0x0030
#define WM_GETFONT 0x0031
#define WM_NOTIFY 0x004E
#define WM_NCACTIVATE 0x0086
#define WM_GETDLGCODE 0x0087
#define WM_SETTEXT 0x000C
#define WM_GETTEXT 0x000D
#define WM_GETTEXTLENGTH 0x000E
#define WM_HSCROLL 0x0114
#define WM_VSCROLL 0x0115
#define WM_CTLCOLORMSGBOX 0x0132
#define WM_CTLCOLOREDIT 0x0133
#define WM_CTLCOLORLISTBOX 0x0134
#define WM_CTLCOLORBTN 0x0135
#define WM_CTLCOLORDLG 0x0136
#define WM_CTLCOLORSCROLLBAR 0x0137
#define WM_CTLCOLORSTATIC 0x0138
#define WM_CAPTURECHANGED 0x0215
#define WM_MOUSEACTIVATE 0x0021
#define WM_DISPLAYCHANGE 0x007E
#define WM_NCMOUSEMOVE 0x00A0
#define WM_KEYFIRST 0x0100
#define WM_KEYDOWN 0x0100
#define WM_KEYUP 0x0101
#define WM_CHAR 0x0102
#define WM_SYSKEYDOWN 0x0104
#define WM_SYSKEYUP 0x0105
#define WM_SYSCHAR 0x0106
#define WM_INITMENU 0x0116
#define WM_INITMENUPOPUP 0x0117
#define WM_KEYLAST 0x0109
#define WM_INITDIALOG 0x0110
#define WM_COMMAND 0x0111
#define WM_SYSCOMMAND 0x0112
#define WM_TIMER 0x0113
#define WM_MOUSEFIRST 0x0200
#define WM_MOUSEMOVE 0x0200
#define WM_LBUTTONDOWN 0x0201
#define WM_LBUTTONUP 0x0202
#define WM_LBUTTONDBLCLK 0x0203
#define WM_RBUTTONDOWN 0x0204
#define WM_RBUTTONUP 0x0205
#define WM_RBUTTONDBLCLK 0x0206
#define WM_MBUTTONDOWN 0x0207
#define WM_MBUTTONUP 0x0208
#define WM_MOUSELAST 0x0209
#define WM_QUERYNEWPALETTE 0x030F
#define WM_PALETTECHANGED 0x0311
#define WM_USER 0x0400
#define WM_APP 0x8000

#define MK_LBUTTON 0x0001
#define MK_RBUTTON 0x0002
#define MK_SHIFT 0x0004
#define MK_CONTROL 0x0008
#define MK_MBUTTON 0x0010

#define SC_KEYMENU 0xF100
#define SC_MOUSEMENU 0xF090
#define SC_SCREENSAVE 0xF140
#define SC_CLOSE 0xF060

#define PM_NOREMOVE 0x0000
#define PM_REMOVE 0x0001

#define WA_INACTIVE 0
#define WA_ACTIVE 1
#define WA_CLICKACTIVE 2

// window class styles
#define CS_VREDRAW 0x0001
#define CS_HREDRAW 0x0002
#define CS_DBLCLKS 0x0008
#define CS_OWNDC 0x0020
#define CS_BYTEALIGNCLIENT 0x1000
#define CS_SAVEBITS 0x0800

// window styles
#define WS_OVERLAPPED 0x00000000L
#define WS_POPUP 0x80000000L
#define WS_CHILD 0x40000000L
#define WS_MINIMIZE 0x20000000L
#define WS_VISIBLE 0x10000000L
#define WS_CAPTION 0x00C00000L
#define WS_BORDER 0x00800000L
#define WS_DLGFRAME 0x00400000L
#define WS_VSCROLL 0x00200000L
#define WS_HSCROLL 0x00100000L
#define WS_SYSMENU 0x00080000L
#define WS_THICKFRAME 0x00040000L
#define WS_MINIMIZEBOX 0x00020000L
#define WS_MAXIMIZEBOX 0x00010000L
#define WS_GROUP 0x00020000L
#define WS_TABSTOP 0x00010000L
#define WS_DISABLED 0x08000000L
#define WS_CLIPSIBLINGS 0x04000000L
#define WS_CLIPCHILDREN 0x02000000L
#define WS_EX_DLGMODALFRAME 0x00000001L
#define WS_EX_TOPMOST 0x00000008L
#define WS_EX_CLIENTEDGE 0x00000200L
#define WS_EX_STATICEDGE 0x00020000L

#define GWL_WNDPROC (-4)
#define GWL_STYLE (-16)
#define GWL_EXSTYLE (-20)
#define GWL_USERDATA (-21)
#define GWL_ID (-12)
#define GWL_HWNDPARENT (-8)
#define GWLP_WNDPROC GWL_WNDPROC
#define GWLP_USERDATA GWL_USERDATA
#define GWLP_ID GWL_ID

#define SW_HIDE 0
#define SW_SHOWNORMAL 1
#define SW_NORMAL 1
#define SW_SHOWNOACTIVATE 4
#define SW_SHOW 5
#define SW_MINIMIZE 6
#define SW_SHOWMINNOACTIVE 7
#define SW_SHOWNA 8
#define SW_RESTORE 9

#define SWP_NOSIZE 0x0001
#define SWP_NOMOVE 0x0002
#define SWP_NOZORDER 0x0004
#define SWP_NOACTIVATE 0x0010
#define SWP_SHOWWINDOW 0x0040
#define SWP_HIDEWINDOW 0x0080

#define GW_HWNDNEXT 2
#define GW_HWNDPREV 3
#define GW_OWNER 4
#define GW_CHILD 5
#define HWND_TOP ((HWND)0)
#define HWND_BROADCAST ((HWND)(intptr_t)0xffff)
#define HWND_TOPMOST ((HWND)(intptr_t)-1)
#define HWND_NOTOPMOST ((HWND)(intptr_t)-2)

#define SM_CXSCREEN 0
#define SM_CYSCREEN 1
#define SM_CXVSCROLL 2
#define SM_CYHSCROLL 3
#define SM_CYCAPTION 4
#define SM_CXBORDER 5
#define SM_CYBORDER 6
#define SM_CXFRAME 32
#define SM_CYFRAME 33
#define SM_MOUSEPRESENT 19

// What WM_CREATE carries in its lParam.
struct CREATESTRUCTA {
  LPVOID lpCreateParams;
  HINSTANCE hInstance;
  HMENU hMenu;
  HWND hwndParent;
  int cy;
  int cx;
  int y;
  int x;
  LONG style;
  LPCSTR lpszName;
  LPCSTR lpszClass;
  DWORD dwExStyle;
};

ATOM RegisterClassA(const WNDCLASSA* wc);
BOOL UnregisterClassA(LPCSTR name, HINSTANCE inst);
HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR title, DWORD style, int x, int y, int w, int h,
                     HWND parent, HMENU menu, HINSTANCE inst, LPVOID param);
BOOL DestroyWindow(HWND wnd);
BOOL IsWindow(HWND wnd);
BOOL ShowWindow(HWND wnd, int cmd);
BOOL IsWindowVisible(HWND wnd);
BOOL UpdateWindow(HWND wnd);
BOOL SetWindowPos(HWND wnd, HWND after, int x, int y, int cx, int cy, UINT flags);
BOOL MoveWindow(HWND wnd, int x, int y, int w, int h, BOOL repaint);
BOOL GetClientRect(HWND wnd, RECT* r);
BOOL GetWindowRect(HWND wnd, RECT* r);
BOOL AdjustWindowRect(RECT* r, DWORD style, BOOL menu);
BOOL AdjustWindowRectEx(RECT* r, DWORD style, BOOL menu, DWORD exStyle);
LONG GetWindowLongA(HWND wnd, int index);
LONG SetWindowLongA(HWND wnd, int index, LONG value);
// The window procedure does not fit a LONG on 64 bits: these carry it whole.
intptr_t GetWindowLongPtrA(HWND wnd, int index);
intptr_t SetWindowLongPtrA(HWND wnd, int index, intptr_t value);
LRESULT CallWindowProcA(WNDPROC proc, HWND wnd, UINT msg, WPARAM wp, LPARAM lp);
LRESULT DefWindowProcA(HWND wnd, UINT msg, WPARAM wp, LPARAM lp);
HWND FindWindowA(LPCSTR className, LPCSTR title);
BOOL SetWindowTextA(HWND wnd, LPCSTR text);
int GetWindowTextA(HWND wnd, LPSTR buf, int size);
int GetClassNameA(HWND wnd, LPSTR buf, int size);
HWND SetFocus(HWND wnd);
HWND GetFocus();
HWND SetActiveWindow(HWND wnd);
HWND GetActiveWindow();
BOOL SetForegroundWindow(HWND wnd);
BOOL BringWindowToTop(HWND wnd);
BOOL IsIconic(HWND wnd);
BOOL EnableWindow(HWND wnd, BOOL enable);
BOOL InvalidateRect(HWND wnd, const RECT* r, BOOL erase);
BOOL ValidateRect(HWND wnd, const RECT* r);
// A window of a CS_OWNDC class keeps one DC for its life; other windows
// get a fresh DC in the default state at each GetDC and BeginPaint. Both
// draw on the client area, a paint DC only inside the rectangle to paint.
HDC BeginPaint(HWND wnd, PAINTSTRUCT* ps);
BOOL EndPaint(HWND wnd, const PAINTSTRUCT* ps);
// Whether the window has a part to paint, and its bounds.
BOOL GetUpdateRect(HWND wnd, RECT* r, BOOL erase);
// Windows other than the main one (dialogs, their controls, popups) are
// drawn by the platform over the main window's picture: a child's
// rectangle is in its parent's client coordinates, a popup's (a window
// created with a parent but without WS_CHILD; the parent is its owner) in
// the screen's, inside the main window's rectangle.
BOOL ClientToScreen(HWND wnd, POINT* p);
BOOL ScreenToClient(HWND wnd, POINT* p);
// Returns the move as MAKELONG(dx, dy).
int MapWindowPoints(HWND from, HWND to, POINT* points, UINT count);
HWND GetParent(HWND wnd);  // a child's parent, a popup's owner
HWND GetWindow(HWND wnd, UINT cmd);
BOOL IsChild(HWND parent, HWND wnd);
BOOL IsWindowEnabled(HWND wnd);
// The platform's own double clicks (CS_DBLCLKS classes): a second press
// within this many ms and 4 pixels.
UINT GetDoubleClickTime();
// A DC over the whole window, its frame included.
HDC GetWindowDC(HWND wnd);
int GetSystemMetrics(int index);

BOOL PostMessageA(HWND wnd, UINT msg, WPARAM wp, LPARAM lp);
LRESULT SendMessageA(HWND wnd, UINT msg, WPARAM wp, LPARAM lp);
BOOL PeekMessageA(MSG* msg, HWND wnd, UINT first, UINT last, UINT remove);
BOOL GetMessageA(MSG* msg, HWND wnd, UINT first, UINT last);
BOOL TranslateMessage(const MSG* msg);
LRESULT DispatchMessageA(const MSG* msg);
void PostQuitMessage(int code);
BOOL WaitMessage();
UINT RegisterWindowMessageA(LPCSTR name);

// ---- timers and time -------------------------------------------------------

uintptr_t SetTimer(HWND wnd, uintptr_t id, UINT ms, TIMERPROC proc);
BOOL KillTimer(HWND wnd, uintptr_t id);
DWORD GetTickCount();
DWORD timeGetTime();
void Sleep(DWORD ms);

typedef UINT MMRESULT;
typedef void (*LPTIMECALLBACK)(UINT id, UINT msg, uintptr_t user, uintptr_t dw1, uintptr_t dw2);
#define TIME_ONESHOT 0x0000
#define TIME_PERIODIC 0x0001
#define TIMERR_NOERROR 0
#define TIMERR_NOCANDO 97
UINT timeSetEvent(UINT delay, UINT resolution, LPTIMECALLBACK proc, uintptr_t user, UINT flags);
MMRESULT timeKillEvent(UINT id);
MMRESULT timeBeginPeriod(UINT ms);
MMRESULT timeEndPeriod(UINT ms);

#define MAKEINTRESOURCEA(i) ((LPCSTR)(intptr_t)(WORD)(i))

// ---- dialogs -----------------------------------------------------------------
// Templates and menus are the program's own ("vosk.res" beside the program,
// compiled from data/dialogs/ by dlgc); the instance argument is not used.
// A template is named by a number (MAKEINTRESOURCEA) or a name.

typedef intptr_t INT_PTR;
typedef INT_PTR (*DLGPROC)(HWND, UINT, WPARAM, LPARAM);
#define MAKEINTRESOURCE MAKEINTRESOURCEA
#define IS_INTRESOURCE(p) ((((uintptr_t)(p)) >> 16) == 0)

#define DS_3DLOOK 0x0004L
#define DS_SETFONT 0x0040L
#define DS_MODALFRAME 0x0080L
#define DS_NOIDLEMSG 0x0100L
#define DS_SETFOREGROUND 0x0200L
#define DS_CONTROL 0x0400L
#define DS_CENTER 0x0800L
#define DS_CENTERMOUSE 0x1000L

#define DWLP_MSGRESULT 0
#define DWLP_DLGPROC 8
#define DWLP_USER 16

#define DM_GETDEFID (WM_USER + 0)
#define DM_SETDEFID (WM_USER + 1)
#define DC_HASDEFID 0x534B

INT_PTR DialogBoxParamA(HINSTANCE inst, LPCSTR name, HWND owner, DLGPROC proc, LPARAM init);
INT_PTR DialogBoxA(HINSTANCE inst, LPCSTR name, HWND owner, DLGPROC proc);
HWND CreateDialogParamA(HINSTANCE inst, LPCSTR name, HWND owner, DLGPROC proc, LPARAM init);
HWND CreateDialogA(HINSTANCE inst, LPCSTR name, HWND owner, DLGPROC proc);
BOOL EndDialog(HWND dialog, INT_PTR result);
// The dialog keys (Tab, arrows, Enter, Escape, mnemonics) of a message for
// the dialog or its controls: TRUE when it was taken (and dispatched).
BOOL IsDialogMessageA(HWND dialog, MSG* msg);
LRESULT DefDlgProcA(HWND dialog, UINT msg, WPARAM wp, LPARAM lp);
HWND GetDlgItem(HWND dialog, int id);
int GetDlgCtrlID(HWND control);
BOOL SetDlgItemTextA(HWND dialog, int id, LPCSTR text);
UINT GetDlgItemTextA(HWND dialog, int id, LPSTR buf, int size);
BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned);
UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned);
BOOL CheckDlgButton(HWND dialog, int id, UINT check);
UINT IsDlgButtonChecked(HWND dialog, int id);
BOOL CheckRadioButton(HWND dialog, int first, int last, int check);
LRESULT SendDlgItemMessageA(HWND dialog, int id, UINT msg, WPARAM wp, LPARAM lp);
HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous);
HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous);
BOOL MapDialogRect(HWND dialog, RECT* r);
// MAKELONG(width / 4 unit, height / 8 unit) of the system font.
LONG GetDialogBaseUnits();

// The window menu of a dialog: only its Close entry, greyed with
// EnableMenuItem(menu, SC_CLOSE, MF_GRAYED), which greys the close box.
HMENU GetSystemMenu(HWND wnd, BOOL revert);
#define MF_BYCOMMAND 0x0000L
#define MF_ENABLED 0x0000L
#define MF_GRAYED 0x0001L
#define MF_DISABLED 0x0002L
#define MF_STRING 0x0000L
#define MF_CHECKED 0x0008L
#define MF_POPUP 0x0010L
#define MF_OWNERDRAW 0x0100L
#define MF_SEPARATOR 0x0800L
#define MF_BYPOSITION 0x0400L
UINT EnableMenuItem(HMENU menu, UINT item, UINT flags);

// ---- menus ---------------------------------------------------------------------
// Popups open at a point inside the main window's picture, submenus beside
// their items. A window's menu (SetMenu) has no room of its own: it shows
// over the top rows while in use, after F10 or Alt with a title's letter
// reaches DefWindowProcA (SC_KEYMENU), or with the pointer in the top 4
// rows; it hides after a choice, Escape or the pointer leaving. A choice
// posts WM_COMMAND to the owner; WM_INITMENU and WM_INITMENUPOPUP come
// first. Owner-drawn items are measured and drawn by the owner (ODT_MENU).
#define TPM_LEFTBUTTON 0x0000L
#define TPM_RIGHTBUTTON 0x0002L
#define TPM_LEFTALIGN 0x0000L
#define TPM_CENTERALIGN 0x0004L
#define TPM_RIGHTALIGN 0x0008L
#define TPM_TOPALIGN 0x0000L
#define TPM_NONOTIFY 0x0080L
#define TPM_RETURNCMD 0x0100L
HMENU CreateMenu();
HMENU CreatePopupMenu();
HMENU LoadMenuA(HINSTANCE inst, LPCSTR name);
BOOL DestroyMenu(HMENU menu);
// idOrSub: the command id, or the submenu with MF_POPUP; text: the item's
// value for MF_OWNERDRAW.
BOOL AppendMenuA(HMENU menu, UINT flags, uintptr_t idOrSub, LPCSTR text);
DWORD CheckMenuItem(HMENU menu, UINT item, UINT flags);
HMENU GetSubMenu(HMENU menu, int pos);
int GetMenuItemCount(HMENU menu);
UINT GetMenuState(HMENU menu, UINT item, UINT flags);
UINT GetMenuItemID(HMENU menu, int pos);
BOOL SetMenu(HWND wnd, HMENU menu);
HMENU GetMenu(HWND wnd);
BOOL DrawMenuBar(HWND wnd);
// With TPM_RETURNCMD the command chosen (0 for none); else TRUE.
BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner, const RECT* unused);

// ---- keyboard hooks ------------------------------------------------------------
// A hook sees each key message, newest hook first, as it leaves the queue
// (HC_ACTION), or is looked at without being taken (HC_NOREMOVE), with the
// key and the lParam (bit 30 the key's previous state, bit 31 a release);
// a non-zero answer drops the message.

struct PlatformHook;
typedef PlatformHook* HHOOK;
typedef LRESULT (*HOOKPROC)(int code, WPARAM wp, LPARAM lp);
#define WH_KEYBOARD 2
#define HC_ACTION 0
#define HC_NOREMOVE 3
HHOOK SetWindowsHookExA(int kind, HOOKPROC proc, HINSTANCE inst, DWORD thread);
LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wp, LPARAM lp);
BOOL UnhookWindowsHookEx(HHOOK hook);

// ---- message boxes ---------------------------------------------------------

#define MB_OK 0x00000000L
#define MB_OKCANCEL 0x00000001L
#define MB_ABORTRETRYIGNORE 0x00000002L
#define MB_YESNOCANCEL 0x00000003L
#define MB_YESNO 0x00000004L
#define MB_RETRYCANCEL 0x00000005L
#define MB_TYPEMASK 0x0000000FL
#define MB_ICONHAND 0x00000010L
#define MB_ICONERROR MB_ICONHAND
#define MB_ICONSTOP MB_ICONHAND
#define MB_ICONQUESTION 0x00000020L
#define MB_ICONEXCLAMATION 0x00000030L
#define MB_ICONWARNING MB_ICONEXCLAMATION
#define MB_ICONASTERISK 0x00000040L
#define MB_ICONINFORMATION MB_ICONASTERISK
#define MB_DEFBUTTON1 0x00000000L
#define MB_DEFBUTTON2 0x00000100L
#define MB_DEFBUTTON3 0x00000200L
#define MB_DEFMASK 0x00000F00L
#define MB_APPLMODAL 0x00000000L
#define MB_SYSTEMMODAL 0x00001000L
#define MB_TASKMODAL 0x00002000L
#define MB_SETFOREGROUND 0x00010000L
#define MB_TOPMOST 0x00040000L

#define IDOK 1
#define IDCANCEL 2
#define IDABORT 3
#define IDRETRY 4
#define IDIGNORE 5
#define IDYES 6
#define IDNO 7

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT style);
// The debugger output: standard error, where the monochrome debug screen's
// lines go too.
void OutputDebugStringA(LPCSTR text);
BOOL MessageBeep(UINT type);

// ---- modules ---------------------------------------------------------------

HMODULE LoadLibraryA(LPCSTR name);
FARPROC GetProcAddress(HMODULE mod, LPCSTR name);
BOOL FreeLibrary(HMODULE mod);
HMODULE GetModuleHandleA(LPCSTR name);
DWORD GetLastError();
void SetLastError(DWORD code);

#define ERROR_SUCCESS 0
#define ERROR_FILE_NOT_FOUND 2
#define ERROR_PATH_NOT_FOUND 3
#define ERROR_ACCESS_DENIED 5
#define ERROR_INVALID_HANDLE 6
#define ERROR_NOT_ENOUGH_MEMORY 8
#define ERROR_BAD_FORMAT 11
#define ERROR_MOD_NOT_FOUND 126
#define ERROR_PROC_NOT_FOUND 127

// ---- cursor and mouse ------------------------------------------------------

#define IDC_ARROW ((LPCSTR)(intptr_t)32512)
#define IDC_WAIT ((LPCSTR)(intptr_t)32514)
#define IDC_CROSS ((LPCSTR)(intptr_t)32515)
#define IDC_SIZEALL ((LPCSTR)(intptr_t)32646)
#define IDI_APPLICATION ((LPCSTR)(intptr_t)32512)

HCURSOR LoadCursorA(HINSTANCE inst, LPCSTR name);
HICON LoadIconA(HINSTANCE inst, LPCSTR name);
HCURSOR SetCursor(HCURSOR cur);
HCURSOR GetCursor();
int ShowCursor(BOOL show);
BOOL GetCursorPos(POINT* p);
BOOL SetCursorPos(int x, int y);
BOOL ClipCursor(const RECT* r);
BOOL GetClipCursor(RECT* r);
HWND SetCapture(HWND wnd);
BOOL ReleaseCapture();
HWND GetCapture();

// ---- keyboard --------------------------------------------------------------

#define VK_LBUTTON 0x01
#define VK_RBUTTON 0x02
#define VK_CANCEL 0x03
#define VK_MBUTTON 0x04
#define VK_BACK 0x08
#define VK_TAB 0x09
#define VK_CLEAR 0x0C
#define VK_RETURN 0x0D
#define VK_SHIFT 0x10
#define VK_CONTROL 0x11
#define VK_MENU 0x12
#define VK_PAUSE 0x13
#define VK_CAPITAL 0x14
#define VK_ESCAPE 0x1B
#define VK_SPACE 0x20
#define VK_PRIOR 0x21
#define VK_NEXT 0x22
#define VK_END 0x23
#define VK_HOME 0x24
#define VK_LEFT 0x25
#define VK_UP 0x26
#define VK_RIGHT 0x27
#define VK_DOWN 0x28
#define VK_SNAPSHOT 0x2C
#define VK_INSERT 0x2D
#define VK_DELETE 0x2E
#define VK_HELP 0x2F
#define VK_NUMPAD0 0x60
#define VK_NUMPAD1 0x61
#define VK_NUMPAD2 0x62
#define VK_NUMPAD3 0x63
#define VK_NUMPAD4 0x64
#define VK_NUMPAD5 0x65
#define VK_NUMPAD6 0x66
#define VK_NUMPAD7 0x67
#define VK_NUMPAD8 0x68
#define VK_NUMPAD9 0x69
#define VK_MULTIPLY 0x6A
#define VK_ADD 0x6B
#define VK_SEPARATOR 0x6C
#define VK_SUBTRACT 0x6D
#define VK_DECIMAL 0x6E
#define VK_DIVIDE 0x6F
#define VK_F1 0x70
#define VK_F2 0x71
#define VK_F3 0x72
#define VK_F4 0x73
#define VK_F5 0x74
#define VK_F6 0x75
#define VK_F7 0x76
#define VK_F8 0x77
#define VK_F9 0x78
#define VK_F10 0x79
#define VK_F11 0x7A
#define VK_F12 0x7B
#define VK_NUMLOCK 0x90
#define VK_SCROLL 0x91
#define VK_LSHIFT 0xA0
#define VK_RSHIFT 0xA1
#define VK_LCONTROL 0xA2
#define VK_RCONTROL 0xA3
#define VK_LMENU 0xA4
#define VK_RMENU 0xA5
#define VK_OEM_1 0xBA
#define VK_OEM_PLUS 0xBB
#define VK_OEM_COMMA 0xBC
#define VK_OEM_MINUS 0xBD
#define VK_OEM_PERIOD 0xBE
#define VK_OEM_2 0xBF
#define VK_OEM_3 0xC0
#define VK_OEM_4 0xDB
#define VK_OEM_5 0xDC
#define VK_OEM_6 0xDD
#define VK_OEM_7 0xDE

short GetKeyState(int vk);
short GetAsyncKeyState(int vk);
BOOL GetKeyboardState(BYTE* keys);
UINT MapVirtualKeyA(UINT code, UINT type);

// ---- GDI: device contexts, bitmaps, palettes ---------------------------------

struct RGBQUAD {
  BYTE rgbBlue, rgbGreen, rgbRed, rgbReserved;
};

struct BITMAPINFOHEADER {
  DWORD biSize;
  LONG biWidth;
  LONG biHeight;
  WORD biPlanes;
  WORD biBitCount;
  DWORD biCompression;
  DWORD biSizeImage;
  LONG biXPelsPerMeter;
  LONG biYPelsPerMeter;
  DWORD biClrUsed;
  DWORD biClrImportant;
};

struct BITMAPINFO {
  BITMAPINFOHEADER bmiHeader;
  RGBQUAD bmiColors[1];
};

struct PALETTEENTRY {
  BYTE peRed, peGreen, peBlue, peFlags;
};

struct LOGPALETTE {
  WORD palVersion;
  WORD palNumEntries;
  PALETTEENTRY palPalEntry[1];
};

#define BI_RGB 0
#define DIB_RGB_COLORS 0
#define DIB_PAL_COLORS 1
#define PC_RESERVED 0x01
#define PC_EXPLICIT 0x02
#define PC_NOCOLLAPSE 0x04
#define SYSPAL_ERROR 0
#define SYSPAL_STATIC 1
#define SYSPAL_NOSTATIC 2
#define SYSPAL_NOSTATIC256 3
#define MM_TEXT 1

// raster operations
#define SRCCOPY 0x00CC0020
#define SRCINVERT 0x00660046
#define DSTINVERT 0x00550009
#define PATCOPY 0x00F00021
#define BLACKNESS 0x00000042
#define WHITENESS 0x00FF0062

// stock objects
#define WHITE_BRUSH 0
#define LTGRAY_BRUSH 1
#define GRAY_BRUSH 2
#define DKGRAY_BRUSH 3
#define BLACK_BRUSH 4
#define NULL_BRUSH 5
#define HOLLOW_BRUSH NULL_BRUSH
#define WHITE_PEN 6
#define BLACK_PEN 7
#define NULL_PEN 8
#define ANSI_FIXED_FONT 11
#define ANSI_VAR_FONT 12
#define SYSTEM_FONT 13
#define DEFAULT_PALETTE 15
#define DEFAULT_GUI_FONT 17

#define COLOR_MENU 4
#define COLOR_WINDOW 5
#define COLOR_WINDOWTEXT 8
#define COLOR_HIGHLIGHT 13
#define COLOR_HIGHLIGHTTEXT 14
#define COLOR_BTNFACE 15
#define NUM_SYSCOLORS 28

// Colour forms: RGB, a palette-relative colour (the nearest entry of the
// selected palette), an entry of the selected palette, and (on DCs with an
// 8-bit bitmap) an entry of the bitmap's own colour table.
#define PALETTERGB(r, g, b) (0x02000000 | RGB(r, g, b))
#define PALETTEINDEX(i) ((COLORREF)(0x01000000 | (DWORD)(WORD)(i)))
#define DIBINDEX(n) ((COLORREF)(0x10FF0000 | (DWORD)(WORD)(n)))
#define CLR_INVALID 0xFFFFFFFF

// pens and brushes
#define PS_SOLID 0
#define PS_DOT 2
#define PS_NULL 5
#define BS_SOLID 0
#define BS_NULL 1
#define BS_HOLLOW BS_NULL

struct LOGPEN {
  UINT lopnStyle;
  POINT lopnWidth;
  COLORREF lopnColor;
};
struct LOGBRUSH {
  UINT lbStyle;
  COLORREF lbColor;
  uintptr_t lbHatch;
};
struct BITMAP {
  LONG bmType;
  LONG bmWidth;
  LONG bmHeight;
  LONG bmWidthBytes;
  WORD bmPlanes;
  WORD bmBitsPixel;
  void* bmBits;
};

// regions (rectangles only)
typedef PlatformObject* HRGN;
#define RGN_ERROR 0
#define NULLREGION 1
#define SIMPLEREGION 2
#define COMPLEXREGION 3

// stretching
#define BLACKONWHITE 1
#define WHITEONBLACK 2
#define COLORONCOLOR 3
#define HALFTONE 4

// the world transform
typedef float FLOAT;
struct XFORM {
  FLOAT eM11, eM12, eM21, eM22, eDx, eDy;
};
#define GM_COMPATIBLE 1
#define GM_ADVANCED 2
#define MWT_IDENTITY 1
#define MWT_LEFTMULTIPLY 2
#define MWT_RIGHTMULTIPLY 3

HDC GetDC(HWND wnd);
int ReleaseDC(HWND wnd, HDC dc);
HDC CreateCompatibleDC(HDC dc);
BOOL DeleteDC(HDC dc);
// The state a DC keeps (objects, colours, modes, position, clip, origins,
// transform) is pushed; the answer is the new level. RestoreDC takes -1 for
// the last one saved or a level, and drops the levels above it.
int SaveDC(HDC dc);
BOOL RestoreDC(HDC dc, int level);
HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, void* section, DWORD offset);
HBITMAP CreateCompatibleBitmap(HDC dc, int w, int h);
// An object selected into a DC (or kept by a saved state) cannot be
// deleted: the answer is then FALSE. A palette can: the DCs holding it
// take the default palette.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ obj);
BOOL DeleteObject(HGDIOBJ obj);
HGDIOBJ GetStockObject(int which);
int GetObjectA(HGDIOBJ obj, int size, void* out);
HGDIOBJ GetCurrentObject(HDC dc, UINT kind);
#define OBJ_PEN 1
#define OBJ_BRUSH 2
#define OBJ_PAL 5
#define OBJ_FONT 6
#define OBJ_BITMAP 7
HBRUSH CreateSolidBrush(COLORREF color);
HBRUSH CreateBrushIndirect(const LOGBRUSH* brush);
HPEN CreatePen(int style, int width, COLORREF color);
HPEN CreatePenIndirect(const LOGPEN* pen);
HRGN CreateRectRgn(int left, int top, int right, int bottom);
HRGN CreateRectRgnIndirect(const RECT* r);
int GetRgnBox(HRGN rgn, RECT* r);
HBRUSH GetSysColorBrush(int index);
DWORD GetSysColor(int index);
BOOL SetSysColors(int count, const int* elements, const COLORREF* colors);
UINT SetDIBColorTable(HDC dc, UINT start, UINT count, const RGBQUAD* colors);
UINT GetDIBColorTable(HDC dc, UINT start, UINT count, RGBQUAD* colors);
int SetMapMode(HDC dc, int mode);
int GetMapMode(HDC dc);
HPALETTE CreatePalette(const LOGPALETTE* pal);
HPALETTE SelectPalette(HDC dc, HPALETTE pal, BOOL background);
// On a window's DC: puts the palette's entries into the frame's colours
// (entry i into entry i, the twenty static colours staying) and answers
// how many changed; a change is told to the top-level windows with
// WM_PALETTECHANGED (wParam the realising window). Elsewhere: 0.
UINT RealizePalette(HDC dc);
UINT GetPaletteEntries(HPALETTE pal, UINT start, UINT count, PALETTEENTRY* entries);
UINT SetPaletteEntries(HPALETTE pal, UINT start, UINT count, const PALETTEENTRY* entries);
UINT GetNearestPaletteIndex(HPALETTE pal, COLORREF color);
BOOL AnimatePalette(HPALETTE pal, UINT start, UINT count, const PALETTEENTRY* entries);
UINT GetSystemPaletteEntries(HDC dc, UINT start, UINT count, PALETTEENTRY* entries);
UINT SetSystemPaletteUse(HDC dc, UINT use);
UINT GetSystemPaletteUse(HDC dc);

// Raster operations SRCCOPY, SRCINVERT and DSTINVERT (and BLACKNESS and
// WHITENESS); others answer FALSE. Between 8-bit pictures the indexes are
// copied when both have the same colours, else each colour goes to the
// nearest of the target's; a window takes the colours of an 8-bit picture
// copied onto it. Clipped to the target's clip region.
BOOL BitBlt(HDC dst, int x, int y, int w, int h, HDC src, int sx, int sy, DWORD rop);
BOOL StretchBlt(HDC dst, int x, int y, int w, int h, HDC src, int sx, int sy, int sw, int sh, DWORD rop);
// COLORONCOLOR (the default) takes the nearest pixel, HALFTONE averages.
int SetStretchBltMode(HDC dc, int mode);
int GetStretchBltMode(HDC dc);
// PATCOPY (the brush), DSTINVERT, BLACKNESS, WHITENESS.
BOOL PatBlt(HDC dc, int x, int y, int w, int h, DWORD rop);
int FillRect(HDC dc, const RECT* r, HBRUSH brush);
int FrameRect(HDC dc, const RECT* r, HBRUSH brush);
BOOL InvertRect(HDC dc, const RECT* r);

// Figures: outlined with the pen, filled with the brush, the right and
// bottom edges left out; LineTo draws up to its end point, not on it.
BOOL MoveToEx(HDC dc, int x, int y, POINT* old);
BOOL LineTo(HDC dc, int x, int y);
BOOL GetCurrentPositionEx(HDC dc, POINT* p);
BOOL Rectangle(HDC dc, int left, int top, int right, int bottom);
BOOL Ellipse(HDC dc, int left, int top, int right, int bottom);
// The alternate fill: a point is inside when a ray from it crosses the
// outline an odd number of times.
BOOL Polygon(HDC dc, const POINT* points, int count);
COLORREF SetPixel(HDC dc, int x, int y, COLORREF color);
COLORREF GetPixel(HDC dc, int x, int y);

// Clipping by rectangles. SelectClipRgn takes a copy (null removes the
// clip); the clip is in device units.
int SelectClipRgn(HDC dc, HRGN rgn);
int IntersectClipRect(HDC dc, int left, int top, int right, int bottom);
int GetClipBox(HDC dc, RECT* r);

// Coordinates: device = viewport origin + (world transform of the point -
// window origin). On raster DCs the transform is the identity or a move.
BOOL SetViewportOrgEx(HDC dc, int x, int y, POINT* old);
BOOL GetViewportOrgEx(HDC dc, POINT* p);
BOOL SetWindowOrgEx(HDC dc, int x, int y, POINT* old);
BOOL GetWindowOrgEx(HDC dc, POINT* p);
BOOL DPtoLP(HDC dc, POINT* points, int count);
BOOL LPtoDP(HDC dc, POINT* points, int count);
int SetGraphicsMode(HDC dc, int mode);
int GetGraphicsMode(HDC dc);
// GM_ADVANCED only.
BOOL SetWorldTransform(HDC dc, const XFORM* xf);
BOOL ModifyWorldTransform(HDC dc, const XFORM* xf, DWORD mode);
BOOL GetWorldTransform(HDC dc, XFORM* xf);

int GetDeviceCaps(HDC dc, int index);
#define TECHNOLOGY 2
#define HORZSIZE 4
#define VERTSIZE 6
#define HORZRES 8
#define VERTRES 10
#define BITSPIXEL 12
#define PLANES 14
#define NUMCOLORS 24
#define RASTERCAPS 38
#define RC_PALETTE 0x0100
#define LOGPIXELSX 88
#define LOGPIXELSY 90
#define SIZEPALETTE 104
#define PHYSICALWIDTH 110
#define PHYSICALHEIGHT 111
#define PHYSICALOFFSETX 112
#define PHYSICALOFFSETY 113
#define DT_RASDISPLAY 1
#define DT_RASPRINTER 2

// ---- printing ------------------------------------------------------------------
// A print job becomes a PDF: the print dialog chooses "PDF file" or a
// printer (the PDF is then handed to it), its device context draws 300
// units per inch on the paper of the user's locale, and each page ends as
// one PDF page in the working folder's "printout" folder.

typedef void* HGLOBAL;
typedef uintptr_t (*LPPRINTHOOKPROC)(HWND, UINT, WPARAM, LPARAM);

struct PRINTDLGA {
  DWORD lStructSize;
  HWND hwndOwner;
  HGLOBAL hDevMode;
  HGLOBAL hDevNames;
  HDC hDC;
  DWORD Flags;
  WORD nFromPage, nToPage, nMinPage, nMaxPage, nCopies;
  HINSTANCE hInstance;
  LPARAM lCustData;
  LPPRINTHOOKPROC lpfnPrintHook;
  LPPRINTHOOKPROC lpfnSetupHook;
  LPCSTR lpPrintTemplateName;
  LPCSTR lpSetupTemplateName;
  HGLOBAL hPrintTemplate;
  HGLOBAL hSetupTemplate;
};

#define PD_ALLPAGES 0x00000000
#define PD_SELECTION 0x00000001
#define PD_PAGENUMS 0x00000002
#define PD_NOSELECTION 0x00000004
#define PD_NOPAGENUMS 0x00000008
#define PD_COLLATE 0x00000010
#define PD_PRINTTOFILE 0x00000020
#define PD_RETURNDC 0x00000100
#define PD_SHOWHELP 0x00000800
#define PD_ENABLEPRINTHOOK 0x00001000
#define PD_ENABLEPRINTTEMPLATE 0x00004000

struct DOCINFOA {
  int cbSize;
  LPCSTR lpszDocName;
  LPCSTR lpszOutput;
  LPCSTR lpszDatatype;
  DWORD fwType;
};
#define SP_ERROR (-1)
#define SP_APPABORT (-2)

// A dialog from the platform's template "PLATFORM_PRINT", or with
// PD_ENABLEPRINTTEMPLATE from the program's lpPrintTemplateName: the
// destinations ("PDF file" and the printers) in list 1139, range, copies,
// collate and "Print to file". With PD_ENABLEPRINTHOOK the hook hears every
// message first (non-zero: handled); its WM_INITDIALOG carries the
// PRINTDLGA and comes after the dialog has set its controls. TRUE after
// OK, with the range, copies and flags written back; with PD_RETURNDC the
// device context is then in hDC. The two blocks in hDevMode and hDevNames
// are the caller's to free. Copies and collate go to the printer; the PDF
// is written once.
BOOL PrintDlgA(PRINTDLGA* dialog);
HGLOBAL GlobalFree(HGLOBAL block);
int StartDocA(HDC dc, const DOCINFOA* doc);
int EndDoc(HDC dc);
int AbortDoc(HDC dc);
int StartPage(HDC dc);
// Each page ends through the abort procedure (called with the DC and 0):
// a FALSE answer ends the job as AbortDoc does, and EndPage answers
// SP_APPABORT; no PDF is kept and nothing goes to a printer.
int EndPage(HDC dc);
typedef BOOL (*ABORTPROC)(HDC, int);
int SetAbortProc(HDC dc, ABORTPROC proc);

// ---- text ------------------------------------------------------------------
// Fonts are FreeType faces: a face name maps to the DejaVu face of the same
// kind ("Arial" to Sans, "Arial Narrow" to Sans Condensed, "Times New Roman"
// to Serif, "Courier New" to Sans Mono, the toolkit's faces to the files it
// adds), found among the font files added with AddFontResourceA first, then
// among the system's. Weight 600 or more takes the bold face, italic the
// oblique (or italic) one. On raster DCs glyphs are drawn in one colour
// without smoothing; on the printer cairo draws the same faces unhinted, so
// what GetTextExtentPoint32A measures is what is drawn.

#define LF_FACESIZE 32
struct LOGFONTA {
  LONG lfHeight;  // below 0 the character height, above 0 the cell, 0 12 points
  LONG lfWidth;   // 0, or the average character width the glyphs scale to
  LONG lfEscapement;
  LONG lfOrientation;
  LONG lfWeight;
  BYTE lfItalic;
  BYTE lfUnderline;
  BYTE lfStrikeOut;
  BYTE lfCharSet;
  BYTE lfOutPrecision;
  BYTE lfClipPrecision;
  BYTE lfQuality;
  BYTE lfPitchAndFamily;
  char lfFaceName[LF_FACESIZE];
};

struct TEXTMETRICA {
  LONG tmHeight;
  LONG tmAscent;
  LONG tmDescent;
  LONG tmInternalLeading;
  LONG tmExternalLeading;
  LONG tmAveCharWidth;
  LONG tmMaxCharWidth;
  LONG tmWeight;
  LONG tmOverhang;
  LONG tmDigitizedAspectX;
  LONG tmDigitizedAspectY;
  BYTE tmFirstChar;
  BYTE tmLastChar;
  BYTE tmDefaultChar;
  BYTE tmBreakChar;
  BYTE tmItalic;
  BYTE tmUnderlined;
  BYTE tmStruckOut;
  BYTE tmPitchAndFamily;
  BYTE tmCharSet;
};

#define FW_DONTCARE 0
#define FW_NORMAL 400
#define FW_SEMIBOLD 600
#define FW_BOLD 700
#define GDI_ERROR 0xFFFFFFFF
#define TRANSPARENT 1
#define OPAQUE 2

#define TA_LEFT 0
#define TA_RIGHT 2
#define TA_CENTER 6
#define TA_TOP 0
#define TA_BOTTOM 8
#define TA_BASELINE 24
#define ETO_OPAQUE 0x0002
#define ETO_CLIPPED 0x0004

#define DT_TOP 0x0000
#define DT_LEFT 0x0000
#define DT_CENTER 0x0001
#define DT_RIGHT 0x0002
#define DT_VCENTER 0x0004
#define DT_BOTTOM 0x0008
#define DT_WORDBREAK 0x0010
#define DT_SINGLELINE 0x0020
#define DT_EXPANDTABS 0x0040
#define DT_NOCLIP 0x0100
#define DT_CALCRECT 0x0400
#define DT_NOPREFIX 0x0800

int AddFontResourceA(LPCSTR file);
HFONT CreateFontIndirectA(const LOGFONTA* font);
HFONT CreateFontA(int height, int width, int escapement, int orientation, int weight, DWORD italic, DWORD underline,
                  DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision, DWORD quality,
                  DWORD pitchAndFamily, LPCSTR face);
BOOL GetTextMetricsA(HDC dc, TEXTMETRICA* metrics);
// The face name the font asked for.
int GetTextFaceA(HDC dc, int size, LPSTR name);
BOOL GetTextExtentPoint32A(HDC dc, LPCSTR text, int count, SIZE* size);
BOOL GetTextExtentPointA(HDC dc, LPCSTR text, int count, SIZE* size);
// At (x, y) by the text alignment; OPAQUE fills the text's cell with the
// background colour. No kerning.
BOOL TextOutA(HDC dc, int x, int y, LPCSTR text, int count);
BOOL ExtTextOutA(HDC dc, int x, int y, UINT options, const RECT* rect, LPCSTR text, UINT count, const int* dx);
// Lines broken at CR and LF (unless DT_SINGLELINE) and at blanks with
// DT_WORDBREAK; "&" underlines the next letter unless DT_NOPREFIX ("&&" is
// one "&"). The answer is the text's height (with DT_VCENTER or DT_BOTTOM
// the offset of its foot from the rectangle's top); DT_CALCRECT only
// measures, setting the rectangle's right and bottom.
int DrawTextA(HDC dc, LPCSTR text, int count, RECT* rect, UINT format);
COLORREF SetTextColor(HDC dc, COLORREF color);
COLORREF GetTextColor(HDC dc);
COLORREF SetBkColor(HDC dc, COLORREF color);
COLORREF GetBkColor(HDC dc);
int SetBkMode(HDC dc, int mode);
int GetBkMode(HDC dc);
UINT SetTextAlign(HDC dc, UINT align);
UINT GetTextAlign(HDC dc);
int SetTextCharacterExtra(HDC dc, int extra);
int GetTextCharacterExtra(HDC dc);

// ---- settings files ----------------------------------------------------------

DWORD GetPrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR def, LPSTR buf, DWORD size, LPCSTR file);
UINT GetPrivateProfileIntA(LPCSTR section, LPCSTR key, int def, LPCSTR file);
BOOL WritePrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR file);

// ---- files and folders -------------------------------------------------------

DWORD GetCurrentDirectoryA(DWORD size, LPSTR buf);
BOOL SetCurrentDirectoryA(LPCSTR path);
DWORD GetModuleFileNameA(HMODULE mod, LPSTR buf, DWORD size);
// The free space of the file system that holds root (null: the current
// folder), in clusters of sectors; the counts stop at their largest value.
BOOL GetDiskFreeSpaceA(LPCSTR root, DWORD* sectorsPerCluster, DWORD* bytesPerSector, DWORD* freeClusters,
                       DWORD* totalClusters);
// The kind of the drive whose root is given ("C:\\"): "C:" is the fixed
// disk (the root of the file system), the data disc's drive a CD-ROM,
// every other letter has no root.
#define DRIVE_UNKNOWN 0
#define DRIVE_NO_ROOT_DIR 1
#define DRIVE_REMOVABLE 2
#define DRIVE_FIXED 3
#define DRIVE_REMOTE 4
#define DRIVE_CDROM 5
#define DRIVE_RAMDISK 6
UINT GetDriveTypeA(LPCSTR root);
// Deletes one regular file (no pattern, no folder).
BOOL DeleteFileA(LPCSTR path);

// ---- shell ---------------------------------------------------------------------

typedef intptr_t INT_PTR;
#define SE_ERR_FNF 2
#define SE_ERR_NOASSOC 31
// The program the desktop opens the file with, into result (260 bytes):
// above 32 when there is one, else SE_ERR_NOASSOC. The file need not exist.
INT_PTR FindExecutableA(LPCSTR file, LPCSTR directory, LPSTR result);
// The verb "open" (or none) on a file, through xdg-open, or without it the
// default application of the file's type; the file is one argument of its
// own, never part of a command line. Above 32 when started. Headless, both
// calls are told on standard error ("shell: find PATH", "shell: open PATH")
// and start nothing; the finder answers found.
INT_PTR ShellExecuteA(HWND owner, LPCSTR verb, LPCSTR file, LPCSTR parameters, LPCSTR directory, int show);

// ---- help --------------------------------------------------------------------

#define HELP_CONTEXT 0x0001
#define HELP_CONTENTS 0x0003
#define HELP_QUIT 0x0002
#define HELP_INDEX 0x0003
#define HELP_FINDER 0x000B
BOOL WinHelpA(HWND wnd, LPCSTR file, UINT command, uintptr_t data);

// ---- system information -------------------------------------------------------

struct OSVERSIONINFOA {
  DWORD dwOSVersionInfoSize;
  DWORD dwMajorVersion;
  DWORD dwMinorVersion;
  DWORD dwBuildNumber;
  DWORD dwPlatformId;
  char szCSDVersion[128];
};
#define VER_PLATFORM_WIN32s 0
#define VER_PLATFORM_WIN32_WINDOWS 1
#define VER_PLATFORM_WIN32_NT 2
BOOL GetVersionExA(OSVERSIONINFOA* info);

// ---- what the program reaches of the platform itself ---------------------------

namespace platform {

// Which backend runs: "sdl" or "headless".
const char* backendName();
bool isHeadless();

// Full-screen output stands in for the exclusive display mode: the window
// covers the screen and shows the 640 x 480 picture scaled up.
bool setFullScreen(HWND wnd, bool on);
bool isFullScreen();

// The folder that plays the part of the data disc, and its drive letter.
const char* dataFolder();
char dataDriveLetter();

// Closes windows, timers and the backend; the program calls it last.
void shutdown();

// Seconds since 1970 (UTC). Headless: a fixed moment when the run starts,
// then following the virtual clock, so that scripted runs repeat.
int64_t timeOfDay();

// What the toolkit shows, for the headless script: the numbers of the
// visible requesters of the chain, head first.
void noteRequesters(const int* numbers, int count);
// A message the program draws itself rather than through MessageBox: the
// headless script counts it as a message box of that caption.
void noteMessage(const char* caption, const char* text);
// Finds the screen centre of gadget `gadget` of requester `requester` as
// the built requester file places it; false when there is none. The
// toolkit installs it; the headless script's "press" uses it.
using GadgetLocator = bool (*)(int requester, int gadget, int* x, int* y);
void setGadgetLocator(GadgetLocator locator);
// Finds the screen point of row `row` (from 0, counted from the list's first
// item) of list gadget `gadget` of the shown requester `requester`. Returns
// 0 when found, 1 when there is no such shown requester or list, 2 when the
// list has no such row and 3 when the row is scrolled out of sight. The
// toolkit installs it; the headless script's "pick" on a requester uses it.
using ListRowLocator = int (*)(int requester, int gadget, int row, int* x, int* y);
void setListRowLocator(ListRowLocator locator);
// The first row list gadget `gadget` of the shown requester `requester`
// shows now; -1 when there is no such shown requester or list. The toolkit
// installs it; the headless script's "row", "double" and "right" count from it.
using ListTopLocator = int (*)(int requester, int gadget);
void setListTopLocator(ListTopLocator locator);

// The name of the document that the next print dialog is for: the dialog
// shows it and names the PDF after it.
void setPrintJobName(const char* name);

// SIGINT and SIGTERM ask the program to end: the first one calls onSignal
// on the main thread at the next pass of the message loop (a second one
// ends the process at once).
void catchTerminationSignals(void (*onSignal)());
bool terminationRequested();

// How many times a window's picture was shown (once per pass of the message
// loop in which it changed).
uint64_t windowPresents(HWND wnd);

// Loads the dialog templates, menus and icons of a "vosk.res" in place of
// the one beside the program; false (and a line on standard error) when it
// cannot be read.
bool loadResources(const char* path);

// The file a font was made from (empty when no face could be found).
const char* fontFile(HFONT font);

}  // namespace platform
