/*
 * Gives the display text for a setting's value by using the value as an index into a fixed table.
 * A text's place in its table is therefore its value, and reordering a table changes what is shown
 * for existing values.
 */
#include "value_texts.h"

namespace {

const char kBlank[] = " ";

// N comes from the table itself, so an added text widens the range. With three texts, 2 gives the
// last one, while 3 and -1 give kBlank.
template <int N>
const char* pick(const char* const (&texts)[N], int32_t value) {
  return value >= 0 && value < N ? texts[value] : kBlank;
}

}  // namespace

const char* LeagueTypeText(int32_t type) {
  static const char* const kTexts[] = {"Career League", "Single Season"};
  return pick(kTexts, type);
}

const char* LeagueSizeText(int32_t sizeIndex) {
  static const char* const kTexts[] = {"8 Team", "10 Team", "12 Team", "18 Team", "28 Team", "30 Team"};
  return pick(kTexts, sizeIndex);
}

const char* RosterChoiceText(int32_t choice) {
  static const char* const kTexts[] = {"Draft Rosters", "Default Rosters"};
  return pick(kTexts, choice);
}

const char* LevelText(int32_t level) {
  static const char* const kTexts[] = {"Basic", "Standard", "Advanced"};
  return pick(kTexts, level);
}

const char* QuarterLengthText(int32_t code) {
  static const char* const kTexts[] = {"6 Minutes", "12 Minutes", "15 Minutes"};
  return pick(kTexts, code);
}

const char* SimulationText(int32_t fast) {
  static const char* const kTexts[] = {"Regular Sim", "Fast Sim"};
  return pick(kTexts, fast);
}
