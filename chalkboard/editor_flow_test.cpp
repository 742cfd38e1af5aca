// The editor started in the test's own process over a shipped league: the
// loop and the window procedure, the ways out with their hand-off files,
// "EDITOR.IN" and its faults (in child processes, as the fatal end leaves
// the process) and the save prompt over plays marked changed.
#include "editor_flow_fixture.h"

namespace {

using namespace editorflow;

// Drives the editor's globals, message loop and files from outside, with headless scripts standing
// in for the user. A normal test writes the hand-off with handOff() before start(), because
// start-up reads it from the current folder, then posts messages or calls the window procedure and
// checks globals, files and recorded message boxes. Dialog answers have to be queued before the
// message or call that opens the dialog. A test may shut the editor down itself: TearDown does so
// only while OffensePlay is still set.
TEST_F(EditorFlow, StartUpReadsTheTeamAndTheDefaults) {
  handOff();
  start();
  ASSERT_NE(CurrentRoster, nullptr);
  EXPECT_GT(CurrentRoster->players[0].id, 0);
  EXPECT_FALSE(CurrentRoster->city.empty());
  EXPECT_EQ(ViewMode, 0) << "without the practice mark";
  EXPECT_EQ(LabelMode, 1);
  EXPECT_TRUE(ShowAllLogic);
  EXPECT_EQ(CurrentPhase, 1);
  // chainShown is 14 + CurrentPhase, so phase 1 gives 15.
  EXPECT_EQ(chainShown, 15);
  EXPECT_STREQ(OffensePlay->playPath, "CUSTOM\\");
  EXPECT_EQ(EditorPlan->path, "CUSTOM\\");
  EXPECT_NE(PeShapes, nullptr);
  EXPECT_NE(SmallFont, nullptr);
  // ediFile wrote 16 into options[2]; finding it here shows that the option bytes came through the
  // block in their order.
  EXPECT_EQ(HandoffOptions[2], 16);
  EXPECT_STREQ(CustomDir, EditorStartFolder) << "no [PlayEditor] keys";
  // The field rectangle is the view's place on the screen.
  EXPECT_EQ(FieldView.x, 6);
  EXPECT_EQ(FieldView.y, 81);
  EXPECT_EQ(FieldView.width, 494);
  EXPECT_EQ(FieldView.height, 390);
  // The scroll starts at kScrollStart (630) and the view's top row, 81, is taken off, so drawing
  // starts at 549.
  EXPECT_EQ(FieldView.FieldScroll, 630 - 81);
}

TEST_F(EditorFlow, ThePracticeMarkIsClearedInTheFileAndTheOptionsKept) {
  // Flag 3 is the practice mark (2) together with bit 1. After start-up only bit 1 may be left,
  // which is why the flag is expected to be 1 below.
  handOff(2 | 1);
  start();
  // The block is read back from the file, not from the editor's globals, because it is the
  // rewritten file that has to have lost the mark.
  ReadBFile in;
  ASSERT_TRUE(in.Open("editor.in"));
  std::vector<uint8_t> payload;
  std::string why;
  ASSERT_EQ(handoff::ReadBlockPayload(in, handoff::kEdiTag, 1, &payload, &why), 1) << why;
  in.Close();
  handoff::EdiBlock b;
  ASSERT_TRUE(handoff::ReadEdi(payload.data(), payload.size(), &b, &why)) << why;
  EXPECT_EQ(b.flag, 1);
  EXPECT_EQ(b.options[0], 1);
  EXPECT_EQ(b.options[3], 4);
  EXPECT_EQ(b.leagueName, "ROSTA97");
}

TEST_F(EditorFlow, GameInAfterAPracticeGoesUnlessANewPracticeStarts) {
  struct Case {
    int reason;
    bool kept;
  } cases[] = {{kReasonReturn, false}, {kReasonQuit, false}, {kReasonPractice, true}};
  for (const Case& c : cases) {
    // Written anew in each round, since the quit round deletes it.
    handOff();
    writeFile("GAME.IN", "practice");
    start();
    // The hand-off above has flag 0, without the practice mark, so the test sets the resumed state
    // by hand.
    practiceResume = true;
    EditorShutdown(c.reason);
    EXPECT_EQ(fs::exists("GAME.IN"), c.kept) << c.reason;
    EXPECT_EQ(fs::exists("editor.in"), c.reason != kReasonQuit) << c.reason;
    EXPECT_TRUE(fs::exists("pe.cfg"));
    // The same closing steps as in TearDown, needed here because the next round's start() opens
    // the requester files and builds the main screen again.
    CloseRequesterFiles();
    MainRequester = FieldRequester = nullptr;
  }
}

TEST_F(EditorFlow, TheLoopEndsOnTheMessageThatEndsIt) {
  handOff();
  start();
  // Keeps the timed reveal of the gadgets out of these passes.
  firstIdleDone = true;
  struct Case {
    UINT message;
    int next;
  } cases[] = {{kMsgLeave, 0}, {kMsgPractice, 3}, {WM_QUIT, 1}};
  // WM_QUIT comes last: by then the marker messages of the earlier rounds have been taken out, so
  // the queue is empty and the quit can be delivered.
  for (const Case& c : cases) {
    if (c.message == WM_QUIT) {
      // It comes when nothing else waits.
      PostQuitMessage(0);
    } else {
      PostMessageA(hwndApp, c.message, 0, 0);
      // A marker behind the ending message. If the loop made one pass too many it would swallow
      // this one, and the peek below would find nothing.
      PostMessageA(hwndApp, WM_USER + 77, 0, 0);
    }
    // loop() gives 0 when its passes run out, so a loop that does not end fails the comparison
    // instead of hanging.
    const UINT last = loop();
    EXPECT_EQ(last, c.message);
    EXPECT_EQ(NextModuleFor(last), c.next);
    if (c.message == WM_QUIT) continue;
    // No pass after it: the next message still waits.
    MSG m;
    ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, (UINT)(WM_USER + 77));
  }
}

TEST_F(EditorFlow, TheRevealRunsOnceAfterItsTimeWhileMessagesKeepComing) {
  handOff();
  start();
  CGadget* title = MainRequester->findAnyGadget(1);
  ASSERT_NE(title, nullptr);
  firstIdleDone = false;
  firstIdleDeadline = GetTickCount() + 100;
  MSG m;
  for (int i = 0; i < 20; ++i) {
    // One message for each pass keeps the queue from running empty, so a reveal that came too
    // early or waited for idle time would show up here.
    PostMessageA(hwndApp, WM_USER + 78, 0, 0);
    EditorLoopPass(&m);
  }
  EXPECT_TRUE(title->isHidden()) << "before 100 ms";
  // 120 ms takes the headless clock past the deadline set 100 ms ahead.
  platform::headless::advance(120);
  PostMessageA(hwndApp, WM_USER + 78, 0, 0);
  EditorLoopPass(&m);
  EXPECT_TRUE(title->isVisible());
  EXPECT_TRUE(MainRequester->findAnyGadget(2)->isVisible());
  // Hidden again by hand: a second reveal would make it visible, and the passes that follow must
  // not.
  title->Show(0);
  for (int i = 0; i < 5; ++i) EditorLoopPass(&m);
  EXPECT_TRUE(title->isHidden()) << "once per entry";
}

int keyEvents[4];
// Counts events by their type. Types outside 0 to 3 are passed over so that the array is not
// overrun.
int countKeys(CKeyboardEvent* e) {
  if (e->getEvent() >= 0 && e->getEvent() < 4) ++keyEvents[e->getEvent()];
  return 1;
}

// Calls the procedure directly instead of posting, so each message's return value and effect can
// be checked at once.
TEST_F(EditorFlow, TheWindowProcedure) {
  handOff();
  start();
  // Alt is swallowed.
  EXPECT_EQ(EditorWndProc(hwndApp, WM_SYSKEYDOWN, VK_MENU, 0), 0);
  EXPECT_EQ(EditorWndProc(hwndApp, WM_SYSKEYUP, VK_MENU, 0), 0);
  // The confinement goes with the focus and comes back with it.
  RECT box{10, 20, 300, 200};
  ClipCursor(&box);
  EditorWndProc(hwndApp, WM_KILLFOCUS, 0, 0);
  RECT now{};
  GetClipCursor(&now);
  EXPECT_FALSE(now.left == 10 && now.top == 20 && now.right == 300 && now.bottom == 200);
  EditorWndProc(hwndApp, WM_SETFOCUS, 0, 0);
  GetClipCursor(&now);
  EXPECT_EQ(now.left, 10);
  EXPECT_EQ(now.top, 20);
  EXPECT_EQ(now.right, 300);
  EXPECT_EQ(now.bottom, 200);
  EXPECT_EQ(fAppActive, 1);
  // Lifts the confinement so that it does not last into the later steps.
  ClipCursor(nullptr);
  // Characters and keys reach the requesters as events of type 2 and 0.
  for (int& k : keyEvents) k = 0;
  MainRequester->setKeyboardHandler(countKeys);
  EditorWndProc(hwndApp, WM_CHAR, 'a', 1);
  EditorWndProc(hwndApp, WM_KEYDOWN, 'A', 1);
  EXPECT_EQ(keyEvents[2], 1);
  EXPECT_EQ(keyEvents[0], 1);
  MainRequester->setKeyboardHandler(nullptr);
  EditorWndProc(hwndApp, WM_ACTIVATEAPP, 0, 0);
  EXPECT_EQ(fAppActive, 0);
  EditorWndProc(hwndApp, WM_ACTIVATEAPP, 1, 0);
  // Item 131 is drawn here, the others as the system draws them.
  HDC screen = GetDC(hwndApp);
  // Draws into a memory bitmap, so the item's drawing does not touch the window.
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP bits = CreateCompatibleBitmap(screen, 120, 20);
  HGDIOBJ old = SelectObject(dc, bits);
  DRAWITEMSTRUCT d{};
  d.hDC = dc;
  d.rcItem = RECT{0, 0, 120, 20};
  d.itemData = (uintptr_t) "Play Editor";
  d.itemID = 131;
  // 1 tells that the item was drawn here; 0, for item 130 below, leaves it to the system.
  EXPECT_EQ(EditorWndProc(hwndApp, WM_DRAWITEM, 0, (LPARAM)&d), 1);
  d.itemID = 130;
  EXPECT_EQ(EditorWndProc(hwndApp, WM_DRAWITEM, 0, (LPARAM)&d), 0);
  // The bitmap has to be out of the device context before it can be deleted.
  SelectObject(dc, old);
  DeleteObject(bits);
  DeleteDC(dc);
  ReleaseDC(hwndApp, screen);
}

TEST_F(EditorFlow, EscapeAsksAndNoChangesNothing) {
  handOff();
  start();
  platform::headless::addScriptLine(std::string("answer dialog 114 = ") + kNo);
  PostMessageA(hwndApp, WM_KEYDOWN, VK_ESCAPE, 1);
  // 0 means that all 50 passes ran without an ending message.
  EXPECT_EQ(loop(50), 0u) << "still running";
  EXPECT_NE(OffensePlay, nullptr);
  EXPECT_TRUE(fs::exists("editor.in"));
  platform::headless::addScriptLine(std::string("answer dialog 114 = ") + kYes);
  PostMessageA(hwndApp, WM_KEYDOWN, VK_ESCAPE, 1);
  const UINT last = loop(50);
  EXPECT_EQ(NextModuleFor(last), 1);
  EXPECT_TRUE(fs::exists("editor.in")) << "the front end reads it back";
  EXPECT_EQ(OffensePlay, nullptr) << "shut down";
}

TEST_F(EditorFlow, ClosingQuitsTheProgram) {
  handOff();
  start();
  platform::headless::addScriptLine(std::string("answer dialog 114 = ") + kYes);
  PostMessageA(hwndApp, WM_CLOSE, 0, 0);
  const UINT last = loop(50);
  // Module 0 quits the program, where Escape above led to module 1; so the hand-off file is gone
  // here and kept there.
  EXPECT_EQ(NextModuleFor(last), 0);
  EXPECT_FALSE(fs::exists("editor.in"));
  const auto& boxes = platform::headless::messageBoxes();
  (void)boxes;
}

int savePlayCalls, savePlayWhich, savePlanCalls, saveProfileCalls;
// Only records the call and leaves the play marked changed. The prompt still returns 0 after it,
// since the save screen has just been opened and the editor has to stay.
void savePlay(int which) {
  ++savePlayCalls;
  savePlayWhich = which;
}
// Whether the save dialogs write the file (else they are cancelled).
bool savesGoThrough = true;
// The stub returns nothing, so the changed mark is how the prompt learns the outcome: cleared lets
// it go on, still set makes it return 0.
void savePlan() {
  ++savePlanCalls;
  if (savesGoThrough) EditorPlan->changed = 0;
}
void saveProfile() {
  ++saveProfileCalls;
  if (savesGoThrough) EditorProfile->modified = 0;
}

TEST_F(EditorFlow, TheSavePromptOverChangedWork) {
  handOff();
  start();
  OpenSavePlayScreen = savePlay;
  SavePlanDialog = savePlan;
  SaveProfileDialog = saveProfile;
  // The questions come in the order offence, defence, plan, profile. In "plan saved, profile
  // dropped" two 1112 pass over the plays, 1111 saves the plan and 1112 drops the profile, so the
  // result is 1, free to leave, with one plan save.
  struct Case {
    const char* what;
    std::vector<const char*> answers;  // Save 1111, Don't Save 1112, Cancel 1132
    int result, playSaves, which, planSaves, profileSaves;
    bool saved = true;  // the save dialogs write the file
  } cases[] = {
      {"save the offence", {"1111"}, 0, 1, 1, 0, 0},
      {"cancel at the offence", {"1132"}, 0, 0, 0, 0, 0},
      {"save the defence", {"1112", "1111"}, 0, 1, 2, 0, 0},
      {"plan saved, profile dropped", {"1112", "1112", "1111", "1112"}, 1, 0, 0, 1, 0},
      {"cancel at the plan", {"1112", "1112", "1132"}, 0, 0, 0, 0, 0},
      {"profile saved", {"1112", "1112", "1112", "1111"}, 1, 0, 0, 0, 1},
      {"cancel at the profile", {"1112", "1112", "1112", "1132"}, 0, 0, 0, 0, 0},
      // A save dialog cancelled (or a save refused) keeps the editor open.
      {"plan's save cancelled", {"1112", "1112", "1111"}, 0, 0, 0, 1, 0, false},
      {"profile's save cancelled", {"1112", "1112", "1112", "1111"}, 0, 0, 0, 0, 1, false},
  };
  for (const Case& c : cases) {
    // All four pieces of work are marked changed again for each case, because the stubs clear
    // marks as they save.
    OffensePlay->playerCount = DefensePlay->playerCount = 11;
    OffensePlay->changed = DefensePlay->changed = 1;
    EditorPlan->loaded = EditorPlan->changed = 1;
    EditorProfile->loaded = EditorProfile->modified = 1;
    savePlayCalls = savePlayWhich = savePlanCalls = saveProfileCalls = 0;
    savesGoThrough = c.saved;
    for (const char* a : c.answers) platform::headless::addScriptLine(std::string("answer dialog 114 = ") + a);
    EXPECT_EQ(SaveChangesPrompt(true), c.result) << c.what;
    EXPECT_EQ(savePlayCalls, c.playSaves) << c.what;
    if (c.playSaves) { EXPECT_EQ(savePlayWhich, c.which) << c.what; }
    EXPECT_EQ(savePlanCalls, c.planSaves) << c.what;
    EXPECT_EQ(saveProfileCalls, c.profileSaves) << c.what;
    // Drops answers that were not used, so they cannot answer the next case's questions.
    platform::headless::clearScript();
  }
  savesGoThrough = true;
  // Unchanged work asks nothing.
  OffensePlay->changed = DefensePlay->changed = 0;
  EditorPlan->changed = 0;
  EditorProfile->modified = 0;
  EXPECT_EQ(SaveChangesPrompt(true), 1);
  // A team's own stock map: the profile is never asked about.
  ASSERT_EQ(WriteStockMapFile("TEAM.MAP", CurrentStockMap().refs, 1), 1);
  ReplaceStockMap("TEAM.MAP");
  ASSERT_FALSE(UsingStandardStockMap());
  EditorProfile->modified = 1;
  EXPECT_EQ(SaveChangesPrompt(true), 1);
  OffensePlay->playerCount = DefensePlay->playerCount = 0;
}


TEST_F(EditorFlow, ALongStartFolderDoesNotStart) {
  fs::path deep = dir_.path;
  while (deep.string().size() <= 260) deep /= std::string(40, 'f');
  fs::create_directories(deep);
  fs::current_path(deep);
  // The list of boxes keeps growing, so the test compares with the count taken before the call.
  const size_t boxes = platform::headless::messageBoxes().size();
  EXPECT_EQ(EditorStartup(), 1);
  ASSERT_EQ(platform::headless::messageBoxes().size(), boxes + 1);
  // rfind from position 0 tests only the start of the text, since the rest of it may vary.
  EXPECT_EQ(platform::headless::messageBoxes().back().rfind("Play Editor Error: ", 0), 0u)
      << platform::headless::messageBoxes().back();
  EXPECT_EQ(OffensePlay, nullptr) << "nothing made";
  EXPECT_FALSE(fs::exists(deep / "pe.cfg")) << "nothing written elsewhere";
  fs::current_path(dir_.path);
}

// A shape table of n cells of 1 x 1.
std::string shapes(int n) {
  // The table has n + 1 entries of 8 bytes, then one pixel byte per cell. Each offset is stored
  // relative to its own entry: for n = 3 the table is 35 bytes, and entry 2, at byte 16, holds 32
  // + 2 - 16 = 18, which leads to byte 34, the last pixel. The extra entry stays zero.
  std::string t((size_t)(n + 1) * 8 + (size_t)n, '\0');
  for (int i = 0; i < n; ++i) {
    const uint32_t off = (uint32_t)((n + 1) * 8 + i - i * 8);
    for (int k = 0; k < 4; ++k) t[(size_t)i * 8 + k] = (char)(off >> (8 * k));
    t[(size_t)i * 8 + 4] = 1;
    t[(size_t)i * 8 + 6] = 1;
  }
  return t;
}

// The bad file is put in the start folder because that is searched before the data disc. The case
// without bytes takes the disc away instead, so the font is found in neither place.
TEST_F(EditorFlow, MissingOrDamagedArtDoesNotStart) {
  struct Case {
    const char* what;
    const char* file;
    std::string bytes;  // put in the start folder; empty: no data disc
  } cases[] = {
      {"a damaged shape table", "pe.bmx", "not a table"},
      {"a table without the pointer's frames", "pe.bmx", shapes(3)},
      {"a damaged font", "PESMALL.FNX", "FNX:cut"},
      {"no data disc", "PEMED.FNX", ""},
  };
  const int16_t disc = GlueApp.GetCD();
  for (const Case& c : cases) {
    handOff();
    if (c.bytes.empty())
      GlueApp.SetCD(-1);
    else
      writeFile(c.file, c.bytes);
    const size_t boxes = platform::headless::messageBoxes().size();
    EXPECT_EQ(EditorStartup(), 1) << c.what;
    ASSERT_EQ(platform::headless::messageBoxes().size(), boxes + 1) << c.what;
    // The message has to name the file that failed, in quotes.
    EXPECT_NE(platform::headless::messageBoxes().back().find(std::string("\"") + c.file + "\""), std::string::npos)
        << c.what << ": " << platform::headless::messageBoxes().back();
    // A start that fails halfway must also undo what it had already made, so neither the plays nor
    // the shape table may be left.
    EXPECT_EQ(OffensePlay, nullptr) << c.what << ": shut down";
    EXPECT_EQ(PeShapes, nullptr) << c.what;
    EXPECT_TRUE(fs::exists("editor.in")) << c.what << ": kept for the front end";
    // Otherwise the next case would meet this bad file first and fail for the wrong reason.
    fs::remove(c.file);
    GlueApp.SetCD(disc);
  }
}

// ---- "EDITOR.IN" and its faults, each ending the process --------------------------------

class EditorHandOffDeath : public EditorFlow {};

// The block cases each break one thing: a wrong tag over a matching length, a length of 40 with
// only two bytes after it, a folder that climbs out with "..", and a league name that holds a
// folder.
TEST_F(EditorHandOffDeath, EachFaultEndsWithItsText) {
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    bool present;
    const char* text;
  } cases[] = {
      {"missing", {}, false, "EDITOR.IN file missing."},
      {"no EDI: block", {'X', 'Y', 'Z', ':', 1, 0, 0, 0, 5}, true, "Bad EDITOR.IN file."},
      {"cut short", {'E', 'D', 'I', ':', 40, 0, 0, 0, 0, 'a'}, true, "Bad EDITOR.IN file."},
      {"a folder with ..", ediFile(0, "leagues\\..\\..\\elsewhere", "ROSTA97", 1), true, "Bad EDITOR.IN file."},
      {"a name with a folder", ediFile(0, ".", "..\\ROSTA97", 1), true, "Bad EDITOR.IN file."},
  };
  for (const Case& c : cases) {
    fs::remove("editor.in");
    if (c.present) put("editor.in", c.bytes);
    // The start-up runs in a child process, so its exit leaves this one's globals alone. The disk
    // is shared, though, which lets the next line see that the child removed the faulty file.
    EXPECT_EXIT(EditorStartup(), ::testing::ExitedWithCode(1), std::string("Fatal Error.*") + c.text) << c.what;
    EXPECT_FALSE(fs::exists("editor.in")) << c.what;
  }
}

TEST_F(EditorHandOffDeath, ATeamWithoutPlayersIsNotSetUp) {
  handOff(0, 99);
  // start() is not used because it asserts that noPlayers is false. Here start-up itself succeeds
  // with 0, and only the flag tells that team 99 could not be loaded.
  ASSERT_EQ(EditorStartup(), 0);
  EXPECT_TRUE(noPlayers);
  EditorShutdown(kReasonReturn);
}

}  // namespace
