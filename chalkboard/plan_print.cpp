// The game plan on paper: the title page with the team's names, then its
// regular slots by the print dialog's diagram and logic choices, each page
// with its footer.
#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

#include "editor.h"
#include "file_list.h"
#include "plan_summary.h"
#include "print_command.h"
#include "print_job.h"
#include "print_play.h"
#include "plays/game_plan.h"
#include "plays/play.h"
#include "plays/play_format.h"
#include "plays/stock_library.h"
#include "plays/tagfile.h"
#include "plays/team_player.h"

namespace {

// The width is never below 1, and a missing device context or a failed query gives exactly 1, so
// textWidth still has something to multiply by.
int averageWidth(HDC dc) {
  TEXTMETRICA tm{};
  return dc && GetTextMetricsA(dc, &tm) ? std::max<int>(1, tm.tmAveCharWidth) : 1;
}

// When the measurement fails, the width is estimated as characters times average width. Without a
// device context the average is 1, so "Abbr:" counts as 5.
int textWidth(HDC dc, const std::string& s) {
  SIZE size{};
  if (dc && GetTextExtentPoint32A(dc, s.c_str(), (int)s.size(), &size)) return size.cx;
  return (int)s.size() * averageWidth(dc);
}

void textAt(HDC dc, int x, int y, const std::string& s) {
  if (dc) TextOutA(dc, x, y, s.c_str(), (int)s.size());
}

// Captions end at 45 % of the width, their values start at half of it.
void titleRow(PrintJob& job, const std::string& caption, const std::string& value) {
  // On a page 1000 units wide a caption ends at 450 and its value starts at 500. NewLine moves the
  // job's line counter, from which the next row takes its height on the page.
  HDC dc = job.GetDC();
  const int y = job.GetLine() * job.LineHeight();
  textAt(dc, job.pageWidth * 45 / 100 - textWidth(dc, caption), y, caption);
  textAt(dc, job.pageWidth / 2, y, value);
  job.NewLine();
}

void titlePage(PrintJob& job, const GamePlanData& plan) {
  job.SetFont("Arial", 240, 0, 0, 0);
  job.SelectFont();
  job.SetLine(0);
  titleRow(job, "Game Plan:", plan.name);
  const EditorRoster* team = CurrentRoster;
  // Reads a roster field through a member pointer. Without a current roster it gives an empty
  // string, so the captions are still printed with blank values.
  auto value = [&](const std::string EditorRoster::*field) { return team ? team->*field : std::string(); };
  titleRow(job, "Team Name:", value(&EditorRoster::city));
  titleRow(job, "Nickname:", value(&EditorRoster::nickname));
  titleRow(job, "Abbr:", value(&EditorRoster::abbreviation));
  titleRow(job, "Coach:", value(&EditorRoster::coach));
  titleRow(job, "League:", value(&EditorRoster::leagueName));
  // Without a conference the row is left out altogether, and the division moves up into its line.
  if (team && !team->conferenceName.empty()) titleRow(job, "Conference:", team->conferenceName);
  titleRow(job, "Division:", value(&EditorRoster::divisionName));
  job.RestoreFont();
}

void footer(PrintJob& job, const GamePlanData& plan, int page, int pages) {
  job.SetFont("Arial", 100, 0, 0, 0);
  job.SelectFont();
  HDC dc = job.GetDC();
  const std::string text = plan.name + "    Page " + std::to_string(page) + " of " + std::to_string(pages);
  // The text starts two line heights above the bottom edge: 2920 on a page 3000 high with lines of
  // 40. The lower bound of 1 keeps it above the edge even for a line height of 0.
  const int y = job.pageHeight - 2 * std::max<int>(1, job.LineHeight());
  textAt(dc, (job.pageWidth - textWidth(dc, text)) / 2, y, text);
  job.RestoreFont();
}

// The slot's play read into play: a stock play from the library, a custom
// one from its file. False when it cannot be read.
bool readSlotPlay(const PlanSlot& slot, Play* play) {
  // The readers make what they read the current play: this one is not.
  struct KeepActive {
    // Copied when keep is constructed and put back by the destructor, so the failing returns
    // restore it as well as the successful ones.
    Play* saved = ActivePlay;
    ~KeepActive() { ActivePlay = saved; }
  } keep;
  if (slot.IsStock()) {
    const StockRef ref = slot.Stock();
    if (!ReadStockPlay(CurrentStockMap().dataPath.c_str(), ref.offset, ref.length, play)) return false;
    std::snprintf(play->playName, sizeof play->playName, "%.8s", ref.Name().c_str());
    return true;
  }
  const std::string path = CustomPlayPath(slot.FileName());
  // An empty path counts as a failed read, and PrintPlan then labels the slot "Empty".
  if (path.empty() || !ReadPlayFile(path.c_str(), play)) return false;
  char name[TagFile::kPathSize] = {0};
  GetPlayRefName(slot, name);
  std::snprintf(play->playName, sizeof play->playName, "%.8s", name);
  return true;
}

}  // namespace

int PlanPlaysPerPage(int diagram, int logic) {
  // Without logic a page takes 2 full diagrams, 32 mini ones or the whole list of 64. With logic
  // it takes 1 play beside a full diagram, otherwise 2.
  if (logic == kLogicNone) return diagram == kDiagramFull ? 2 : diagram == kDiagramMini ? 32 : 64;
  return diagram == kDiagramFull ? 1 : 2;
}

// Works out the page count and the slot to start from. The 32-a-page layout goes by which halves
// of the plan are in use, the smaller layouts by the number of plays, as PrintPlan skips empty
// slots for those.
PlanPages PlanPageCount(const GamePlanData& plan, int perPage) {
  PlanPages out;
  if (perPage >= 64) {
    out.pages = 1;
  } else if (perPage == 32) {
    bool half[2] = {false, false};
    // Slots 0-31 mark the first half and 32-63 the second; one filled slot is enough to earn its
    // half a page.
    for (int s = 0; s < kRegularSlots; ++s)
      if (plan.IsSlotFilled((int16_t)s)) half[s / 32] = true;
    out.pages = (half[0] ? 1 : 0) + (half[1] ? 1 : 0);
    // With only the second half in use, printing starts at slot 32, so the single page shows that
    // half and not an empty one.
    out.firstSlot = half[0] ? 0 : 32;
  } else if (perPage == 2) {
    // Rounded up: 5 plays need (5 + 1) / 2 = 3 pages, the last one half used.
    out.pages = (plan.playCount + 1) / 2;
  } else {
    out.pages = plan.playCount;
  }
  return out;
}

void PrintPlan(GamePlanData& plan, int titlePages) {
  PrintJob* jobPtr = EditorPrintJob;
  // Leaves before the current folder is changed, so there is nothing to put back.
  if (!jobPtr || !jobPtr->GetDC()) return;
  PrintJob& job = *jobPtr;
  char folder[kStartFolderChars + 1] = {0};
  int drive = 0;
  GetCurrentDir(folder, &drive);
  ReturnToStartFolder();
  const int diagram = job.diagramOption, logic = job.logicOption;
  const int perPage = PlanPlaysPerPage(diagram, logic);
  // These layouts have their pages counted from the number of plays, so empty slots must be passed
  // over to match. The mini and list layouts keep each slot in its place and print "Empty" there.
  const bool skipEmpty = diagram == kDiagramFull || logic != kLogicNone;
  const bool list = diagram == kDiagramNone && logic == kLogicNone;
  const PlanPages count = PlanPageCount(plan, perPage);
  const int pages = plan.playCount > 0 ? count.pages : 0;

  // The pages are counted after the title pages; nothing here needs it.
  (void)titlePages;
  if (job.titlePage == kTitlePageYes) {
    titlePage(job, plan);
    // Only when play pages follow; a plan without plays ends after its title page.
    if (pages > 0) job.NewPage();
  }
  auto play = std::make_unique<Play>();
  // Runs on across the pages: each page continues at the slot where the one before stopped.
  int slot = count.firstSlot;
  // Cancelling is looked at between pages, so a page already begun still gets its remaining plays
  // and its footer.
  for (int page = 0; page < pages && !PrintCancelled; ++page) {
    job.SetLine(0);
    if (list) {
      job.SetFont("Arial", 150, 0, 0, 0);
      job.SelectFont();
      HDC dc = job.GetDC();
      textAt(dc, (job.pageWidth - textWidth(dc, "Regular Plays")) / 2, 0, "Regular Plays");
      job.RestoreFont();
    }
    for (int n = 0; n < perPage; ++n) {
      if (skipEmpty)
        while (slot < kRegularSlots && !plan.IsSlotFilled((int16_t)slot)) ++slot;
      // The last page may be short. With 5 plays at two a page, the third prints the fifth play,
      // then the search runs to the end of the slots and stops here.
      if (slot >= kRegularSlots) break;
      play->ClearPlayers();
      play->playName[0] = 0;
      if (!plan.IsSlotFilled((int16_t)slot) || !readSlotPlay(plan.slots[slot], play.get())) {
        // Cleared a second time so that nothing a failed read put into the play is printed under
        // "Empty".
        play->ClearPlayers();
        std::snprintf(play->playName, sizeof play->playName, "Empty");
      }
      PrintPlay(play.get(), n, slot);
      ++slot;
    }
    footer(job, plan, page + 1, pages);
    if (page + 1 < pages) job.NewPage();
  }
  SetCurrentDir(folder, drive);
}

void InstallPlanPrintout() {
  PlanPrintout = [](GamePlanData* plan, int titlePages) {
    if (plan) PrintPlan(*plan, titlePages);
  };
}
