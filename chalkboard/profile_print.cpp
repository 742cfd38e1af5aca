// The coaching profile printout: a title page with the team, the range and
// the substitution percentages, then one table row per chosen situation
// and, when asked, per extra-point situation, 76 lines a page.
#include <cstdio>
#include <cstring>

#include "editor.h"
#include "plays/game_plan.h"
#include "plays/plan_editing.h"
#include "plays/play.h"
#include "plays/team_player.h"
#include "print_command.h"
#include "print_job.h"
#include "profile_editor.h"

// Prints a profile in two passes. ProfilePrintLayout first decides which line goes on which page,
// as a flat list of headings and situation numbers, and PrintProfile then walks that list, so the
// footers know the page total before the first one is drawn. ProfileRowTexts makes a row's cells,
// and tableLine sets them at the column positions. Headings, columns and cells are matched by
// index alone: 19 for a situation, 15 for an extra point. The job's selected font is shared state,
// which the title page and the footer change.
const char* const kProfileHeadings[19] = {"SIT#",     "MINUTES", "DOWN", "YARDS", "FIELD POSITION", "POINT SPREAD",
                                          "STOP",     "PLAY1   ", "TYPE1", "WT1", "%1  ",          "PLAY2   ",
                                          "TYPE2",    "WT2",     "%2  ", "PLAY3   ", "TYPE3",        "WT3",
                                          "%3  "};
const char* const kPatHeadings[15] = {"PAT#",  "MINUTES", "POINT SPREAD", "PLAY1   ", "TYPE1", "WT1", "%1  ", "PLAY2   ",
                                      "TYPE2", "WT2",     "%2  ",         "PLAY3   ", "TYPE3", "WT3", "%3  "};
// Left edges in thousandths of the table's width, one for each heading. On a page 2000 wide the
// table is 1900 wide and starts at 50, so column 102 lands at 50 + 193 = 243.
const int kProfileColumns[19] = {0, 38, 102, 140, 186, 301, 413, 449, 520, 566, 597, 638, 707, 753, 783, 824, 893, 939, 969};
const int kPatColumns[15] = {0, 38, 102, 224, 296, 342, 372, 411, 482, 528, 559, 597, 668, 714, 745};

namespace {

constexpr int kLinesPerPage = 76;
// The band numbers that SituationBands decodes index these lists directly, so the order of the
// texts carries the meaning.
const char* const kMinutesColumn[5] = {">5", ">2-5", ">1-2", ">:15-1", "0-:15"};
const char* const kDownColumn[4] = {"1", "2", "3", "4"};
const char* const kYardsColumn[4] = {"0-1", "2-5", "6-10", ">10"};
const char* const kSpreadColumn[7] = {"Ahead by 8+",   "Ahead by 4-7",  "Ahead by 1-3", "Tied",
                                      "Behind by 1-3", "Behind by 4-7", "Behind by 8+"};
const char* const kPatMinutesColumn[4] = {">5", ">2-5", ">1-2", "0-1"};
// Extra-point situations run through these 15 spreads once for each minutes band: n = 22 gives
// band 22 / 15 = 1 and spread 22 % 15 = 7, printed as ">2-5" and "Tied".
const char* const kPatSpreadColumn[15] = {"Ahead by 12+", "Ahead by 9-11", "Ahead by 8",    "Ahead by 6-7",
                                          "Ahead by 5",   "Ahead by 2-4",  "Ahead by 1",    "Tied",
                                          "Behind by 1",  "Behind by 2",   "Behind by 3-4", "Behind by 5",
                                          "Behind by 6-8", "Behind by 9-12", "Behind by 13+"};

std::string padded(const std::string& s, size_t width) {
  return s.size() >= width ? s : s + std::string(width - s.size(), ' ');
}

const char* abbreviation(const CoachingProfile& profile, int category) {
  // A category outside the table takes the name at 0 rather than reading past the array.
  if (category < 0 || category >= kProfileCategories) category = 0;
  return profile.IsOffense() ? kOffenceCategoryNames[category] : kDefenceCategoryNames[category];
}

// Appends four cells for each choice: play, type, weight and percentage. An entry holds byte
// pairs, the play code followed by its weight. A code below kSlotChoice is a play category and has
// no name, so the name stays dashes; from kSlotChoice up, the code less kSlotChoice is a slot in
// the open plan. With no plan, or a slot that can't be read, the type turns to dashes too.
void choiceTexts(const CoachingProfile& profile, const uint8_t* entry, const int pct[3], std::vector<std::string>& out) {
  for (int c = 0; c < kChoices; ++c) {
    const uint8_t play = entry[2 * c];
    std::string name = "--------", type;
    if (play >= kSlotChoice) {
      PlanSlot record;
      if (EditorPlan && EditorPlan->GetSlot(&record, (int16_t)(play - kSlotChoice))) {
        char text[262] = {};
        GetPlayRefName(record, text);
        // Cut to 8 characters here and padded to 8 below, so a name has the same length as its
        // dashes and its heading.
        name = std::string(text).substr(0, 8);
        // A user-specific play names its type by its type bits.
        uint8_t bits = record.displayBits();
        if (bits == 254 || bits == 255) bits = record.typeBits();
        type = abbreviation(profile, CategoryOfPlayType(bits));
      } else {
        type = "-----";
      }
    } else {
      type = abbreviation(profile, play);
    }
    out.push_back(padded(name, 8));
    out.push_back(type);
    out.push_back(padded(std::to_string(entry[2 * c + 1] & kWeightMask), 3));
    out.push_back(padded(std::to_string(pct[c]) + "%", 4));
  }
}

void percentagesOf(const uint8_t* entry, int pct[3]) {
  uint16_t w[3];
  // The first weight byte also carries the stop clock bit, which would distort the percentages if
  // it were not masked off.
  for (int c = 0; c < 3; ++c) w[c] = entry[2 * c + 1] & kWeightMask;
  WeightPercentages(w, pct);
}

// A situation needs its band ticked in all five groups, so a group with nothing ticked chooses no
// situation at all.
bool chosen(const ProfileFilter& f, int n) {
  SituationBands b;
  b.Decode(n);
  return f.minutes[b.minutesBand] && f.downs[b.downBand] && f.yards[b.yardsBand] && f.fields[b.fieldZone] &&
         f.spreads[b.spreadBand];
}

// Measures in the font selected at the time, so the font must be selected before text is centred
// or right-aligned. Empty text or no device context gives 0.
int textWidth(HDC dc, const std::string& text) {
  SIZE s{0, 0};
  if (dc && !text.empty()) GetTextExtentPoint32A(dc, text.c_str(), (int)text.size(), &s);
  return s.cx;
}

void textAt(HDC dc, int x, int y, const std::string& text) {
  if (dc && !text.empty()) TextOutA(dc, x, y, text.c_str(), (int)text.size());
}

// The page's measures: a line is 1/80 of the height, 76 of them for the
// table and the rest for the footer.
struct Page {
  int step, left, width, footerY;
};

Page pageOf(const PrintJob& job) {
  Page p;
  // Whole-number division: a page 6600 high gives a step of 82, the last table line starts at 75 *
  // 82 = 6150 and the footer at 78 * 82 = 6396.
  p.step = job.pageHeight / (kLinesPerPage + 4);
  p.width = job.pageWidth * 95 / 100;
  p.left = (job.pageWidth - p.width) / 2;
  p.footerY = p.step * (kLinesPerPage + 2);
  return p;
}

// Leaves its own larger font selected, so the caller must set the table font again before it draws
// more rows.
void footer(PrintJob& job, const CoachingProfile& profile, int page, int pages) {
  job.SetFont("Arial", 100, 0, 0, 0);
  job.SelectFont();
  const std::string text = profile.fileName + "    Page " + std::to_string(page) + " of " + std::to_string(pages);
  textAt(job.GetDC(), (job.pageWidth - textWidth(job.GetDC(), text)) / 2, pageOf(job).footerY, text);
}

void titlePage(PrintJob& job, const CoachingProfile& profile) {
  HDC dc = job.GetDC();
  job.SetFont("Arial", 200, 0, 0, 0);
  job.SelectFont();
  const int step = job.pageHeight / 30;
  const int at = job.pageWidth * 45 / 100;
  int line = 2;
  // The label ends and the value starts at the same x, so the labels line up on the right; the
  // space added to the label makes the gap. Each call moves down one line.
  auto pair = [&](const char* label, const std::string& value) {
    const std::string l = std::string(label) + " ";
    textAt(dc, at - textWidth(dc, l), line * step, l);
    textAt(dc, at, line * step, value);
    ++line;
  };
  const EditorRoster* team = CurrentRoster;
  pair("Profile:", profile.fileName);
  pair("Team Name:", team ? team->city : "");
  pair("Nickname:", team ? team->nickname : "");
  pair("Abbr:", team ? team->abbreviation : "");
  pair("Coach:", team ? team->coach : "");
  pair("League:", team ? team->leagueName : "");
  // With no team the other labels still print with blank values, but a missing conference takes
  // its whole line away and everything below moves up.
  if (team && !team->conferenceName.empty()) pair("Conference:", team->conferenceName);
  pair("Division:", team ? team->divisionName : "");
  line += 3;
  textAt(dc, job.pageWidth / 10, line * step, "Field Goal Range: " + std::to_string(profile.fgRange) + " yard line");
  ++line;

  job.SetFont("Arial", 120, 0, 0, 0);
  job.SelectFont();
  const int small = job.pageHeight / 50;
  // From here y moves in the smaller step of the smaller font. With a conference the line count is
  // 14, so the heading sits at 15 of 30 steps, half way down the page.
  int y = (line + 1) * step;
  const std::string heading = "Substitution Percentages";
  textAt(dc, (job.pageWidth - textWidth(dc, heading)) / 2, y, heading);
  y += small;
  const int columns[3] = {job.pageWidth * 30 / 100, job.pageWidth * 55 / 100, job.pageWidth * 65 / 100};
  const char* heads[3] = {"POSITION", "OUT%", "IN%"};
  for (int i = 0; i < 3; ++i) textAt(dc, columns[i], y, heads[i]);
  static const char* const kOffenceRows[5] = {"Off. Linemen", "Quarterbacks", "Running Backs", "Receivers", "Kickers"};
  static const char* const kDefenceRows[3] = {"Def. Linemen", "Linebackers", "Def. Backs"};
  const bool offence = profile.IsOffense();
  for (int row = 0; row < (offence ? 5 : 3); ++row) {
    // The rows are printed in the order of the names above; SubPairOfRow finds where each row's
    // percentages are stored for this side.
    const SubPair& p = profile.subPairs[SubPairOfRow(row, offence)];
    y += small;
    textAt(dc, columns[0], y, offence ? kOffenceRows[row] : kDefenceRows[row]);
    textAt(dc, columns[1], y, std::to_string(p.outPercent) + "%");
    textAt(dc, columns[2], y, std::to_string(p.inPercent) + "%");
  }
}

void tableLine(PrintJob& job, int lineOnPage, const std::vector<std::string>& texts, const int* columns) {
  const Page p = pageOf(job);
  for (size_t i = 0; i < texts.size(); ++i)
    textAt(job.GetDC(), p.left + columns[i] * p.width / 1000, lineOnPage * p.step, texts[i]);
}

}  // namespace

// Gives the cells in the order of the heading list for the same kind of row. The situation number
// n counts from 0 and is printed from 1.
std::vector<std::string> ProfileRowTexts(const CoachingProfile& profile, int n, bool pat) {
  std::vector<std::string> out;
  int pct[3];
  if (pat) {
    const uint8_t* entry = profile.PatSituation(n);
    percentagesOf(entry, pct);
    out.push_back(std::to_string(n + 1));
    out.push_back(kPatMinutesColumn[n / 15]);
    out.push_back(kPatSpreadColumn[n % 15]);
    choiceTexts(profile, entry, pct, out);
    return out;
  }
  // The two middle zone names depend on the field goal range and are kept in shared labels, so
  // they are built before the zones list below picks them up.
  BuildZoneTexts(profile.fgRange);
  const uint8_t* entry = profile.Situation(n);
  percentagesOf(entry, pct);
  SituationBands b;
  b.Decode(n);
  const char* zones[5] = {"<DEF 5", ZoneOneLabel, ZoneTwoLabel, "OFF 35-5", "<OFF 5"};
  out.push_back(std::to_string(n + 1));
  out.push_back(kMinutesColumn[b.minutesBand]);
  out.push_back(kDownColumn[b.downBand]);
  out.push_back(kYardsColumn[b.yardsBand]);
  out.push_back(zones[b.fieldZone]);
  out.push_back(kSpreadColumn[b.spreadBand]);
  out.push_back((entry[1] & kStopClockBit) ? "Yes " : "No  ");
  choiceTexts(profile, entry, pct, out);
  return out;
}

// Draws nothing and only assigns lines to pages. A title page takes number 1, so the table then
// starts on page 2. A page holds one heading and 75 rows: 100 chosen situations put 75 rows on the
// first table page and 25 on the next.
std::vector<PrintedLine> ProfilePrintLayout(int pat, bool withTitle, const ProfileFilter& filter) {
  std::vector<PrintedLine> lines;
  int page = withTitle ? 2 : 1, onPage = 0;
  auto put = [&](int kind, int situation) {
    lines.push_back({page, kind, situation});
    ++onPage;
  };
  // A full page ends before the next line; a new page starts with the
  // heading of the row that opens it.
  auto row = [&](int heading, int kind, int situation, bool headingNow) {
    if (onPage == kLinesPerPage) {
      ++page;
      onPage = 0;
    }
    if (onPage == 0 || headingNow) put(heading, -1);
    // A heading placed in the middle of a page may take its last line. The row then moves to a new
    // page, where the heading is repeated above it.
    if (onPage == kLinesPerPage) {
      ++page;
      onPage = 0;
      put(heading, -1);
    }
    put(kind, situation);
  };
  for (int n = 0; n < kSituations; ++n)
    if (chosen(filter, n)) row(0, 2, n, false);
  // The extra-point table carries on below the situations on the same page, with its own heading
  // before the first row. The filter does not apply to it.
  if (pat)
    for (int p = 0; p < kPatSituations; ++p) row(1, 3, p, p == 0 && onPage != kLinesPerPage);
  return lines;
}

void PrintProfile(CoachingProfile* profile, uint16_t titlePageOption, int pat, int pages, int situations,
                  const ProfileFilter& filter) {
  if (!profile || !EditorPrintJob) return;
  PrintJob& job = *EditorPrintJob;
  BuildZoneTexts(profile->fgRange);
  const bool withTitle = titlePageOption == kTitlePageYes;
  if (withTitle) {
    titlePage(job, *profile);
    // The page is ended only when a table follows, so a title page printed alone leaves no blank
    // sheet behind it.
    if (situations > 0) job.NewPage();
  }
  // The count is only compared with zero; the rows themselves come from the filter and the layout.
  if (situations <= 0) return;
  const std::vector<PrintedLine> lines = ProfilePrintLayout(pat, withTitle, filter);
  // The dialog's total counts neither the title page nor the heading
  // lines: the footers give the pages this printout really has.
  if (!lines.empty()) pages = lines.back().page;
  // Page numbers start at 1, so 0 marks an empty layout and keeps the last footer from being
  // drawn.
  int page = lines.empty() ? 0 : lines.front().page, onPage = 0;
  job.SetFont("Arial Narrow", 70, 0, 0, 0);
  job.SelectFont();
  for (const PrintedLine& l : lines) {
    if (l.page != page) {
      // The footer belongs to the page being left, so it is drawn before NewPage. Cancelling is
      // looked at only here, between pages.
      footer(job, *profile, page, pages);
      if (PrintCancelled) return;
      job.NewPage();
      job.SetFont("Arial Narrow", 70, 0, 0, 0);
      job.SelectFont();
      page = l.page;
      onPage = 0;
    }
    switch (l.kind) {
      case 0:
        tableLine(job, onPage, std::vector<std::string>(kProfileHeadings, kProfileHeadings + 19), kProfileColumns);
        break;
      case 1:
        tableLine(job, onPage, std::vector<std::string>(kPatHeadings, kPatHeadings + 15), kPatColumns);
        break;
      case 2:
        tableLine(job, onPage, ProfileRowTexts(*profile, l.situation, false), kProfileColumns);
        break;
      default:
        tableLine(job, onPage, ProfileRowTexts(*profile, l.situation, true), kPatColumns);
        break;
    }
    ++onPage;
  }
  // No page change follows the last page, so its footer is drawn here.
  if (page) footer(job, *profile, page, pages);
}
