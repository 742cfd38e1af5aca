/*
 * Checks both hand-offs by writing a file with one object and reading it back with a fresh one,
 * then by giving the readers damaged files. The readers work on the globals CurrentLeague and
 * CurrentTeam, so the fixture loads a league first, and the tests judge a read by what those
 * globals hold afterwards. The two readers differ on refusal: editor.in is deleted all the same,
 * while plyredit.fil stays. Calls that must end the program run as death tests in a child process.
 */
#include "editor_handoff.h"

#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "fatal.h"
#include "handoff_layout.h"
#include "io/blockfile.h"
#include "league.h"
#include "league_maker.h"

namespace {

using leaguetest::LeagueShape;
using leaguetest::readFile;
using leaguetest::writeFile;

class EditorHandoff : public leaguetest::LeagueFixture {
 protected:
  void SetUp() override {
    LeagueFixture::SetUp();
    LeagueShape shape;
    leaguetest::writeLeague(dir_, "MYLEAGUE", shape);
    CurrentLeague = new League(dir_.c_str(), "MYLEAGUE", 1);
    // Null, so that a test can tell a team taken back from one that was current before.
    CurrentTeam = nullptr;
  }
  void TearDown() override {
    // Frees the league that is current by now, which after a successful read need not be the one
    // SetUp made. CurrentTeam is just cleared, not deleted.
    delete CurrentLeague;
    CurrentLeague = nullptr;
    CurrentTeam = nullptr;
    LeagueFixture::TearDown();
  }
  void WriteEditorBlock(const std::string& payload) { writeFile("editor.in", leaguetest::block("EDI:", payload)); }
};

TEST_F(EditorHandoff, EditorInRoundTrip) {
  // The four bytes after the flag become options 0 to 3 in argument order: 4 and 2 for the first
  // input and action, 16 and 1 for the second.
  Playedit out(CurrentLeague, CurrentLeague->GetTeam(3), 1, 4, 2, 16, 1);
  out.WriteEditorIn();
  // Looks into the file before ReadEditorIn deletes it, so the written fields are checked apart
  // from the reader.
  ReadBFile r;
  ASSERT_TRUE(r.Open("editor.in"));
  std::vector<uint8_t> bytes;
  std::string error;
  ASSERT_EQ(handoff::ReadBlockPayload(r, handoff::kEdiTag, 1, &bytes, &error), 1);
  r.Close();
  handoff::EdiBlock b;
  ASSERT_TRUE(handoff::ReadEdi(bytes.data(), bytes.size(), &b, &error));
  EXPECT_EQ(b.flag, 1);
  EXPECT_EQ(b.leaguePath, dir_);
  EXPECT_EQ(b.leagueName, "MYLEAGUE");
  EXPECT_EQ(b.teamId, 3);
  EXPECT_EQ(b.options[0], 4);
  EXPECT_EQ(b.options[1], 2);
  EXPECT_EQ(b.options[2], 16);
  EXPECT_EQ(b.options[3], 1);

  League* old = CurrentLeague;
  (void)old;
  // Starts from null pointers and zeros, so the league and team it gives later must come from the
  // read.
  Playedit back(nullptr, nullptr, 0, 0, 0, 0, 0);
  EXPECT_EQ(back.ReadEditorIn(), 1);
  EXPECT_FALSE(leaguetest::exists("editor.in"));
  ASSERT_NE(CurrentLeague, nullptr);
  EXPECT_EQ(back.GetLeague(), CurrentLeague);
  ASSERT_NE(CurrentTeam, nullptr);
  EXPECT_EQ(CurrentTeam->GetId(), 3);
  EXPECT_EQ(back.GetTeam(), CurrentTeam);
  EXPECT_EQ(CurrentTeam->GetPassValid(), 1);
  EXPECT_NE(CurrentLeague->GetSchedule(), nullptr) << "flag set: the whole league";
  // The file holds 4 in this place; the 0 is still the constructor's.
  EXPECT_EQ(back.GetOptions()[0], 0) << "the options are not read back";
}

TEST_F(EditorHandoff, AZeroFlagReloadsTheTeamsOnly) {
  Playedit out(CurrentLeague, CurrentLeague->GetTeam(5), 0, 1, 0, 4, 0);
  out.WriteEditorIn();
  Playedit back(nullptr, nullptr, 0, 0, 0, 0, 0);
  EXPECT_EQ(back.ReadEditorIn(), 1);
  ASSERT_NE(CurrentLeague, nullptr);
  // With the flag written as 0 the league comes back without a schedule, yet team 5 is found and
  // made current.
  EXPECT_EQ(CurrentLeague->GetSchedule(), nullptr);
  ASSERT_NE(CurrentTeam, nullptr);
  EXPECT_EQ(CurrentTeam->GetId(), 5);
}

// The payloads are a flag byte, a path and a name that each end in a zero, a team byte and four
// options: 1 + 5 + 12 + 1 + 4 = 23 bytes for the path-like name. Explicit lengths keep the inner
// zeros, at which a plain C string would end. The last case announces 900 bytes and has one.
TEST_F(EditorHandoff, AFileWithoutItsBlockOrDamagedChangesNothing) {
  struct Case {
    const char* what;
    std::string file;
  } cases[] = {
      {"no block", leaguetest::block("XYZ:", "abc")},
      {"cut", leaguetest::block("EDI:", std::string("\1C:\\x\0", 6))},
      {"unterminated", leaguetest::block("EDI:", "\1" + std::string(400, 'p'))},
      {"a path for a name", leaguetest::block("EDI:", std::string("\1C:\\x\0..\\MYLEAGUE\0\3\0\0\0\0", 23))},
      {"a pattern for a name", leaguetest::block("EDI:", std::string("\1C:\\x\0*\0\3\0\0\0\0", 14))},
      {"block past the end", std::string("EDI:") + leaguetest::u32(900) + "\1"},
  };
  for (const Case& c : cases) {
    writeFile("editor.in", c.file);
    League* before = CurrentLeague;
    Playedit back(nullptr, nullptr, 0, 0, 0, 0, 0);
    EXPECT_EQ(back.ReadEditorIn(), 0) << c.what;
    EXPECT_EQ(CurrentLeague, before) << c.what;
    EXPECT_EQ(CurrentTeam, nullptr) << c.what;
    EXPECT_FALSE(leaguetest::exists("editor.in")) << c.what;
    // A file with another tag holds no hand-off at all, which is not an error, so no text is asked
    // for there.
    if (std::string(c.what) != "no block") {
      EXPECT_FALSE(back.GetError().empty()) << c.what;
    }
  }
}

TEST_F(EditorHandoff, AMissingEditorInEndsTheModule) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        Playedit back(nullptr, nullptr, 0, 0, 0, 0, 0);
        back.ReadEditorIn();
      },
      ::testing::ExitedWithCode(1), "");
}

TEST_F(EditorHandoff, RatingsEditorFileRoundTrip) {
  Plyredit p;
  ASSERT_EQ(p.Write(CurrentLeague, 1), 1);
  std::string file = readFile("plyredit.fil");
  // The fields fill the record without a gap: 261 for the path, 9 for the name, 1 for the flag and
  // 270 reserved make 541.
  ASSERT_EQ(file.size(), (size_t)kPlyreditBytes);
  EXPECT_EQ(std::string(file.c_str() + kPlyreditPath), dir_);
  EXPECT_STREQ(file.c_str() + kPlyreditName, "MYLEAGUE");
  EXPECT_EQ(file[269], 0) << "an 8-character base name ends at offset 269";
  EXPECT_EQ(file[kPlyreditFlag], 1);
  EXPECT_EQ(file.substr(kPlyreditReserved), std::string(kPlyreditReservedBytes, '\0'));

  // Marks the league in memory with a stale value, which must be gone once the read has brought
  // the records up to date.
  CurrentLeague->GetTeam(2)->SetWins(kStaleStandings);
  Plyredit back;
  EXPECT_EQ(back.Read(), 1);
  EXPECT_FALSE(leaguetest::exists("plyredit.fil"));
  ASSERT_NE(CurrentLeague, nullptr);
  EXPECT_NE(CurrentLeague->GetSchedule(), nullptr);
  EXPECT_EQ(std::string(back.GetPath()), dir_);
  EXPECT_EQ(back.GetFlag(), 1);
  EXPECT_NE(CurrentLeague->GetTeam(2)->GetWins(), kStaleStandings) << "records are up to date";

  back.Clear();
  EXPECT_EQ(back.Bytes()[0], 0);
  EXPECT_EQ(back.GetFlag(), 0);
}

TEST_F(EditorHandoff, ALongBaseNameIsNotWrittenIntoTheRatingsFile) {
  LeagueShape shape;
  leaguetest::writeLeague(dir_, "NINECHARS", shape);
  // Nine characters and the ending zero need 10 bytes, one more than the name field has.
  League longName(dir_.c_str(), "NINECHARS", 0);
  Plyredit p;
  EXPECT_EQ(p.Write(&longName, 1), 0);
  EXPECT_FALSE(p.GetError().empty());
  EXPECT_FALSE(leaguetest::exists("plyredit.fil"));
}

TEST_F(EditorHandoff, ADamagedRatingsFileIsRefused) {
  Plyredit p;
  ASSERT_EQ(p.Write(CurrentLeague, 1), 1);
  std::string good = readFile("plyredit.fil");
  std::string unterminated = good;
  unterminated.replace(kPlyreditName, kPlyreditNameBytes, std::string(kPlyreditNameBytes, 'N'));
  std::string pathName = good;
  // Overwrites just the first four letters, so the field reads "..\XAGUE": still terminated, and
  // refused for what it names.
  pathName.replace(kPlyreditName, 4, "..\\X");
  struct Case {
    const char* what;
    std::string file;
  } cases[] = {{"short", good.substr(0, 300)},
               {"long", good + "x"},
               {"unterminated", unterminated},
               {"a path for a name", pathName}};
  for (const Case& c : cases) {
    // Replaces the file the previous case left behind, since a refusal does not delete it.
    writeFile("plyredit.fil", c.file);
    League* before = CurrentLeague;
    Plyredit back;
    EXPECT_EQ(back.Read(), 0) << c.what;
    EXPECT_EQ(CurrentLeague, before) << c.what;
    EXPECT_FALSE(back.GetError().empty()) << c.what;
    EXPECT_TRUE(leaguetest::exists("plyredit.fil")) << c.what;
  }
}

TEST_F(EditorHandoff, ReadingTheRatingsFileNeedsALeagueAndTheFile) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The fixture has a league loaded, so the missing file is what ends this one; the second exit
  // comes from the null league.
  EXPECT_EXIT(
      {
        Plyredit back;
        back.Read();
      },
      ::testing::ExitedWithCode(1), "");
  EXPECT_EXIT(
      {
        Plyredit p;
        p.Write(nullptr, 1);
      },
      ::testing::ExitedWithCode(1), "");
}

TEST_F(EditorHandoff, RemoteDriveMustExist) {
  char here[4096];
  ASSERT_NE(::getcwd(here, sizeof here), nullptr);
  std::strcpy(StartFolder, "C:\\");
  RemoteSettingsRecord settings;
  SetRemoteDrive(settings, 0);
  EXPECT_EQ(settings.drive, 0);
  // A drive that does not exist leaves both the record and the current folder as they were.
  SetRemoteDrive(settings, 'q');
  EXPECT_EQ(settings.drive, 0);
  char now[4096];
  ASSERT_NE(::getcwd(now, sizeof now), nullptr);
  EXPECT_STREQ(now, here) << "the current drive stays";
  SetRemoteDrive(settings, 'c');
  EXPECT_EQ(settings.drive, 'c');
  // The start folder is global: left set, a later FatalError in this process would change into it.
  StartFolder[0] = 0;
}

}  // namespace
