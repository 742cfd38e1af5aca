// The styles a template names, by their header names: dlgc reads them,
// the tests and tools print them.
#include "style_names.h"

#include <strings.h>

#include "platform/controls.h"

namespace platform::resources {

namespace {

// className null: a window style any control or dialog may take.
const StyleName kNames[] = {
    {"WS_POPUP", WS_POPUP, nullptr, false, false},
    {"WS_CHILD", WS_CHILD, nullptr, false, false},
    {"WS_VISIBLE", WS_VISIBLE, nullptr, false, false},
    {"WS_DISABLED", WS_DISABLED, nullptr, false, false},
    {"WS_CAPTION", WS_CAPTION, nullptr, false, false},
    {"WS_BORDER", WS_BORDER, nullptr, false, false},
    {"WS_DLGFRAME", WS_DLGFRAME, nullptr, false, false},
    {"WS_VSCROLL", WS_VSCROLL, nullptr, false, false},
    {"WS_HSCROLL", WS_HSCROLL, nullptr, false, false},
    {"WS_SYSMENU", WS_SYSMENU, nullptr, false, false},
    {"WS_THICKFRAME", WS_THICKFRAME, nullptr, false, false},
    {"WS_MINIMIZEBOX", WS_MINIMIZEBOX, nullptr, false, false},
    {"WS_GROUP", WS_GROUP, nullptr, false, false},
    {"WS_TABSTOP", WS_TABSTOP, nullptr, false, false},
    {"WS_CLIPSIBLINGS", WS_CLIPSIBLINGS, nullptr, false, false},
    {"WS_CLIPCHILDREN", WS_CLIPCHILDREN, nullptr, false, false},
    {"WS_EX_TOPMOST", WS_EX_TOPMOST, nullptr, false, true},
    {"WS_EX_DLGMODALFRAME", WS_EX_DLGMODALFRAME, nullptr, false, true},
    {"WS_EX_CLIENTEDGE", WS_EX_CLIENTEDGE, nullptr, false, true},
    {"WS_EX_STATICEDGE", WS_EX_STATICEDGE, nullptr, false, true},
    {"DS_3DLOOK", DS_3DLOOK, "DIALOG", false, false},
    {"DS_SETFONT", DS_SETFONT, "DIALOG", false, false},
    {"DS_MODALFRAME", DS_MODALFRAME, "DIALOG", false, false},
    {"DS_NOIDLEMSG", DS_NOIDLEMSG, "DIALOG", false, false},
    {"DS_SETFOREGROUND", DS_SETFOREGROUND, "DIALOG", false, false},
    {"DS_CONTROL", DS_CONTROL, "DIALOG", false, false},
    {"DS_CENTER", DS_CENTER, "DIALOG", false, false},
    {"DS_CENTERMOUSE", DS_CENTERMOUSE, "DIALOG", false, false},
    {"BS_PUSHBUTTON", BS_PUSHBUTTON, "BUTTON", true, false},
    {"BS_DEFPUSHBUTTON", BS_DEFPUSHBUTTON, "BUTTON", true, false},
    {"BS_CHECKBOX", BS_CHECKBOX, "BUTTON", true, false},
    {"BS_AUTOCHECKBOX", BS_AUTOCHECKBOX, "BUTTON", true, false},
    {"BS_RADIOBUTTON", BS_RADIOBUTTON, "BUTTON", true, false},
    {"BS_AUTORADIOBUTTON", BS_AUTORADIOBUTTON, "BUTTON", true, false},
    {"BS_GROUPBOX", BS_GROUPBOX, "BUTTON", true, false},
    {"BS_OWNERDRAW", BS_OWNERDRAW, "BUTTON", true, false},
    {"BS_LEFTTEXT", BS_LEFTTEXT, "BUTTON", false, false},
    {"BS_NOTIFY", BS_NOTIFY, "BUTTON", false, false},
    {"SS_LEFT", SS_LEFT, "STATIC", true, false},
    {"SS_CENTER", SS_CENTER, "STATIC", true, false},
    {"SS_RIGHT", SS_RIGHT, "STATIC", true, false},
    {"SS_ICON", SS_ICON, "STATIC", true, false},
    {"SS_BLACKRECT", SS_BLACKRECT, "STATIC", true, false},
    {"SS_GRAYRECT", SS_GRAYRECT, "STATIC", true, false},
    {"SS_WHITERECT", SS_WHITERECT, "STATIC", true, false},
    {"SS_BLACKFRAME", SS_BLACKFRAME, "STATIC", true, false},
    {"SS_LEFTNOWORDWRAP", SS_LEFTNOWORDWRAP, "STATIC", true, false},
    {"SS_NOPREFIX", SS_NOPREFIX, "STATIC", false, false},
    {"SS_NOTIFY", SS_NOTIFY, "STATIC", false, false},
    {"SS_SUNKEN", SS_SUNKEN, "STATIC", false, false},
    {"ES_LEFT", ES_LEFT, "EDIT", true, false},
    {"ES_CENTER", ES_CENTER, "EDIT", true, false},
    {"ES_RIGHT", ES_RIGHT, "EDIT", true, false},
    {"ES_UPPERCASE", ES_UPPERCASE, "EDIT", false, false},
    {"ES_LOWERCASE", ES_LOWERCASE, "EDIT", false, false},
    {"ES_PASSWORD", ES_PASSWORD, "EDIT", false, false},
    {"ES_AUTOHSCROLL", ES_AUTOHSCROLL, "EDIT", false, false},
    {"ES_NOHIDESEL", ES_NOHIDESEL, "EDIT", false, false},
    {"ES_READONLY", ES_READONLY, "EDIT", false, false},
    {"ES_NUMBER", ES_NUMBER, "EDIT", false, false},
    {"LBS_NOTIFY", LBS_NOTIFY, "LISTBOX", false, false},
    {"LBS_SORT", LBS_SORT, "LISTBOX", false, false},
    {"LBS_NOREDRAW", LBS_NOREDRAW, "LISTBOX", false, false},
    {"LBS_OWNERDRAWFIXED", LBS_OWNERDRAWFIXED, "LISTBOX", false, false},
    {"LBS_HASSTRINGS", LBS_HASSTRINGS, "LISTBOX", false, false},
    {"LBS_USETABSTOPS", LBS_USETABSTOPS, "LISTBOX", false, false},
    {"LBS_NOINTEGRALHEIGHT", LBS_NOINTEGRALHEIGHT, "LISTBOX", false, false},
    {"LBS_WANTKEYBOARDINPUT", LBS_WANTKEYBOARDINPUT, "LISTBOX", false, false},
    {"LBS_DISABLENOSCROLL", LBS_DISABLENOSCROLL, "LISTBOX", false, false},
    {"CBS_SIMPLE", CBS_SIMPLE, "COMBOBOX", true, false},
    {"CBS_DROPDOWN", CBS_DROPDOWN, "COMBOBOX", true, false},
    {"CBS_DROPDOWNLIST", CBS_DROPDOWNLIST, "COMBOBOX", true, false},
    {"CBS_AUTOHSCROLL", CBS_AUTOHSCROLL, "COMBOBOX", false, false},
    {"CBS_SORT", CBS_SORT, "COMBOBOX", false, false},
    {"CBS_HASSTRINGS", CBS_HASSTRINGS, "COMBOBOX", false, false},
    {"SBS_HORZ", SBS_HORZ, "SCROLLBAR", true, false},
    {"SBS_VERT", SBS_VERT, "SCROLLBAR", true, false},
    {"UDS_WRAP", UDS_WRAP, "MSCTLS_UPDOWN32", false, false},
    {"UDS_SETBUDDYINT", UDS_SETBUDDYINT, "MSCTLS_UPDOWN32", false, false},
    {"UDS_ALIGNRIGHT", UDS_ALIGNRIGHT, "MSCTLS_UPDOWN32", false, false},
    {"UDS_ALIGNLEFT", UDS_ALIGNLEFT, "MSCTLS_UPDOWN32", false, false},
    {"UDS_AUTOBUDDY", UDS_AUTOBUDDY, "MSCTLS_UPDOWN32", false, false},
    {"UDS_ARROWKEYS", UDS_ARROWKEYS, "MSCTLS_UPDOWN32", false, false},
    {"UDS_HORZ", UDS_HORZ, "MSCTLS_UPDOWN32", false, false},
    {"UDS_NOTHOUSANDS", UDS_NOTHOUSANDS, "MSCTLS_UPDOWN32", false, false},
    {"LVS_REPORT", LVS_REPORT, "SYSLISTVIEW32", true, false},
    {"LVS_SINGLESEL", LVS_SINGLESEL, "SYSLISTVIEW32", false, false},
    {"LVS_SHOWSELALWAYS", LVS_SHOWSELALWAYS, "SYSLISTVIEW32", false, false},
    {"LVS_SORTASCENDING", LVS_SORTASCENDING, "SYSLISTVIEW32", false, false},
    {"LVS_SORTDESCENDING", LVS_SORTDESCENDING, "SYSLISTVIEW32", false, false},
    {"LVS_NOCOLUMNHEADER", LVS_NOCOLUMNHEADER, "SYSLISTVIEW32", false, false},
    {"LVS_NOSORTHEADER", LVS_NOSORTHEADER, "SYSLISTVIEW32", false, false},
};

}  // namespace

// Scans kNames from the top and returns the first entry whose name fits and whose class is null or
// the one given, both compared without case. The pointer leads into the constant table, so it
// stays valid for the whole run and is not the caller's to free. For a dialog's own styles the
// caller passes "DIALOG": ("button", "bs_checkbox") finds the BS_CHECKBOX entry with kind set,
// while ("EDIT", "BS_CHECKBOX") gives null.
const StyleName* styleByName(const std::string& className, const std::string& name) {
  // No name occurs twice in the table, so the order of its rows does not affect the result. Should
  // one name ever be listed for two classes, the scan still works, because a row of the wrong
  // class is passed over and the search goes on.
  for (const StyleName& s : kNames) {
    // strcasecmp gives 0 for equal strings, so anything else moves on to the next row before the
    // class is looked at.
    if (strcasecmp(s.name, name.c_str()) != 0) continue;
    // The null test has to come first: strcasecmp may not be given a null pointer, and the window
    // styles carry a null className. For those rows the caller's class is not examined, so
    // WS_VISIBLE is found for "EDIT", for "DIALOG" and even for a class that knownClass refuses.
    if (!s.className || strcasecmp(s.className, className.c_str()) == 0) return &s;
  }
  // Reached both for a name that is not in the table and for a known name asked for with another
  // class, such as SS_LEFT with "BUTTON". The caller cannot tell the two cases apart from the
  // result.
  return nullptr;
}

// Tells whether a class name is one of the eight control classes, ignoring case. "DIALOG" is not
// among them although kNames uses it as a className, so a dialog's styles are looked up without
// passing this test.
bool knownClass(const std::string& className) {
  // The last two are spelled here in mixed case and in kNames in capitals; the comparison without
  // case in both functions is what makes them agree. A new control class needs an entry here and,
  // for styles of its own, rows in kNames. With the entry alone it could take just the window
  // styles.
  for (const char* c : {"BUTTON", "STATIC", "EDIT", "LISTBOX", "COMBOBOX", "SCROLLBAR", "msctls_updown32", "SysListView32"})
    if (strcasecmp(c, className.c_str()) == 0) return true;
  // The whole string has to match, so a prefix such as "SysListView" ends here too.
  return false;
}

}  // namespace platform::resources
