#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "headless.h"
#include "idle.h"
#include "internal.h"
#include "paths.h"
#include "win.h"
#include "tests/temp_dir.h"

using ridgeback::test::TempDir;

namespace {

std::vector<UINT> seen;
LRESULT Recorder(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
  seen.push_back(msg);
  return DefWindowProcA(wnd, msg, wp, lp);
}

HWND makeWindow(const char* cls) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = Recorder;
  wc.lpszClassName = cls;
  RegisterClassA(&wc);
  return CreateWindowExA(0, cls, "", 0, 0, 0, 640, 480, nullptr, nullptr, nullptr, nullptr);
}

}  // namespace

TEST(Profile, SectionsAndKeysWithoutCaseOtherLinesKept) {
  TempDir d;
  d.write("a.ini", "; settings\r\n[Overall]\r\nScreen = Window\r\nColor=8\r\n\r\n[Shell]\r\nMusic=Off\r\n");
  std::string f = d.path + "/a.ini";
  char buf[32];
  EXPECT_EQ(GetPrivateProfileStringA("overall", "SCREEN", "Std", buf, sizeof buf, f.c_str()), 6u);
  EXPECT_STREQ(buf, "Window");
  EXPECT_EQ(GetPrivateProfileIntA("Overall", "Color", 16, f.c_str()), 8u);
  EXPECT_EQ(GetPrivateProfileIntA("Overall", "Missing", 16, f.c_str()), 16u);
  GetPrivateProfileStringA("Shell", "Nothing", "dflt  ", buf, sizeof buf, f.c_str());
  EXPECT_STREQ(buf, "dflt");  // trailing blanks of a default go
  GetPrivateProfileStringA("Overall", "Screen", "", buf, 4, f.c_str());
  EXPECT_STREQ(buf, "Win");  // cut to the buffer

  ASSERT_TRUE(WritePrivateProfileStringA("SHELL", "music", "On", f.c_str()));
  ASSERT_TRUE(WritePrivateProfileStringA("Shell", "SoundVol", "3", f.c_str()));
  ASSERT_TRUE(WritePrivateProfileStringA("New", "Key", "v", f.c_str()));
  std::string text = d.read("a.ini");
  EXPECT_NE(text.find("; settings"), std::string::npos);
  EXPECT_NE(text.find("Color=8"), std::string::npos);
  EXPECT_NE(text.find("Music=On"), std::string::npos);
  EXPECT_EQ(text.find("Music=Off"), std::string::npos);
  EXPECT_LT(text.find("SoundVol=3"), text.find("[New]"));
  EXPECT_EQ(GetPrivateProfileIntA("new", "key", 5, f.c_str()), 0u);  // not a number

  // The file is made on the first write.
  std::string g = d.path + "/made.ini";
  ASSERT_TRUE(WritePrivateProfileStringA("S", "K", "-12", g.c_str()));
  EXPECT_EQ((int)GetPrivateProfileIntA("S", "K", 0, g.c_str()), -12);
}

TEST(Paths, AWholeFileReplacesTheOldOneOrLeavesItAsItWas) {
  TempDir d;
  d.write("f.dat", "old");
  std::string f = d.path + "/f.dat";
  ASSERT_TRUE(platform::writeWholeFile(f.c_str(), "newer", 5));
  EXPECT_EQ(d.read("f.dat"), "newer");
  EXPECT_FALSE(std::filesystem::exists(f + ".tmp"));
  ASSERT_TRUE(platform::writeWholeFile(f.c_str(), nullptr, 0)) << "an empty file is a file";
  EXPECT_EQ(d.read("f.dat"), "");
  d.write("f.dat", "kept");
  // The temporary cannot be made: the old file stays.
  std::filesystem::create_directory(f + ".tmp");
  EXPECT_FALSE(platform::writeWholeFile(f.c_str(), "lost", 4));
  EXPECT_EQ(d.read("f.dat"), "kept");
  std::filesystem::remove(f + ".tmp");
  // The rename cannot replace a folder: the temporary goes, the folder stays.
  std::filesystem::create_directory(d.path + "/dir");
  std::filesystem::create_directory(d.path + "/dir/x");
  EXPECT_FALSE(platform::writeWholeFile((d.path + "/dir").c_str(), "x", 1));
  EXPECT_FALSE(std::filesystem::exists(d.path + "/dir.tmp"));
  EXPECT_TRUE(std::filesystem::is_directory(d.path + "/dir"));
}

TEST(Paths, SeparatorsCaseAndDrives) {
  TempDir d;
  std::filesystem::create_directories(d.path + "/Leagues/Old");
  d.write("Leagues/Old/NFL.LGE", "x");
  struct Case {
    std::string in, out;
  } cases[] = {
      {d.path + "\\leagues\\old\\nfl.lge", d.path + "/Leagues/Old/NFL.LGE"},
      {d.path + "/LEAGUES/old/nfl.lge", d.path + "/Leagues/Old/NFL.LGE"},
      {d.path + "\\leagues\\new.lge", d.path + "/Leagues/new.lge"},  // a new file keeps its name
      {"C:" + d.path + "\\Leagues", d.path + "/Leagues"},
  };
  for (auto& c : cases) EXPECT_EQ(platform::hostPath(c.in.c_str()), c.out) << c.in;
  EXPECT_EQ(platform::hostPath("Q:\\x").find("/nonexistent-drive-Q"), 0u);
  std::string data = platform::dataFolder();
  EXPECT_EQ(platform::hostPath("D:\\ridgeback98\\msg.dat"), data + "/msg.dat");
  EXPECT_TRUE(platform::isPlainName("team.lge"));
  for (const char* bad : {"../x", "a/b", "a\\b", "C:x", "..", ""}) EXPECT_FALSE(platform::isPlainName(bad)) << bad;
}

// The names of a folder are read once and kept: what this program creates,
// renames and removes there, and what another program does to the folder
// meanwhile, must still be seen by the next look without case.
TEST(Paths, FolderNamesFollowEveryChange) {
  TempDir d;
  const std::string lower = d.path + "/team.lge", upper = d.path + "\\TEAM.LGE";
  EXPECT_EQ(platform::hostPath(upper.c_str()), d.path + "/TEAM.LGE");  // missing: the folder is read
  // Made through the program's own calls.
  FILE* f = platform::openFile(lower.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fclose(f);
  EXPECT_EQ(platform::hostPath(upper.c_str()), lower);
  ASSERT_EQ(platform::renameFile(upper.c_str(), (d.path + "/Other.lge").c_str()), 0);
  EXPECT_EQ(platform::hostPath(upper.c_str()), d.path + "/TEAM.LGE");
  EXPECT_EQ(platform::hostPath((d.path + "/OTHER.LGE").c_str()), d.path + "/Other.lge");
  ASSERT_EQ(platform::removeFile((d.path + "/other.LGE").c_str()), 0);
  EXPECT_EQ(platform::hostPath((d.path + "/OTHER.LGE").c_str()), d.path + "/OTHER.LGE");
  ASSERT_TRUE(platform::writeWholeFile(lower.c_str(), "x", 1));
  EXPECT_EQ(platform::hostPath(upper.c_str()), lower);
  // Behind the program's back: made, renamed, removed by another.
  d.write("Side.lg2", "x");
  EXPECT_EQ(platform::hostPath((d.path + "/SIDE.LG2").c_str()), d.path + "/Side.lg2");
  std::filesystem::rename(d.path + "/Side.lg2", d.path + "/Moved.lg2");
  EXPECT_EQ(platform::hostPath((d.path + "/SIDE.LG2").c_str()), d.path + "/SIDE.LG2");
  EXPECT_EQ(platform::hostPath((d.path + "/moved.LG2").c_str()), d.path + "/Moved.lg2");
  std::filesystem::remove(d.path + "/Moved.lg2");
  EXPECT_EQ(platform::hostPath((d.path + "/moved.LG2").c_str()), d.path + "/moved.LG2");
  // Another program's file right after one of this program's own changes.
  ASSERT_EQ(platform::removeFile(lower.c_str()), 0);
  d.write("TeAm.lge", "y");
  EXPECT_EQ(platform::hostPath(upper.c_str()), d.path + "/TeAm.lge");
  // A folder made again under the same name is another folder.
  std::filesystem::create_directory(d.path + "/sub");
  const std::string inSub = d.path + "/sub/PLAN.PLN";
  EXPECT_EQ(platform::hostPath(inSub.c_str()), inSub);
  std::filesystem::remove(d.path + "/sub");
  std::filesystem::create_directory(d.path + "/sub");
  d.write("sub/plan.pln", "z");
  EXPECT_EQ(platform::hostPath(inSub.c_str()), d.path + "/sub/plan.pln");
}

// The calls on host paths keep the held names right: each look without
// case after them sees the change.
TEST(Paths, HostPathCallsKeepTheFolderNames) {
  TempDir d;
  const std::string file = d.path + "/Lt.pyr", copy = d.path + "/Lt.pyr.ckp", list = d.path + "/Lt.ckp.tmp";
  EXPECT_FALSE(platform::folderMayHold(d.path + "/LT.PYR"));
  const int fd = platform::createHostFile(file, O_WRONLY | O_CLOEXEC, 0644);
  ASSERT_GE(fd, 0);
  ::close(fd);
  EXPECT_TRUE(platform::folderMayHold(d.path + "/LT.PYR"));
  EXPECT_EQ(platform::hostPath((d.path + "/LT.PYR").c_str()), file);
  ASSERT_EQ(platform::linkHostFile(file, copy), 0);
  EXPECT_TRUE(platform::folderMayHold(d.path + "/lt.PYR.ckp"));
  EXPECT_EQ(platform::hostPath((d.path + "/LT.PYR.CKP").c_str()), copy);
  const int listFd = platform::createHostFile(list, O_WRONLY | O_TRUNC | O_CLOEXEC, 0644);
  ASSERT_GE(listFd, 0);
  ::close(listFd);
  EXPECT_EQ(platform::hostPath((d.path + "/lt.CKP.tmp").c_str()), list);
  ASSERT_EQ(platform::unlinkHostFile(copy), 0);
  EXPECT_FALSE(platform::folderMayHold(d.path + "/lt.pyr.ckp"));
  EXPECT_EQ(platform::hostPath((d.path + "/LT.PYR.CKP").c_str()), d.path + "/LT.PYR.CKP");
  EXPECT_TRUE(platform::folderMayHold(d.path + "/LT.PYR")) << "the other name of the file stays";
  // A failed call changes nothing: the link's name is taken, the removed name is gone.
  EXPECT_NE(platform::linkHostFile(file, list), 0);
  EXPECT_NE(platform::unlinkHostFile(copy), 0);
  EXPECT_EQ(platform::hostPath((d.path + "/LT.CKP.TMP").c_str()), list);
  EXPECT_TRUE(platform::folderMayHold("/nonexistent-folder/x")) << "a folder that cannot be read may hold anything";
}

// Names removed in a batch, across two folders and with one already gone:
// each removal is seen by the next look without case, the others' names
// stay, and the failed one is counted.
TEST(Paths, ABatchOfRemovalsKeepsEachFolderNames) {
  TempDir d;
  std::filesystem::create_directory(d.path + "/sub");
  for (const char* name : {"A.lge.ckp", "B.lg2.ckp", "Keep.lge", "sub/C.pyr.ckp", "sub/Kept.pyr"}) d.write(name, "x");
  // The folders' names are held before the removals.
  EXPECT_EQ(platform::hostPath((d.path + "/KEEP.LGE").c_str()), d.path + "/Keep.lge");
  EXPECT_EQ(platform::hostPath((d.path + "/sub/KEPT.PYR").c_str()), d.path + "/sub/Kept.pyr");
  const std::vector<std::string> gone{d.path + "/A.lge.ckp", d.path + "/Missing.ckp", d.path + "/B.lg2.ckp",
                                      d.path + "/sub/C.pyr.ckp"};
  EXPECT_EQ(platform::unlinkHostFiles(gone), 1);
  for (const char* name : {"/a.LGE.CKP", "/B.LG2.CKP", "/sub/c.pyr.CKP"})
    EXPECT_FALSE(platform::folderMayHold(d.path + name)) << name;
  EXPECT_FALSE(std::filesystem::exists(d.path + "/sub/C.pyr.ckp"));
  EXPECT_EQ(platform::hostPath((d.path + "/KEEP.LGE").c_str()), d.path + "/Keep.lge");
  EXPECT_EQ(platform::hostPath((d.path + "/sub/KEPT.PYR").c_str()), d.path + "/sub/Kept.pyr");
  // A rename into another folder moves the name between the two held lists.
  ASSERT_EQ(platform::renameFile((d.path + "/KEEP.LGE").c_str(), (d.path + "/SUB/Moved.lge").c_str()), 0);
  EXPECT_FALSE(platform::folderMayHold(d.path + "/keep.lge"));
  EXPECT_EQ(platform::hostPath((d.path + "/sub/MOVED.LGE").c_str()), d.path + "/sub/Moved.lge");
}

// Host names as the program reads them: UTF-8 as its letters, letters past
// Latin-1 as the stand-in, any other bytes as Latin-1 already.
TEST(Paths, HostNamesReadAsLatin1) {
  struct Case {
    std::string host, program;
  } cases[] = {
      {"PLAY1.ply", "PLAY1.ply"},
      {"Caf\xC3\xA9.ply", "Caf\xE9.ply"},              // UTF-8 e acute
      {"\xC3\xA0\xC3\xBF", "\xE0\xFF"},                // the top of Latin-1
      {"\xC2\xA0x", "\xA0x"},                          // no-break space
      {"Caf\xE9.ply", "Caf\xE9.ply"},                  // Latin-1 on disk stays
      {"Z\xE2\x82\xAC.ply", "Z_.ply"},                 // the euro sign is past Latin-1
      {"\xF0\x9F\x8F\x88.ply", "_.ply"},               // so is a four-byte letter
      {"\xC3", "\xC3"},                                // a cut sequence: Latin-1
      {"\xC0\xA9", "\xC0\xA9"},                        // an overlong form: Latin-1
      {"\xE0\x80\xAF", "\xE0\x80\xAF"},                // another overlong form
      {"\xED\xA0\x80", "\xED\xA0\x80"},                // a surrogate
      {"\xC3\xA9\xFF", "\xC3\xA9\xFF"},                // UTF-8 then a stray byte: all Latin-1
  };
  for (const Case& c : cases) EXPECT_EQ(platform::ProgramName(c.host), c.program) << c.host;
  for (const char* program : {"PLAY1", "Caf\xE9", "\xA0\xC0\xFF", "\xC3\xA9"})
    EXPECT_EQ(platform::ProgramName(platform::HostName(program)), program) << program;
}

// A listed name opens the file it was listed from, and a Latin-1 name the
// program saves is written in UTF-8 and found again by the same name.
TEST(Paths, ListedNamesOpenAndSavedNamesReadBack) {
  TempDir d;
  d.write("Caf\xC3\xA9.ply", "utf8");
  d.write("Fran\xE7ois.ply", "latin1");
  d.write("Z\xE2\x82\xAC.ply", "euro");
  struct Case {
    std::string program, host;
  } cases[] = {
      {"Caf\xE9.ply", "Caf\xC3\xA9.ply"},
      {"CAF\xE9.PLY", "Caf\xC3\xA9.ply"},
      {"Fran\xE7ois.ply", "Fran\xE7ois.ply"},
      {"Z_.ply", "Z\xE2\x82\xAC.ply"},
      {"Ren\xE9.ply", "Ren\xC3\xA9.ply"},  // new: written in UTF-8
  };
  for (const Case& c : cases) EXPECT_EQ(platform::hostPath((d.path + "\\" + c.program).c_str()), d.path + "/" + c.host) << c.program;
  FILE* f = platform::openFile((d.path + "\\Ren\xE9.ply").c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fputs("saved", f);
  std::fclose(f);
  EXPECT_EQ(d.read("Ren\xC3\xA9.ply"), "saved");
  EXPECT_TRUE(platform::fileExists((d.path + "\\ren\xE9.ply").c_str()));
}

TEST(Messages, QueueOrderTimersAndQuit) {
  HWND w = makeWindow("TestQueue");
  ASSERT_NE(w, nullptr);
  seen.clear();
  MSG m;
  while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
  seen.clear();

  PostMessageA(w, WM_USER + 1, 0, 0);
  PostMessageA(w, WM_USER + 2, 0, 0);
  ASSERT_EQ(SetTimer(w, 7, 100, nullptr), 7u);
  DWORD start = GetTickCount();
  int timers = 0;
  while (timers < 3 && GetMessageA(&m, nullptr, 0, 0)) {
    if (m.message == WM_TIMER) {
      EXPECT_EQ(m.wParam, 7u);
      ++timers;
    }
    DispatchMessageA(&m);
  }
  DWORD took = GetTickCount() - start;
  EXPECT_GE(took, 300u);  // three periods of virtual time
  EXPECT_LT(took, 400u);
  ASSERT_GE(seen.size(), 2u);
  EXPECT_EQ(seen[0], (UINT)WM_USER + 1);
  EXPECT_EQ(seen[1], (UINT)WM_USER + 2);
  KillTimer(w, 7);

  PostQuitMessage(3);
  EXPECT_FALSE(GetMessageA(&m, nullptr, 0, 0));
  EXPECT_EQ(m.message, (UINT)WM_QUIT);
  EXPECT_EQ(m.wParam, 3u);
  DestroyWindow(w);
  EXPECT_FALSE(IsWindow(w));
}

// On the virtual clock the idle wait takes no time: the loop's pass was its
// step, and a script's timing must not depend on where a loop waits.
TEST(Messages, AnIdleWaitOnTheVirtualClockTakesNoTime) {
  HWND w = makeWindow("TestIdleWait");
  ASSERT_NE(w, nullptr);
  MSG m;
  while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
  ASSERT_EQ(SetTimer(w, 4, 500, nullptr), 4u);
  const uint64_t before = platform::headless::nowMillis();
  EXPECT_FALSE(platform::WaitForInput(1000));
  EXPECT_EQ(platform::headless::nowMillis(), before);
  PostMessageA(w, WM_USER + 5, 0, 0);
  EXPECT_TRUE(platform::WaitForInput(1000));
  EXPECT_EQ(platform::headless::nowMillis(), before);
  ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, (UINT)WM_USER + 5);
  KillTimer(w, 4);
  DestroyWindow(w);
}

TEST(Messages, TimerWithoutAnIdGetsOneItsMessagesCarry) {
  HWND w = makeWindow("TestTimerId");
  ASSERT_NE(w, nullptr);
  MSG m;
  while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
  uintptr_t a = SetTimer(w, 0, 50, nullptr), b = SetTimer(w, 0, 50, nullptr);
  ASSERT_NE(a, 0u);
  ASSERT_NE(b, 0u);
  EXPECT_NE(a, b);  // two timers, not one set twice
  while (GetMessageA(&m, nullptr, 0, 0) && m.message != WM_TIMER) DispatchMessageA(&m);
  EXPECT_TRUE(m.wParam == a || m.wParam == b) << m.wParam;
  EXPECT_TRUE(KillTimer(w, a));
  EXPECT_TRUE(KillTimer(w, b));
  EXPECT_FALSE(KillTimer(w, a));
  DestroyWindow(w);
}

TEST(Messages, ScriptedKeysBecomeKeyAndCharacterMessages) {
  HWND w = makeWindow("TestKeys");
  ShowWindow(w, SW_SHOW);
  MSG m;
  while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
  uint64_t now = platform::headless::nowMillis();
  platform::headless::addScriptLine(std::to_string(now + 50) + " type Ab");
  platform::headless::addScriptLine(std::to_string(now + 60) + " click 10 20");
  std::string chars;
  std::vector<LPARAM> clicks;
  DWORD until = GetTickCount() + 200;
  while (GetTickCount() < until) {
    if (!PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) continue;
    TranslateMessage(&m);
    if (m.message == WM_CHAR) chars += (char)m.wParam;
    if (m.message == WM_LBUTTONDOWN) clicks.push_back(m.lParam);
    if (m.message == WM_KEYDOWN && m.wParam == 'A') {
      EXPECT_EQ(m.lParam & 0x80000000, 0);
      EXPECT_EQ((m.lParam >> 16) & 0xff, 0x1E);  // the key's scan code
    }
    DispatchMessageA(&m);
  }
  EXPECT_EQ(chars, "Ab");
  ASSERT_EQ(clicks.size(), 1u);
  EXPECT_EQ(GET_X_LPARAM(clicks[0]), 10);
  EXPECT_EQ(GET_Y_LPARAM(clicks[0]), 20);
  DestroyWindow(w);
}

TEST(MessageBox, DefaultButtonAndScriptedAnswers) {
  platform::headless::addScriptLine("answer Question = No");
  EXPECT_EQ(MessageBoxA(nullptr, "Sure?", "Question", MB_YESNO), IDNO);
  EXPECT_EQ(MessageBoxA(nullptr, "Sure?", "Question", MB_YESNO), IDYES);  // answers are used once
  EXPECT_EQ(MessageBoxA(nullptr, "Sure?", "Other", MB_OKCANCEL | MB_DEFBUTTON2), IDCANCEL);
  auto& boxes = platform::headless::messageBoxes();
  ASSERT_GE(boxes.size(), 3u);
  EXPECT_EQ(boxes.back(), "Other: Sure?");
}

namespace {
int mmCalls;
void MmTick(UINT, UINT, uintptr_t, uintptr_t, uintptr_t) { ++mmCalls; }
}  // namespace

TEST(MessageBox, LongLinesAreBrokenToFitTheScreen) {
  struct Case {
    const char* text;
    size_t columns;
    const char* wrapped;
  } cases[] = {
      {"short\nlines stay", 20, "short\nlines stay"},
      {"one two three four", 9, "one two\nthree\nfour"},
      {"/tmp/run\\ROSTA97.lge: the block", 12, "/tmp/run\\\nROSTA97.lge:\nthe block"},
      {"abcdefghij", 4, "abcd\nefgh\nij"},
      {"", 10, ""},
      {"a\n\nb", 1, "a\n\nb"},
  };
  for (const Case& c : cases) {
    const std::string out = platform::wrapBoxText(c.text, c.columns);
    EXPECT_EQ(out, c.wrapped) << c.text;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), c.columns) << c.text;
  }
}

TEST(MessageBox, TheDefaultBeepIsHeardAndSeen) {
  ::testing::internal::CaptureStderr();
  EXPECT_TRUE(MessageBeep((UINT)-1));
  EXPECT_TRUE(MessageBeep(0));
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(err, "beep: 4294967295\nbeep: 0\n");
}

TEST(Timers, MultimediaTimerFiresInVirtualTime) {
  mmCalls = 0;
  UINT id = timeSetEvent(100, 10, MmTick, 0, TIME_PERIODIC);
  ASSERT_NE(id, 0u);
  Sleep(1050);
  EXPECT_EQ(mmCalls, 10);
  EXPECT_EQ(timeKillEvent(id), (MMRESULT)TIMERR_NOERROR);
  Sleep(500);
  EXPECT_EQ(mmCalls, 10);
}

TEST(Modules, LoadErrorsCarryTheirNumbers) {
  EXPECT_EQ(LoadLibraryA("/nonexistent/Thing.dll"), nullptr);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_MOD_NOT_FOUND);
}

TEST(Drawing, DibSectionBlitPresentsThroughItsColourTable) {
  HWND w = makeWindow("TestBlit");
  ShowWindow(w, SW_SHOW);
  struct {
    BITMAPINFOHEADER h;
    RGBQUAD c[256];
  } info{};
  info.h = {40, 640, -480, 1, 8, BI_RGB, 0, 0, 0, 0, 0};
  info.c[5] = {10, 20, 30, 0};
  HDC win = GetDC(w);
  HDC mem = CreateCompatibleDC(win);
  void* bits = nullptr;
  HBITMAP b = CreateDIBSection(mem, (BITMAPINFO*)&info, DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_NE(b, nullptr);
  SelectObject(mem, b);
  ((uint8_t*)bits)[0] = 5;
  ((uint8_t*)bits)[640 * 479 + 639] = 5;
  ASSERT_TRUE(BitBlt(win, 0, 0, 640, 480, mem, 0, 0, SRCCOPY));
  platform::headless::Frame f;
  ASSERT_TRUE(platform::headless::lastFrame(&f));  // the first top-level window's picture
  EXPECT_EQ(f.width, 640);
  EXPECT_EQ(f.pixels[0], 5);
  EXPECT_EQ(f.pixels[640 * 479 + 639], 5);
  EXPECT_EQ(f.palette[5].rgbRed, 30);
  DeleteDC(mem);
  DeleteObject(b);
  DestroyWindow(w);
}

TEST(Keyboard, ScanCodesOfVirtualKeys) {
  struct Case {
    UINT vk, scan;
  } cases[] = {{VK_ESCAPE, 1}, {VK_RETURN, 0x1C}, {'A', 0x1E}, {VK_SPACE, 0x39}, {VK_F1, 0x3B}, {VK_F12, 0x58},
               {VK_UP, 0x48}, {VK_NUMPAD8, 0x48}, {VK_OEM_COMMA, 0x33}};
  for (auto& c : cases) EXPECT_EQ(MapVirtualKeyA(c.vk, 0), c.scan) << c.vk;
  EXPECT_EQ(MapVirtualKeyA(0x01, 1), (UINT)VK_ESCAPE);
  EXPECT_EQ(MapVirtualKeyA(0x48, 1), (UINT)VK_NUMPAD8);
  EXPECT_EQ(MapVirtualKeyA('Q', 2), (UINT)'Q');
  EXPECT_EQ(MapVirtualKeyA(0x07, 0), 0u);  // no key
}

// A thread's keyboard hooks see each key before the window procedure, with
// the repeat and release bits, the newest first and the next one only
// through CallNextHookEx; a removed hook sees nothing more.
namespace {
std::vector<std::string> keyLog;
HHOOK firstHook, secondHook;
LRESULT logHook(const char* who, HHOOK self, int code, WPARAM wp, LPARAM lp) {
  if (code == HC_ACTION)
    keyLog.push_back(std::string(who) + " " + std::to_string((int)wp) + " " + std::to_string((lp >> 30) & 1) +
                     std::to_string((lp >> 31) & 1));
  return CallNextHookEx(self, code, wp, lp);
}
LRESULT firstProc(int code, WPARAM wp, LPARAM lp) { return logHook("first", firstHook, code, wp, lp); }
LRESULT secondProc(int code, WPARAM wp, LPARAM lp) { return logHook("second", secondHook, code, wp, lp); }
LRESULT keyWindow(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_KEYDOWN || msg == WM_KEYUP)
    keyLog.push_back(std::string(msg == WM_KEYDOWN ? "window down " : "window up ") + std::to_string((int)wp));
  return DefWindowProcA(wnd, msg, wp, lp);
}
void runKeys(const std::vector<std::string>& events) {
  uint64_t now = platform::headless::nowMillis();
  for (size_t i = 0; i < events.size(); ++i)
    platform::headless::addScriptLine(std::to_string(now + 10 + 10 * i) + " " + events[i]);
  MSG m;
  DWORD until = GetTickCount() + 20 + 10 * (DWORD)events.size();
  while (GetTickCount() < until)
    if (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
}
}  // namespace

TEST(Keyboard, ThreadHooksComeBeforeTheWindowWithRepeatAndReleaseBits) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = keyWindow;
  wc.lpszClassName = "HookOrder";
  RegisterClassA(&wc);
  HWND w = CreateWindowExA(0, "HookOrder", "", 0, 0, 0, 640, 480, nullptr, nullptr, nullptr, nullptr);
  ShowWindow(w, SW_SHOW);
  SetFocus(w);
  firstHook = SetWindowsHookExA(WH_KEYBOARD, firstProc, nullptr, 0);
  secondHook = SetWindowsHookExA(WH_KEYBOARD, secondProc, nullptr, 0);
  ASSERT_TRUE(firstHook && secondHook);
  keyLog.clear();
  runKeys({"keydown SPACE", "keydown SPACE", "keyup SPACE"});
  std::vector<std::string> want = {"second 32 00", "first 32 00", "window down 32",
                                   "second 32 10", "first 32 10", "window down 32",
                                   "second 32 11", "first 32 11", "window up 32"};
  EXPECT_EQ(keyLog, want);
  EXPECT_TRUE(UnhookWindowsHookEx(secondHook));
  keyLog.clear();
  runKeys({"key F5"});
  want = {"first 116 00", "window down 116", "first 116 11", "window up 116"};
  EXPECT_EQ(keyLog, want);
  EXPECT_TRUE(UnhookWindowsHookEx(firstHook));
  EXPECT_FALSE(UnhookWindowsHookEx(firstHook));
  keyLog.clear();
  runKeys({"key A"});
  want = {"window down 65", "window up 65"};
  EXPECT_EQ(keyLog, want);
  EXPECT_EQ(SetWindowsHookExA(WH_KEYBOARD, nullptr, nullptr, 0), nullptr);
  DestroyWindow(w);
}

// A copy whose queue of waiting connections is full (it stopped taking its
// messages) is neither waited for nor robbed of its name: the next copy
// finds no window to wake within a moment and runs on its own.
TEST(Instance, ACopyThatDoesNotAnswerIsNotWaitedFor) {
  TempDir d;
  const char* old = std::getenv("XDG_RUNTIME_DIR");
  const std::string kept = old ? old : "";
  ::setenv("XDG_RUNTIME_DIR", d.path.c_str(), 1);
  const std::string path = platform::instanceSocketPath("RbBusyClass", "A busy copy");
  sockaddr_un a{};
  a.sun_family = AF_UNIX;
  ASSERT_LT(path.size(), sizeof a.sun_path);
  std::memcpy(a.sun_path, path.c_str(), path.size() + 1);
  int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(listener, 0);
  ASSERT_EQ(::bind(listener, (sockaddr*)&a, sizeof a), 0);
  ASSERT_EQ(::listen(listener, 0), 0);
  std::vector<int> waiting;
  for (int i = 0; i < 64; ++i) {
    int c = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
    if (::connect(c, (sockaddr*)&a, sizeof a) != 0) {
      ::close(c);
      break;
    }
    waiting.push_back(c);
  }
  struct stat before{};
  ASSERT_EQ(::stat(path.c_str(), &before), 0);

  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(FindWindowA("RbBusyClass", "A busy copy"), nullptr);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));

  WNDCLASSA wc{};
  wc.lpfnWndProc = DefWindowProcA;
  wc.lpszClassName = "RbBusyClass";
  RegisterClassA(&wc);
  HWND mine = CreateWindowExA(0, "RbBusyClass", "A busy copy", 0, 0, 0, 640, 480, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(mine, nullptr);
  struct stat after{};
  ASSERT_EQ(::stat(path.c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino) << "the busy copy keeps its name";
  DestroyWindow(mine);
  EXPECT_EQ(::stat(path.c_str(), &after), 0) << "and a window that never held it does not remove it";

  // Once the busy copy is gone its name is free again.
  for (int c : waiting) ::close(c);
  ::close(listener);
  mine = CreateWindowExA(0, "RbBusyClass", "A busy copy", 0, 0, 0, 640, 480, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(mine, nullptr);
  int probe = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
  EXPECT_EQ(::connect(probe, (sockaddr*)&a, sizeof a), 0) << "a name left by a copy that died is taken";
  ::close(probe);
  DestroyWindow(mine);
  if (old) ::setenv("XDG_RUNTIME_DIR", kept.c_str(), 1);
  else ::unsetenv("XDG_RUNTIME_DIR");
}

// Two copies under one runtime folder: the second finds the first's window,
// but only the second-instance message reaches it; any other message meant
// for a window of the program's own stays out of the other copy, and goes
// to the window whose name was found, not to whichever is first.
TEST(Instance, OnlyTheSecondInstanceMessageCrossesToAnotherCopy) {
  TempDir d;
  const char* old = std::getenv("XDG_RUNTIME_DIR");
  const std::string kept = old ? old : "";
  ::setenv("XDG_RUNTIME_DIR", d.path.c_str(), 1);
  const std::string logPath = d.path + "/other.log";
  const std::string readyPath = d.path + "/other.ready";
  pid_t other = ::fork();
  ASSERT_GE(other, 0);
  if (other == 0) {
    // The other copy: a main window and a second titled top-level window.
    seen.clear();
    WNDCLASSA wc{};
    wc.lpfnWndProc = Recorder;
    wc.lpszClassName = "RbOtherMain";
    RegisterClassA(&wc);
    CreateWindowExA(0, "RbOtherMain", "Main of another copy", 0, 0, 0, 640, 480, nullptr, nullptr, nullptr, nullptr);
    wc.lpszClassName = "RbOtherPlan";
    RegisterClassA(&wc);
    HWND plan = CreateWindowExA(0, "RbOtherPlan", "Plan of another copy", 0, 0, 0, 100, 100, nullptr, nullptr,
                                nullptr, nullptr);
    std::ofstream(readyPath) << (plan ? "1" : "0");
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (std::chrono::steady_clock::now() < end) {
      MSG m;
      while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
        if (m.message >= WM_USER) {
          std::ofstream(logPath, std::ios::app) << (m.hwnd == plan ? "plan " : "other ") << m.message << "\n";
        }
        DispatchMessageA(&m);
      }
      ::usleep(5000);
    }
    ::_exit(0);
  }
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!std::filesystem::exists(readyPath) && std::chrono::steady_clock::now() < until) ::usleep(10000);
  ASSERT_TRUE(std::filesystem::exists(readyPath));

  HWND found = FindWindowA("RbOtherPlan", "Plan of another copy");
  ASSERT_NE(found, nullptr) << "the name is still found across copies";
  EXPECT_FALSE(PostMessageA(found, WM_USER + 2002, 0, 0)) << "a practice run's message stays home";
  EXPECT_FALSE(PostMessageA(found, WM_USER + 2000, 0, 0));
  EXPECT_EQ(SendMessageA(found, WM_USER + 2002, 0, 0), 0);
  EXPECT_TRUE(PostMessageA(found, WM_USER + 2001, 7, 9)) << "the second-instance message crosses";
  int status = 0;
  ASSERT_EQ(::waitpid(other, &status, 0), other);
  std::ifstream in(logPath);
  std::stringstream got;
  got << in.rdbuf();
  EXPECT_EQ(got.str(), "plan " + std::to_string(WM_USER + 2001) + "\n");
  if (old) ::setenv("XDG_RUNTIME_DIR", kept.c_str(), 1);
  else ::unsetenv("XDG_RUNTIME_DIR");
}
