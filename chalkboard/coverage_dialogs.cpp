// "Select Zone" and "Man to Man".
#include "coverage_dialogs.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "editor.h"
#include "vosk/host/host.h"
#include "platform/controls.h"
#include "plays/play.h"
#include "plays/team_player.h"
#include "ui/voz.h"

// Runs two modal coverage dialogs: one picks a defensive zone from a field picture, the other
// edits a defender's man coverage. Each Run function puts the dialog's state on its own stack,
// publishes it through a file-level pointer while the dialog is open, and the dialog procedure
// works through that pointer. The zone dialog loads its rectangles, lays them out once and uses
// that layout for both painting and clicks. The man dialog unpacks the commands of a logic box
// into the global ManToMan, changes that as buttons are clicked, and writes the commands back on
// OK.
ManToManState ManToMan;

namespace {

// The index is the zone's position in the zone file. Names repeat, so code must identify a zone by
// index and not by text.
const char* const kZoneNameTable[kZoneNames] = {"Deep Outside", "Deep Middle", "Deep Outside", "Outside",
                                                "Hook",         "Hook",        "Outside",      "Deep Half",
                                                "Deep Half",    "Slot",        "Center",       "Slot"};

// Row of the field picture where the line lies. Both the picture crop and the zone mapping measure
// from it, so they must keep using the same value.
constexpr int kLineOfScrimmage = 810;
constexpr int kButtonWidth = 75, kButtonHeight = 23, kBallRadius = 4;

// The zone dialog's own state while it is open.
struct ZoneDialog {
  // zones, layout.zones and layout.names run in parallel, and chosen indexes them all; -1 means
  // nothing is picked yet.
  std::vector<ZoneRect> zones;
  ZoneLayout layout;
  int chosen = -1;
  ZoneRect result{};
};
// Set only while RunZoneDialogWith is inside its modal call; it points into that function's stack
// frame.
ZoneDialog* zoneDialog;

int pictureArea() { return (int)(1.7 * kZonePictureRows) - 25; }

// Text measurer handed to LayoutZones, with the device context travelling as the untyped context.
// It measures in whatever font is selected there, so the caller selects the dialog's font first.
SIZE dcTextSize(const char* text, void* context) {
  SIZE s{0, 0};
  GetTextExtentPoint32A((HDC)context, text, (int)std::strlen(text), &s);
  return s;
}

// Measures in the font that paintZones later draws with; with another font the name rectangles
// would no longer fit the text, and they are also the click targets.
void layoutFor(HWND dialog, ZoneDialog& z) {
  RECT client{};
  GetClientRect(dialog, &client);
  HDC dc = GetDC(dialog);
  HGDIOBJ font = (HGDIOBJ)SendMessageA(dialog, WM_GETFONT, 0, 0);
  HGDIOBJ old = font ? SelectObject(dc, font) : nullptr;
  z.layout = LayoutZones(z.zones, client.right - client.left, pictureArea(), dcTextSize, dc);
  if (old) SelectObject(dc, old);
  ReleaseDC(dialog, dc);
}

// The field picture's rows around the line, as the dialog stretches them.
void paintPicture(HDC dc, const ZoneLayout& l) {
  // The 270 picture rows above the line fill lineRow pixels, and the strip below the line is
  // sampled at the same scale. With lineRow 300 the 10 pixels below need 10 * 270 / 300 = 9 rows,
  // so 279 rows are copied, starting at row 540.
  RECT all{0, 0, l.width, l.pictureHeight};
  VOZ_CELL* cell = Field.cell;
  unsigned char* pixels = cell ? VozCellPixels(cell) : nullptr;
  const int top = kLineOfScrimmage - 270;
  const int rows = l.lineRow > 0 ? 270 + 10 * 270 / l.lineRow : 0;
  // Plain green stands in when the picture is absent or too short for the crop. The test on pixels
  // comes first because cell may be null, and rows is 0 when there is no height to draw into.
  if (!pixels || cell->height < top + rows || rows <= 0) {
    HBRUSH turf = CreateSolidBrush(PALETTERGB(0, 128, 0));
    FillRect(dc, &all, turf);
    DeleteObject(turf);
    return;
  }
  const int w = cell->width;
  struct {
    BITMAPINFOHEADER header;
    RGBQUAD colours[256];
  } info{};
  info.header.biSize = sizeof(BITMAPINFOHEADER);
  info.header.biWidth = w;
  // A negative height makes the bitmap top-down, so row r of the copy is row r of the picture.
  info.header.biHeight = -rows;
  info.header.biPlanes = 1;
  info.header.biBitCount = 8;
  info.header.biCompression = BI_RGB;
  PALETTEENTRY entries[256] = {};
  if (hpalApp) GetPaletteEntries(hpalApp, 0, 256, entries);
  // RGBQUAD stores blue first while PALETTEENTRY stores red first, hence the swapped order.
  // Without an application palette all the entries stay black.
  for (int i = 0; i < 256; ++i) info.colours[i] = {entries[i].peBlue, entries[i].peGreen, entries[i].peRed, 0};
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(dc, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!bitmap || !bits) {
    if (bitmap) DeleteObject(bitmap);
    return;
  }
  // Bitmap rows are padded to a multiple of 4 bytes while the cell's rows are packed: a width of
  // 641 gives a stride of 644. That is why the rows are copied one by one.
  const int stride = (w + 3) & ~3;
  for (int r = 0; r < rows; ++r)
    std::memcpy(static_cast<unsigned char*>(bits) + (size_t)r * stride, pixels + (size_t)(top + r) * w, (size_t)w);
  HDC mem = CreateCompatibleDC(dc);
  HGDIOBJ was = SelectObject(mem, bitmap);
  StretchBlt(dc, 0, 0, l.width, l.pictureHeight, mem, 0, 0, w, rows, SRCCOPY);
  // The bitmap has to leave the memory context before it can be deleted.
  SelectObject(mem, was);
  DeleteDC(mem);
  DeleteObject(bitmap);
}

// Draws back to front: picture, ball, zone outlines, names. The chosen zone differs only in its
// yellow outline and yellow name.
void paintZones(HWND dialog, HDC dc, ZoneDialog& z) {
  const ZoneLayout& l = z.layout;
  paintPicture(dc, l);
  HBRUSH red = CreateSolidBrush(PALETTERGB(255, 0, 0));
  HGDIOBJ oldBrush = SelectObject(dc, red);
  HGDIOBJ oldPen = SelectObject(dc, GetStockObject(NULL_PEN));
  const int bx = 252 * l.width / kZonePictureUnits;
  // GDI leaves out the right and bottom edges of the bounding box, so the extra 1 centres the ball
  // on its point.
  Ellipse(dc, bx - kBallRadius, l.lineRow - kBallRadius, bx + kBallRadius + 1, l.lineRow + kBallRadius + 1);
  // A hollow brush keeps the rectangles from covering the picture and one another.
  SelectObject(dc, GetStockObject(NULL_BRUSH));
  HPEN black = CreatePen(PS_SOLID, 1, PALETTERGB(0, 0, 0));
  HPEN yellow = CreatePen(PS_SOLID, 2, PALETTERGB(255, 255, 0));
  for (size_t i = 0; i < l.zones.size(); ++i) {
    SelectObject(dc, (int)i == z.chosen ? yellow : black);
    const RECT& r = l.zones[i];
    Rectangle(dc, r.left, r.top, r.right + 1, r.bottom + 1);
  }
  // The original pen and brush go back first, since GDI objects must not be deleted while selected
  // into a context.
  SelectObject(dc, oldPen);
  SelectObject(dc, oldBrush);
  DeleteObject(black);
  DeleteObject(yellow);
  DeleteObject(red);
  HGDIOBJ font = (HGDIOBJ)SendMessageA(dialog, WM_GETFONT, 0, 0);
  HGDIOBJ oldFont = font ? SelectObject(dc, font) : nullptr;
  SetBkMode(dc, TRANSPARENT);
  for (size_t i = 0; i < l.names.size(); ++i) {
    SetTextColor(dc, (int)i == z.chosen ? PALETTERGB(255, 255, 0) : PALETTERGB(255, 255, 255));
    RECT r = l.names[i];
    DrawTextA(dc, ZoneName((int)i), -1, &r, DT_LEFT | DT_TOP | DT_SINGLELINE);
  }
  if (oldFont) SelectObject(dc, oldFont);
}

// Sizes the dialog from its wanted client area by adding the measured frame. The client becomes
// kZonePictureUnits pixels wide, the width at which LayoutZones leaves x unchanged. The height is
// the picture area plus 15 + 23 + 10 = 48 pixels for the button row.
void placeZoneDialog(HWND dialog) {
  RECT window{}, client{};
  GetWindowRect(dialog, &window);
  GetClientRect(dialog, &client);
  const int frameW = (window.right - window.left) - (client.right - client.left);
  const int frameH = (window.bottom - window.top) - (client.bottom - client.top);
  const int width = kZonePictureUnits, area = pictureArea();
  const int height = area + 15 + kButtonHeight + 10;
  SetWindowPos(dialog, nullptr, 0, 0, width + frameW, height + frameH, SWP_NOMOVE | SWP_NOZORDER);
  const int y = area + 15;
  if (HWND ok = GetDlgItem(dialog, IDOK))
    SetWindowPos(ok, nullptr, width / 2 - kButtonWidth - 5, y, kButtonWidth, kButtonHeight, SWP_NOZORDER);
  if (HWND cancel = GetDlgItem(dialog, IDCANCEL))
    SetWindowPos(cancel, nullptr, width / 2 + 5, y, kButtonWidth, kButtonHeight, SWP_NOZORDER);
}

// ---- man to man ----

constexpr int kCoverFirst = 1155, kBump = 1158, kShade = 1159, kDeep = 1282, kUnder = 1283;
// Each group of radio buttons has consecutive ids, and a setting is the id minus the first of its
// group: 1591 is rank 2. Renumbering the dialog resource must keep those runs.
constexpr int kRatingLabel = 1588, kRatingFirst = 1165, kRankLabel = 1594, kRankFirst = 1589;
constexpr int kDefenderList = 1154, kAssignmentList = 1170;

// Indexed by the rating and cover values of the settings and of the assignment entries, so the
// order must match the radio buttons.
const char* const kRatingTexts[5] = {"Speed", "Strength", "Hands", "Agility", "Accel."};
const char* const kCoverTexts[3] = {"Backfield ", "Non-bkfld ", "Either "};

// box is where the commands are read and stored, and may be null; play and player feed the two
// lists.
struct ManDialog {
  LogicBox* box = nullptr;
  Play* play = nullptr;
  int player = -1;
  std::vector<ManCoverageEntry> assignments;
  std::string text;  // the text handed to a list view
};
ManDialog* manDialog;

// Cover 2 (Either) takes no rank, so the rank buttons disappear with it. In wizard mode they are
// left alone because initManDialog has already hidden them. Deep and Under matter only while
// shading is on.
void showManToManOptions(HWND dialog) {
  const ManToManState& s = ManToMan;
  if (!s.wizard) {
    const int show = s.cover != 2 ? SW_SHOW : SW_HIDE;
    ShowWindow(GetDlgItem(dialog, kRankLabel), show);
    for (int i = 0; i < 5; ++i) ShowWindow(GetDlgItem(dialog, kRankFirst + i), show);
  }
  const int shade = s.shade ? SW_SHOW : SW_HIDE;
  ShowWindow(GetDlgItem(dialog, kDeep), shade);
  ShowWindow(GetDlgItem(dialog, kUnder), shade);
}

// The list view only reads the heading on insertion, which makes the const_cast acceptable.
void addColumns(HWND list, std::initializer_list<std::pair<const char*, int>> columns) {
  int i = 0;
  for (const auto& c : columns) {
    LVCOLUMNA col{};
    col.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
    col.pszText = const_cast<char*>(c.first);
    col.cx = c.second;
    col.iSubItem = i;
    SendMessageA(list, LVM_INSERTCOLUMNA, (WPARAM)i, (LPARAM)&col);
    ++i;
  }
}

// Rows whose every column asks the dialog for its text.
void addRows(HWND list, int count, int columns) {
  // Inserting creates only column 0; the other columns are set on the existing row afterwards.
  // LPSTR_TEXTCALLBACKA stores no text, so the control asks through LVN_GETDISPINFOA and
  // ManToManListText answers.
  SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
  for (int i = 0; i < count; ++i) {
    LVITEMA item{};
    item.mask = LVIF_TEXT;
    item.iItem = i;
    item.pszText = LPSTR_TEXTCALLBACKA;
    SendMessageA(list, LVM_INSERTITEMA, 0, (LPARAM)&item);
    for (int c = 1; c < columns; ++c) {
      LVITEMA sub{};
      sub.iSubItem = c;
      sub.pszText = LPSTR_TEXTCALLBACKA;
      SendMessageA(list, LVM_SETITEMTEXTA, (WPARAM)i, (LPARAM)&sub);
    }
  }
}

void initManDialog(HWND dialog) {
  ManDialog& m = *manDialog;
  ManToManState& s = ManToMan;
  // The settings must be loaded before the buttons are checked from them.
  if (m.box) LoadManToManState(*m.box);
  CheckDlgButton(dialog, kBump, s.bump ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(dialog, kShade, s.shade ? BST_CHECKED : BST_UNCHECKED);
  CheckRadioButton(dialog, kCoverFirst, kCoverFirst + 2, kCoverFirst + s.cover);
  CheckRadioButton(dialog, kDeep, kUnder, s.depth == 1 ? kUnder : kDeep);
  if (!s.wizard) {
    CheckRadioButton(dialog, kRatingFirst, kRatingFirst + 4, kRatingFirst + s.rating);
    CheckRadioButton(dialog, kRankFirst, kRankFirst + 4, kRankFirst + s.rank);
  } else {
    // The wizard offers neither a rating nor a rank, and shows no list of existing assignments.
    for (int id : {kRatingLabel, kRankLabel, kAssignmentList}) ShowWindow(GetDlgItem(dialog, id), SW_HIDE);
    for (int i = 0; i < 5; ++i) {
      ShowWindow(GetDlgItem(dialog, kRatingFirst + i), SW_HIDE);
      ShowWindow(GetDlgItem(dialog, kRankFirst + i), SW_HIDE);
    }
  }
  showManToManOptions(dialog);
  HWND defender = GetDlgItem(dialog, kDefenderList);
  addColumns(defender, {{"Pos", 50}, {"No.", 50}, {"Name", 325}});
  addRows(defender, m.play && m.player >= 0 ? 1 : 0, 3);
  HWND assignments = GetDlgItem(dialog, kAssignmentList);
  addColumns(assignments, {{"Pos", 50}, {"No.", 50}, {"Coverage", 100}, {"Rating", 80}, {"Rank", 49}});
  // ManCoverageList writes into a buffer with room for kPlayers entries; the resize then cuts it
  // to the number returned. This comes before addRows because the rows fetch their text from this
  // vector.
  m.assignments.assign(kPlayers, ManCoverageEntry{});
  const int n = m.play ? m.play->ManCoverageList(m.assignments.data()) : 0;
  m.assignments.resize((size_t)std::max(0, n));
  addRows(assignments, n, 5);
  CenterOnMainWindow(dialog);
}

}  // namespace

// ---- zones ----

const char* ZoneName(int zone) { return zone >= 0 && zone < kZoneNames ? kZoneNameTable[zone] : ""; }

// Cuts the list to the number of names, so a longer file loses its tail and a shorter one is kept
// whole.
std::vector<ZoneRect> ZonesOffered(const std::vector<ZoneRect>& file) {
  // Only a named zone has a place to click.
  std::vector<ZoneRect> zones(file.begin(), file.begin() + std::min<size_t>(file.size(), kZoneNames));
  return zones;
}

// Maps zones from field picture coordinates to dialog pixels and centres a name in each. It
// touches no window; with a null textSize the name rectangles are empty and no click can hit them.
ZoneLayout LayoutZones(const std::vector<ZoneRect>& zones, int width, int pictureHeight,
                       SIZE (*textSize)(const char*, void*), void* context) {
  ZoneLayout l;
  l.width = width;
  l.pictureHeight = pictureHeight;
  l.lineRow = pictureHeight - 10;
  auto mapX = [&](int x) { return x * width / kZonePictureUnits; };
  // The line lands on lineRow and 270 rows above it on the top edge. With lineRow 300, row 810
  // gives 300 and row 540 gives -270 * 100 / 90 + 300 = 0. Dividing by 3 first rounds down, so
  // other heights may miss the top by a pixel or so.
  auto mapY = [&](int y) { return (y - kLineOfScrimmage) * (l.lineRow / 3) / 90 + l.lineRow; };
  for (size_t i = 0; i < zones.size() && i < (size_t)kZoneNames; ++i) {
    const ZoneRect& z = zones[i];
    const int x1 = mapX(z.left), x2 = mapX(z.right), y1 = mapY(z.top), y2 = mapY(z.bottom);
    // Ordering the corners keeps the rectangle valid even if the file gives them reversed.
    RECT r{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
    l.zones.push_back(r);
    const SIZE s = textSize ? textSize(ZoneName((int)i), context) : SIZE{0, 0};
    int left = (r.left + r.right) / 2 - s.cx / 2;
    int top = (r.top + r.bottom) / 2 - s.cy / 2;
    // These names move off centre by 20 pixels: zones 0 to 2 down, 9 and 11 up. The name rectangle
    // moves too, so the click target follows the text.
    if (i <= 2) top += 20;
    if (i == 9 || i == 11) top -= 20;
    left = std::max(0, left);
    l.names.push_back(RECT{left, top, left + s.cx, top + s.cy});
  }
  return l;
}

INT_PTR SelectZoneDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  ZoneDialog* z = zoneDialog;
  if (!z) return FALSE;
  switch (message) {
    case WM_INITDIALOG: {
      z->chosen = -1;
      long size = 0;
      unsigned char* bytes = LoadEditorFile("defense.zon", &size);
      if (bytes) {
        z->zones = ZonesOffered(DecodeZoneLibrary(bytes, (size_t)size));
        std::free(bytes);
      }
      // Placing comes before the layout, which reads the client width set here.
      placeZoneDialog(dialog);
      layoutFor(dialog, *z);
      CenterOnMainWindow(dialog);
      EnableWindow(GetDlgItem(dialog, IDOK), FALSE);
      return TRUE;
    }
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(dialog, &ps);
      if (dc) paintZones(dialog, dc, *z);
      // EndPaint runs even without a device context, so that the area counts as painted and
      // WM_PAINT does not keep coming.
      EndPaint(dialog, &ps);
      return TRUE;
    }
    case WM_LBUTTONDOWN: {
      const POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      // Only the names react to a click, not the zone outlines; where names overlap, the lowest
      // index wins.
      for (size_t i = 0; i < z->layout.names.size(); ++i)
        if (PtInRect(&z->layout.names[i], p)) {
          z->chosen = (int)i;
          EnableWindow(GetDlgItem(dialog, IDOK), TRUE);
          InvalidateRect(dialog, nullptr, TRUE);
          break;
        }
      return TRUE;
    }
    case WM_COMMAND:
      if (LOWORD(wParam) == IDOK && z->chosen >= 0) {
        // Copied by value, since the caller reads it after the dialog has closed.
        z->result = z->zones[(size_t)z->chosen];
        EndDialog(dialog, 1);
        return TRUE;
      }
      if (LOWORD(wParam) == IDCANCEL) {
        EndDialog(dialog, 0);
        return TRUE;
      }
      break;
    default:
      break;
  }
  return FALSE;
}

// The pointer is good only while the zone dialog is open, and null otherwise.
const ZoneLayout* CurrentZoneLayout() { return zoneDialog ? &zoneDialog->layout : nullptr; }

bool RunSelectZoneDialog(HWND owner, ZoneRect* chosen) { return RunZoneDialogWith(owner, chosen, SelectZoneDialogProc); }

bool RunZoneDialogWith(HWND owner, ZoneRect* chosen, DLGPROC proc) {
  ZoneDialog z;
  // Must be set before the modal call, because WM_INITDIALOG arrives inside it.
  zoneDialog = &z;
  const bool held = GdiModeHeld();
  // GDI mode is entered and left here only if the caller does not hold it already, so a nested
  // call leaves the caller's mode as it was.
  if (!held) EnterGDIMode();
  const INT_PTR answer =
      DialogBoxParamA(nullptr, MAKEINTRESOURCEA(kZoneDialog), owner ? owner : hwndApp, proc, 0);
  if (!held) LeaveGDIMode();
  zoneDialog = nullptr;
  // Cancel and a dialog that could not be created both end here, with *chosen untouched.
  if (answer != 1) return false;
  if (chosen) *chosen = z.result;
  return true;
}

// ---- man to man ----

uint16_t ManToManAssignment(const ManToManState& s) { return (uint16_t)(s.rank + s.rating * 8 + s.cover * 64); }

void LoadManToManState(const LogicBox& box) {
  ManToManState& s = ManToMan;
  for (int i = 0, n = box.commands.Used(); i < n; ++i) {
    const LogicCommand& c = box.commands.entries[i];
    if (c.command == kCmdPassDefense && c.value1 == 2) {
      // Undoes the packing of ManToManAssignment: rank in bits 0 to 2, rating in bits 3 to 5,
      // cover from bit 6. The value 90 is 64 + 3 * 8 + 2, so cover 1, rating 3, rank 2. The limits
      // keep out-of-range values on an existing radio button.
      s.cover = std::min((c.value2 >> 6) & 3, 2);
      s.rating = std::min((c.value2 >> 3) & 7, 4);
      s.rank = std::min(c.value2 & 7, 4);
    } else if (c.command == kCmdBump) {
      s.bump = true;
    } else if (c.command == kCmdShade) {
      s.shade = true;
      s.depth = c.value1 == 1 ? 1 : 2;
    }
  }
}

// Replaces the box's coverage commands by the current settings, keeping the place of the pass
// defense among the other commands.
bool StoreManToManCommands(LogicBox& box) {
  PointList& list = box.commands;
  int at = -1;
  // Going backwards, a removal does not shift entries still to be visited. For Bump, A, pass
  // defense, B: at becomes 2, then removing Bump lowers it to 1, and the new commands go between A
  // and B. Any pass defense is removed, though loading reads only those with value1 2.
  for (int i = list.Used() - 1; i >= 0; --i) {
    const uint16_t c = list.entries[i].command;
    if (c == kCmdPassDefense || c == kCmdShade || c == kCmdBump) {
      if (c == kCmdPassDefense) at = i;
      list.Remove(i);
      if (at > i) --at;
    }
  }
  // at now counts the entries kept before the pass defense.
  const bool atEnd = at < 0 || at >= list.Used();
  int to = atEnd ? list.Used() : at;
  list.Insert(to++, kCmdPassDefense, 2, ManToManAssignment(ManToMan));
  if (ManToMan.bump) list.Insert(to++, kCmdBump, 0, 0);
  if (ManToMan.shade) list.Insert(to++, kCmdShade, (uint16_t)ManToMan.depth, 0);
  return atEnd;
}

// Supplies the text of one cell, with an empty string for anything out of range or missing, so a
// late request from a list is harmless.
std::string ManToManListText(int list, int row, int column) {
  ManDialog* m = manDialog;
  if (!m || !m->play) return "";
  if (list == kDefenderList) {
    if (row != 0 || m->player < 0 || m->player >= kPlayers) return "";
    const TeamPlayer* tp = m->play->slotPlayer[m->player];
    if (!tp) return "";
    if (column == 0) return tp->label;
    if (column == 1) return std::to_string(tp->number);
    if (column == 2) return tp->firstName + " " + tp->lastName;
    return "";
  }
  if (list == kAssignmentList) {
    if (row < 0 || row >= (int)m->assignments.size()) return "";
    const ManCoverageEntry& e = m->assignments[(size_t)row];
    switch (column) {
      // The label and number fields may fill their arrays without a terminator, hence the bounded
      // length.
      case 0: return std::string(e.label, strnlen(e.label, sizeof e.label));
      case 1: return std::string(e.number, strnlen(e.number, sizeof e.number));
      case 2: return e.group < 3 ? kCoverTexts[e.group] : "";
      case 3: return e.rating < 5 ? kRatingTexts[e.rating] : "";
      // Ranks count from 0 but are shown from 1, so rank 0 reads "#1 ". Group 2 (Either) has no
      // rank to show.
      case 4: return e.group == 2 || e.rank > 4 ? "" : std::string("#").append(std::to_string(e.rank + 1)).append(" ");
      default: return "";
    }
  }
  return "";
}

INT_PTR ManToManDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  ManDialog* m = manDialog;
  if (!m) return FALSE;
  ManToManState& s = ManToMan;
  switch (message) {
    case WM_INITDIALOG:
      initManDialog(dialog);
      return TRUE;
    case WM_NOTIFY: {
      const NMHDR* h = reinterpret_cast<const NMHDR*>(lParam);
      if (!h || h->code != LVN_GETDISPINFOA) break;
      NMLVDISPINFOA* info = reinterpret_cast<NMLVDISPINFOA*>(lParam);
      if (!(info->item.mask & LVIF_TEXT) || !info->item.pszText || info->item.cchTextMax <= 0) return TRUE;
      m->text = ManToManListText((int)h->idFrom, info->item.iItem, info->item.iSubItem);
      // Copies into the control's own buffer, cutting long text to cchTextMax including the
      // terminator.
      std::snprintf(info->item.pszText, (size_t)info->item.cchTextMax, "%s", m->text.c_str());
      return TRUE;
    }
    case WM_COMMAND: {
      const int id = LOWORD(wParam);
      // Each click goes straight into the global settings; the logic box changes only on OK.
      if (id >= kCoverFirst && id <= kCoverFirst + 2) s.cover = id - kCoverFirst;
      else if (id >= kRatingFirst && id <= kRatingFirst + 4) s.rating = id - kRatingFirst;
      else if (id >= kRankFirst && id <= kRankFirst + 4) s.rank = id - kRankFirst;
      else if (id == kBump) s.bump = IsDlgButtonChecked(dialog, kBump) == BST_CHECKED;
      else if (id == kShade) s.shade = IsDlgButtonChecked(dialog, kShade) == BST_CHECKED;
      else if (id == kDeep) s.depth = 2;
      else if (id == kUnder) s.depth = 1;
      else if (id == IDOK) {
        if (m->box && StoreManToManCommands(*m->box) && m->play) m->play->changed = 1;
        EndDialog(dialog, 1);
        return TRUE;
      } else if (id == IDCANCEL) {
        EndDialog(dialog, 0);
        return TRUE;
      } else {
        break;
      }
      showManToManOptions(dialog);
      return TRUE;
    }
    default:
      break;
  }
  return FALSE;
}

int RunManToManDialog(int player, Play* play) { return RunManToManWith(player, play, ManToManDialogProc); }

int RunManToManWith(int player, Play* play, DLGPROC proc) {
  ManDialog m;
  // A negative player means the current selection in the editor, with its box taken as it stands.
  // Otherwise the call is for a given player, and his first box after the snap is used, if there
  // is one.
  if (player < 0) {
    m.play = TargetPlay ? TargetPlay : ActivePlay;
    m.box = currentBox;
    m.player = currentBox ? currentBox->player : CurrentPlayer;
  } else {
    m.play = play ? play : ActivePlay;
    m.player = player;
    m.box = m.play ? m.play->First(player, kAfterSnap) : nullptr;
  }
  // Has to be set before the dialog opens, as initManDialog chooses the visible controls by it.
  ManToMan.wizard = player >= 0;
  manDialog = &m;
  const bool held = GdiModeHeld();
  if (!held) EnterGDIMode();
  // From the wizard it is the wizard's own, which then takes the
  // activation back as it closes.
  HWND owner = ManToMan.wizard ? GetActiveWindow() : nullptr;
  if (!owner) owner = hwndApp;
  const INT_PTR answer = DialogBoxParamA(nullptr, MAKEINTRESOURCEA(kManToManDialog), owner, proc, (LPARAM)player);
  if (!held) LeaveGDIMode();
  manDialog = nullptr;
  return answer == 1 ? 1 : 0;
}
