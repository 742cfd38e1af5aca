/*
 * Plays the credits as a series of cards read from a text file. CreditsScreen loads the requester,
 * reads the cards, installs a key hook and takes the first step; from then on timers drive the
 * show. CreditsCardStep either clears the card on screen or brings in the next: its picture slides
 * in, the title is typed out, the lines are added one by one, and a last timer leads back to the
 * step. Credits holds the position, the timers and the hook, and EndCredits releases the hook and
 * timers before leaving.
 */
#include "credits.h"

#include <strings.h>

#include <cstring>
#include <string>

#include "frontframe/screen_routines.h"
#include "frontframe/screens.h"
#include "vosk/host/host.h"
#include "screens.h"
#include "sound/waves.h"
#include "ui/fx.h"
#include "vm/screen.h"

GenList<CardData> CreditCards(0, 1);
CreditsState Credits;

// A card's picture is an index into this table and into kCardPictureGadgets, so the two must keep
// the same order and length: DRAFT is entry 2 and its gadget is 9.
const char* const kCardKeys[kCardKeyCount] = {
    "LEAGUE", "SEASON", "DRAFT", "SIMULATION", "ACTION", "FIELD", "PLAYEDITOR", "SCREENS",
    "SOUND",  "LINK",   "REPORTS", "SDL",      "FREETYPE", "DEJAVU", "LIBPNG",  "ZLIB",
    "CAIRO",  "JSON",   "ESPEAK",  "SOX",      "GOOGLETEST", "BENCHMARK"};
const int16_t kCardPictureGadgets[kCardKeyCount] = {4,  8,  9,  10, 11, 12, 13, 14, 25, 26, 27,
                                                    28, 29, 72, 31, 32, 70, 71, 73, 74, 75, 99};

CardData::~CardData() {
  delete[] title;
  for (char*& l : lines) {
    delete[] l;
    l = nullptr;
  }
}

namespace {

constexpr int kLineChars = 999, kLongLine = 99;
constexpr char kStart[] = "->START", kEnd[] = "->END";
// The key follows the marker and one separating character.
constexpr size_t kKeyFrom = 8;

char* copyText(const char* s) {
  size_t n = std::strlen(s);
  char* t = new char[n + 1];
  std::memcpy(t, s, n + 1);
  return t;
}

// Only the beginning is compared, so anything may follow the marker on its line.
bool startsWith(const char* line, const char* marker) { return std::strncmp(line, marker, std::strlen(marker)) == 0; }

// One line without its end; false at the end of the file.
bool readLine(FILE* f, std::string& line) {
  char buf[kLineChars + 1];
  if (!std::fgets(buf, sizeof buf, f)) return false;
  size_t n = std::strlen(buf);
  while (n && (buf[n - 1] == '\n' || buf[n - 1] == '\r')) buf[--n] = 0;
  line = buf;
  return true;
}

bool fail(const char* message) {
  OutputDebugStringA(message);
  return false;
}

const char* rowText(CListGadget*, int, void* item) { return item ? static_cast<const char*>(item) : ""; }

CRequester* screen() { return GetHeadRequester(); }

CGadget* gadget(int number) { return screen() ? screen()->findAnyGadget((int16_t)number) : nullptr; }

CListGadget* textList() { return dynamic_cast<CListGadget*>(gadget(kCardTextList)); }

// An id of 0 means no timer, so stopping twice does no harm. These timers repeat until killed,
// which is why the ticks stop their own.
void stopTimer(uintptr_t& id) {
  if (id) KillTimer(nullptr, id);
  id = 0;
}

void titleTick(HWND, UINT, uintptr_t, DWORD);
void lineTick(HWND, UINT, uintptr_t, DWORD);
void cardTick(HWND, UINT, uintptr_t, DWORD) { CreditsCardStep(); }

void startCardTimer(UINT ms) {
  // With no window, SetTimer makes a new timer on each call; the old one must be killed first or
  // its id would be lost while it kept firing.
  stopTimer(Credits.cardTimer);
  Credits.cardTimer = SetTimer(nullptr, 0, ms, cardTick);
}

void showTitle(const char* text) {
  if (CGadget* g = gadget(kCardTitleGadget)) {
    g->setFont(kCardTitleFont);
    g->setString(text);
    g->Draw(nullptr);
    RECT r;
    g->getWindowRect(&r);
    update(&r);
  }
}

void redrawList() {
  if (CListGadget* l = textList()) {
    l->Draw(nullptr);
    RECT r;
    l->getWindowRect(&r);
    update(&r);
  }
}

void clearCard() {
  CardData* card = Credits.shown;
  showTitle("");
  if (CListGadget* l = textList()) l->Reset();
  redrawList();
  if (card && card->picture >= 0)
    if (CGadget* g = gadget(kCardPictureGadgets[card->picture])) {
      g->Show(0);
      DrawAllRequesters(nullptr, 1);
    }
  // A null here tells the next CreditsCardStep to bring in a card instead of clearing one.
  Credits.shown = nullptr;
}

void slideIn(CGadget* g) {
  if (!g) return;
  PlayWave(kSndCardPicture, 0);
  if (CBOABitmap* b = g->getBitmap(0)) ApplyBitmapPalette(b);
  SlideGadgetFromRight(g, 1, kCardSlideStep);
}

// The picture index is used unchecked, so the card must have a known key; CreditsCardStep passes
// over those that do not.
void showCard(CardData* card) {
  Credits.shown = card;
  slideIn(gadget(kCardPictureGadgets[card->picture]));
  Credits.titleChars = 0;
  Credits.nextLine = 0;
  stopTimer(Credits.titleTimer);
  Credits.titleTimer = SetTimer(nullptr, 0, kCardTypeMs, titleTick);
}

void titleTick(HWND, UINT, uintptr_t, DWORD) {
  CardData* card = Credits.shown;
  if (!card) {
    stopTimer(Credits.titleTimer);
    return;
  }
  const char* title = card->title ? card->title : "";
  // The test is greater-than so that the whole title is drawn too: AB shows as nothing, A, then
  // AB, and the fourth tick hands over to the lines.
  if (Credits.titleChars > (int)std::strlen(title)) {
    stopTimer(Credits.titleTimer);
    Credits.lineTimer = SetTimer(nullptr, 0, kCardTypeMs, lineTick);
    return;
  }
  std::string part(title, (size_t)Credits.titleChars);
  showTitle(part.c_str());
  PlayWave(kSndCardTitle, 0);
  ++Credits.titleChars;
}

// Lines are filled from the front without gaps, so the first null ends them.
int lineCount(const CardData* card) {
  int n = 0;
  while (n < kCardTextLines && card->lines[n]) ++n;
  return n;
}

void lineTick(HWND, UINT, uintptr_t, DWORD) {
  CardData* card = Credits.shown;
  CListGadget* list = textList();
  if (!card || !list) {
    stopTimer(Credits.lineTimer);
    return;
  }
  const int count = lineCount(card);
  if (Credits.nextLine == 0) {
    list->setFont(kCardTextFont);
    list->setGetFunc(rowText);
  }
  bool added = false;
  // Empty lines take no tick of their own: they go up silently together with the next line of
  // text, which plays the one sound.
  while (Credits.nextLine < count && !card->lines[Credits.nextLine][0]) {
    list->Add(card->lines[Credits.nextLine++]);
    added = true;
  }
  if (Credits.nextLine < count) {
    list->Add(card->lines[Credits.nextLine++]);
    PlayWave(kSndCardLine, 0);
    added = true;
  }
  if (added) redrawList();
  // Reached in the same tick as the last line, or on the first tick for a card without lines; the
  // wait before clearing starts here.
  if (Credits.nextLine >= count) {
    stopTimer(Credits.lineTimer);
    startCardTimer(kCardShownMs);
  }
}

}  // namespace

int CardKeyIndex(const char* key) {
  for (int i = 0; i < kCardKeyCount; ++i)
    if (::strcasecmp(key, kCardKeys[i]) == 0) return i;
  return -1;
}

bool ReadCreditCards(FILE* f) {
  CreditCards.cleanup();
  // A block is a start marker, a title, text lines and an end marker. Blank lines before the title
  // and before the first text line are skipped; later ones are kept as spacing.
  enum { kOutside, kTitle, kFirstLine, kLines } state = kOutside;
  CardData* card = nullptr;
  int lines = 0;
  std::string line;
  while (readLine(f, line)) {
    const char* s = line.c_str();
    const bool start = startsWith(s, kStart), end = startsWith(s, kEnd);
    switch (state) {
      case kOutside:
        if (end) return fail("END encountered without a START!\n\r");
        if (!start) break;
        card = new CardData;
        // The card is linked in before it is filled, so an early return on a bad file still leaves
        // it in the list.
        CreditCards.linkin(card);
        lines = 0;
        card->picture = CardKeyIndex(line.size() > kKeyFrom ? s + kKeyFrom : "");
        // An unknown key is reported but does not stop the reading: the card keeps picture -1, its
        // text is read, and it is not shown.
        if (card->picture < 0) {
          char message[kLineChars + 80];
          std::snprintf(message, sizeof message, "ERROR: \"%s\" IN CREDITS FILE NOT FOUND IN CARDS GADGETS\n\r",
                        line.size() > kKeyFrom ? s + kKeyFrom : "");
          OutputDebugStringA(message);
        }
        state = kTitle;
        break;
      case kTitle:
        if (start) return fail("Two consecutive LINE_STARTs found!  Bailing!\n\r");
        if (end) return fail("Empty LINE_START/LINE_END block found!  Bailing!\n\r");
        if (!*s) break;
        card->title = copyText(s);
        state = kFirstLine;
        break;
      case kFirstLine:
      case kLines:
        if (start) return fail("Two consecutive LINE_STARTs found!  Bailing!\n\r");
        if (end) {
          state = kOutside;
          card = nullptr;
          break;
        }
        if (state == kFirstLine && !*s) break;
        state = kLines;
        if (line.size() > kLongLine) OutputDebugStringA("LINE IN BIO TOO LONG!\n\r");
        // Lines past the hundredth are read and dropped.
        if (lines < kCardTextLines) card->lines[lines++] = copyText(s);
        break;
    }
  }
  if (state != kOutside) return fail("EOF where it shouldn't be!  Bailing!\n\r");
  return true;
}

void CreditsScreen() {
  Credits = CreditsState{};
  CRequester* r = LoadRequester(kLoadScreen, kCreditsScreen, nullptr, nullptr, nullptr);
  // All pictures start hidden, since each is brought in only by its own card.
  for (int16_t n : kCardPictureGadgets)
    if (CGadget* g = r->findAnyGadget(n)) g->Show(0);
  DrawAllRequesters(nullptr, 1);
  CFX::prepareBkgnd(1, nullptr);
  FILE* f = std::fopen(kCreditsFile, "r");
  if (!f) {
    OutputDebugStringA("readBios failed\n\r");
    EndCredits();
    return;
  }
  bool read = ReadCreditCards(f);
  std::fclose(f);
  if (!read) {
    EndCredits();
    return;
  }
  // The module's one thread: the hook sees its keys.
  Credits.hook = SetWindowsHookExA(WH_KEYBOARD, CreditsKeyHook, nullptr, 0);
  Credits.skipAllowed = 1;
  CreditsCardStep();
}

void CreditsCardStep() {
  stopTimer(Credits.cardTimer);
  // Steps alternate: one clears the card and waits the gap, the next brings in a new card.
  if (Credits.shown) {
    clearCard();
    startCardTimer(kCardGapMs);
    return;
  }
  CardData* next = nullptr;
  while (Credits.taken < CreditCards.size()) {
    // List positions count from 1, while taken counts the cards already used, skipped ones
    // included: with taken at 0 the first card is position 1.
    CreditCards.setpos((int16_t)(Credits.taken + 1));
    CardData* card = CreditCards.get();
    ++Credits.taken;
    if (card && card->picture >= 0) {
      next = card;
      break;
    }
  }
  if (!next) {
    EndCredits();
    return;
  }
  showCard(next);
}

LRESULT CreditsKeyHook(int code, WPARAM key, LPARAM data) {
  // The handle is copied because a step past the last card runs EndCredits, which clears
  // Credits.hook before the call at the end needs it.
  HHOOK self = Credits.hook;
  if (code == HC_ACTION) {
    // Bit 30: the key was down before (a repeat, or with bit 31 a release).
    const bool repeatOrRelease = (data >> 30) & 1;
    if (key == VK_SPACE) {
      // The first press of space does nothing; its release, or each repeat while it is held, cuts
      // the current stage short. All three timers are stopped so that none goes on typing the old
      // card.
      if (repeatOrRelease && Credits.skipAllowed) {
        stopTimer(Credits.cardTimer);
        stopTimer(Credits.titleTimer);
        stopTimer(Credits.lineTimer);
        CreditsCardStep();
      }
    } else if (key != VK_F5) {
      // The key is passed on before EndCredits, which removes this hook. F5 is left out of this
      // branch and does not end the credits.
      LRESULT next = CallNextHookEx(self, code, key, data);
      EndCredits();
      return next;
    }
  }
  return CallNextHookEx(self, code, key, data);
}

// This also runs when the file could not be read, before any hook or timer was set, so null and 0
// have to be accepted.
void EndCredits() {
  if (Credits.hook) UnhookWindowsHookEx(Credits.hook);
  Credits.hook = nullptr;
  stopTimer(Credits.cardTimer);
  stopTimer(Credits.titleTimer);
  stopTimer(Credits.lineTimer);
  DoExit();
}
