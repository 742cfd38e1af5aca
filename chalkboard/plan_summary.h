// The passive views of a plan and a profile: the summary panels that the
// chooser's preview and the save previews draw, the previews of the file
// list's entries, and the plan's printout.
#pragma once

class GamePlanData;
class CoachingProfile;

// The drawing area (the field view rectangle) the panels draw in.
void SetDrawArea(int x, int y, int width, int height);
// Fills the drawing area with colour 248.
void ClearFieldView();
// Name, side and counts in the medium font at the drawing area's corner;
// an unloaded plan leaves the area empty.
void DrawPlanSummary(const GamePlanData& plan);
// 1 when the file could be opened; draws its summary ("J95:", else the
// whole plan, which also takes the stock map it names).
int PreviewPlanFile(const char* fileName);
// The profile's panel: the framed area, then file name, side, specific
// plays, field-goal range and "CONTAINS PLAN" when it applies.
void DrawProfileInfo(const CoachingProfile& profile);
// The previews of the file list's entry at index (the plan's in a 120 x
// 120 area at (0, 0)): 0 for -1, a folder or a drive, else the preview's
// result.
int PreviewPlanEntry(int index);
int PreviewProfileEntry(int index);

// The printout's plays per page by the diagram and logic options, and its
// pages with the slot the first starts at.
int PlanPlaysPerPage(int diagram, int logic);
struct PlanPages {
  int pages = 0;
  int firstSlot = 0;
};
PlanPages PlanPageCount(const GamePlanData& plan, int perPage);
// Prints the plan's regular slots through the editor's print job with the
// print dialog's settings; titlePages is the count of pages before them.
void PrintPlan(GamePlanData& plan, int titlePages);
// Offers "Plan" in the print dialog with PrintPlan behind it.
void InstallPlanPrintout();
