// The prompt line, the choice list and the view menu: small requester
// popups over the main screen.
#include <cstdio>
#include <cstring>
#include <string>

#include "draw_play.h"
#include "editor.h"
#include "editor_mouse.h"
#include "frontframe/screens.h"
#include "vosk/host/host.h"
#include "plays/play.h"
#include "ui/gadgets.h"
#include "ui/requester.h"
#include "ui/winfont.h"

namespace {

// Longest prompt text in characters. Buffers are one larger for the ending zero, which is why
// PromptLines takes an out of 256.
constexpr int kPromptMax = 255;

// Measures the first n characters of s. getStrWidth takes a whole string, so the part is copied
// and ended with a zero first. n must not be negative or run past the end of s.
int widthOf(int font, const char* s, int n) {
  char part[kPromptMax + 1];
  if (n > kPromptMax) n = kPromptMax;
  std::memcpy(part, s, (size_t)n);
  part[n] = 0;
  return CWinFont::getStrWidth(font, part);
}

void redrawScreens() {
  if (CRequester* head = GetHeadRequester()) DrawAllRequesters(head, 1);
}

// Takes a popup out of the chain and frees it.
void freePopup(CRequester* r) {
  CRequester* head = GetHeadRequester();
  // The head is the main screen at the root of the chain, so it is refused here.
  if (!r || !head || r == head) return;
  // The popup must be the one the chain finds under its id; otherwise nothing is unlinked or
  // deleted.
  if (head->findRequester(r->getId()) != r) return;
  r->Show(0);
  head->removeRequester(r);
  delete r;
}

// The list items are the strings themselves: the const cast away at Add is put back here.
const char* itemText(CListGadget*, int, void* item) { return static_cast<const char*>(item); }

// ---- the choice list ----

ChoiceRecord* activeChoices;
// Set by ShowChoiceList together with activeChoices and choiceList, and cleared by choiceHandler
// when the list closes.
CRequester* choiceScreen;
int choiceList;

// Any id other than the list's closes the popup without a pick; so does the list's own id while
// nothing is selected.
void choiceHandler(int16_t id) {
  ChoiceRecord* rec = activeChoices;
  CRequester* screen = choiceScreen;
  if (rec && id == choiceList && screen) {
    auto* list = dynamic_cast<CListGadget*>(screen->findAnyGadget((int16_t)choiceList));
    const int picked = list ? list->getCurSel() : -1;
    if (picked >= 0 && rec->handler) rec->handler(picked);
  }
  // Cleared before the popups are freed, so neither global is left pointing at a deleted
  // requester.
  activeChoices = nullptr;
  choiceScreen = nullptr;
  freePopup(screen);
  if (rec && rec->owner) {
    // Popped only when it is on top, so that another requester's entry is not taken off instead.
    if (TopOfRequesterStack() == rec->owner) PopRequester();
    freePopup(rec->owner);
  }
  redrawScreens();
}

// ---- the view menu ----

CRequester* viewMenu;
// Lives at namespace scope because the choice list keeps a pointer to it after viewMenuHandler has
// returned.
ChoiceRecord viewChoices;
int viewItem;

const char* const kViewItems[3] = {"View Players...", "Show Logic Boxes...", "Show Formations..."};

void setViewValue(int index) {
  if (viewItem == 0) {
    // Turns the list's order into LabelMode values: "by position" is entry 0 but mode 1, "by
    // number" is entry 1 but mode 0.
    static const int kLabel[3] = {1, 0, 2};
    if (index >= 0 && index < 3) LabelMode = kLabel[index];
  } else if (viewItem == 1) {
    if (index >= 0 && index < 2) ShowAllLogic = index == 0;
  } else if (viewItem == 2) {
    if (index >= 0 && index < 3) {
      // The shown side, as the menu's "Show Formations for" sets it.
      ViewMode = index;
      // "both" (index 0) leaves TargetPlay as it was.
      if (index == 1) TargetPlay = OffensePlay;
      if (index == 2) TargetPlay = DefensePlay;
    }
  }
  InvalidateRect(hwndApp, nullptr, FALSE);
}

void closeViewMenu() {
  if (!viewMenu) return;
  if (TopOfRequesterStack() == viewMenu) PopRequester();
  freePopup(viewMenu);
  viewMenu = nullptr;
}

void viewMenuHandler(int16_t id) {
  CRequester* menu = viewMenu;
  if (!menu) return;
  auto* list = dynamic_cast<CListGadget*>(menu->findAnyGadget(kViewMenuList));
  const int item = id == kViewMenuList && list ? list->getCurSel() : -1;
  // Another gadget's id gives item -1, so it closes the menu just as the exit id does.
  if (id == -1 || (uint16_t)id > 65534 || item < 0 || item > 2) {
    closeViewMenu();
    redrawScreens();
    return;
  }
  menu->setFlags(kReqExitPopup, 0);
  MouseEdit.swallowNextRelease = true;
  viewItem = item;
  // Emptied first, since ShowChoiceList stops at the first null: the two-entry list must not keep
  // a third entry from an earlier choice.
  viewChoices = ChoiceRecord{};
  if (item == 0) {
    viewChoices.items[0] = "by position";
    viewChoices.items[1] = "by number";
    viewChoices.items[2] = "by symbol";
  } else if (item == 1) {
    viewChoices.items[0] = "all players";
    viewChoices.items[1] = "selected players only";
  } else {
    viewChoices.items[0] = "both";
    viewChoices.items[1] = "offense";
    viewChoices.items[2] = "defense";
  }
  viewChoices.handler = setViewValue;
  viewChoices.owner = menu;
  // The choice list frees the menu with itself.
  viewMenu = nullptr;
  ShowChoiceList(kChoiceScreen, kChoiceList, &viewChoices);
}

}  // namespace

// ---- the prompt line -------------------------------------------------------------------------

void PromptLines(const char* text, int font, int width, char out[256]) {
  char t[kPromptMax + 1];
  std::snprintf(t, sizeof t, "%s", text ? text : "");
  const int len = (int)std::strlen(t);
  const int whole = CWinFont::getStrWidth(font, t);
  // A width of zero or less means no limit, and returning here also keeps it out of the division
  // below.
  if (width <= 0 || whole <= width) {
    std::memcpy(out, t, (size_t)len + 1);
    return;
  }
  // Cuts in proportion to the width: 60 characters measuring 600 in a width of 300 give 60 / 2 =
  // 30.
  const int estimate = (int)(len / ((double)whole / (double)width));
  int c = estimate;
  while (c > 0 && widthOf(font, t, c) > width) --c;
  // Steps back to just after the last space, which stays on the first line. Without a space the
  // cut returns to the estimate, even if measuring had made it shorter.
  if (c > 0 && t[c - 1] != ' ') {
    int k = c;
    while (k > 0 && t[k - 1] != ' ') --k;
    c = k > 0 ? k : estimate;
  }
  if (c < 0) c = 0;
  if (c > len) c = len;
  std::string shown(t, (size_t)c);
  shown += '\r';
  shown += t + c;
  // The inserted '\r' makes a full 255-character text 256 long; its last character is dropped so
  // that it fits out.
  if (shown.size() > (size_t)kPromptMax) shown.resize(kPromptMax);
  std::memcpy(out, shown.c_str(), shown.size() + 1);
}

void ShowPrompt(const char* text) {
  CRequester* r = OpenPopupWithFlag8(kPromptScreen);
  if (!r) return;
  CGadget* g = r->findAnyGadget(kPromptGadget);
  if (g) {
    char shown[256];
    PromptLines(text, g->getFont(), g->getWidth(), shown);
    g->setString(shown);
  }
  r->Show(1);
  redrawScreens();
}

void HideTextPopup() {
  CRequester* head = GetHeadRequester();
  CRequester* r = head ? head->findRequester(kPromptScreen) : nullptr;
  if (!r) return;
  // Hidden but not freed: the requester stays in the chain and can still be found by its id.
  r->Show(0);
  redrawScreens();
}

// ---- the choice list ----------------------------------------------------------------------------

void ShowChoiceList(int number, int listGadget, ChoiceRecord* choices) {
  if (!choices) return;
  CRequester* r = OpenPopupWithExit(number, -1);
  if (!r) return;
  auto* list = dynamic_cast<CListGadget*>(r->findAnyGadget((int16_t)listGadget));
  if (list) {
    list->Reset();
    list->setGetFunc(itemText);
    for (int i = 0; i < 4 && choices->items[i]; ++i) list->Add(const_cast<char*>(choices->items[i]));
    list->setCurSel(-1);
  }
  // The record is kept by pointer, so the caller must keep it alive until the list closes.
  activeChoices = choices;
  choiceScreen = r;
  choiceList = listGadget;
  r->setHandleFunc(choiceHandler);
  r->Show(1);
  redrawScreens();
}

// ---- the view menu ----------------------------------------------------------------------------

void OpenViewMenu() {
  closeViewMenu();
  CRequester* r = OpenPopupWithExit(kViewMenuScreen, -1);
  if (!r) return;
  viewMenu = r;
  PushRequester(r);
  if (auto* list = dynamic_cast<CListGadget*>(r->findAnyGadget(kViewMenuList))) {
    list->Reset();
    list->setFont(0);
    list->setSelColor(255);
    list->setUnselColor(251);
    list->setGetFunc(itemText);
    for (const char* item : kViewItems) list->Add(const_cast<char*>(item));
    list->setCurSel(-1);
  }
  r->setHandleFunc(viewMenuHandler);
  r->Show(1);
  redrawScreens();
}
