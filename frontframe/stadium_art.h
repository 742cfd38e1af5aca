// The stadium pictures behind the loading screen (requester 700), which
// the front end shows before a game and the action game before its kickoff.
#pragma once

// The stadium art archive requester 700 shows for a stadium number: line
// n + 1 of the name table holds stadium n's; entry 33 stands in for stadium
// 8 when the home club has logo 5; a number outside the table takes entry
// 0. Null when the table has no such line or it is not a plain base name.
constexpr int kStadiumArts = 34;
constexpr int kDressedStadium = 8, kDressingLogo = 5;
constexpr const char* kStadiumArtNames = "stadart.dat";
const char* LoadingScreenArchive(int stadium, int homeLogo);
