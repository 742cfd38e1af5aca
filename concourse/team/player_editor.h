// The player editor over the team roster screen: one player of the current
// team shown as a card with his personal fields, ratings and statistics;
// for a team the user runs his names, number, years, height, weight,
// position and ratings are edited in place. Prints his biography.
#pragma once

#include <cstdint>

class RosPlayer;

constexpr int kEditorFrame = 570, kEditorPersonal = 571, kEditorBiography = 572, kEditorRatings = 573,
              kEditorPositions = 575;
// Gadgets of 570.
constexpr int kEditorTitle = 1, kEditorLinkTitle = 2, kEditorEditTab = 3, kEditorBioTab = 4, kEditorClose = 7;
// Gadgets of 571.
constexpr int kFieldWeight = 9, kFieldHeight = 10, kFieldYears = 11, kFieldNumber = 13, kFieldFirstName = 14,
              kFieldLastName = 15, kChangePosition = 32, kFieldStatus = 41, kFieldTeam = 51, kFieldPosition = 63,
              kEditCardBack = 75, kEditCardPhoto = 88;
// Gadgets of 572.
constexpr int kBioTeam = 1, kBioLastName = 3, kBioFirstName = 4, kBioNumber = 5, kBioPosition = 6, kBioYears = 7,
              kBioHeight = 8, kBioWeight = 9, kBioStatus = 10, kBioCardBack = 86, kBioCardPhoto = 100;
// Gadgets of 573.
constexpr int kRatingsPrint = 3, kFirstRatingField = 51, kAdviceField = 70;
// 575.
constexpr int kEditorPositionList = 1, kEditorPositionExit = 999;

void PlayerEditor(RosPlayer* player);
void PrintPlayerBio();
// What an editor left open when the module goes holds (its copy of the record).
void FreePlayerEditor();

// The height as its digits followed by the inch mark.
void HeightText(int inches, char* out, int size);
// What the position needs, by position code; null outside 0-14.
const char* PositionAdvice(int code);
// The positions a player of the position may change to, in list order
// (count returned, 0 for those who cannot change).
int PositionChoices(int position, int32_t choices[3]);
// The rating each of the fields 51-58 edits.
int RatingOfField(int gadget);
// The player the editor shows, null when it is closed.
RosPlayer* EditedPlayer();

namespace playereditor {
void TabHandler(int16_t gadget);
void FieldHandler(int16_t gadget);
void RatingHandler(int16_t gadget);
void RatingsHandler(int16_t gadget);
void PositionHandler(int16_t gadget);
}  // namespace playereditor
