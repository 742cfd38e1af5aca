// A team's password: asked for before a protected team is played or
// changed (two attempts), or set anew (typed twice). Both flows share one
// state word and one buffer and end with the state back at 0.
#include <strings.h>

#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>

#include "frontframe/screens.h"
#include "screens.h"
#include "ui/requester.h"

namespace {

constexpr int kEntries = 51, kRefused = 52;
constexpr int kOk = 7, kCancel = 8, kField = 9, kClose = 10, kTitle = 17;
// The captions: on 51, 11 asks for a new password, 13 for it again, 15
// for the team's password, 12 and 14 stand for every step; on 52, 12 says
// the new entries differ and 14 that the password was wrong twice. Each
// step removes the captions that are not its own.
constexpr int kPasswordChars = 8;

int state;
char buffer[kPasswordChars + 1];
char title[64];
TeamPasswordCallback callback;
int resultWithoutPassword;
bool setting;

void promptHandler(int16_t gadget);
void setHandler(int16_t gadget);

// The step's requester with only its own captions.
void show(int number, std::initializer_list<int> removed) {
  CRequester* r = LoadRequester(kLoadReuse1, number, nullptr, nullptr, nullptr);
  for (int caption = 11; caption <= 15; ++caption)
    if (CGadget* g = r->findAnyGadget((int16_t)caption)) g->Show(1);
  for (int n : removed)
    if (CGadget* g = r->findAnyGadget((int16_t)n)) g->Hide();
  if (CGadget* g = r->findAnyGadget(kTitle)) g->setString(title);
  if (CGadget* g = r->findAnyGadget(kField)) {
    g->setString("");
    g->Select(1);
  }
  r->setHandleFunc(setting ? setHandler : promptHandler);
  r->Show(1);
  DrawAllRequesters(nullptr, 1);
}

void hideDialogs() {
  CRequester* head = GetHeadRequester();
  for (int n : {kEntries, kRefused})
    if (CRequester* r = head ? head->findRequester((int16_t)n) : nullptr) r->Hide();
  DrawAllRequesters(nullptr, 1);
}

std::string typed() {
  char text[64] = {};
  CRequester* head = GetHeadRequester();
  CRequester* r = head ? head->findRequester(kEntries) : nullptr;
  if (CGadget* g = r ? r->findAnyGadget(kField) : nullptr) g->getString(text);
  text[kPasswordChars] = 0;
  return text;
}

void report(int result, const char* text) {
  state = 0;
  hideDialogs();
  TeamPasswordCallback done = callback;
  callback = nullptr;
  if (done) done(result, text);
}

void promptHandler(int16_t gadget) {
  if (gadget == 0) return;
  if (gadget == kCancel) return report(0, nullptr);
  if (gadget == kClose) return report(0, buffer);
  if (gadget != kOk && gadget != kField) return;
  if (state == 4) return;
  if (strcasecmp(typed().c_str(), buffer) == 0) return report(1, buffer);
  if (state == 1) {
    state = 2;
    show(kEntries, {13, 11});
  } else {
    state = 4;
    show(kRefused, {12});
  }
}

void setHandler(int16_t gadget) {
  if (gadget == 0) return;
  if (gadget == kCancel || gadget == kClose) return report(0, nullptr);
  if (gadget != kOk && gadget != kField) return;
  switch (state) {
    case 0: {
      std::string text = typed();
      std::snprintf(buffer, sizeof buffer, "%s", text.c_str());
      if (buffer[0] == 0) return report(1, buffer);
      state = 1;
      show(kEntries, {11, 15});
      break;
    }
    case 1:
    case 2:
      if (typed() == buffer) return report(1, buffer);
      if (state == 1) {
        state = 2;
        show(kEntries, {11, 15});
      } else {
        state = 3;
        show(kRefused, {14});
      }
      break;
    default:
      break;
  }
}

}  // namespace

void TeamPasswordPrompt(TeamPasswordCallback done, const char* city, const char* password, int humanRun) {
  setting = false;
  callback = done;
  resultWithoutPassword = humanRun;
  std::snprintf(buffer, sizeof buffer, "%s", password ? password : "");
  std::snprintf(title, sizeof title, "%s", city ? city : "");
  state = 0;
  if (buffer[0] == 0) return report(resultWithoutPassword, buffer);
  state = 1;
  show(kEntries, {13, 11});
}

void TeamPasswordSet(TeamPasswordCallback done, const char* city) {
  setting = true;
  callback = done;
  buffer[0] = 0;
  std::snprintf(title, sizeof title, "%s", city ? city : "");
  state = 0;
  show(kEntries, {13, 15});
}

int TeamPasswordState() { return state; }
