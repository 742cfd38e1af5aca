// Three whole seasons of the quick-start league in one process, every stage
// checked as the league's files read back: nobody in two places, every
// roster legal, the pools' files and readers agreeing, every record its
// games.
#include "season_cycle_testutil.h"

namespace {

using seasoncycle::SeasonCycle;

TEST_F(SeasonCycle, ThreeWholeSeasonsKeepOneOwnerForEveryPlayer) {
  CurrentLeague->Data()->leagueType = 0;
  check("as shipped");
  playToChampion();
  ASSERT_FALSE(HasFatalFailure());
  for (int n = 0; n < 3; ++n) {
    wholeSeason();
    ASSERT_FALSE(HasFatalFailure()) << "season " << season;
  }
  // The next season's drafts too: the college picks and the second draft
  // are where a player was left in the pool he was drafted from.
  newSeason();
  ASSERT_FALSE(HasFatalFailure());
  draft(kCollegeDraftPanel, 16, 4, "college draft");
  ASSERT_FALSE(HasFatalFailure());
  draft(kSecondDraftPanel, 19, 6, "second draft");
}

}  // namespace
