// The Quick Plan screens over the plan screen: requester 1982 for an
// offence plan (16 rows) and 1981 for a defence plan (10 rows). Each row
// counts the plays of one category; the total stays at 64 or below.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "editor.h"
#include "frontframe/screens.h"
#include "vosk/host/host.h"
#include "plan_screen.h"
#include "plays/game_plan.h"
#include "plays/plan_editing.h"
#include "ui/gadgets.h"
#include "ui/requester.h"

// Runs two count-entry screens through one set of functions, with a QuickScreen object giving each
// its table and gadget ids. The exported handlers pass a gadget id to handle(), which ends the
// screen or hands the id to rowChanged(), where setCount() limits the number before it is shown.
// The counts live in these exported tables, go back to 0 at each opening, and are reordered by
// category for CreateQuickPlan(). A screen's handler must be stored before open() runs, and its r
// is null while the screen is closed.
QuickPlanRow OffenceQuickPlanRows[kOffenceQuickRows] = {
    {189, 188, 149, 0}, {187, 186, 148, 0}, {185, 184, 147, 0}, {183, 182, 146, 0}, {181, 180, 145, 0},
    {179, 178, 144, 0}, {177, 176, 143, 0}, {175, 174, 142, 0}, {173, 172, 141, 0}, {171, 170, 140, 0},
    {169, 168, 139, 0}, {167, 166, 138, 0}, {165, 164, 137, 0}, {161, 160, 136, 0}, {159, 158, 135, 0},
    {157, 156, 134, 0},
};
QuickPlanRow DefenceQuickPlanRows[kDefenceQuickRows] = {
    {95, 94, 62, 0}, {93, 92, 61, 0}, {91, 90, 60, 0}, {89, 88, 59, 0}, {87, 86, 58, 0},
    {85, 84, 57, 0}, {83, 82, 56, 0}, {81, 80, 55, 0}, {79, 78, 54, 0}, {77, 76, 53, 0},
};
// Indexed by category and giving the row: category 0 is row 15, category 14 is row 10. No row
// appears twice, so the reordered counts keep their total.
const int kOffenceRowOfCategory[16] = {15, 14, 13, 12, 11, 8, 7, 6, 5, 4, 3, 2, 1, 0, 10, 9};

namespace {

// One Quick Plan screen: its requester, rows and the gadgets besides them.
struct QuickScreen {
  int number;
  QuickPlanRow* rows;
  int count;
  int16_t total, custom, cancel, create;
  int font;  // the numbers' font; -1 keeps the requester file's
  RequesterHandler handler;
  CRequester* r = nullptr;
};

QuickScreen offence{kOffenceQuickScreen, OffenceQuickPlanRows, kOffenceQuickRows, 150, 133, 151, 152, -1, nullptr};
QuickScreen defence{kDefenceQuickScreen, DefenceQuickPlanRows, kDefenceQuickRows, 37, 22, 23, 24, 0, nullptr};
// "Use Custom Plays" as the offence screen left it.
bool offenceCustom = false;

int totalOf(const QuickScreen& q) {
  int n = 0;
  for (int i = 0; i < q.count; ++i) n += q.rows[i].count;
  return n;
}

// Returns 1 when the value fits and 0 when the row is out of range or the value is cut. With 60 in
// the other rows, 9 becomes 4 and the result is 0; -3 becomes 0 and still returns 1.
int setCount(QuickScreen& q, int row, int v) {
  if (row < 0 || row >= q.count) return 0;
  if (v < 0) v = 0;
  // The row's old count is left out, or replacing 4 with 5 would count both.
  const int others = totalOf(q) - q.rows[row].count;
  int kept = 1;
  if (others + v > kRegularSlots) {
    v = kRegularSlots - others;
    kept = 0;
  }
  q.rows[row].count = v;
  return kept;
}

void writeNumber(CRequester* r, int gadget, int value) {
  char text[12];
  std::snprintf(text, sizeof text, "%d", value);
  SetGadgetText(r, gadget, text, -1, 251, 251);
}

bool toggled(const QuickScreen& q) { return q.r && IsGadgetToggled(q.r, q.custom); }

void open(QuickScreen& q) {
  q.r = OpenPopupWithFlag8(q.number);
  if (!q.r) return;
  PushRequester(q.r);
  q.r->setHandleFunc(q.handler);
  q.r->Show(1);
  for (int i = 0; i < q.count; ++i) {
    // Zeroed ahead of the gadget check, so a row without an edit gadget also starts at 0.
    q.rows[i].count = 0;
    CGadget* g = q.r->findAnyGadget(q.rows[i].number);
    if (!g || !g->isEdit()) continue;
    auto* e = static_cast<CEditGadget*>(g);
    e->setNumChars(2);
    if (q.font >= 0) e->setFont((int16_t)q.font);
    SetGadgetText(q.r, q.rows[i].number, "0", -1, 251, 251);
    e->setReleaseFunc(q.handler);
    // Tab goes on to the next row's number.
    if (i > 0)
      if (CGadget* before = q.r->findAnyGadget(q.rows[i - 1].number)) before->setChain(g);
  }
  writeNumber(q.r, q.total, 0);
  DrawAllRequesters(GetHeadRequester(), 1);
  InvalidateRect(hwndApp, nullptr, FALSE);
}

void close(QuickScreen& q) {
  if (q.r) q.r->Hide();
  q.r = nullptr;
  PopRequester();
  RefreshPlanScreen();
  DrawAllRequesters(GetHeadRequester(), 1);
  InvalidateRect(hwndApp, nullptr, FALSE);
}

// Has to run before close(), since toggled() reads the gadget through q.r and gives false once
// that is null.
void create(QuickScreen& q) {
  if (&q == &offence) {
    int16_t counts[kOffenceQuickCategories] = {};
    for (int c = 0; c < 16; ++c) counts[c] = (int16_t)q.rows[kOffenceRowOfCategory[c]].count;
    offenceCustom = toggled(q);
    CreateQuickPlan(screenSide, counts, offenceCustom);
  } else {
    int16_t counts[kDefenceQuickCategories] = {};
    // Defence categories run from the bottom row up: category 0 takes row 9.
    for (int c = 0; c < kDefenceQuickRows; ++c) counts[c] = (int16_t)q.rows[kDefenceQuickRows - 1 - c].count;
    screenSide = 0;
    CreateQuickPlan(screenSide, counts, toggled(q));
  }
}

// A row's edit, minus or plus gadget: the number typed, one less or one
// more, kept within what the other rows leave.
void rowChanged(QuickScreen& q, int16_t id) {
  for (int i = 0; i < q.count; ++i) {
    QuickPlanRow& row = q.rows[i];
    if (id != row.minus && id != row.plus && id != row.number) continue;
    char text[16] = {0};
    if (CGadget* g = q.r->findAnyGadget(row.number)) g->getString(text);
    // The text counts here, not row.count: a typed 7 followed by plus gives 8 even if the row
    // still held 4. Empty text gives 0.
    int n = std::atoi(text);
    if (id == row.minus) --n;
    if (id == row.plus) ++n;
    setCount(q, i, n);
    // setCount() may have stored less than n, so the edit is rewritten from the row.
    writeNumber(q.r, row.number, row.count);
    writeNumber(q.r, q.total, totalOf(q));
    q.r->setFlags(kReqFullRedraw, 1);
    DrawAllRequesters(GetHeadRequester(), 1);
    return;
  }
}

void handle(QuickScreen& q, int16_t id) {
  if (!q.r) return;
  if (id == q.cancel || id == q.create || id == -1) {
    if (id == q.create)
      create(q);
    else if (id == q.cancel)
      CurrentPlan().Clear();
    // Comes after create() or Clear(), because closing refreshes the plan screen. An id of -1 gets
    // here with the plan left as it is.
    close(q);
    return;
  }
  rowChanged(q, id);
}

}  // namespace

// Drops the pointers without hiding or popping anything; handle() then ignores ids that still
// arrive.
void ForgetQuickPlanScreens() { offence.r = defence.r = nullptr; }

void OpenQuickPlanScreen() {
  offence.handler = QuickPlanScreenHandler;
  open(offence);
  if (offence.r) SetGadgetToggle(offence.r, offence.custom, offenceCustom ? 1 : 0);
}

void QuickPlanScreenHandler(int16_t id) { handle(offence, id); }
int SetOffenceQuickPlanCount(int row, int value) { return setCount(offence, row, value); }

void OpenDefenceQuickPlanScreen() {
  defence.handler = DefenceQuickPlanHandler;
  open(defence);
}

void DefenceQuickPlanHandler(int16_t id) { handle(defence, id); }
int DefenceQuickPlanTotal() { return totalOf(defence); }
bool DefenceQuickPlanUseCustom() { return toggled(defence); }
int SetDefenceQuickPlanCount(int row, int value) { return setCount(defence, row, value); }
