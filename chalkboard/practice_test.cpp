// The practice run's files: "PRACT.IN" as bytes and its refusals, the
// files a run writes from the editor's state, and the next entry taking
// them back.
#include "practice.h"

#include <cstring>

#include "editor_flow_fixture.h"
#include "editor_menu.h"
#include "editor_testutil.h"
#include "plays/play_fixture.h"
#include "plays/tagfile.h"

namespace {

using namespace editorflow;

// Checks how a practice run is stored and taken back. The first tests format a record to bytes and
// parse it again, whole and then spoiled in one place at a time. The later ones start the editor,
// fill its plays, call StartPractice and read what it wrote; a shutdown and a fresh startup then
// have to bring the plays back through those files. The editor's globals and the working folder
// carry over between the rounds of a looping test, so each such round ends by shutting the editor
// down and removing the copies. Words are read low byte first.
uint16_t u16(const std::string& b, size_t at) { return (uint16_t)((uint8_t)b[at] | (uint8_t)b[at + 1] << 8); }

// Builds a record the parser accepts, which the refusal cases rely on: each of them spoils one
// thing in its bytes. The defence's state is filled in either case, but without a defence its name
// is empty and the formatted file leaves that state out.
PracticeRecord SampleRecord(bool defence) {
  PracticeRecord r;
  r.afterSnap = 0;
  r.chainShown = 14;
  r.fieldOffset = -81;
  r.offenceCurrent = 0;
  r.haveDefence = defence ? 1 : 0;
  r.offenceFile = "SWEEP.PRA";
  r.defenceFile = defence ? "COVER2.PRA" : "";
  for (int i = 0; i < kPracticeFolders; ++i) r.folders[i] = "C:\\FOLDER" + std::to_string(i);
  r.yardLines = 0;
  r.labelMode = 2;
  r.showAllLogic = 0;
  r.viewMode = 2;
  r.reserved = 7;
  // Letters from 'a' to 't' in turn, so no byte is zero by chance and the first state byte can be
  // recognised in the file.
  for (size_t i = 0; i < kPlayStateSize; ++i) r.offenceState[i] = r.defenceState[i] = (uint8_t)('a' + i % 20);
  // The path field takes 261 bytes from byte 7 of the state, so byte 267 is its last. Without this
  // zero the letters would run through the field and the parser would refuse the record.
  r.offenceState[7 + 260] = r.defenceState[7 + 260] = 0;  // the path ends in its field
  return r;
}

TEST(PracticeIn, TheBytesOfTheFileAndBack) {
  for (bool defence : {false, true}) {
    SCOPED_TRACE(defence);
    const PracticeRecord r = SampleRecord(defence);
    const std::vector<uint8_t> bytes = FormatPracticeIn(r);
    // The two lengths differ by 277 bytes, the defence's state, which follows the offence's state
    // at 1368.
    ASSERT_EQ(bytes.size(), defence ? 1645u : 1368u);
    const std::string b(bytes.begin(), bytes.end());
    EXPECT_EQ(u16(b, 0), 0);
    // A negative offset is stored in two's complement: 65536 - 81 = 65455.
    EXPECT_EQ(u16(b, 2), 65455) << "-81 as a 16-bit word";
    EXPECT_EQ(b[5], defence ? 1 : 0);
    EXPECT_STREQ(b.c_str() + 6, "SWEEP.PRA");
    // The folders start at byte 32 and take 261 bytes each, so this is the second of them, at 293.
    EXPECT_STREQ(b.c_str() + 32 + 261, "C:\\FOLDER1");
    EXPECT_EQ(u16(b, 1078), 2);
    EXPECT_EQ(u16(b, 1084), 14);
    EXPECT_EQ(u16(b, 1086), 6);
    EXPECT_EQ(u16(b, 1088), 0);
    EXPECT_EQ(b[1090], 7);
    EXPECT_EQ(b[1091], 'a');
    PracticeRecord back;
    std::string why;
    ASSERT_TRUE(ParsePracticeIn(bytes.data(), bytes.size(), &back, &why)) << why;
    // Comparing the bytes formatted again covers each stored field at once, the two play states
    // included, without naming them here.
    EXPECT_EQ(FormatPracticeIn(back), bytes);
  }
}

// Taken only whole: anything else counts as no file at all.
TEST(PracticeIn, OnlyAWholeFileIsTaken) {
  // The long file with a defence is the base, because several cases need a defence name or a
  // defence state to spoil.
  const std::vector<uint8_t> good = FormatPracticeIn(SampleRecord(true));
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  };
  std::vector<Case> cases;
  // Each change works on its own copy of the good bytes, so the cases do not add up and a refusal
  // can be put down to the one change.
  auto with = [&](const char* what, auto change) {
    std::vector<uint8_t> b = good;
    change(b);
    cases.push_back({what, b});
  };
  // 1644 bytes, one short of the full length.
  cases.push_back({"cut by one byte", std::vector<uint8_t>(good.begin(), good.end() - 1)});
  // Byte 5 still says there is a defence, so the length and the flag contradict each other. The
  // case with byte 5 cleared is the same contradiction the other way round.
  cases.push_back({"the short length with a defence", std::vector<uint8_t>(good.begin(), good.begin() + 1368)});
  with("one byte more", [](std::vector<uint8_t>& b) { b.push_back(0); });
  with("the long length without a defence", [](std::vector<uint8_t>& b) { b[5] = 0; });
  with("a defence byte of 2", [](std::vector<uint8_t>& b) { b[5] = 2; });
  // Nine letters over nine, so the zero already standing after the name still ends it and just the
  // extension is wrong.
  with("a name without .PRA", [](std::vector<uint8_t>& b) { std::memcpy(&b[6], "SWEEP.PLY", 9); });
  // The copied zero ends the new name early; without it the rest of the old name would trail
  // behind it.
  with("a name in a folder", [](std::vector<uint8_t>& b) { std::memcpy(&b[6], "..\\X.PRA\0", 9); });
  with("a name with a drive", [](std::vector<uint8_t>& b) { std::memcpy(&b[6], "C:X.PRA\0", 8); });
  with("an empty offence name", [](std::vector<uint8_t>& b) { b[6] = 0; });
  with("an empty defence name with a defence", [](std::vector<uint8_t>& b) { b[19] = 0; });
  // The name field is 13 bytes, from 6 to 18. Filling all of them leaves no zero in it, and a
  // reader that did not stop at the field's end would run on into the defence's name at 19.
  with("a name without its end", [](std::vector<uint8_t>& b) { std::memset(&b[6], 'A', 13); });
  with("a folder without its end", [](std::vector<uint8_t>& b) { std::memset(&b[32 + 261], 'F', 261); });
  // This is the defence's state, at 1368, and the path field 7 bytes into it. The same rule as for
  // the offence's path has to hold there.
  with("a play path without its end", [](std::vector<uint8_t>& b) { std::memset(&b[1368 + 7], 'P', 261); });
  // Chain 14 is accepted while the first word is 0, as in the sample, but not when it is 1. The
  // two fields are checked against each other, not each by itself.
  with("after the snap with the before-snap chains", [](std::vector<uint8_t>& b) { b[0] = 1; });
  with("a chain number of 16", [](std::vector<uint8_t>& b) { b[1084] = 16; });
  with("players by a fourth way", [](std::vector<uint8_t>& b) { b[1078] = 3; });
  with("formations for a fourth way", [](std::vector<uint8_t>& b) { b[1082] = 3; });
  with("yard lines 2", [](std::vector<uint8_t>& b) { b[1076] = 2; });
  with("logic boxes 2", [](std::vector<uint8_t>& b) { b[1080] = 2; });
  with("a current-play byte of 2", [](std::vector<uint8_t>& b) { b[4] = 2; });
  // The bytes 0x80 and 0x02 make the word 0x0280, which is 640.
  with("the field view below its last row", [](std::vector<uint8_t>& b) { b[2] = 0x80, b[3] = 0x02; });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string why;
    // The parser is called without a record to fill, so a file can be judged without being taken.
    // A refusal still has to give its reason.
    EXPECT_FALSE(ParsePracticeIn(c.bytes.data(), c.bytes.size(), nullptr, &why));
    EXPECT_FALSE(why.empty());
  }
  // The plain short file; its defence name may be empty or a name.
  std::vector<uint8_t> shortFile = FormatPracticeIn(SampleRecord(false));
  EXPECT_TRUE(ParsePracticeIn(shortFile.data(), shortFile.size(), nullptr, nullptr));
  // Twelve letters fill bytes 19 to 30; byte 31 stays as the zero that ends the field. A name
  // without a defence is not a contradiction, unlike a defence without a name.
  std::memcpy(&shortFile[19], "DEF_PLAY.PRA", 12);
  EXPECT_TRUE(ParsePracticeIn(shortFile.data(), shortFile.size(), nullptr, nullptr));
}

class PracticeRun : public EditorFlow {
 protected:
  // The editor started with an offence (and a defence) of eleven.
  void startWith(const char* offence, const char* defence) {
    // A null defence leaves the defence play as the start made it, without players. An empty
    // string is different: it builds eleven players and gives them no name. The offence becomes
    // the current play in either case.
    handOff();
    start();
    plays_test::StandardOffense(*OffensePlay);
    std::snprintf(OffensePlay->playName, sizeof OffensePlay->playName, "%s", offence);
    ActivePlay = TargetPlay = OffensePlay;
    if (defence) {
      plays_test::StandardDefense(*DefensePlay);
      std::snprintf(DefensePlay->playName, sizeof DefensePlay->playName, "%s", defence);
    }
  }
  // Reads back the block that StartPractice wrote to "GAME.IN". The checks are EXPECTs because an
  // ASSERT can stand only in a function that returns nothing. Pass raw to see the payload's own
  // bytes, which hold more than the parsed block, such as the folder in front of a play's name.
  static handoff::PracticeGdiBlock gameIn(std::vector<uint8_t>* raw = nullptr) {
    ReadBFile in;
    EXPECT_TRUE(in.Open("GAME.IN"));
    std::vector<uint8_t> payload;
    std::string why;
    EXPECT_EQ(handoff::ReadBlockPayload(in, handoff::kGdiTag, 1, &payload, &why), 1) << why;
    in.Close();
    if (raw) *raw = payload;
    handoff::PracticeGdiBlock b;
    EXPECT_TRUE(handoff::ReadPracticeGdi(payload.data(), payload.size(), &b, &why)) << why;
    return b;
  }
  static handoff::EdiBlock editorIn() {
    handoff::EdiBlock b;
    EXPECT_EQ(ReadEditorIn(&b), 0);
    return b;
  }
  // The module left for the action game and came back: a fresh entry.
  void comeBack() {
    // The order follows the module's own way out and in: shut down, close the requesters' files,
    // start up, open them again, build the screen.
    EditorShutdown(kReasonPractice);
    CloseRequesterFiles();
    MainRequester = FieldRequester = nullptr;
    // Cleared so that a current play found after the startup was set by it and is not a pointer
    // left from before.
    ActivePlay = TargetPlay = nullptr;
    ASSERT_EQ(EditorStartup(), 0);
    OpenRequesterFiles();
    BuildMainScreen();
  }
};

TEST_F(PracticeRun, AnEmptyDefenceGivesTheShortFileAndNoDefenceCopy) {
  startWith("SWEEP", nullptr);
  ASSERT_TRUE(StartPractice(*Practice));
  // The length of the file without a defence's state.
  EXPECT_EQ(fs::file_size(kPracticeInName), 1368u);
  EXPECT_TRUE(fs::exists("SWEEP.PRA"));
  EXPECT_FALSE(fs::exists("DEF_PLAY.PRA"));
  EXPECT_STREQ(Practice->defenceFile, "");
  std::vector<uint8_t> raw;
  const handoff::PracticeGdiBlock g = gameIn(&raw);
  EXPECT_EQ(std::vector<uint8_t>(raw.begin(), raw.begin() + 14),
            (std::vector<uint8_t>{0, 0, 0, 0, 70, 0, 0, 0, 1, 0, 0, 0, 0, 4}));
  EXPECT_EQ(raw.back(), 0);
  // A defence string with any letters would have its last one here, just before the zero that
  // closes the payload.
  EXPECT_EQ(raw[raw.size() - 2], 0) << "the defence's string is empty";
  EXPECT_EQ(g.offensivePlay, "SWEEP.PRA");
  EXPECT_EQ(g.defensivePlay, "");
  // The path as written starts with the start folder.
  const std::string text(raw.begin(), raw.end());
  // The parsed block gives the bare name, so the folder can be seen only in the raw bytes.
  EXPECT_NE(text.find(std::string(EditorStartFolder) + "\\SWEEP.PRA"), std::string::npos);
  // A fresh entry hands on the options of "EDITOR.IN", which is marked.
  EXPECT_EQ(g.offenceDevice, 1);
  EXPECT_EQ(g.offenceArcade, 2);
  EXPECT_EQ(g.defenceDevice, 16);
  EXPECT_EQ(g.defenceArcade, 4);
  EXPECT_EQ(g.teamId, 1);
  EXPECT_EQ(g.leagueName, "ROSTA97");
  EXPECT_EQ(editorIn().flag & 2, 2);
  EXPECT_FALSE(fs::exists("EDITOR.IN.tmp"));
  EXPECT_FALSE(fs::exists("PRACT.IN.tmp"));
}

// Names of the practice copies: the play's own, or the first names when
// the two would be one file or a name is not a file name.
TEST_F(PracticeRun, TheCopiesNames) {
  // One bad name changes both: an empty offence name also turns "COVER2" into "DEF_PLAY.PRA".
  // Names that differ just in case count as equal, since they would be one file on Windows.
  // Without a defence its file name stays empty, whatever happens to the offence's.
  const struct {
    const char* offence;
    const char* defence;
    const char* offenceFile;
    const char* defenceFile;
  } cases[] = {
      {"SWEEP", "COVER2", "SWEEP.PRA", "COVER2.PRA"},
      {"I", nullptr, "I.PRA", ""},
      {"SAME", "SAME", "OFF_PLAY.PRA", "DEF_PLAY.PRA"},
      {"same", "SAME", "OFF_PLAY.PRA", "DEF_PLAY.PRA"},
      {"", "COVER2", "OFF_PLAY.PRA", "DEF_PLAY.PRA"},
      {"SWEEP", "", "OFF_PLAY.PRA", "DEF_PLAY.PRA"},
      {"", nullptr, "OFF_PLAY.PRA", ""},
      {"A:B", "COVER2", "OFF_PLAY.PRA", "DEF_PLAY.PRA"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.offence) + "/" + (c.defence ? c.defence : "-"));
    startWith(c.offence, c.defence);
    ASSERT_TRUE(StartPractice(*Practice));
    EXPECT_STREQ(Practice->offenceFile, c.offenceFile);
    EXPECT_STREQ(Practice->defenceFile, c.defenceFile);
    EXPECT_TRUE(fs::exists(c.offenceFile));
    if (*c.defenceFile) {
      EXPECT_TRUE(fs::exists(c.defenceFile));
    }
    const handoff::PracticeGdiBlock g = gameIn();
    EXPECT_EQ(g.offensivePlay, c.offenceFile);
    EXPECT_EQ(g.defensivePlay, c.defenceFile);
    // Each copy holds its own play.
    Play back;
    // The name alone would not show two plays written to each other's files, so each copy is read
    // and its side checked.
    ASSERT_EQ(ReadPlayFile(c.offenceFile, &back), 1);
    EXPECT_TRUE(back.IsOffense());
    if (*c.defenceFile) {
      ASSERT_EQ(ReadPlayFile(c.defenceFile, &back), 1);
      EXPECT_FALSE(back.IsOffense());
    }
    // Several rounds expect the same first names, so a copy left here would satisfy the next
    // round's check for the file.
    for (auto& e : fs::directory_iterator("."))
      if (e.path().extension() == ".PRA") fs::remove(e.path());
    EditorShutdown(kReasonReturn);
    CloseRequesterFiles();
    MainRequester = FieldRequester = nullptr;
  }
}

TEST_F(PracticeRun, TheNextEntryComesBackAsItWasAndTheRunsFilesGo) {
  startWith("SWEEP", "COVER2");
  // This flag and the choices below are what the run has to carry over besides the players. The
  // defence's flag stays 0, so the two plays' fields can be told apart afterwards.
  OffensePlay->changed = 1;
  ActivePlay = TargetPlay = DefensePlay;
  CurrentPhase = 0;
  chainShown = 14;
  LabelMode = 2;
  ShowAllLogic = false;
  ViewMode = 2;
  Config.yardLines = 0;
  RememberedFolders[1] = "C:\\PLANS";
  Field.scroll = 90;
  ShowFieldView();
  ASSERT_TRUE(StartPractice(*Practice));
  EXPECT_EQ(fs::file_size(kPracticeInName), 1645u);
  // What the action game leaves behind.
  writeFile("STATS.OUT", "stats");
  // Emptied after the run was written, so the folder found later must have come from "PRACT.IN".
  RememberedFolders[1].clear();
  comeBack();
  EXPECT_TRUE(practiceResume);
  EXPECT_EQ(Practice->resumed, 1);
  // The resume uses the files up: the record, both copies and the game's statistics are gone once
  // the entry has taken them.
  for (const char* gone : {"PRACT.IN", "SWEEP.PRA", "COVER2.PRA", "STATS.OUT"}) EXPECT_FALSE(fs::exists(gone)) << gone;
  EXPECT_EQ(editorIn().flag & 2, 0);
  ASSERT_EQ(OffensePlay->playerCount, 11);
  ASSERT_EQ(DefensePlay->playerCount, 11);
  EXPECT_STREQ(OffensePlay->playName, "SWEEP");
  EXPECT_STREQ(DefensePlay->playName, "COVER2");
  EXPECT_EQ(OffensePlay->changed, 1) << "the editor fields came back";
  EXPECT_EQ(DefensePlay->changed, 0);
  EXPECT_EQ(ActivePlay, DefensePlay);
  EXPECT_EQ(TargetPlay, DefensePlay);
  EXPECT_EQ(CurrentPhase, 0);
  EXPECT_EQ(chainShown, 14);
  EXPECT_EQ(LabelMode, 2);
  EXPECT_FALSE(ShowAllLogic);
  EXPECT_EQ(ViewMode, 2);
  EXPECT_EQ(Config.yardLines, 0);
  EXPECT_EQ(RememberedFolders[1], "C:\\PLANS");
  EXPECT_EQ(ResumedFieldScroll(), 90);

  // A second run in this entry: no controllers handed on.
  ASSERT_TRUE(StartPractice(*Practice));
  const handoff::PracticeGdiBlock g = gameIn();
  EXPECT_EQ(g.offenceDevice, 0);
  EXPECT_EQ(g.offenceArcade, 0);
  EXPECT_EQ(g.defenceDevice, 0);
  EXPECT_EQ(g.defenceArcade, 0);
  EXPECT_EQ(g.teamId, 1);
}

TEST_F(PracticeRun, ADamagedOrMissingFileIsAnOrdinaryStart) {
  const struct {
    const char* what;
    // A plain function pointer is enough, since the lambdas capture nothing.
    void (*spoil)();
  } cases[] = {
      {"missing", [] { fs::remove(kPracticeInName); }},
      {"cut", [] { fs::resize_file(kPracticeInName, 1000); }},
      {"a name with a folder",
       [] {
         std::string b = readFile(kPracticeInName);
         // Twelve letters and the literal's own zero make 13 bytes, exactly the name field, so the
         // defence's name behind it stays as it was.
         std::memcpy(&b[6], "..\\SWEEP.PRA", 13);
         writeFile(kPracticeInName, b);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    startWith("SWEEP", "COVER2");
    ASSERT_TRUE(StartPractice(*Practice));
    c.spoil();
    comeBack();
    // A refused file is treated like a missing one, yet it is still removed and the mark in
    // "EDITOR.IN" cleared, so the next entry does not meet it again.
    EXPECT_FALSE(practiceResume);
    EXPECT_FALSE(fs::exists(kPracticeInName));
    EXPECT_EQ(OffensePlay->playerCount, 0);
    EXPECT_EQ(DefensePlay->playerCount, 0);
    EXPECT_EQ(editorIn().flag & 2, 0);
    EditorShutdown(kReasonReturn);
    CloseRequesterFiles();
    MainRequester = FieldRequester = nullptr;
    for (auto& e : fs::directory_iterator("."))
      if (e.path().extension() == ".PRA") fs::remove(e.path());
  }
}

// A copy that is gone or does not hold a play leaves that play empty.
TEST_F(PracticeRun, AMissingCopyLeavesItsPlayEmpty) {
  startWith("SWEEP", "COVER2");
  ASSERT_TRUE(StartPractice(*Practice));
  fs::remove("COVER2.PRA");
  writeFile("SWEEP.PRA", "P95:\x04\0\0\0abcd");
  comeBack();
  // The record itself was whole, so the resume counts as done. Each play is then read for itself,
  // and the spoiled copy is removed although nothing could be taken from it.
  EXPECT_TRUE(practiceResume);
  EXPECT_EQ(OffensePlay->playerCount, 0);
  EXPECT_EQ(DefensePlay->playerCount, 0);
  EXPECT_FALSE(fs::exists("SWEEP.PRA"));
}

// Both ways in: the menu's command and the file menu's entry, which does
// nothing without an offence; the module leaves with 3.
TEST_F(PracticeRun, TheCommandLeavesForTheActionGame) {
  // The first half runs the menu's command, the second starts the editor again and uses the file
  // menu's entry.
  startWith("SWEEP", nullptr);
  EditorCommand(1034);
  EXPECT_EQ(OffensePlay, nullptr) << "shut down for the run";
  EXPECT_EQ(loop(), kMsgPractice);
  EXPECT_EQ(NextModuleFor(kMsgPractice), 3);
  EXPECT_TRUE(fs::exists("SWEEP.PRA"));
  EXPECT_TRUE(fs::exists("GAME.IN")) << "kept for the action game";
  EXPECT_EQ(editorIn().flag & 2, 2);
  CloseRequesterFiles();
  MainRequester = FieldRequester = nullptr;

  handOff();
  start();
  // A record left by the first half would break the check that nothing is written without an
  // offence.
  fs::remove(kPracticeInName);
  // Gadget 21 tells the two calls apart: it is still shown after the call that does nothing and
  // hidden after the one that starts a run.
  ShowMainGadget21(true);
  PracticeFromFileMenu();
  EXPECT_FALSE(fs::exists(kPracticeInName)) << "no offence, no run";
  plays_test::StandardOffense(*OffensePlay);
  std::snprintf(OffensePlay->playName, sizeof OffensePlay->playName, "%s", "DIVE");
  EXPECT_TRUE(editortest::MainGadgetShown(21));
  PracticeFromFileMenu();
  EXPECT_TRUE(fs::exists("DIVE.PRA"));
  EXPECT_FALSE(editortest::MainGadgetShown(21));
  EXPECT_EQ(loop(), kMsgPractice);
}

// A run whose files cannot all be written leaves the editor where it was
// and "EDITOR.IN" unmarked.
TEST_F(PracticeRun, ARunThatCannotWriteItsFilesDoesNotStart) {
  startWith("SWEEP", "COVER2");
  fs::create_directory("COVER2.PRA");  // the copy's name is taken by a folder
  // Answers dialog 114 in advance, as nobody is there to press a button when the run fails.
  platform::headless::addScriptLine(std::string("answer dialog 114 = ") + kYes);
  EXPECT_FALSE(StartPractice(*Practice));
  EXPECT_EQ(editorIn().flag & 2, 0);
  EXPECT_FALSE(fs::exists(kPracticeInName));
  // The offence's copy could be written, but a run that fails leaves none of its files behind.
  EXPECT_FALSE(fs::exists("SWEEP.PRA"));
  EXPECT_FALSE(fs::exists("GAME.IN"));
  fs::remove("COVER2.PRA");
}

}  // namespace

namespace {

using namespace editorflow;

// The entry makes the offence current only when the resume made none:
// a run's current defence stays current, and the field where it was.
TEST_F(EditorFlow, TheEntryKeepsTheResumedPlayAndField) {
  handOff();
  start();
  plays_test::StandardOffense(*OffensePlay);
  plays_test::StandardDefense(*DefensePlay);
  std::snprintf(OffensePlay->playName, sizeof OffensePlay->playName, "%s", "SWEEP");
  std::snprintf(DefensePlay->playName, sizeof DefensePlay->playName, "%s", "COVER2");
  ActivePlay = TargetPlay = DefensePlay;
  Field.scroll = 180;
  ShowFieldView();
  ASSERT_TRUE(StartPractice(*Practice));
  EditorShutdown(kReasonPractice);
  CloseRequesterFiles();
  MainRequester = FieldRequester = nullptr;
  // Posted before EditorMain runs, so its loop finds the message waiting and ends once the entry
  // is done.
  PostMessageA(hwndApp, kMsgLeave, 0, 0);
  EXPECT_EQ(EditorMain(), 0);
  ASSERT_NE(DefensePlay, nullptr);
  EXPECT_EQ(DefensePlay->playerCount, 11);
  EXPECT_EQ(ActivePlay, DefensePlay);
  EXPECT_EQ(Field.scroll, 180);
  // The scroll value and the offset derived from it must agree, which shows that the view itself
  // was placed and not just the number restored.
  EXPECT_EQ(FieldVerticalOffset(), 180 - kViewRowOffset);
}

}  // namespace

namespace {

using namespace editorflow;

// A start folder so long that the action game could not take the play's
// path whole: nothing is written and the editor stays.
TEST_F(EditorFlow, APlayPathTooLongForTheHandOffStartsNoRun) {
  handOff();
  start();
  plays_test::StandardOffense(*OffensePlay);
  std::snprintf(OffensePlay->playName, sizeof OffensePlay->playName, "%s", "SWEEP");
  char kept[sizeof EditorStartFolder];
  std::memcpy(kept, EditorStartFolder, sizeof kept);
  std::string longFolder = std::string(EditorStartFolder) + "/" + std::string(250, 'f');
  // Cuts the folder to kStartFolderChars, so the folder itself still fits and it is the play's
  // name added to it that makes the path too long.
  longFolder.resize(kStartFolderChars);
  std::snprintf(EditorStartFolder, sizeof EditorStartFolder, "%s", longFolder.c_str());
  platform::headless::addScriptLine(std::string("answer dialog 114 = ") + kYes);
  // The result is kept and checked later, because the real start folder has to be put back first.
  // A check that left the test early would hand the long folder on to the tests that follow.
  const bool started = StartPractice(*Practice);
  std::memcpy(EditorStartFolder, kept, sizeof kept);
  // The names below are relative, so the working folder must be the real one again before they are
  // looked up.
  ReturnToStartFolder();
  EXPECT_FALSE(started);
  for (const char* none : {"PRACT.IN", "SWEEP.PRA", "GAME.IN"}) EXPECT_FALSE(fs::exists(none)) << none;
  handoff::EdiBlock b;
  ASSERT_EQ(ReadEditorIn(&b), 0);
  EXPECT_EQ(b.flag & 2, 0);
}

}  // namespace
