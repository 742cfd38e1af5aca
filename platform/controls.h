// The platform's controls: the window classes "BUTTON", "STATIC", "EDIT",
// "LISTBOX", "COMBOBOX" and "SCROLLBAR", their styles, messages and
// notifications, drawn by the platform in its dialogs' look.
#pragma once

#include "win.h"

// ---- buttons ----------------------------------------------------------------
#define BS_PUSHBUTTON 0x00000000L
// The low four bits hold one type number, not flags. Compare (style & BS_TYPEMASK) with the whole
// value: BS_AUTORADIOBUTTON (9) contains the bit of BS_DEFPUSHBUTTON (1), so a plain & would take
// one for the other.
#define BS_DEFPUSHBUTTON 0x00000001L
#define BS_CHECKBOX 0x00000002L
#define BS_AUTOCHECKBOX 0x00000003L
#define BS_RADIOBUTTON 0x00000004L
#define BS_3STATE 0x00000005L
#define BS_AUTO3STATE 0x00000006L
#define BS_GROUPBOX 0x00000007L
#define BS_AUTORADIOBUTTON 0x00000009L
#define BS_OWNERDRAW 0x0000000BL
#define BS_TYPEMASK 0x0000000FL
#define BS_LEFTTEXT 0x00000020L
#define BS_NOTIFY 0x00004000L

#define BM_GETCHECK 0x00F0
#define BM_SETCHECK 0x00F1
#define BM_GETSTATE 0x00F2
#define BM_SETSTATE 0x00F3
#define BM_SETSTYLE 0x00F4
#define BM_CLICK 0x00F5

// The check state is a number in the low two bits, while BST_PUSHED and BST_FOCUS are separate
// bits above it. A state of 0x0005 is checked and pushed, so mask with 3 before comparing with
// BST_CHECKED.
#define BST_UNCHECKED 0x0000
#define BST_CHECKED 0x0001
#define BST_INDETERMINATE 0x0002
#define BST_PUSHED 0x0004
#define BST_FOCUS 0x0008

// Notification codes are unique only within one control class: 5 is BN_DOUBLECLICKED here and
// LBN_KILLFOCUS for a list box. A WM_COMMAND handler must therefore look at the control id before
// the code.
#define BN_CLICKED 0
#define BN_DOUBLECLICKED 5
#define BN_SETFOCUS 6
#define BN_KILLFOCUS 7

// ---- statics ----------------------------------------------------------------
#define SS_LEFT 0x00000000L
#define SS_CENTER 0x00000001L
#define SS_RIGHT 0x00000002L
#define SS_ICON 0x00000003L
#define SS_BLACKRECT 0x00000004L
#define SS_GRAYRECT 0x00000005L
#define SS_WHITERECT 0x00000006L
#define SS_BLACKFRAME 0x00000007L
#define SS_LEFTNOWORDWRAP 0x0000000CL
// Separates the type number from the flags above it. SS_GRAYRECT (5) has the bits of both
// SS_BLACKRECT (4) and SS_CENTER (1), so types need a masked comparison.
#define SS_TYPEMASK 0x0000001FL
#define SS_NOPREFIX 0x00000080L
#define SS_NOTIFY 0x00000100L
#define SS_SUNKEN 0x00001000L

#define STN_CLICKED 0
#define STN_DBLCLK 1
#define STM_SETICON 0x0170
#define STM_GETICON 0x0171

// ---- edits ------------------------------------------------------------------
#define ES_LEFT 0x0000L
// ES_LEFT is 0 and cannot be tested with &; left alignment means that neither this bit nor
// ES_RIGHT is set.
#define ES_CENTER 0x0001L
#define ES_RIGHT 0x0002L
#define ES_MULTILINE 0x0004L
#define ES_UPPERCASE 0x0008L
#define ES_LOWERCASE 0x0010L
#define ES_PASSWORD 0x0020L
#define ES_AUTOVSCROLL 0x0040L
#define ES_AUTOHSCROLL 0x0080L
#define ES_NOHIDESEL 0x0100L
#define ES_READONLY 0x0800L
#define ES_WANTRETURN 0x1000L
#define ES_NUMBER 0x2000L

#define EM_GETSEL 0x00B0
#define EM_SETSEL 0x00B1
#define EM_LIMITTEXT 0x00C5
// Both names are the same message, so a switch cannot have a case for each.
#define EM_SETLIMITTEXT EM_LIMITTEXT
#define EM_GETLIMITTEXT 0x00D5
#define EM_SETREADONLY 0x00CF
#define EM_REPLACESEL 0x00C2

#define EN_SETFOCUS 0x0100
#define EN_KILLFOCUS 0x0200
#define EN_CHANGE 0x0300
#define EN_UPDATE 0x0400
#define EN_MAXTEXT 0x0501

// ---- list boxes -------------------------------------------------------------
#define LBS_NOTIFY 0x0001L
#define LBS_SORT 0x0002L
#define LBS_NOREDRAW 0x0004L
#define LBS_MULTIPLESEL 0x0008L
#define LBS_OWNERDRAWFIXED 0x0010L
#define LBS_OWNERDRAWVARIABLE 0x0020L
// An owner-drawn list without this style keeps only a value for each item, and LB_GETTEXT then
// yields that value instead of text.
#define LBS_HASSTRINGS 0x0040L
#define LBS_USETABSTOPS 0x0080L
#define LBS_NOINTEGRALHEIGHT 0x0100L
#define LBS_WANTKEYBOARDINPUT 0x0400L
#define LBS_DISABLENOSCROLL 0x1000L
// Mixes list styles with window styles from win.h. It includes LBS_SORT, so a new string may land
// anywhere: use the index LB_ADDSTRING returns rather than assuming the last one.
#define LBS_STANDARD (LBS_NOTIFY | LBS_SORT | WS_VSCROLL | WS_BORDER)

#define LB_ADDSTRING 0x0180
#define LB_INSERTSTRING 0x0181
#define LB_DELETESTRING 0x0182
#define LB_RESETCONTENT 0x0184
#define LB_SETCURSEL 0x0186
#define LB_GETCURSEL 0x0188
// Copies with no bound on the caller's buffer, so size it first from LB_GETTEXTLEN plus one for
// the ending zero.
#define LB_GETTEXT 0x0189
#define LB_GETTEXTLEN 0x018A
#define LB_GETCOUNT 0x018B
#define LB_SELECTSTRING 0x018C
#define LB_GETTOPINDEX 0x018E
#define LB_FINDSTRING 0x018F
#define LB_GETITEMRECT 0x0198
#define LB_GETITEMDATA 0x0199
#define LB_SETITEMDATA 0x019A
#define LB_SETTOPINDEX 0x0197
#define LB_GETITEMHEIGHT 0x01A1
#define LB_FINDSTRINGEXACT 0x01A2
// Also what LB_GETCURSEL gives when nothing is selected; test for it before using the result as an
// index.
#define LB_ERR (-1)
#define LB_ERRSPACE (-2)

// Negative, yet it travels in a 16-bit half of wParam, where it reads as 65534 unless cast back to
// a signed short.
#define LBN_ERRSPACE (-2)
#define LBN_SELCHANGE 1
#define LBN_DBLCLK 2
#define LBN_SELCANCEL 3
#define LBN_SETFOCUS 4
#define LBN_KILLFOCUS 5

// ---- combo boxes ------------------------------------------------------------
#define CBS_SIMPLE 0x0001L
#define CBS_DROPDOWN 0x0002L
// Equals CBS_SIMPLE | CBS_DROPDOWN, so testing for CBS_DROPDOWN alone also matches a drop-down
// list. Compare the low two bits as a number.
#define CBS_DROPDOWNLIST 0x0003L
#define CBS_OWNERDRAWFIXED 0x0010L
#define CBS_AUTOHSCROLL 0x0040L
#define CBS_SORT 0x0100L
#define CBS_HASSTRINGS 0x0200L

#define CB_GETEDITSEL 0x0140
#define CB_LIMITTEXT 0x0141
#define CB_ADDSTRING 0x0143
#define CB_DELETESTRING 0x0144
#define CB_GETCOUNT 0x0146
#define CB_GETCURSEL 0x0147
#define CB_GETLBTEXT 0x0148
#define CB_GETLBTEXTLEN 0x0149
#define CB_INSERTSTRING 0x014A
#define CB_RESETCONTENT 0x014B
#define CB_FINDSTRING 0x014C
#define CB_SELECTSTRING 0x014D
#define CB_SETCURSEL 0x014E
#define CB_SHOWDROPDOWN 0x014F
#define CB_GETITEMDATA 0x0150
#define CB_SETITEMDATA 0x0151
#define CB_GETDROPPEDSTATE 0x0157
#define CB_ERR (-1)

// Numbered differently from the list box codes: 3 is CBN_SETFOCUS but LBN_SELCANCEL, so handlers
// for the two cannot be shared unchanged.
#define CBN_SELCHANGE 1
#define CBN_DBLCLK 2
#define CBN_SETFOCUS 3
#define CBN_KILLFOCUS 4
#define CBN_DROPDOWN 7
#define CBN_CLOSEUP 8

// ---- scroll bars ------------------------------------------------------------
#define SBS_HORZ 0x0000L
#define SBS_VERT 0x0001L

// SB_HORZ and SB_VERT pick a window's own bars, while SB_CTL says that the window passed is itself
// a scroll bar control.
#define SB_HORZ 0
#define SB_VERT 1
#define SB_CTL 2
#define SB_BOTH 3

// Vertical and horizontal names share numbers, so one routine can serve both WM_VSCROLL and
// WM_HSCROLL.
#define SB_LINEUP 0
#define SB_LINELEFT 0
#define SB_LINEDOWN 1
#define SB_LINERIGHT 1
#define SB_PAGEUP 2
#define SB_PAGELEFT 2
#define SB_PAGEDOWN 3
#define SB_PAGERIGHT 3
#define SB_THUMBPOSITION 4
// Sent repeatedly during a drag, with SB_THUMBPOSITION at its end. The message carries only 16
// bits of position; for larger ranges read nTrackPos through GetScrollInfo.
#define SB_THUMBTRACK 5
#define SB_TOP 6
#define SB_LEFT 6
#define SB_BOTTOM 7
#define SB_RIGHT 7
#define SB_ENDSCROLL 8

#define SIF_RANGE 0x0001
#define SIF_PAGE 0x0002
#define SIF_POS 0x0004
#define SIF_DISABLENOSCROLL 0x0008
#define SIF_TRACKPOS 0x0010
// Covers the four value groups, 0x17 in all. SIF_DISABLENOSCROLL is left out because it asks for a
// behaviour and not for a field.
#define SIF_ALL (SIF_RANGE | SIF_PAGE | SIF_POS | SIF_TRACKPOS)

#define ESB_ENABLE_BOTH 0x0000
#define ESB_DISABLE_LTUP 0x0001
#define ESB_DISABLE_RTDN 0x0002
#define ESB_DISABLE_BOTH 0x0003

#define SBM_SETPOS 0x00E0
#define SBM_GETPOS 0x00E1
#define SBM_SETRANGE 0x00E2
#define SBM_GETRANGE 0x00E3
#define SBM_ENABLE_ARROWS 0x00E4
#define SBM_SETSCROLLINFO 0x00E9
#define SBM_GETSCROLLINFO 0x00EA

// The caller sets cbSize and fMask before either call, and only the fields named in fMask take
// part. The range includes both ends and the page takes room from it: with nMin 0, nMax 99 and
// nPage 10, the highest position is 99 - 10 + 1 = 90.
struct SCROLLINFO {
  UINT cbSize;
  UINT fMask;
  int nMin;
  int nMax;
  UINT nPage;
  int nPos;
  int nTrackPos;
};

int SetScrollPos(HWND wnd, int bar, int pos, BOOL redraw);
int GetScrollPos(HWND wnd, int bar);
BOOL SetScrollRange(HWND wnd, int bar, int min, int max, BOOL redraw);
BOOL GetScrollRange(HWND wnd, int bar, int* min, int* max);
int SetScrollInfo(HWND wnd, int bar, const SCROLLINFO* info, BOOL redraw);
BOOL GetScrollInfo(HWND wnd, int bar, SCROLLINFO* info);
BOOL EnableScrollBar(HWND wnd, UINT bar, UINT arrows);

// ---- owner drawing ----------------------------------------------------------
#define ODT_MENU 1
#define ODT_LISTBOX 2
#define ODT_COMBOBOX 3
#define ODT_BUTTON 4
#define ODT_STATIC 5

// Actions say why a draw was asked for, and the ODS_ bits say how the item should look now. Both
// are bit sets, so test them with & and not with ==.
#define ODA_DRAWENTIRE 0x0001
#define ODA_SELECT 0x0002
#define ODA_FOCUS 0x0004

#define ODS_SELECTED 0x0001
#define ODS_GRAYED 0x0002
#define ODS_DISABLED 0x0004
#define ODS_CHECKED 0x0008
#define ODS_FOCUS 0x0010

// The owner answers WM_MEASUREITEM by filling in the item's size; the other fields tell it which
// item is meant.
struct MEASUREITEMSTRUCT {
  UINT CtlType;
  UINT CtlID;
  UINT itemID;
  UINT itemWidth;
  UINT itemHeight;
  uintptr_t itemData;
};

// Passed with WM_DRAWITEM. For an empty list box or combo box itemID is (UINT)-1, so check it
// before fetching item text. Objects selected into hDC must be put back before returning.
struct DRAWITEMSTRUCT {
  UINT CtlType;
  UINT CtlID;
  UINT itemID;
  UINT itemAction;
  UINT itemState;
  HWND hwndItem;
  HDC hDC;
  RECT rcItem;
  uintptr_t itemData;
};

// ---- what a control wants of the keys (WM_GETDLGCODE) -----------------------
#define DLGC_WANTARROWS 0x0001
#define DLGC_WANTTAB 0x0002
#define DLGC_WANTALLKEYS 0x0004
// The same bit as DLGC_WANTALLKEYS; a reply cannot tell the two apart.
#define DLGC_WANTMESSAGE 0x0004
#define DLGC_HASSETSEL 0x0008
#define DLGC_DEFPUSHBUTTON 0x0010
#define DLGC_UNDEFPUSHBUTTON 0x0020
#define DLGC_RADIOBUTTON 0x0040
#define DLGC_WANTCHARS 0x0080
#define DLGC_STATIC 0x0100
#define DLGC_BUTTON 0x2000

// ---- notifications by WM_NOTIFY ---------------------------------------------
struct NMHDR {
  // This header comes first in each notification struct below, so a WM_NOTIFY handler can read
  // lParam as an NMHDR, look at the sender and code, and only then cast to the fuller type.
  HWND hwndFrom;
  uintptr_t idFrom;
  UINT code;
};

// ---- common controls ----------------------------------------------------------
// Registered by InitCommonControls(Ex): "msctls_updown32" and
// "SysListView32" (report mode).
#define ICC_LISTVIEW_CLASSES 0x00000001
#define ICC_UPDOWN_CLASS 0x00000010
// A mask that includes both class bits above, 0x01 and 0x10.
#define ICC_WIN95_CLASSES 0x000000FF
struct INITCOMMONCONTROLSEX {
  // Set to the size of this struct before the call.
  DWORD dwSize;
  DWORD dwICC;
};
void InitCommonControls();
BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* init);

#define UPDOWN_CLASSA "msctls_updown32"
#define UDS_WRAP 0x0001
#define UDS_SETBUDDYINT 0x0002
#define UDS_ALIGNRIGHT 0x0004
#define UDS_ALIGNLEFT 0x0008
#define UDS_AUTOBUDDY 0x0010
#define UDS_ARROWKEYS 0x0020
#define UDS_HORZ 0x0040
#define UDS_NOTHOUSANDS 0x0080

// This pair of range messages packs both limits into 16-bit halves; limits beyond that need
// UDM_SETRANGE32 and UDM_GETRANGE32.
#define UDM_SETRANGE (WM_USER + 101)
#define UDM_GETRANGE (WM_USER + 102)
#define UDM_SETPOS (WM_USER + 103)
#define UDM_GETPOS (WM_USER + 104)
#define UDM_SETBUDDY (WM_USER + 105)
#define UDM_GETBUDDY (WM_USER + 106)
#define UDM_SETRANGE32 (WM_USER + 111)
#define UDM_GETRANGE32 (WM_USER + 112)
#define UDM_SETPOS32 (WM_USER + 113)
#define UDM_GETPOS32 (WM_USER + 114)

// Counted down from zero in unsigned arithmetic to match the UINT in NMHDR::code. UDN_DELTAPOS is
// 0 - 722, which wraps to 4294966574, so keep the comparison unsigned.
#define UDN_FIRST (0U - 721U)
#define UDN_DELTAPOS (UDN_FIRST - 1)
// Sent before the position changes: iPos is the current value and iDelta the proposed step. The
// handler may alter iDelta, or return non-zero to stop the change.
struct NMUPDOWN {
  NMHDR hdr;
  int iPos;
  int iDelta;
};

#define WC_LISTVIEWA "SysListView32"
#define LVS_ICON 0x0000
#define LVS_REPORT 0x0001
#define LVS_SMALLICON 0x0002
#define LVS_LIST 0x0003
// The view is a number in two bits: LVS_LIST (3) contains the bit of LVS_REPORT (1), so mask
// before comparing.
#define LVS_TYPEMASK 0x0003
#define LVS_SINGLESEL 0x0004
#define LVS_SHOWSELALWAYS 0x0008
#define LVS_SORTASCENDING 0x0010
#define LVS_SORTDESCENDING 0x0020
#define LVS_NOCOLUMNHEADER 0x4000
#define LVS_NOSORTHEADER 0x8000

#define NM_FIRST 0U
#define NM_CLICK (NM_FIRST - 2)
#define NM_DBLCLK (NM_FIRST - 3)
#define LVN_FIRST (0U - 100U)
#define LVN_ITEMCHANGED (LVN_FIRST - 1)
#define LVN_COLUMNCLICK (LVN_FIRST - 8)
#define LVN_GETDISPINFOA (LVN_FIRST - 50)

#define LVM_FIRST 0x1000
#define LVM_GETITEMCOUNT (LVM_FIRST + 4)
#define LVM_GETITEMA (LVM_FIRST + 5)
#define LVM_SETITEMA (LVM_FIRST + 6)
#define LVM_INSERTITEMA (LVM_FIRST + 7)
#define LVM_DELETEITEM (LVM_FIRST + 8)
#define LVM_DELETEALLITEMS (LVM_FIRST + 9)
#define LVM_GETNEXTITEM (LVM_FIRST + 12)
#define LVM_GETITEMRECT (LVM_FIRST + 14)
#define LVM_ENSUREVISIBLE (LVM_FIRST + 19)
#define LVM_GETCOLUMNA (LVM_FIRST + 25)
#define LVM_SETCOLUMNA (LVM_FIRST + 26)
#define LVM_INSERTCOLUMNA (LVM_FIRST + 27)
#define LVM_DELETECOLUMN (LVM_FIRST + 28)
#define LVM_GETCOLUMNWIDTH (LVM_FIRST + 29)
#define LVM_SETCOLUMNWIDTH (LVM_FIRST + 30)
#define LVM_GETTOPINDEX (LVM_FIRST + 39)
#define LVM_GETCOUNTPERPAGE (LVM_FIRST + 40)
#define LVM_SETITEMSTATE (LVM_FIRST + 43)
#define LVM_GETITEMSTATE (LVM_FIRST + 44)
#define LVM_GETITEMTEXTA (LVM_FIRST + 45)
#define LVM_SETITEMTEXTA (LVM_FIRST + 46)
#define LVM_SORTITEMS (LVM_FIRST + 48)
#define LVM_GETSELECTEDCOUNT (LVM_FIRST + 50)
// The names without a suffix stand for the A forms, so text passed through them is in bytes of the
// code page, not wide characters.
#define LVM_INSERTITEM LVM_INSERTITEMA
#define LVM_INSERTCOLUMN LVM_INSERTCOLUMNA
#define LVM_SETITEM LVM_SETITEMA
#define LVM_GETITEM LVM_GETITEMA
#define LVM_SETITEMTEXT LVM_SETITEMTEXTA
#define LVM_GETITEMTEXT LVM_GETITEMTEXTA
#define LVN_GETDISPINFO LVN_GETDISPINFOA

#define LVIF_TEXT 0x0001
#define LVIF_IMAGE 0x0002
#define LVIF_PARAM 0x0004
#define LVIF_STATE 0x0008
#define LVIS_FOCUSED 0x0001
#define LVIS_SELECTED 0x0002
// Zero, so it adds no condition to a search; the other LVNI_ bits narrow it to items in that
// state.
#define LVNI_ALL 0x0000
#define LVNI_FOCUSED 0x0001
#define LVNI_SELECTED 0x0002
#define LVCF_FMT 0x0001
#define LVCF_WIDTH 0x0002
#define LVCF_TEXT 0x0004
#define LVCF_SUBITEM 0x0008
#define LVCFMT_LEFT 0x0000
#define LVCFMT_RIGHT 0x0001
#define LVCFMT_CENTER 0x0002
#define LVIR_BOUNDS 0
// A marker, not an address: an item with this text is asked for its string through
// LVN_GETDISPINFO. Compare against it before reading any pszText.
#define LPSTR_TEXTCALLBACKA ((LPSTR)(intptr_t)-1)
#define LPSTR_TEXTCALLBACK LPSTR_TEXTCALLBACKA

// mask names the fields that count, and the rest are ignored. cchTextMax matters only when text is
// read back, as the size of the buffer at pszText.
struct LVCOLUMNA {
  UINT mask;
  int fmt;
  int cx;
  LPSTR pszText;
  int cchTextMax;
  int iSubItem;
};
typedef LVCOLUMNA LVCOLUMN;
// As with columns, mask selects the valid fields. stateMask further picks which bits of state
// apply: to clear a selection, pass state 0 with stateMask LVIS_SELECTED.
struct LVITEMA {
  UINT mask;
  int iItem;
  int iSubItem;
  UINT state;
  UINT stateMask;
  LPSTR pszText;
  int cchTextMax;
  int iImage;
  LPARAM lParam;
};
typedef LVITEMA LVITEM;
// For LVN_ITEMCHANGED, compare uOldState with uNewState to see what changed. One click can bring
// several of these, as one item loses the selection and another gains it.
struct NMLISTVIEW {
  NMHDR hdr;
  int iItem;
  int iSubItem;
  UINT uNewState;
  UINT uOldState;
  UINT uChanged;
  POINT ptAction;
  LPARAM lParam;
};
// Repeats the fields of NMLISTVIEW in the same order and adds uKeyFlags at the end; keep the
// shared part in step.
struct NMITEMACTIVATE {
  NMHDR hdr;
  int iItem;
  int iSubItem;
  UINT uNewState;
  UINT uOldState;
  UINT uChanged;
  POINT ptAction;
  LPARAM lParam;
  UINT uKeyFlags;
};
struct NMLVDISPINFOA {
  NMHDR hdr;
  LVITEMA item;
};
typedef NMLVDISPINFOA NMLVDISPINFO;
// The first two arguments are the lParam values of the two items, not their indexes, so items need
// a useful lParam before LVM_SORTITEMS. The third is the value given with that message. The sign
// of the result sets the order.
typedef int (*PFNLVCOMPARE)(LPARAM, LPARAM, LPARAM);

// ---- property sheets (wizards) ------------------------------------------------
// A wizard's pages are made when first shown; each page hears the sheet's
// notifications by WM_NOTIFY (PSHNOTIFY) and answers in DWLP_MSGRESULT.
#define PSH_PROPSHEETPAGE 0x00000008
#define PSH_WIZARD 0x00000020
#define PSH_NOAPPLYNOW 0x00000080
#define PSP_DEFAULT 0x00000000
#define PSP_USETITLE 0x00000008
#define PSP_HASHELP 0x00000020

#define PSN_FIRST (0U - 200U)
// The base code itself, 0 - 200, which wraps to 4294967096. A page hears it each time it is about
// to be shown, which makes it the place to set the wizard buttons.
#define PSN_SETACTIVE (PSN_FIRST - 0)
#define PSN_KILLACTIVE (PSN_FIRST - 1)
#define PSN_APPLY (PSN_FIRST - 2)
#define PSN_RESET (PSN_FIRST - 3)
#define PSN_HELP (PSN_FIRST - 5)
#define PSN_WIZBACK (PSN_FIRST - 6)
#define PSN_WIZNEXT (PSN_FIRST - 7)
#define PSN_WIZFINISH (PSN_FIRST - 8)
#define PSN_QUERYCANCEL (PSN_FIRST - 9)

// The same number as UDM_SETPOS32, and PSM_SETWIZBUTTONS matches UDM_GETRANGE32. Messages above
// WM_USER have meaning only for their own window class, so send these to the sheet and never to a
// control.
#define PSM_PRESSBUTTON (WM_USER + 113)
#define PSM_SETWIZBUTTONS (WM_USER + 112)
// PSWIZB_ values are bits to combine, while the PSBTN_ values below are plain indexes: Finish is 4
// in one set and 2 in the other.
#define PSWIZB_BACK 0x00000001
#define PSWIZB_NEXT 0x00000002
#define PSWIZB_FINISH 0x00000004
#define PSWIZB_DISABLEDFINISH 0x00000008
#define PSBTN_BACK 0
#define PSBTN_NEXT 1
#define PSBTN_FINISH 2
#define PSBTN_CANCEL 5
#define PSBTN_HELP 6
// The flags travel in lParam here, but PropSheet_PressButton puts its button in wParam.
#define PropSheet_SetWizButtons(sheet, flags) SendMessageA((sheet), PSM_SETWIZBUTTONS, 0, (LPARAM)(flags))
#define PropSheet_PressButton(sheet, button) SendMessageA((sheet), PSM_PRESSBUTTON, (WPARAM)(button), 0)

// The sheet's buttons.
#define ID_PSBACK 0x3023
#define ID_PSNEXT 0x3024
#define ID_PSFINISH 0x3025
#ifndef IDHELP
// Defined only if an earlier header has not already done so, which avoids a clash.
#define IDHELP 9
#endif

struct PSHNOTIFY {
  NMHDR hdr;
  LPARAM lParam;
};

// lParam is the caller's own value for the page. Since pages are made when first shown, code must
// not expect a window for a page not yet visited.
struct PROPSHEETPAGEA {
  DWORD dwSize;
  DWORD dwFlags;
  HINSTANCE hInstance;
  LPCSTR pszTemplate;  // MAKEINTRESOURCEA or a name
  HICON hIcon;
  LPCSTR pszTitle;
  DLGPROC pfnDlgProc;
  LPARAM lParam;
  void* pfnCallback;
  UINT* pcRefParent;
};
typedef PROPSHEETPAGEA PROPSHEETPAGE;

// With PSH_PROPSHEETPAGE, ppsp points to an array of nPages pages and nStartPage is an index into
// it, counted from 0.
struct PROPSHEETHEADERA {
  DWORD dwSize;
  DWORD dwFlags;
  HWND hwndParent;
  HINSTANCE hInstance;
  HICON hIcon;
  LPCSTR pszCaption;
  UINT nPages;
  UINT nStartPage;
  const PROPSHEETPAGEA* ppsp;
  void* pfnCallback;
};
typedef PROPSHEETHEADERA PROPSHEETHEADER;

// Wizards (PSH_WIZARD) only: non-zero after Finish, 0 after Cancel, -1
// when the sheet cannot be made.
INT_PTR PropertySheetA(const PROPSHEETHEADERA* header);
