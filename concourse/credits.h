// The credits screen (requester 801): the cards of "credits.txt" shown one
// after another, a picture sliding in, the title typed and the lines added
// one by one, until the cards are through or a key ends the program.
#pragma once

#include <cstdint>
#include <cstdio>

#include "io/lists.h"
#include "platform/win.h"

constexpr int kCreditsScreen = 801;
constexpr int kCardTitleGadget = 1, kCardTextList = 51;
constexpr int kCardTextLines = 100;
constexpr int kCardKeyCount = 22;
constexpr int kCardTitleFont = 8, kCardTextFont = 0;
constexpr int kSndCardTitle = 2, kSndCardLine = 3, kSndCardPicture = 18;
constexpr UINT kCardGapMs = 500, kCardShownMs = 9000, kCardTypeMs = 1;
constexpr int kCardSlideStep = 25;
constexpr const char* kCreditsFile = "credits.txt";

class CardData {
 public:
  CardData() = default;
  virtual ~CardData();
  CardData(const CardData&) = delete;
  CardData& operator=(const CardData&) = delete;

  char* title = nullptr;
  char* lines[kCardTextLines] = {};
  // An index of the key table, -1 without a picture.
  int32_t picture = -1;
};

// The cards in file order, owned.
extern GenList<CardData> CreditCards;
extern const char* const kCardKeys[kCardKeyCount];
// Key n's picture gadget of requester 801.
extern const int16_t kCardPictureGadgets[kCardKeyCount];

// The key's index in the table, letter case ignored; -1 when unknown.
int CardKeyIndex(const char* key);
// Reads the cards of the file into CreditCards (emptied first); false
// after an error in the file, whose message has been written.
bool ReadCreditCards(FILE* file);

// The screen's state while it runs.
struct CreditsState {
  HHOOK hook = nullptr;
  uintptr_t cardTimer = 0, titleTimer = 0, lineTimer = 0;
  CardData* shown = nullptr;
  int taken = 0;
  int titleChars = 0;
  int nextLine = 0;
  int skipAllowed = 0;
};
extern CreditsState Credits;

// One step of the card cycle (also the card timer's routine).
void CreditsCardStep();
LRESULT CreditsKeyHook(int code, WPARAM key, LPARAM data);
// The hook removed, the timers stopped, the program ended.
void EndCredits();
