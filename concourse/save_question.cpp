// The team editors' question whether to keep their changes (requester 150):
// yes, no or cancel, handed to the asker's routine.
#include "frontframe/screens.h"
#include "screens.h"
#include "ui/requester.h"

namespace {

constexpr int kSaveQuestion = 150;
constexpr int kYes = 2, kNo = 5, kCancel = 6;

void (*answerTo)(int);

void questionHandler(int16_t gadget) {
  if (gadget == 0) return;
  const int answer = gadget == kYes ? 1 : gadget == kNo ? 0 : gadget == kCancel ? -1 : gadget;
  if (CRequester* head = GetHeadRequester())
    if (CRequester* r = head->findRequester(kSaveQuestion)) r->Hide();
  DrawAllRequesters(nullptr, 1);
  void (*done)(int) = answerTo;
  answerTo = nullptr;
  if (done) done(answer);
}

}  // namespace

void AskSaveChanges(void (*answer)(int)) {
  answerTo = answer;
  CRequester* r = LoadRequester(kLoadReuse1, kSaveQuestion, nullptr, nullptr, nullptr);
  r->setHandleFunc(questionHandler);
  r->Show(1);
  DrawAllRequesters(nullptr, 1);
}

void AskYesNoQuestion(void (*answer)(int)) { AskSaveChanges(answer); }
