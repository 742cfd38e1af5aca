// The season office's steps from a finished season's champion to the next
// season's first week, as three runs of the program from the title screen:
// the new season, the college draft, the second draft with the training
// camp. Each comes with the seconds its run may take.
#pragma once

#include <utility>
#include <vector>

#include "tests/run_vosk.h"

namespace season_office {

constexpr int kTitle = 428, kMenu = 504, kPlayMenu = 621, kLeagueMenu = 225, kQuit = 800, kOffice = 833,
              kNewSeasonPanel = 834, kCollegePanel = 836, kSecondPanel = 837, kCampPanel = 846, kBoard = 270;

inline ridgeback::test::Script ToTheLeagueMenu() {
  ridgeback::test::Script s;
  s.await(kTitle).key("SPACE").await(kMenu);
  s.press(kMenu, 30).await(kPlayMenu).press(kPlayMenu, 2).await(kLeagueMenu);
  return s;
}

inline ridgeback::test::Script& Quit(ridgeback::test::Script& s) {
  s.await(kMenu).press(kMenu, 34).await(kQuit).press(kQuit, 1);
  return s;
}

inline std::vector<std::pair<ridgeback::test::Script, int>> NextSeasonRuns() {
  std::vector<std::pair<ridgeback::test::Script, int>> runs;
  ridgeback::test::Script start = ToTheLeagueMenu();
  start.press(kLeagueMenu, 93).await(kOffice).await(kNewSeasonPanel).press(kNewSeasonPanel, 1, 500);
  start.line("+2000 await requester 836 30000").press(kOffice, 11, 1000);
  runs.emplace_back(Quit(start), 120);
  ridgeback::test::Script college = ToTheLeagueMenu();
  college.press(kLeagueMenu, 93).await(kOffice).await(kCollegePanel).press(kCollegePanel, 16, 1000);
  college.await(kBoard, 20000).press(kBoard, 1, 500);
  college.line("+0 await requester 837 600000").press(kOffice, 11, 1000);
  runs.emplace_back(Quit(college), 900);
  ridgeback::test::Script second = ToTheLeagueMenu();
  second.press(kLeagueMenu, 93).await(kOffice).await(kSecondPanel).press(kSecondPanel, 19, 1000);
  second.await(kBoard, 20000).press(kBoard, 1, 500);
  second.line("+0 await requester 846 900000").press(kCampPanel, 3, 1000);
  second.line("+3000 await requester 833 60000").press(kOffice, 11, 500);
  runs.emplace_back(Quit(second), 1200);
  return runs;
}

}  // namespace season_office
