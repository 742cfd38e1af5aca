// The logic panel: nine lines listing the selected box's commands.
#include "logic_panel.h"

#include <algorithm>

#include "editor.h"
#include "editor_mouse.h"
#include "vosk/host/host.h"
#include "logic_menus.h"
#include "mouse_modes.h"
#include "plays/play.h"
#include "ui/requester.h"
#include "ui/winfont.h"
#include "wait_dialog.h"

namespace {

// Lays out the selected box's commands as numbered, wrapped lines and turns clicks, buttons and
// keys into moves through them. Every change of selection ends in FillLogicPanel, which rebuilds
// the shared panel state from the box and writes it to the gadgets; the other functions read what
// that last fill left behind. Moving to another box first goes through ResetLogicPanel, so that an
// old scroll is not carried over. Clicks on a timed command and the cut also change the box
// itself.
constexpr int kPanelFont = 1;
constexpr size_t kShortestCut = 9;

// Three index spaces meet here: selected, count and items go by item, scroll by laid-out line, and
// the values in items by command entry. lines and lineItem run in parallel, lineItem giving the
// item each line belongs to, so the two must be filled and cleared together.
struct Panel {
  int selected = 0;
  int scroll = 0;
  int count = 0;
  std::vector<int> items;  // the entry each item starts at
  std::vector<std::string> lines;
  std::vector<int> lineItem;
};
Panel panel;

int textWidth(int font, const std::string& s) { return CWinFont::getStrWidth(font, s.c_str()); }

int lineWidth() {
  if (logicLineWidth > 0) return logicLineWidth;
  return 124;
}

// The box has no say in this: the target play goes before the active one, and the result is null
// when neither is set.
const Play* playOf(const LogicBox* box) {
  Play* p = TargetPlay ? TargetPlay : ActivePlay;
  (void)box;
  return p;
}

int firstLineOf(int item) {
  for (size_t i = 0; i < panel.lineItem.size(); ++i)
    if (panel.lineItem[i] == item) return (int)i;
  return -1;
}

void redraw() {
  if (CRequester* head = GetHeadRequester()) DrawAllRequesters(head, 0);
  if (hwndApp) InvalidateRect(hwndApp, nullptr, FALSE);
}

}  // namespace

// Each pass measures what is left and takes one line off its front. The text is consumed by at
// least one character per pass, so the loop ends even where a single character is wider than the
// gadget. Empty text gives no lines at all.
std::vector<std::string> WrapPanelText(const std::string& text, int font, int width) {
  std::vector<std::string> lines;
  std::string rest = text;
  while (!rest.empty()) {
    const int w = textWidth(font, rest);
    if (w <= width) {
      lines.push_back(rest);
      break;
    }
    // A first guess by proportion: 30 characters measuring 200 in a width of 124 give 30 * 124 /
    // 200 = 18. The guess is then only shortened, character by character, until it really fits,
    // since letters differ in width.
    size_t cut = (size_t)((long long)rest.size() * width / w);
    while (cut > 1 && textWidth(font, rest.substr(0, cut)) > width) --cut;
    if (cut < 1) cut = 1;
    while (cut >= kShortestCut && rest[cut - 1] != ' ') --cut;
    // The search for a space stops at 8 characters, so a long word without one is split there.
    // Where the cut falls on a space, the line drops it, yet rest still skips it, so the next line
    // does not begin with a blank.
    const bool blank = rest[cut - 1] == ' ';
    lines.push_back(rest.substr(0, blank ? cut - 1 : cut));
    rest = rest.substr(cut);
  }
  return lines;
}

std::string PanelItemText(const LogicBox& box, int entry, const Play& play, int item) {
  std::string text = DescribeCommand(box, entry, play);
  // The number overwrites the first two characters, so the text must have at least two. Item 7
  // becomes " 7" and item 12 becomes "12"; from 100 on only the last two digits are shown.
  if (text.size() < 2) text.resize(2, ' ');
  text[0] = item >= 10 ? (char)('0' + (item / 10) % 10) : ' ';
  text[1] = (char)('0' + item % 10);
  return text;
}

// Walks from command to command by span, so that entries belonging to the command before them get
// no item of their own.
std::vector<int> PanelItems(const LogicBox& box) {
  std::vector<int> items;
  const int n = box.commands.Used();
  for (int e = 0; e < n;) {
    items.push_back(e);
    if (IsTerminalCommand(box.commands.entries[e])) break;
    // A span below 1 would leave the loop standing on the same entry for good.
    e += std::max(1, CommandSpan(box.commands, e));
  }
  return items;
}

// Rebuilds the whole layout from the box, then shows the nine lines from the scroll on, and
// returns the number of items. A null box, or no play, blanks the titles and sets the count to 0,
// which makes SelectLogicPanelItem refuse any item.
int FillLogicPanel(const LogicBox* box) {
  panel.items.clear();
  panel.lines.clear();
  panel.lineItem.clear();
  const Play* p = playOf(box);
  if (!box || !p) {
    ClearLogicPanelButtons();
    SetGadgetText(MainRequester, kPanelTitle, "", -1, -1, -1);
    SetGadgetText(MainRequester, kPanelTitle2, "", -1, -1, -1);
    panel.count = 0;
    return 0;
  }
  int position = 1, length = 1;
  // The title counts from 1 along the player's chain in the current phase; a box not found in that
  // chain keeps position 1.
  if (const LogicBox* head = p->First(box->player, CurrentPhase)) {
    int k = 1;
    for (const LogicBox* b = head; b; b = b->next, ++k)
      if (b == box) position = k;
    length = head->ChainLength();
  }
  const std::string title = "Logic Box " + std::to_string(position) + "/" + std::to_string(length);
  SetGadgetText(MainRequester, kPanelTitle, title.c_str(), kPanelFont, kPanelColour, kPanelColour);
  SetGadgetText(MainRequester, kPanelTitle2, "", -1, -1, -1);

  panel.items = PanelItems(*box);
  for (size_t i = 0; i < panel.items.size(); ++i) {
    const std::string text = PanelItemText(*box, panel.items[i], *p, (int)i + 1);
    for (const std::string& line : WrapPanelText(text, kPanelFont, lineWidth())) {
      panel.lines.push_back(line);
      panel.lineItem.push_back((int)i);
    }
  }
  panel.count = (int)panel.items.size();
  // The selected item's first line is among those shown.
  const int first = firstLineOf(panel.selected);
  if (first >= 0) {
    if (first < panel.scroll) panel.scroll = first;
    if (first >= panel.scroll + kPanelLines) panel.scroll = first - kPanelLines + 1;
  }
  if (panel.scroll > (int)panel.lines.size()) panel.scroll = 0;
  for (int k = 0; k < kPanelLines; ++k) {
    const int line = panel.scroll + k, id = kFirstPanelLine + k;
    if (line < (int)panel.lines.size()) {
      // Compared by item, not by line, so all lines of a wrapped command light up together.
      const int colour = panel.lineItem[line] == panel.selected ? kPanelSelectedColour : kPanelColour;
      SetGadgetText(MainRequester, id, panel.lines[line].c_str(), kPanelFont, colour, colour);
      EnableGadget(MainRequester, id, 1);
    } else {
      SetGadgetText(MainRequester, id, "", -1, -1, -1);
      EnableGadget(MainRequester, id, 0);
    }
  }
  return panel.count;
}

int RefreshLogicPanel(const LogicBox* box) { return FillLogicPanel(box); }

int SelectedLogicItem() { return currentBox ? panel.selected : -1; }

// The range is checked against the count of the last fill; an item outside it returns 0 and
// changes nothing. The fill afterwards recolours the lines and scrolls the item into view.
int SelectLogicPanelItem(int item) {
  if (item < 0 || item >= panel.count) return 0;
  panel.selected = item;
  FillLogicPanel(currentBox);
  return 1;
}

// items and count stay as they were until the next fill, so a fill has to follow before the
// selection is used.
void ResetLogicPanel(int item) {
  panel.selected = item;
  panel.scroll = 0;
  panel.lines.clear();
  panel.lineItem.clear();
}

int LogicPanelScroll() { return panel.scroll; }
const std::vector<std::string>& LogicPanelLines() { return panel.lines; }
const std::vector<int>& LogicPanelLineItems() { return panel.lineItem; }

void LogicPanelLineClicked(int gadget) {
  const int line = panel.scroll + gadget - kFirstPanelLine;
  if (!currentBox || line < 0 || line >= (int)panel.lines.size()) return;
  // Taken before the selection, because selecting refills the panel and rebuilds lineItem.
  const int item = panel.lineItem[line];
  SelectLogicPanelItem(item);
  const int entry = panel.items[item];
  LogicCommand& c = currentBox->commands.entries[entry];
  // Only these two commands carry a time in value1 that the wait dialog can edit; for any other
  // the click has done its work by selecting the line.
  if (c.command != kCmdWait && c.command != kCmdTimedPass) return;
  // Tenths of a second, held to two digits: 15 is 1.5 seconds and anything above 99 opens as 9.9.
  WaitTenths = c.value1 > 99 ? 99 : c.value1;
  if (!RunWaitDialog()) return;
  c.value1 = WaitTenths;
  FillLogicPanel(currentBox);
  FinishLogicEdit();
  redraw();
}

void SelectNextLogicBox(int direction) {
  if (!currentBox || !ActivePlay) return;
  LogicBox* to = nullptr;
  if (direction > 0) {
    to = currentBox->next;
  } else {
    // The chain links forward only, so the box before is found by walking from the head. At either
    // end of the chain to stays null and nothing moves.
    for (LogicBox* b = ActivePlay->First(currentBox->player, CurrentPhase); b; b = b->next)
      if (b->next == currentBox) to = b;
  }
  if (!to) return;
  currentBox = to;
  CurrentSpot = {to->x, to->y};
  ResetLogicPanel(0);
  FillLogicPanel(to);
  redraw();
}

// Steps by item, so a wrapped command counts as one step. Past either end it goes to the
// neighbouring box, whose first item is selected even when moving up.
void SelectNextLogicLine(int direction) {
  if (!currentBox) return;
  const int to = panel.selected + (direction > 0 ? 1 : -1);
  if (to < 0 || to >= panel.count) {
    SelectNextLogicBox(direction);
    return;
  }
  SelectLogicPanelItem(to);
  redraw();
}

void CutLogicAtSelectedLine() {
  if (!currentBox || panel.selected < 0 || panel.selected >= panel.count) return;
  LogicBox* box = BeginLogicEdit(currentBox);
  if (!box) return;
  box->ClearCommands(panel.selected);
  if (Play* p = TargetPlay ? TargetPlay : ActivePlay) p->changed = 1;
  // The item before the cut is selected if commands are left, the first one otherwise: a cut at
  // item 3 selects item 2, a cut at item 0 stays at 0.
  panel.selected = std::max(0, std::min(panel.selected, box->commands.Used() > 0 ? panel.selected - 1 : 0));
  FillLogicPanel(box);
  ShowMainGadget21(true);
  redraw();
}

bool LogicPanelKey(unsigned key) {
  if (!LogicPanelActive()) return false;
  switch (key) {
    case VK_BACK:
    case VK_DELETE:
      CutLogicAtSelectedLine();
      return true;
    case VK_PRIOR:
      SelectNextLogicBox(-1);
      return true;
    case VK_NEXT:
      SelectNextLogicBox(1);
      return true;
    case VK_UP:
      SelectNextLogicLine(-1);
      return true;
    case VK_DOWN:
      SelectNextLogicLine(1);
      return true;
    default:
      return false;
  }
}

bool LogicPanelGadget(int gadget) {
  if (gadget >= kFirstPanelLine && gadget < kFirstPanelLine + kPanelLines) {
    LogicPanelLineClicked(gadget);
    return true;
  }
  if (gadget >= 38 && gadget < 38 + kPlayers) {
    // A player picked by his toggle: his first box of the shown chain.
    Play* p = ActivePlay;
    const int player = gadget - 38;
    // The toggle of a player the play doesn't have is still reported as handled, but changes
    // nothing.
    if (!p || player >= p->playerCount) return true;
    p->SelectPlayer(player);
    p->selectedPlayer = (int16_t)player;
    ClearPlayerToggles();
    SetGadgetToggle(MainRequester, gadget, 1);
    // Null when he has no box in this phase; the fill below then empties the panel.
    currentBox = p->First(player, CurrentPhase);
    if (currentBox) CurrentSpot = {currentBox->x, currentBox->y};
    ResetLogicPanel(0);
    FillLogicPanel(currentBox);
    redraw();
    return true;
  }
  switch (gadget) {
    case 20:
      if (currentBox) {
        editorMode = 1;
        // The spot is kept in field rows, while the popup takes a screen position, hence the
        // scroll taken off.
        ShowLogicPopup(currentBox, CurrentSpot.x, CurrentSpot.y - FieldView.FieldScroll);
      }
      return true;
    case 21:
      UndoLogicEdits();
      return true;
    case 787:
      SelectNextLogicLine(-1);
      return true;
    case 788:
      SelectNextLogicLine(1);
      return true;
    case 1490:
      SelectNextLogicBox(-1);
      return true;
    case 1491:
      SelectNextLogicBox(1);
      return true;
    default:
      return false;
  }
}
