/*
 * Checks how clip names are formed and how the announcer turns situations, motions and play
 * results into sentences. The fixture runs in a temporary working folder with its own settings and
 * phrase banks; a test fills in a record, scripts the random draws, calls the announcer and
 * compares the flushed clips, written as "name@bank", with a table. The order matters: start()
 * comes before any call, and snap() before each play(), because the play's sentence uses the
 * situation and then clears it. Further tests check the shipped banks, sentence lengths over
 * thousands of random plays, and the recorded sound itself.
 */
#include "announcer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "scrimmage/announcer_names/announcer_clips.h"
#include "scrimmage/sim/test_players.h"
#include "game_commentary.h"
#include "platform/sound.h"
#include "scrimmage/base/frame/archive.h"
#include "scrimmage/sim/field_objects.h"
#include "scrimmage/sim/headless_services.h"
#include "scrimmage/sim/roster.h"
#include "sound/test_util.h"
#include "tools/datpack/datpack_core.h"
#include "tools/phrasebank/phrasebank_core.h"
#include "tests/outside_reader.h"
#include "io/playerfile.h"

using namespace soundtest;

// A negative first number discards the pattern: -12 gives "7l12.wav" from its magnitude, and the
// result 0 tells the caller so. Two digits is a minimum width, not a limit, so 100 gives
// "1y100.wav". Where a mode uses up only one number, the second "%d" stays in the name as text.
TEST(ClipNames, Modes) {
  struct Case {
    const char* pattern;
    int a, b, mode;
    const char* name;
    int result;
  } cases[] = {
      {"14g0%d.wav", 7, 0, kNameTwoDigits, "14g007.wav", 1},
      {"team%da.wav", 12, 0, kNameTwoDigits, "team12a.wav", 1},
      {"%d_%d.wav", 3, 7, kNameDownDistance, "3_7.wav", 1},
      {"%d_%d.wav", 2, 15, kNameDownDistance, "2_15.wav", 1},
      {"%dy%d.wav", 2, 35, kNameDigitLine, "2y35.wav", 1},
      {"%dy%d.wav", 9, 5, kNameDigitLine, "9y05.wav", 1},
      {"14g0%d.wav", -3, 0, kNameTwoDigits, "7l03.wav", 0},
      {"15g0%d.wav", -12, 0, kNameTwoDigits, "7l12.wav", 0},
      {"1y%d.wav", 100, 0, kNameTwoDigits, "1y100.wav", 1},
      {"%d_goal.wav", 3, 0, kNameOneDigit, "3_goal.wav", 1},
      {"1d_%d.wav", 10, 0, kNameNumber, "1d_10.wav", 1},
      {"1_%d.wav", 4, 0, kNameNumber, "1_4.wav", 1},
      {"%d%d.wav", 4, 9, kNameTwoAndTwo, "0409.wav", 1},
      {"%d.wav", 2, 0, kNamePrefix, "tp.wav", 1},
      // The first mode bit that applies wins.
      {"%d_%d.wav", 3, 7, kNameTwoDigits | kNameDownDistance, "03_%d.wav", 1},
      {"%d_%d.wav", 3, 7, kNameOneDigit | kNameDigitLine, "3_%d.wav", 1},
  };
  for (const Case& c : cases) {
    char name[100];
    EXPECT_EQ(FormatClipName(name, sizeof name, c.pattern, c.a, c.b, c.mode), c.result) << c.pattern << " " << c.a;
    EXPECT_STREQ(name, c.name) << c.pattern << " " << c.a << " " << c.b;
  }
  // Six bytes hold five characters and the terminator, so "team12a.wav" is cut to "team1" rather
  // than written past the end.
  char small[6];
  FormatClipName(small, sizeof small, "team%da.wav", 12, 0, kNameTwoDigits);
  EXPECT_STREQ(small, "team1");
}

TEST(ClipNames, PositionTable) {
  // The two arrays are paired by index. The numbers come back in the sentences further down: code
  // 66 gives 5, heard as "tp05.wav", and code 512 gives 43, heard as "fp43.wav".
  const int codes[17] = {16, 17, 18, 32, 64, 65, 66, 128, 129, 256, 257, 258, 512, 1024, 1025, 2048, 4096};
  const int numbers[17] = {19, 23, 17, 1, 4, 6, 5, 7, 14, 37, 33, 28, 43, 49, 45, 26, 27};
  for (int i = 0; i < 17; ++i) EXPECT_EQ(PositionClipNumber(codes[i]), numbers[i]) << codes[i];
  // The codes are matched exactly, not by range or by bit: 33 and 130 sit right beside valid codes
  // and still give -1.
  for (int code : {0, 1, 33, 130, 8192, -1}) EXPECT_EQ(PositionClipNumber(code), -1) << code;
  EXPECT_EQ(AnnouncerTeamNumber(12), 12);
  EXPECT_EQ(AnnouncerTeamNumber(99), 99);
  // 99 is the last number kept. 100 becomes 0, the value that stands for no team number.
  EXPECT_EQ(AnnouncerTeamNumber(100), 0);
  EXPECT_EQ(AnnouncerTeamNumber(0), 0);
}

namespace {

// "name@bank", as the tables below write the clips of a sentence.
using Said = std::vector<std::string>;
// The byte counts are left out, so the expected tables do not depend on how long the recordings
// are.
Said said(const std::vector<SpokenClip>& clips) {
  Said out;
  for (const SpokenClip& c : clips) out.push_back(c.name + "@" + std::to_string(c.bank));
  return out;
}

std::string join(const Said& s) {
  std::string out;
  for (const std::string& x : s) out += x + " ";
  return out;
}

// Returned by value, while PlayResult and SnapAnnouncement hold plain pointers to players. A test
// therefore keeps the player in a variable that outlives the call.
sim::BarePlayer player(int jersey, uint32_t code, int team, int style = 2) {
  sim::BarePlayer p;
  p.jersey = (uint8_t)jersey;
  p.positionCode = code;
  p.team = team;
  p.style = (uint8_t)style;
  return p;
}

// Without a team number both identities stay 0, and the sentences then use the jersey clip, such
// as "99b24.wav" for jersey 24. With one, the player number is set to 1.
sim::PlayResultPlayer resultPlayer(int jersey, int32_t code, int team, int teamNumber = 0) {
  sim::PlayResultPlayer p;
  p.identity1 = teamNumber;
  p.identity2 = teamNumber ? 1 : 0;
  p.jersey = jersey;
  p.positionCode = code;
  p.team = team;
  return p;
}

// A game's announcer over the shipped banks, in a working folder of its
// own with its own settings.
class Commentary : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = makeTempDir();
    // The working folder belongs to the whole process, so the old one is kept for TearDown. The
    // root is the fallback when it cannot be read.
    char buf[4096];
    old_ = ::getcwd(buf, sizeof buf) ? buf : "/";
    ASSERT_EQ(::chdir(dir_.c_str()), 0);
    // The banks are found in the working folder before the data disc
    // (which other tests of this program give a folder of their own).
    ASSERT_EQ(::symlink(RIDGEBACK_DATA_DIR "/ann", "ann"), 0);
  }
  // The working folder's own banks instead of the shipped ones.
  void ownBanks() {
    // "ann" is a link here, so unlink removes the link and leaves the shipped folder alone. The
    // empty folders replace it, and the test must fill them before start(), which opens the banks.
    ASSERT_EQ(::unlink("ann"), 0);
    ASSERT_EQ(::mkdir("ann", 0755), 0);
    ASSERT_EQ(::mkdir("ann/teams", 0755), 0);
  }
  void TearDown() override {
    // The announcer and the recording are ended first, while the folder they may have files in
    // still exists.
    a.CloseAnnouncer();
    platform::sound::stopRecording();
    // The process must leave the folder before it is removed. If it cannot, the folder is left
    // behind.
    if (::chdir(old_.c_str()) != 0) return;
    removeTree(dir_);
  }
  void start(const std::string& arcade = "AudioPBPVol=5\r\n", int8_t home = 0, int8_t away = 0) {
    useRunFolder(dir_, "[Arcade]\r\n" + arcade);
    // The array is indexed by side, 0 away and 1 home, the reverse of this function's parameter
    // order. start(..., 12, 30) therefore gives teamVoice(1) == 12 and teamVoice(0) == 30.
    const int8_t teams[2] = {away, home};
    ASSERT_EQ(a.InitAnnouncer(nullptr, teams), 1);
    // Keeps the requests from here on, including clips that were not found, which the flushed
    // sentence does not show.
    a.KeepRequests(true);
  }
  // The situation of an ordinary play before it, so the play's
  // commentary sees the down.
  void snap(int down, int distance, int yardLine, uint32_t kind = sim::kPlayTypeRun, int offence = 0) {
    sim::SnapAnnouncement s;
    s.down = (int16_t)down;
    s.distance = (int16_t)distance;
    s.yardLine = (int16_t)yardLine;
    s.playKind = (int32_t)kind;
    s.offence = offence;
    // One value is enough because the situation call draws once. It also fixes the wording, so the
    // sentence before a play is the same on each run.
    a.random().Script({0});
    a.AnnounceSituation(s);
  }
  Said play(const sim::PlayResult& r, std::vector<int> draws, int16_t toGoal = 0) {
    // Setting a script restarts the draw count, so drawn() afterwards counts this play alone and
    // not the snap before it.
    a.random().Script(std::move(draws));
    a.AnnouncePlay(r, toGoal);
    return said(a.lastSentence(kPlayChannel));
  }

  // The framework builds a new fixture for each test, so flush counts, drop counts and records
  // start from zero.
  Announcer a;
  std::string dir_, old_;
};

}  // namespace

TEST_F(Commentary, SetUpReadsTheVolumeAndTheMinimalMode) {
  // The expected volumes are in hundredths of a decibel, as DirectSound takes them. From 0 to 5
  // the table fits (setting - 5) * 500: 4 gives -500 and 1 gives -2000. 7 is held at 0 and -1 at
  // -2500, and a missing setting gives -1000, what 3 would give by that rule.
  struct Case {
    const char* setting;
    LONG volume;
  } volumes[] = {{"AudioPBPVol=7\r\n", 0},     {"AudioPBPVol=-1\r\n", -2500}, {"AudioPBPVol=0\r\n", -2500},
                 {"AudioPBPVol=1\r\n", -2000}, {"AudioPBPVol=4\r\n", -500},   {"", -1000}};
  for (const Case& c : volumes) {
    start(c.setting);
    EXPECT_EQ(a.volume(), c.volume) << c.setting;
    // Starts at a value no case expects, so a GetVolume that left it untouched would show up.
    LONG v = 1;
    a.buffer(kPlayChannel)->GetVolume(&v);
    EXPECT_EQ(v, c.volume) << c.setting;
    EXPECT_FALSE(a.minimal());
  }
  // Only the whole word "on", in any mix of case, switches the minimal mode on. A lone "n" or an
  // empty value does not.
  struct Mode {
    const char* value;
    bool minimal;
  } modes[] = {{"ON", true}, {"On", true}, {"oN", true}, {"Off", false}, {"off", false}, {"", false}, {"n", false}};
  for (const Mode& m : modes) {
    start(std::string("AudioPBPMinimal=") + m.value + "\r\n");
    EXPECT_EQ(a.minimal(), m.minimal) << m.value;
    EXPECT_TRUE(a.on());
  }
  a.CloseAnnouncer();
  EXPECT_FALSE(a.on());
  EXPECT_FALSE(a.minimal());
  // Off, every call returns at once.
  a.AnnounceWelcome();
  // The count shows that nothing was flushed, not even an empty sentence, once the announcer is
  // closed.
  EXPECT_EQ(a.flushes(kPlayChannel), 0);
  EXPECT_FALSE(a.AnnouncerIsSpeaking());
}

TEST_F(Commentary, TheBuffersAreTheChannelsSizes) {
  start();
  for (int c = 0; c < kSpeechChannels; ++c) {
    DSBCAPS caps{};
    // DirectSound needs the structure's size filled in before GetCaps.
    caps.dwSize = sizeof caps;
    ASSERT_EQ(a.buffer(c)->GetCaps(&caps), DS_OK);
    EXPECT_EQ(caps.dwBufferBytes, kChannelBytes[c]) << c;
  }
  // The loop compares the buffers with the constants; these lines fix the constants themselves. At
  // one byte a sample, 360000 bytes hold about 16.3 seconds, 200000 about 9.1 and 150000 about
  // 6.8.
  EXPECT_EQ(kChannelBytes[0], 200000u);
  EXPECT_EQ(kChannelBytes[1], 360000u);
  EXPECT_EQ(kChannelBytes[2], 150000u);
  EXPECT_EQ(kChannelBytes[3], 150000u);
}

// Five clips are asked for and four are spoken. The -3 sends its clip to bank 13 although the
// caller names kTempBank, and the 7 after it is read from bank 0 again, so the change of bank
// lasts for one clip.
TEST_F(Commentary, ANegativeNumberIsReadFromTheLossBank) {
  start();
  a.SelectChannel(kPlayChannel);
  a.QueueFormatted("14g0%d.wav", -3, 0, kNameTwoDigits, kTempBank);
  a.QueueFormatted("14g0%d.wav", 7, 0, kNameTwoDigits, kTempBank);
  // A name of the loss form goes to bank 13 whatever the caller names.
  a.Queue("7l05.wav", kTempBank);
  // An absent clip steps the index back: the next takes its slot.
  a.Queue("nosuch.wav", kTempBank);
  a.Queue("in01.wav", kTempBank);
  a.FlushSpeech();
  EXPECT_EQ(said(a.lastSentence(kPlayChannel)), (Said{"7l03.wav@13", "14g007.wav@0", "7l05.wav@13", "in01.wav@0"}));
  // The sentence's length must be the sum of the clips found: the absent one adds neither bytes
  // nor a gap.
  uint32_t sum = 0;
  for (const SpokenClip& c : a.lastSentence(kPlayChannel)) sum += c.bytes;
  EXPECT_EQ(a.sentenceBytes(kPlayChannel), sum);
}

TEST_F(Commentary, PlayerNamesComeFromTheirTeamsBankOrTheJersey) {
  start();
  // Variants 0, 1 and 2 put f, b and t in the name. Neighbouring teams share a bank, (team + 3) /
  // 4: team 5 uses 2 and 30 uses 8. 40, for which that gives 10, is also looked for in bank 9. A
  // team of 0 or below, or a player of -1, goes straight to the jersey clip, while player 0 is
  // still asked for by name first.
  struct Case {
    int team, player, jersey, variant;
    Said asked;
  } cases[] = {
      // The stock league's players are named (teams 1-30, players from 1).
      {5, 7, 23, 0, {"05f07.wav@2"}},
      {30, 1, 23, 2, {"30t01.wav@8"}},
      {36, 1, 23, 1, {"36b01.wav@9", "99b23.wav@14"}},
      {40, 12, 23, 2, {"40t12.wav@9", "99t23.wav@14"}},
      {4, 0, 8, 0, {"04f00.wav@1", "99f08.wav@14"}},
      {0, 3, 23, 0, {"99f23.wav@14"}},
      {-1, -1, 23, 0, {"99f23.wav@14"}},
      {7, -1, 23, 0, {"99f23.wav@14"}},
  };
  for (const Case& c : cases) {
    // Switching it on again empties the list, so each case sees its own requests only.
    a.KeepRequests(true);
    a.SelectChannel(kPlayChannel);
    a.QueuePlayerName(c.team, c.player, c.jersey, c.variant);
    EXPECT_EQ(said(a.requests()), c.asked) << c.team;
    a.FlushSpeech();
    // One clip speaks: the name where it was found, else the jersey's.
    ASSERT_EQ(a.lastSentence(kPlayChannel).size(), 1u) << c.team;
    // The jersey clip is asked for only after the name was not found, so the last request is the
    // one spoken. The substr cuts off the "@bank" part.
    EXPECT_EQ(a.lastSentence(kPlayChannel)[0].name, c.asked.back().substr(0, c.asked.back().find('@'))) << c.team;
  }
}

// Every numbered player of the shipped stock league has his three name
// clips; one of them spoken in a sentence, recorded as the program mixes
// it, reads (through sox) as a name's length of speech, not silence.
TEST_F(Commentary, TheShippedPlayersAreNamedAndHeard) {
  NEED_TOOL(sox, "sox");
  NEED_TOOL(soxi, "soxi");
  PlayerRdWr file;
  ASSERT_TRUE(file.Open(RIDGEBACK_RUN_DIR "/ROSTA97.pyr"));
  // The banks are read straight from the data folder, not through the announcer. The vector covers
  // each bank number, so a bank's number is also its index, and those that hold no names stay
  // empty.
  std::vector<std::vector<uint8_t>> banks(kPhraseBanks);
  for (int b = kFirstNameBank; b <= kLastNameBank; ++b) {
    std::string name = kPhraseBankFiles[b];
    // The bank table writes its paths with backslashes, which are not separators here.
    for (char& c : name)
      if (c == '\\') c = '/';
    banks[b] = readFile(std::string(RIDGEBACK_DATA_DIR) + "/" + name);
  }
  int named = 0, team = -1, number = -1;
  std::string missing;
  for (int id = PlayerRdWr::kFirstId; id < file.GetMaxId(); ++id) {
    // A slot that does not give a whole record is passed over, so gaps in the file are not taken
    // for players.
    if (file.Read(id) != PlayerRdWr::kRecordSize) continue;
    // Bytes 55 and 56 are read as signed, so a byte of 0xFF becomes -1 and the player is passed
    // over as having no team.
    const int t = (int8_t)file.Record()[55], p = (int8_t)file.Record()[56];
    if (t <= 0) continue;
    ++named;
    // Remembers the first numbered player, whose name the second half of the test speaks.
    if (team < 0) {
      team = t;
      number = p;
    }
    for (char v : {'f', 'b', 't'}) {
      char name[16];
      std::snprintf(name, sizeof name, "%02d%c%02d.wav", t, v, p);
      std::vector<uint8_t> samples;
      // The bank follows from the team as in the announcer: team 5 gives 8 / 4 = 2 and team 30
      // gives 33 / 4 = 8. The list stops growing at about 200 characters to keep a failure
      // readable, but one missing clip already fails the check.
      if (!phrasebank::FindClip(banks[(t + 3) / 4], name, &samples) && missing.size() < 200) missing += " " + std::string(name);
    }
  }
  file.Close();
  EXPECT_EQ(named, 30 * 46) << "every rostered player of the 30 teams";
  EXPECT_EQ(missing, "");

  start();
  // Recording starts before the sentence is flushed, so its beginning is in the file.
  ASSERT_TRUE(platform::sound::startRecording((dir_ + "/name.wav").c_str()));
  a.SelectChannel(kPlayChannel);
  // Jersey 23 is only the fallback. Were the name clip not found, the sentence would hold
  // "99b23.wav" and the comparison below would fail.
  a.QueuePlayerName(team, number, 23, 1);
  a.FlushSpeech();
  ASSERT_EQ(a.lastSentence(kPlayChannel).size(), 1u);
  char want[32];
  std::snprintf(want, sizeof want, "%02db%02d.wav", team, number);
  EXPECT_EQ(a.lastSentence(kPlayChannel)[0].name, want);
  Sleep(3000);
  ASSERT_TRUE(platform::sound::stopRecording());
  std::string length;
  ASSERT_EQ(platform::RunForOutput({soxi, "-D", dir_ + "/name.wav"}, &length), 0);
  EXPECT_GT(std::atof(length.c_str()), 2.5) << "the recording runs as long as the wait";
  // The speech in it, without the silence around it, as 8-bit samples.
  std::string told;
  // The effect trims silence only from the start, so the sound is trimmed, reversed, trimmed again
  // and turned back. What remains is the speech from its first sound to its last, with the pauses
  // inside it.
  ASSERT_EQ(platform::RunForOutput({sox, dir_ + "/name.wav", "-t", "raw", "-e", "unsigned-integer", "-b", "8", "-c",
                                    "1", "-r", "22050", dir_ + "/speech.raw", "silence", "1", "0.02", "1%", "reverse",
                                    "silence", "1", "0.02", "1%", "reverse"},
                                   &told),
            0);
  const std::vector<uint8_t> speech = readFile(dir_ + "/speech.raw");
  // The raw file has no header and one byte for each sample, so its size is the sample count. The
  // bounds of 0.4 and 2.5 seconds are 8820 and 55125 bytes.
  const double seconds = speech.size() / 22050.0;
  EXPECT_GT(seconds, 0.4) << "a first and a last name";
  EXPECT_LT(seconds, 2.5);
  const phrasebank::Level level = phrasebank::Measure(speech);
  EXPECT_GT(level.rms, 4.0) << "heard, not a whisper";
  EXPECT_GT(level.peak, 20);
}

// Sentences of known lengths from a bank of test clips in the working
// folder (found there before the data disc).
TEST_F(Commentary, AShorterSentenceIsPaddedWithSilence) {
  // Builds a bank member: the sample count in four bytes, lowest first, then n equal samples. 1000
  // is written as 232, 3, 0, 0. Each clip has a sample value of its own, none of them kSilence, so
  // a byte in the buffer tells where it came from.
  auto clip = [](uint32_t n, uint8_t value) {
    std::vector<uint8_t> b = {(uint8_t)n, (uint8_t)(n >> 8), (uint8_t)(n >> 16), (uint8_t)(n >> 24)};
    b.insert(b.end(), n, value);
    return b;
  };
  std::vector<datpack::Member> members = {
      {"long.wav", clip(1000, 200)}, {"mid.wav", clip(950, 60)}, {"short.wav", clip(850, 90)}};
  // The archive can only be built with the positions chosen here, so this step comes first.
  int8_t positions[4];
  ASSERT_TRUE(datpack::ChoosePositions(members, positions, nullptr));
  ownBanks();
  ASSERT_TRUE(writeFile("ann/temp.dat", datpack::BuildArchive(members, positions)));
  // Starts only now because set-up opens the banks; temp.dat must already be in place.
  start();
  // Returns the bytes written, padding included, whereas sentenceBytes() gives the length of the
  // clips alone. The difference between the two is what this test is about.
  auto speak = [&](const char* name) {
    a.SelectChannel(kSituationChannel);
    a.Queue(name, kTempBank);
    a.FlushSpeech();
    return a.writtenBytes(kSituationChannel);
  };
  auto byteAt = [&](DWORD at) {
    void *p1 = nullptr, *p2 = nullptr;
    DWORD n1 = 0, n2 = 0;
    // Locks 2000 bytes from the start of a buffer of 200000, so the region does not wrap and lies
    // wholly in p1. The position asked for must be below 2000.
    EXPECT_EQ(a.buffer(kSituationChannel)->Lock(0, 2000, &p1, &n1, &p2, &n2, 0), DS_OK);
    uint8_t v = static_cast<uint8_t*>(p1)[at];
    a.buffer(kSituationChannel)->Unlock(p1, n1, p2, n2);
    return v;
  };
  EXPECT_EQ(speak("long.wav"), 1000u);
  // Without the padding, bytes 850 to 999 would still hold the end of long.wav, samples of value
  // 200.
  EXPECT_EQ(speak("short.wav"), 1000u);  // 150 shorter: padded to the old length
  EXPECT_EQ(byteAt(849), 90);
  EXPECT_EQ(byteAt(850), kSilence);
  EXPECT_EQ(byteAt(999), kSilence);
  EXPECT_EQ(a.sentenceBytes(kSituationChannel), 850u);
  // Puts 1000 bytes in the buffer again, so that the next sentence is 50 shorter and not 100
  // longer.
  EXPECT_EQ(speak("long.wav"), 1000u);
  EXPECT_EQ(speak("mid.wav"), 950u);  // 50 shorter: not padded
  EXPECT_EQ(byteAt(949), 60);
}

// A damaged bank is told and left out; the clips of the others speak.
TEST_F(Commentary, ADamagedBankIsLeftOut) {
  std::vector<uint8_t> bank = readFile(RIDGEBACK_DATA_DIR "/ann/temp.dat");
  ASSERT_GT(bank.size(), 100u);
  ownBanks();
  // Bank 0 alone is damaged. The loop below starts at 1 and links the others to the shipped files.
  bank.resize(bank.size() / 2);  // cut inside its clips
  ASSERT_TRUE(writeFile("ann/temp.dat", bank));
  for (int b = 1; b < kPhraseBanks; ++b) {
    std::string name = kPhraseBankFiles[b];
    for (char& c : name)
      if (c == '\\') c = '/';
    ASSERT_EQ(::symlink((RIDGEBACK_DATA_DIR "/" + name).c_str(), name.c_str()), 0) << name;
  }
  start();
  a.AnnounceWelcome();
  // Both welcome clips lie in bank 0, so the sentence is empty, but it is still flushed and
  // counted. The situation that follows takes its clips from bank 12 and is whole.
  EXPECT_TRUE(a.lastSentence(kPlayChannel).empty());
  EXPECT_EQ(a.flushes(kPlayChannel), 1);
  snap(1, 900, 25);
  EXPECT_EQ(said(a.lastSentence(kSituationChannel)), (Said{"1_10.wav@12", "1y25.wav@12"}));
}

// Shows that AnnouncerIsSpeaking follows the play channel's sentence, while ChannelIsSpeaking asks
// about one channel by number.
TEST_F(Commentary, SpeakingIsEachChannelsOwnSentenceUntilItEnds) {
  start();
  EXPECT_FALSE(a.AnnouncerIsSpeaking());
  a.random().Script({0});
  a.AnnounceWelcome();
  EXPECT_EQ(said(a.lastSentence(kPlayChannel)), (Said{"in01.wav@0", "in07.wav@0"}));
  Sleep(50);
  EXPECT_TRUE(a.AnnouncerIsSpeaking());
  // A short sentence on another channel does not end channel 1's.
  a.SelectChannel(kInPlayChannel);
  a.Queue("an1.wav", kTempBank);
  a.FlushSpeech();
  Sleep(50);
  EXPECT_TRUE(a.ChannelIsSpeaking(kInPlayChannel));
  EXPECT_TRUE(a.AnnouncerIsSpeaking());
  a.StopCommentary();
  EXPECT_FALSE(a.AnnouncerIsSpeaking());
  // One byte is one sample, so bytes * 1000 / 22050 is the length in milliseconds, with 200 more
  // as a margin. Even the largest buffer, 360000 bytes, stays within 32 bits when multiplied by
  // 1000.
  Sleep((DWORD)(a.sentenceBytes(kInPlayChannel) * 1000 / kSampleRate + 200));
  EXPECT_FALSE(a.ChannelIsSpeaking(kInPlayChannel));

  a.random().Script({1});
  a.AnnounceWelcome();
  EXPECT_EQ(said(a.lastSentence(kPlayChannel)), (Said{"in02.wav@0", "in09.wav@0"}));
  Sleep((DWORD)(a.sentenceBytes(kPlayChannel) * 1000 / kSampleRate + 200));
  EXPECT_FALSE(a.AnnouncerIsSpeaking());
}

TEST_F(Commentary, MinimalModeSpeaksOnlyTheWelcomeAndTheDownAndDistance) {
  start("AudioPBPMinimal=On\r\n");
  // No draws are scripted here, since only the number of sentences matters and not which welcome
  // is chosen.
  a.AnnounceWelcome();
  EXPECT_EQ(a.flushes(kPlayChannel), 1);
  snap(1, 900, 20);
  EXPECT_EQ(a.flushes(kSituationChannel), 1);
  // In the full mode the situation is kept for the sentence after the play. No such sentence
  // follows here, so it is cleared at once.
  EXPECT_EQ(a.situation().playKind, 0);  // cleared after the call
  sim::BarePlayer qb = player(12, 32, 0);
  a.AnnounceMotion(&qb);
  a.AnnounceInPlay(sim::kRunHandoff, 1, &qb);
  sim::PlayResult r;
  r.playType = sim::kPlayTypeRun;
  r.yards = 5;
  r.player2 = &qb;
  a.AnnouncePlay(r, 0);
  EXPECT_EQ(a.flushes(kMotionChannel), 0);
  EXPECT_EQ(a.flushes(kInPlayChannel), 0);
  // The one flush is still the welcome's: the play added none, though its record was cleared as
  // usual.
  EXPECT_EQ(a.flushes(kPlayChannel), 1);
  EXPECT_EQ(a.result().playType, 0u);
  Sleep(100);
  // In the full mode a welcome still counts as speaking after 50 ms; in the minimal mode the
  // answer is no.
  EXPECT_FALSE(a.AnnouncerIsSpeaking());
  a.StopCommentary();
}

TEST_F(Commentary, DownAndDistance) {
  start();
  // Distances are in units of 90 to the yard: 180 is 2 yards, and 135 leaves a remainder of 45 and
  // is still "a yard". The 512 added to the down marks the opponent's half. There 450 units from
  // the 5 reach the goal line and give "goal", while from the 6 they give 5 yards. The one draw r
  // chooses both wordings: whether it is even or odd picks the form of the down, and its value the
  // form of the yard line.
  struct Case {
    int down, distance, yardLine;
    int r;
    Said clips;
  } cases[] = {
      // Fourth and 2 in the opponent's half at the 35.
      {4 + 512, 180, 35, 0, {"4_coupl.wav@12", "1y35.wav@12"}},
      {4 + 512, 180, 35, 1, {"4d_2.wav@12", "2y35.wav@12"}},
      {4 + 512, 180, 35, 2, {"4_coupl.wav@12", "9y35.wav@12"}},
      {4 + 512, 180, 35, 3, {"4d_2.wav@12", "1y35.wav@12"}},
      // Under a yard on third down: 40 units is a foot.
      {3, 40, 20, 0, {"3_foot.wav@12", "1y20.wav@12"}},
      {3, 40, 20, 1, {"3d_foot.wav@12", "2y20.wav@12"}},
      {3, 29, 20, 3, {"3d_inch.wav@12", "4y20.wav@12"}},
      {3, 46, 20, 4, {"3_yard.wav@12", "5y20.wav@12"}},
      // 136 units: the remainder 46 rounds up to 2 yards.
      {2, 136, 30, 1, {"2d_2.wav@12", "2y30.wav@12"}},
      {2, 135, 30, 1, {"2d_yard.wav@12", "2y30.wav@12"}},
      {1, 900, 25, 0, {"1_10.wav@12", "1y25.wav@12"}},
      {1, 900, 25, 1, {"1d_10.wav@12", "2y25.wav@12"}},
      {1, 1170, 25, 1, {"1_13.wav@12", "2y25.wav@12"}},
      {1, 1350, 25, 1, {"1d_15.wav@12", "2y25.wav@12"}},
      {1, 1900, 25, 1, {"1d_long.wav@12", "2y25.wav@12"}},
      {1, 20, 25, 1, {"1d_1.wav@12", "2y25.wav@12"}},
      {2, 1170, 40, 1, {"2_13.wav@12", "2y40.wav@12"}},
      {3, 630, 40, 1, {"3d_7.wav@12", "2y40.wav@12"}},
      {3, 630, 40, 0, {"3_7.wav@12", "1y40.wav@12"}},
      {2, 2000, 40, 0, {"2_long.wav@12", "1y40.wav@12"}},
      // And goal: the distance reaches the goal line.
      {1 + 512, 720, 8, 0, {"1_goal.wav@12", "1y08.wav@12"}},
      {3 + 512, 450, 5, 1, {"3d_goal.wav@12", "2y05.wav@12"}},
      {3 + 512, 450, 6, 1, {"3d_5.wav@12", "2y06.wav@12"}},
      // A yard line of 0 is the 1.
      {1, 900, 0, 0, {"1_10.wav@12", "1y01.wav@12"}},
  };
  for (const Case& c : cases) {
    sim::SnapAnnouncement s;
    s.down = (int16_t)c.down;
    s.distance = (int16_t)c.distance;
    s.yardLine = (int16_t)c.yardLine;
    s.playKind = sim::kPlayTypeRun;
    a.random().Script({c.r});
    a.AnnounceSituation(s);
    EXPECT_EQ(said(a.lastSentence(kSituationChannel)), c.clips)
        << c.down << " " << c.distance << " " << c.yardLine << " " << c.r;
    // One draw serves both clips. A second one would shift the values that other tests script.
    EXPECT_EQ(a.random().drawn(), 1);
  }
  // The fourth down counts; other downs clear the note; fake kicks set 2.
  snap(4, 90, 30);
  EXPECT_EQ(a.possessionNote(), 1);
  snap(3, 90, 30);
  EXPECT_EQ(a.possessionNote(), 0);
  // The note 2 marks a fake kick. If the play then falls short, its remark is "an1.wav" instead of
  // the ordinary fourth-down one.
  snap(4, 90, 30, sim::kPlayTypeFakePuntRun);
  EXPECT_EQ(a.possessionNote(), 2);
}

TEST_F(Commentary, KickingCallsBeforeTheSnap) {
  start("AudioPBPVol=5\r\n", 12, 30);
  EXPECT_EQ(a.teamVoice(1), 12);
  EXPECT_EQ(a.teamVoice(0), 30);
  sim::BarePlayer kicker = player(3, 2048, 1);
  // Team 12 is side 1 and team 30 side 0, so the offence decides whose clips are heard. A place
  // kick from the 25 is spoken as 42, 17 yards more than the yard line, and a try gives no
  // distance.
  struct Case {
    uint32_t kind;
    int yardLine, offence, r;
    bool tryAttempt;
    Said clips;
  } cases[] = {
      {sim::kPlayTypePunt, 30, 1, 0, false, {"ct12f.wav@14", "t012a.wav@11", "pnt03.wav@11"}},
      {sim::kPlayTypePunt, 30, 0, 1, false, {"city30a.wav@14", "f029a.wav@10", "pnt03.wav@11"}},
      {sim::kPlayTypePlaceKick, 25, 1, 1, false, {"ct12f.wav@14", "15g042.wav@0", "gst11.wav@0", "99b03.wav@14"}},
      {sim::kPlayTypePlaceKick, 25, 1, 0, false, {"team12a.wav@14", "fp26.wav@10", "14g042.wav@0", "gst11.wav@0"}},
      {sim::kPlayTypePlaceKick, 2, 1, 1, true, {"ct12f.wav@14", "t012a.wav@11", "f099a.wav@10"}},
      {sim::kPlayTypePlaceKick, 2, 1, 0, true, {"city12a.wav@14", "f029a.wav@10", "f098a.wav@10"}},
      {sim::kPlayTypeKickoff, 30, 1, 0, false, {"b029a.wav@10", "99b03.wav@14"}},
      {sim::kPlayTypeSquib, 30, 1, 0, false, {"b029a.wav@10", "99b03.wav@14"}},
      {sim::kPlayTypeOnside, 30, 1, 0, false,
       {"team12a.wav@14", "t012a.wav@11", "b045a.wav@10", "99f03.wav@14", "fp26.wav@10"}},
      {sim::kPlayTypeTwoPoint, 2, 0, 0, true, {"team30a.wav@14"}},
      {sim::kPlayTypeFreeKick, 30, 0, 0, false, {}},
  };
  for (const Case& c : cases) {
    sim::SnapAnnouncement s;
    s.down = 1 + 512;
    s.distance = 900;
    s.yardLine = (int16_t)c.yardLine;
    s.playKind = (int32_t)c.kind;
    s.kicker = &kicker;
    s.offence = c.offence;
    s.tryAttempt = c.tryAttempt;
    // Counted before the call because a free kick expects no clips. Only the count can tell an
    // empty sentence from no sentence.
    const int before = a.flushes(kSituationChannel);
    a.random().Script({c.r});
    a.AnnounceSituation(s);
    EXPECT_EQ(said(a.lastSentence(kSituationChannel)), c.clips) << c.kind << " r " << c.r;
    EXPECT_EQ(a.flushes(kSituationChannel), before + 1);  // also the empty sentence
  }
}

TEST_F(Commentary, KickingCallsWithoutTeamNumbers) {
  // Only one side with a number: both are left without.
  start("AudioPBPVol=5\r\n", 12, 0);
  // Side 1 was the one given a number, so this shows that a single number is dropped and not kept
  // for its own side.
  EXPECT_EQ(a.teamVoice(1), 0);
  sim::BarePlayer kicker = player(3, 2048, 1);
  // Sides are now called by "hm1.wav" and "aw1.wav", and kickers by position or jersey. The punt
  // expects "pa27.wav", the number that belongs to code 4096, although the kicker passed has code
  // 2048, whose number is 26.
  struct Case {
    uint32_t kind;
    int offence;
    bool tryAttempt;
    Said clips;
  } cases[] = {
      {sim::kPlayTypePunt, 1, false, {"pa27.wav@11", "f029a.wav@10", "pnt03.wav@11"}},
      {sim::kPlayTypePlaceKick, 1, false, {"99b03.wav@14", "fp26.wav@10", "14g042.wav@0", "gst11.wav@0"}},
      {sim::kPlayTypePlaceKick, 1, true, {"b044a.wav@10", "99b03.wav@14", "fp26.wav@10"}},
      {sim::kPlayTypeOnside, 1, false, {"99f03.wav@14", "fp26.wav@10", "f029a.wav@10", "b045a.wav@10"}},
      {sim::kPlayTypeTwoPoint, 1, true, {"hm1.wav@14", "at36f.wav@10"}},
      {sim::kPlayTypeFakeKickRun, 0, false, {"aw1.wav@14", "at36f.wav@10"}},
  };
  for (const Case& c : cases) {
    sim::SnapAnnouncement s;
    s.down = 4 + 512;
    s.distance = 900;
    s.yardLine = 25;
    s.playKind = (int32_t)c.kind;
    s.kicker = &kicker;
    s.offence = c.offence;
    s.tryAttempt = c.tryAttempt;
    a.random().Script({0});
    a.AnnounceSituation(s);
    EXPECT_EQ(said(a.lastSentence(kSituationChannel)), c.clips) << c.kind;
  }
}

TEST_F(Commentary, MotionAndTheCallsDuringThePlay) {
  start();
  sim::BarePlayer back = player(28, 66, 0), qb = player(12, 32, 0);
  a.AnnounceMotion(&back);
  EXPECT_EQ(said(a.lastSentence(kMotionChannel)), (Said{"99f28.wav@14", "m06.wav@0"}));
  // Kind 1 is a run, spoken only with a handoff or pitch flag; kind 2 speaks without a flag. The
  // draw r picks the phrase.
  struct Case {
    uint32_t flags;
    int kind, r;
    Said clips;
  } cases[] = {
      {sim::kRunHandoff, 1, 0, {"pa02.wav@11", "qa008.wav@11"}},
      {sim::kRunHandoff | sim::kRunPitch, 1, 4, {"pa02.wav@11", "t032a.wav@11"}},
      {sim::kRunPitch, 1, 1, {"pa02.wav@11", "qa024.wav@11"}},
      {sim::kRunPitch, 1, 2, {"pa02.wav@11", "pitch01.wav@0"}},
      {0, 2, 3, {"99f12.wav@14", "qa024.wav@11"}},
      {0, 2, 6, {"99f12.wav@14", "pass19.wav@0"}},
  };
  for (const Case& c : cases) {
    a.random().Script({c.r});
    a.AnnounceInPlay(c.flags, c.kind, &qb);
    EXPECT_EQ(said(a.lastSentence(kInPlayChannel)), c.clips) << c.flags << " " << c.kind;
    // Gives a call time to end before the next one is made on the same channel.
    Sleep(3000);
  }
  // A pass after a handoff, or a run without a ball flag: nothing.
  const int before = a.flushes(kInPlayChannel);
  a.AnnounceInPlay(sim::kRunHandoff, 3, &qb);
  a.AnnounceInPlay(0, 1, &qb);
  // The count must not move at all, unlike a situation of a kind that is not spoken, which flushes
  // an empty sentence.
  EXPECT_EQ(a.flushes(kInPlayChannel), before);
}

TEST_F(Commentary, EndOfPlaySentences) {
  start();
  sim::BarePlayer kicker = player(3, 2048, 0), returner = player(22, 66, 1), coverer = player(51, 512, 0);
  sim::BarePlayer runner = player(28, 66, 0), linebacker = player(55, 512, 1), receiver = player(81, 128, 0);
  sim::BarePlayer safety = player(20, 1025, 1, 1), end = player(92, 258, 1), qb = player(12, 32, 0);
  // A penalised player is given as an on-field record, which gets no team here; the side comes
  // from penaltyTeam.
  sim::OnFieldRecord corner;
  corner.jersey = 24;
  corner.positionCode = 1024;

  // The draws are the exact list a play should use up, in order. The loop below checks that no
  // more and no fewer were taken.
  struct Case {
    const char* what;
    sim::PlayResult r;
    std::vector<int> draws;
    Said clips;
  };
  std::vector<Case> cases;
  // Fills the result in place at once. The stored results point at the players declared above, so
  // those must live as long as the cases do.
  auto add = [&](const char* what, std::vector<int> draws, Said clips, auto&& fill) {
    Case c{what, sim::PlayResult{}, std::move(draws), std::move(clips)};
    fill(c.r);
    cases.push_back(std::move(c));
  };
  // Two foul flags are set and the play itself is a catch of 30 yards, but one foul is spoken and
  // nothing of the catch. No draw is taken.
  add("a penalty speaks alone", {}, {"pt24b.wav@0", "fp49.wav@10", "99f24.wav@14", "14g005.wav@0", "gst10.wav@0", "r150.wav@11"},
      [&](sim::PlayResult& r) {
        r.penaltyFlags = sim::kPenaltyCalled | sim::kPenaltyDefensiveHolding | sim::kPenaltyFalseStart;
        r.penaltyTeam = 1;
        r.penaltyPlayer = &corner;
        r.playType = sim::kPlayTypePass;
        r.detail = sim::kDetailCompletion;
        r.yards = 30;
        r.player2 = &receiver;
      });
  add("pass interference without a distance", {}, {"pt35b.wav@0", "99f24.wav@14", "fp49.wav@10", "r150.wav@11"},
      [&](sim::PlayResult& r) {
        r.penaltyFlags = sim::kPenaltyCalled | sim::kPenaltyDefensiveInterference;
        r.penaltyTeam = 1;
        r.penaltyPlayer = &corner;
      });
  // 1800 units at 90 to the yard are the 20 of "14g020.wav". Without a distance, as in the case
  // before, the sentence leaves the yardage out.
  add("pass interference with a distance", {},
      {"pt35b.wav@0", "99f24.wav@14", "fp49.wav@10", "14g020.wav@0", "gst10.wav@0", "r150.wav@11"},
      [&](sim::PlayResult& r) {
        r.penaltyFlags = sim::kPenaltyCalled | sim::kPenaltyDefensiveInterference;
        r.penaltyTeam = 1;
        r.penaltyDistance = 1800;
        r.penaltyPlayer = &corner;
      });
  add("delay of game names the penalised side", {}, {"pt26b.wav@0", "aw1.wav@14", "14g005.wav@0", "gst10.wav@0"},
      [&](sim::PlayResult& r) {
        r.penaltyFlags = sim::kPenaltyCalled | sim::kPenaltyDelayOfGame;
        r.penaltyTeam = 0;
      });
  // On a kickoff player3 is the returner and player2 the tackler, the other way round from a run
  // or a catch. Swapping them would name the wrong man in each half of the sentence.
  add("a kickoff returned no yards", {1, 0},
      {"99f03.wav@14", "k07.wav@10", "99f22.wav@14", "kr08.wav@10", "ng01.wav@0", "gst09.wav@0", "99f51.wav@14",
       "tk21f.wav@11"},
      [&](sim::PlayResult& r) {
        r.playType = sim::kPlayTypeKickoff;
        r.player1 = &kicker;
        r.player2 = &coverer;
        r.player3 = &returner;
      });
  add("a kickoff returned 12 yards", {2, 1},
      {"99f03.wav@14", "k07.wav@10", "99f22.wav@14", "ptr15.wav@11", "k17.wav@10", "14g012.wav@0", "gst09.wav@0",
       "r064.wav@11", "99b51.wav@14"},
      [&](sim::PlayResult& r) {
        r.playType = sim::kPlayTypeKickoff;
        r.yards = 12;
        r.player1 = &kicker;
        r.player2 = &coverer;
        r.player3 = &returner;
      });
  add("a long kickoff return", {0, 0},
      {"99f03.wav@14", "k07.wav@10", "99f22.wav@14", "kr18.wav@10", "k18.wav@10", "14g035.wav@0", "gst09.wav@0",
       "r140.wav@11", "99b51.wav@14"},
      [&](sim::PlayResult& r) {
        r.playType = sim::kPlayTypeKickoff;
        r.yards = 35;
        r.player1 = &kicker;
        r.player2 = &coverer;
        r.player3 = &returner;
      });
  add("a touchback", {3}, {"k07.wav@10", "tb2.wav@0"}, [&](sim::PlayResult& r) {
    r.playType = sim::kPlayTypeKickoff;
    r.result = sim::kResultTouchback;
    r.player1 = &kicker;
  });
  // The first draw words the gain and the second the tackle. An odd first draw takes "45a.wav"
  // from bank 12, while the even one in the next case takes "13g45.wav" from bank 13.
  add("a run of 45 yards, odd", {1, 0},
      {"tp05.wav@11", "andhegot.wav@10", "45a.wav@12", "99f55.wav@14", "fp43.wav@10", "f073a.wav@10"},
      [&](sim::PlayResult& r) {
        r.playType = sim::kPlayTypeRun;
        r.yards = 45;
        r.player2 = &runner;
        r.player3 = &linebacker;
      });
  add("a run of 45 yards, even", {2, 1}, {"tp05.wav@11", "13g45.wav@13", "tk09b.wav@11", "99b55.wav@14", "fp43.wav@10"},
      [&](sim::PlayResult& r) {
        r.playType = sim::kPlayTypeRun;
        r.yards = 45;
        r.player2 = &runner;
        r.player3 = &linebacker;
      });
  add("a loss of 3", {0, 0}, {"tp05.wav@11", "7l03.wav@13", "99f55.wav@14", "fp43.wav@10", "f073a.wav@10"},
      [&](sim::PlayResult& r) {
        r.playType = sim::kPlayTypeRun;
        r.yards = -3;
        r.player2 = &runner;
        r.player3 = &linebacker;
      });
  add("a quarterback keeps it", {3, 1},
      {"fp01.wav@10", "b049a.wav@10", "6g12.wav@13", "tk09b.wav@11", "99b55.wav@14", "fp43.wav@10"},
      [&](sim::PlayResult& r) {
        r.playType = sim::kPlayTypeRun;
        r.yards = 12;
        r.player2 = &qb;
        r.player3 = &linebacker;
      });
  add("a catch of 70 yards", {4, 1},
      {"b007a.wav@10", "99b81.wav@14", "fp07.wav@10", "dy70.wav@13", "r079.wav@11", "tk09b.wav@11", "99b55.wav@14",
       "fp43.wav@10"},
      [&](sim::PlayResult& r) {
        r.playType = sim::kPlayTypePass;
        r.detail = sim::kDetailCompletion | sim::kDetailLongCatch;
        r.yards = 70;
        r.player1 = &qb;
        r.player2 = &receiver;
        r.player3 = &linebacker;
      });
  // This catch takes three draws, where the catch of 70 yards above takes two.
  add("a short catch", {1, 4, 2},
      {"r023.wav@11", "99f81.wav@14", "fp07.wav@10", "9g05.wav@13", "99f55.wav@14", "fp43.wav@10", "f074a.wav@10"},
      [&](sim::PlayResult& r) {
        r.playType = sim::kPlayTypePass;
        r.detail = sim::kDetailCompletion | sim::kDetailShortCatch;
        r.yards = 5;
        r.player1 = &qb;
        r.player2 = &receiver;
        r.player3 = &linebacker;
      });
  add("a catch of 12, the phrase after the name", {0, 1, 3},
      {"99f81.wav@14", "fp07.wav@10", "r024.wav@11", "8g12.wav@13", "b039a.wav@10", "99b20.wav@14", "fp45.wav@10"},
      [&](sim::PlayResult& r) {
        r.playType = sim::kPlayTypePass;
        r.detail = sim::kDetailCompletion | sim::kDetailMediumCatch;
        r.yards = 12;
        r.player2 = &receiver;
        r.player3 = &safety;  // style 1: phrase 3 + 4
      });
  // A sack's yards field holds units and is positive: 270 / 90 = 3, spoken as the loss clip
  // "7l03.wav". For a run the same field holds yards, and a loss is negative.
  add("a sack of 270 units", {0}, {"f016a.wav@10", "99f92.wav@14", "fp28.wav@10", "f079a.wav@10", "7l03.wav@13"},
      [&](sim::PlayResult& r) {
        r.playType = sim::kPlayTypePass;
        r.detail = sim::kDetailSack;
        r.yards = 270;
        r.player1 = &qb;
        r.player3 = &end;
      });
  // 100 units are a yard and a remainder of 10, which is too small to round up, so the loss spoken
  // is 1.
  add("a sack for a safety", {2},
      {"f021a.wav@10", "b031a.wav@10", "99b92.wav@14", "fp28.wav@10", "f079a.wav@10", "A_01.wav@0", "gl135.wav@10",
       "7l01.wav@13"},
      [&](sim::PlayResult& r) {
        r.playType = sim::kPlayTypePass;
        r.detail = sim::kDetailSack;
        r.result = sim::kResultSafety;
        r.yards = 100;
        r.player1 = &qb;
        r.player3 = &end;
      });
  // The man who intercepts comes from playerB, which is held by value, and not from the player
  // pointers.
  add("an interception returned", {1},
      {"f028a.wav@10", "qa017.wav@11", "b034a.wav@10", "99b24.wav@14", "fp49.wav@10", "14g015.wav@0", "gst04.wav@0"},
      [&](sim::PlayResult& r) {
        r.playType = sim::kPlayTypePass;
        r.detail = sim::kDetailInterception;
        r.yards = 15;
        r.playerB = resultPlayer(24, 1024, 1);
      });
  add("an incomplete pass", {0, 3}, {"r036.wav@11", "99t81.wav@14", "gl191.wav@10"}, [&](sim::PlayResult& r) {
    r.playType = sim::kPlayTypePass;
    r.detail = sim::kDetailIncomplete;
    r.player2 = &receiver;
  });
  // A pass knocked down names the defender in player3 and leaves the receiver out.
  add("a pass broken up", {1}, {"r069.wav@11", "99b92.wav@14", "fp28.wav@10"}, [&](sim::PlayResult& r) {
    r.playType = sim::kPlayTypePass;
    r.detail = sim::kDetailIncomplete | sim::kDetailKnockedDown;
    r.player2 = &receiver;
    r.player3 = &end;
  });
  // playerA lost the ball and playerB recovered it. Side 1 has it now, hence "hm1.wav"; the 4
  // yards and the linebacker in player3 are not spoken.
  add("a fumble replaces the yardage and the tackle", {0},
      {"99f28.wav@14", "r128.wav@11", "hm1.wav@14", "fmb02.wav@10"}, [&](sim::PlayResult& r) {
        r.playType = sim::kPlayTypeRun;
        r.runFlags = sim::kRunFumble;
        r.yards = 4;
        r.player2 = &runner;
        r.player3 = &linebacker;
        r.playerA = resultPlayer(28, 66, 0);
        r.playerB = resultPlayer(55, 512, 1);
      });
  // The fumble is flagged in detail here and not in runFlags. Both records describe the same man,
  // so the sentence names him twice and gives his 3 return yards.
  add("a fumble recovered by the fumbler", {0},
      {"99f28.wav@14", "r128.wav@11", "99f28.wav@14", "r130.wav@11", "14g003.wav@0", "gst04.wav@0"},
      [&](sim::PlayResult& r) {
        r.playType = sim::kPlayTypeRun;
        r.detail = sim::kDetailFumbleAway;
        r.returnYards = 3;
        r.player2 = &runner;
        r.player3 = &linebacker;
        r.playerA = resultPlayer(28, 66, 0);
        r.playerB = resultPlayer(28, 66, 0);
      });
  add("a punt nobody fields", {1},
      {"pnt03.wav@11", "99b03.wav@14", "15g045.wav@0", "gst02.wav@0", "r162.wav@11", "1y70.wav@12"},
      [&](sim::PlayResult& r) {
        r.playType = sim::kPlayTypePunt;
        r.kickYards = 45;
        r.player1 = &kicker;
      });
  add("a punt returned", {0},
      {"pnt03.wav@11", "99b03.wav@14", "14g040.wav@0", "gst02.wav@0", "99f22.wav@14", "f036a.wav@10",
       "ptr12.wav@11", "14g008.wav@0", "gst07.wav@0"},
      [&](sim::PlayResult& r) {
        r.playType = sim::kPlayTypePunt;
        r.kickYards = 40;
        r.yards = 8;
        r.player1 = &kicker;
        r.player2 = &coverer;
        r.player3 = &returner;
      });
  // Both punts without a return expect "1y70.wav", although one went 45 yards and the other 38, so
  // the spot does not come from the kick's length.
  add("a punt out of bounds", {1}, {"pnt03.wav@11", "99b03.wav@14", "ob25.wav@0", "1y70.wav@12", "14g038.wav@0", "gst02.wav@0"},
      [&](sim::PlayResult& r) {
        r.playType = sim::kPlayTypePunt;
        r.kickYards = 38;
        r.result = sim::kResultOutOfBounds;
        r.player1 = &kicker;
      });
  // The empty list is a real check: had no sentence been flushed, the clips of the punt before it
  // would still be there.
  add("a field goal that is not blocked says nothing", {}, {}, [&](sim::PlayResult& r) {
    r.playType = sim::kPlayTypePlaceKick;
    r.result = sim::kResultFieldGoalGood;
  });
  add("a blocked field goal", {}, {"b011a.wav@10", "99b92.wav@14"}, [&](sim::PlayResult& r) {
    r.playType = sim::kPlayTypePlaceKick;
    r.result = sim::kResultKickBlocked;
    r.playerB = resultPlayer(92, 258, 1);
  });
  add("a two-point try that fails", {}, {"aw1.wav@14", "at36f.wav@10", "at39.wav@10"}, [&](sim::PlayResult& r) {
    r.playType = sim::kPlayTypeTwoPoint;
    r.result = sim::kResultTryFailed;
    r.player1 = &qb;
  });
  add("an unknown kind says nothing", {}, {}, [&](sim::PlayResult& r) { r.playType = sim::kPlayTypeFreeKick; });

  for (Case& c : cases) {
    snap(1, 900, 30);  // the punts' spot: 30 units short of the 70
    // The distance to the goal uses the same units as the situation, so 30 * 90 stands for 30
    // yards.
    const Said got = play(c.r, c.draws, 30 * 90);
    EXPECT_EQ(got, c.clips) << c.what << "\n  got " << join(got);
    // One draw too many or too few would shift the wording of whatever is drawn next, even where
    // the clips compared here still match.
    EXPECT_EQ(a.random().drawn(), (int)c.draws.size()) << c.what;
    EXPECT_EQ(a.random().overrun(), 0) << c.what;
    // The records are cleared for the next play.
    EXPECT_EQ(a.result().playType, 0u) << c.what;
    EXPECT_EQ(a.situation().playKind, 0) << c.what;
    EXPECT_EQ(a.possessionNote(), 0) << c.what;
    Sleep(100);
  }
}

TEST_F(Commentary, AFourthDownThatFallsShortChangesSides) {
  start();
  sim::BarePlayer runner = player(28, 66, 0), linebacker = player(55, 512, 1);
  sim::PlayResult r;
  r.playType = sim::kPlayTypeRun;
  r.yards = 1;
  // The spot is in units while yards is in yards: the runner gained 90 units, one yard, and needed
  // 270, three yards.
  r.spot = 90;  // short of the 270 to go
  r.player2 = &runner;
  r.player3 = &linebacker;
  // Each play() below needs a snap() of its own, since the play clears the situation and the
  // fourth-down note with it.
  snap(4, 270, 40);
  ASSERT_EQ(a.possessionNote(), 1);
  EXPECT_EQ(play(r, {0, 0}), (Said{"tp05.wav@11", "1g01.wav@13", "an3.wav@0", "b042a.wav@10", "99f55.wav@14",
                                   "fp43.wav@10", "f073a.wav@10"}));
  EXPECT_EQ(a.possessionNote(), 0);
  // Odd: the other remark; an odd tackle phrase leads with the turnover's.
  snap(4, 270, 40);
  // "b042a.wav" is heard twice for two reasons: the odd first draw picks it as the remark, and the
  // odd second draw makes the tackle phrase open with it, where "tk09b.wav" would otherwise stand.
  EXPECT_EQ(play(r, {1, 1}), (Said{"tp05.wav@11", "7g01.wav@13", "b042a.wav@10", "b042a.wav@10", "99b55.wav@14",
                                   "fp43.wav@10"}));
  // Long enough: no remark.
  r.spot = 300;
  snap(4, 270, 40);
  EXPECT_EQ(play(r, {0, 0}), (Said{"tp05.wav@11", "1g01.wav@13", "99f55.wav@14", "fp43.wav@10", "f073a.wav@10"}));
  // A fake punt that falls short: "an1".
  r.spot = 90;
  // The play type alone is not enough: the snap before it must announce the fake too, so that the
  // note is 2 and the remark "an1.wav".
  r.playType = sim::kPlayTypeFakePuntRun;
  snap(4, 270, 40, sim::kPlayTypeFakePuntRun);
  EXPECT_EQ(play(r, {0, 0}), (Said{"tp05.wav@11", "1g01.wav@13", "an1.wav@0", "b042a.wav@10", "99f55.wav@14",
                                   "fp43.wav@10", "f073a.wav@10"}));
}

TEST_F(Commentary, NamedSidesWithTeamNumbers) {
  start("AudioPBPVol=5\r\n", 12, 30);
  sim::BarePlayer runner = player(28, 66, 0), linebacker = player(55, 512, 1), qb = player(12, 32, 0);
  sim::PlayResult r;
  r.playType = sim::kPlayTypeRun;
  r.yards = 4;
  r.player2 = &runner;
  r.player3 = &linebacker;
  snap(1, 900, 30);
  // With team numbers the runner's jersey clip joins his position. The same kind of run without
  // them says only "tp05.wav".
  EXPECT_EQ(play(r, {0, 0}), (Said{"tp05.wav@11", "99f28.wav@14", "1g04.wav@13", "99f55.wav@14", "fp43.wav@10",
                                   "f073a.wav@10"}));
  snap(1, 900, 30);
  EXPECT_EQ(play(r, {3, 0}), (Said{"99t28.wav@14", "fp05.wav@10", "6g04.wav@13", "99f55.wav@14", "fp43.wav@10",
                                   "f073a.wav@10"}));
  sim::PlayResult two;
  two.playType = sim::kPlayTypeTwoPoint;
  two.result = sim::kResultTryFailed;
  two.player1 = &qb;
  // The failed try names the offence, team 30, and then the defence, team 12. Without team numbers
  // the second half is the single clip "at39.wav".
  EXPECT_EQ(play(two, {}), (Said{"team30a.wav@14", "at36f.wav@10", "team12a.wav@14", "at42f.wav@10"}));
}

TEST_F(Commentary, EveryClipAskedForIsInTheVocabularyAndTheBanks) {
  start("AudioPBPVol=5\r\n", 12, 30);
  // Every name the banks hold: the shipped cities' clips and all the rest.
  const std::vector<ClipName> names = VocabularyNames(65);
  EXPECT_GT(names.size(), 1900u);
  // These plain pointers only borrow the files that own holds, so both arrays must stay in scope
  // together.
  VFILE* banks[kPhraseBanks];
  std::unique_ptr<VFILE> own[kPhraseBanks];
  for (int b = 0; b < kPhraseBanks; ++b) {
    own[b] = std::make_unique<VFILE>(false, kPhraseBankFiles[b]);
    banks[b] = own[b].get();
    EXPECT_EQ(banks[b]->Load(), DatArchive::State::Loaded) << kPhraseBankFiles[b];
  }
  int missing = 0;
  for (const ClipName& n : names) {
    if (!banks[n.bank]->open(n.name.c_str())) {
      // At most five names are printed, but each missing one is counted for the check after the
      // loop.
      if (missing++ < 5) ADD_FAILURE() << n.name << " is not in bank " << n.bank;
      continue;
    }
    // The first four bytes are the sample count, so a clip must be larger than that to hold any
    // sound.
    EXPECT_GT(banks[n.bank]->size(), 4) << n.name;
    banks[n.bank]->close();
  }
  EXPECT_EQ(missing, 0);
  // The name clips are the stock league's players: in their team's bank
  // only, and none for a team number beyond its thirty.
  for (int b = kFirstNameBank; b <= kLastNameBank; ++b) {
    const bool found = banks[b]->open("05f07.wav");
    if (found) banks[b]->close();
    EXPECT_EQ(found, b == 2) << b;
    EXPECT_FALSE(banks[b]->open("31f01.wav")) << b;
  }
}

// Plays of every kind with every flag, in a seeded stream: every sentence
// fits its channel and queue, and asks only for clips of the vocabulary.
TEST_F(Commentary, EverySentenceFitsItsChannel) {
  start("AudioPBPVol=5\r\n", 12, 30);
  // A fixed seed gives the same plays on each run, so a failure can be repeated. The commentary's
  // own generator is seeded separately below for the same reason.
  std::mt19937 gen(47);
  auto pick = [&](int n) { return (int)(gen() % (uint32_t)n); };
  const uint32_t kinds[] = {sim::kPlayTypeRun,         sim::kPlayTypePass,        sim::kPlayTypePunt,
                            sim::kPlayTypeKickoff,     sim::kPlayTypePlaceKick,   sim::kPlayTypeTwoPoint,
                            sim::kPlayTypeSquib,       sim::kPlayTypeOnside,      sim::kPlayTypeFakePuntRun,
                            sim::kPlayTypeFakePuntPass, sim::kPlayTypeFakeKickRun, sim::kPlayTypeFakeKickPass,
                            sim::kPlayTypeKillClock};
  const uint32_t codes[] = {16, 17, 18, 32, 64, 65, 66, 128, 129, 256, 257, 258, 512, 1024, 1025, 2048, 4096};
  // The six players are overwritten for each play but the vector is not resized, so pointers to
  // them stay valid.
  std::vector<sim::BarePlayer> players(6);
  sim::OnFieldRecord penalised;
  uint32_t longest[kSpeechChannels] = {};
  size_t most[kSpeechChannels] = {};
  int dropped = 0;
  a.random().Seed(47);
  for (int i = 0; i < 4000; ++i) {
    for (sim::BarePlayer& p : players)
      p = player(pick(100), codes[pick(17)], pick(2), pick(3));
    penalised.jersey = (uint8_t)pick(100);
    penalised.positionCode = (int32_t)codes[pick(17)];
    sim::SnapAnnouncement s;
    s.down = (int16_t)(1 + pick(4) + (pick(2) ? 512 : 0));
    s.distance = (int16_t)pick(3000);
    s.yardLine = (int16_t)pick(51);
    s.playKind = (int32_t)kinds[pick(13)];
    s.kicker = &players[0];
    s.offence = pick(2);
    s.tryAttempt = pick(4) == 0;
    a.AnnounceSituation(s);
    // One outcome a play, as the simulation writes them; the other flags
    // at random.
    sim::PlayResult r;
    // About one play in eight draws its kind afresh, so the result may not match the situation
    // announced before it.
    r.playType = pick(8) ? (uint32_t)s.playKind : kinds[pick(13)];
    static const uint32_t kOutcomes[] = {sim::kDetailCompletion, sim::kDetailIncomplete,
                                         sim::kDetailIncomplete | sim::kDetailKnockedDown, sim::kDetailSack,
                                         sim::kDetailInterception, 0};
    // One play in eight also carries the fumble flag, and one in three a catch-length flag, made
    // by shifting the first of them by 0 to 2 places.
    r.detail = kOutcomes[pick(6)] | (pick(8) ? 0 : sim::kDetailFumbleAway) |
               (uint32_t)(pick(3) ? 0 : sim::kDetailShortCatch << pick(3));
    r.runFlags = gen() & (pick(8) ? (sim::kRunPitch | sim::kRunHandoff) : sim::kRunFumble);
    // A bit survives only if it is set in three random numbers, one time in eight, so the 21
    // result flags are mostly clear, with two or three set in an average play.
    r.result = (uint32_t)(gen() & gen() & gen() & 0x1FFFFF);
    r.penaltyFlags = pick(5) ? 0 : (uint32_t)(gen() & 0x7FFFF);
    r.penaltyTeam = gen() & 0x19;
    r.penaltyDistance = pick(3) ? 0 : pick(2000);
    r.penaltyPlayer = pick(4) ? &penalised : nullptr;
    const bool passKind = r.playType == sim::kPlayTypePass || r.playType == sim::kPlayTypeFakePuntPass ||
                          r.playType == sim::kPlayTypeFakeKickPass || r.playType == sim::kPlayTypeKillClock;
    // A sack needs units, here 0 to 999 or up to about 11 yards. Other plays get yards, from -40
    // to 99.
    r.yards = passKind && (r.detail & sim::kDetailSack) ? pick(1000) : pick(140) - 40;
    r.spot = pick(2000);
    r.kickYards = pick(90) - 10;
    r.returnYards = pick(120) - 20;
    r.player1 = pick(5) ? &players[0] : nullptr;
    r.player2 = pick(5) ? &players[1] : nullptr;
    r.player3 = pick(5) ? &players[2] : nullptr;
    // One player in four is left empty. Of the rest, one in three gets team number 12, so both
    // names and jerseys are asked for.
    auto rp = [&](const sim::PLAYER& p) { return pick(4) ? resultPlayer(p.jersey, (int32_t)p.positionCode, p.team, pick(3) ? 0 : 12) : sim::PlayResultPlayer{}; };
    r.playerA = rp(players[3]);
    r.playerB = rp(players[4]);
    r.playerC = rp(players[5]);
    a.AnnouncePlay(r, (int16_t)pick(9000));
    // Checked after each play so that the report shows the play that caused it. The total is then
    // taken over, and later plays report only new drops.
    if (a.droppedForSpace() != dropped) {
      dropped = a.droppedForSpace();
      std::string clips;
      for (const SpokenClip& c : a.lastSentence(kPlayChannel)) clips += c.name + " ";
      ADD_FAILURE() << "dropped from kind " << r.playType << " detail " << r.detail << " result " << r.result
                    << " penalty " << r.penaltyFlags << ": " << clips;
    }
    for (int c : {kSituationChannel, kPlayChannel}) {
      longest[c] = std::max(longest[c], a.sentenceBytes(c));
      most[c] = std::max(most[c], a.lastSentence(c).size());
    }
  }
  // A sentence of more than 15 clips loses its last ones; none is too
  // long for its channel.
  EXPECT_EQ(a.droppedForSpace(), 0);
  // Clips dropped because the queue was full are only printed. The check above is for those that
  // found room in the queue but not in the buffer.
  std::printf("%d clips left out of full sentences\n", a.dropped());
  int outside = 0;
  // The requests of the whole run are checked, including clips that were dropped or not found, so
  // a wrongly formed name is caught even though it was not heard.
  for (const SpokenClip& c : a.requests())
    if (!InVocabulary(c.name, c.bank) && outside++ < 5) ADD_FAILURE() << c.name << " from bank " << c.bank;
  EXPECT_EQ(outside, 0);
  for (int c : {kSituationChannel, kPlayChannel}) {
    EXPECT_LE(longest[c], kChannelBytes[c]);
    EXPECT_LE(most[c], 15u);
    std::printf("channel %d: the longest sentence %.2f s of %.2f, %zu clips at most\n", c, longest[c] / 22050.0,
                kChannelBytes[c] / 22050.0, most[c]);
  }
}

// The shipped clips through the headless device: the mix holds the
// sentence, as long as its clips, at its level.
TEST_F(Commentary, ASentenceIsHeardAsLongAsItsClips) {
  start();
  platform::sound::startRecording((dir_ + "/mix.wav").c_str());
  a.random().Script({2});
  a.AnnounceWelcome();
  const uint32_t n = a.sentenceBytes(kPlayChannel);
  ASSERT_GT(n, 22050u);  // more than a second
  uint32_t sum = 0;
  for (const SpokenClip& c : a.lastSentence(kPlayChannel)) sum += c.bytes;
  EXPECT_EQ(n, sum);
  Sleep((DWORD)(n * 1000 / kSampleRate + 500));
  EXPECT_FALSE(a.AnnouncerIsSpeaking());
  const std::vector<int16_t> mix = left(platform::sound::recordedSamples());
  size_t first = 0, last = 0, voiced = 0;
  double energy = 0;
  for (size_t i = 0; i < mix.size(); ++i) {
    // Exact zeros are skipped, so first and last mark where sound begins and ends. Pauses between
    // them still count in the length.
    if (mix[i] == 0) continue;
    if (!first) first = i;
    last = i;
    voiced += std::abs(mix[i]) > 1000;
    // Multiplied as double, since a sum of squared 16-bit samples would soon overflow an int.
    energy += (double)mix[i] * mix[i];
  }
  ASSERT_GT(last, first);
  const double heard = (double)(last - first + 1);
  // Five percent leaves room for silence at the two ends of the sentence, which the search for the
  // first and last sound cuts off.
  EXPECT_NEAR(heard, (double)n, n * 0.05);
  EXPECT_GT(voiced, n / 8);
  EXPECT_GT(std::sqrt(energy / heard), 1000.0);
}

// The driver's presentation with this commentary: the commentary's calls
// reach the announcer, the others the presentation underneath.
TEST_F(Commentary, TheGamesPresentationSpeaksThroughTheAnnouncer) {
  // Stands in for the presentation below and records what reaches it, so the test can tell which
  // calls were passed on.
  struct Underneath : sim::HeadlessPresentationServices {
    void Announce(int code, int team) override { announced.emplace_back(code, team); }
    void ResetCommentary() override { ++resets; }
    std::vector<std::pair<int, int>> announced;
    int resets = 0;
  } inner;
  start();
  GameCommentary shown(inner, a);
  sim::BarePlayer runner = player(28, 66, 0), qb = player(12, 32, 0);
  sim::SnapAnnouncement s;
  s.down = 1;
  s.distance = 900;
  s.yardLine = 20;
  s.playKind = sim::kPlayTypeRun;
  shown.AnnounceSituation(s);
  EXPECT_EQ(a.flushes(kSituationChannel), 1);
  shown.AnnounceMotion(runner);
  EXPECT_EQ(a.flushes(kMotionChannel), 1);
  shown.AnnounceInPlay(sim::kRunHandoff, 1, &qb);
  EXPECT_EQ(a.flushes(kInPlayChannel), 1);
  sim::PlayResult r;
  r.playType = sim::kPlayTypeRun;
  r.yards = 3;
  r.player2 = &runner;
  shown.AnnouncePlay(r, 2000);
  EXPECT_EQ(a.flushes(kPlayChannel), 1);
  Sleep(50);
  EXPECT_TRUE(shown.AnnouncerIsSpeaking());
  shown.StopCommentary();
  EXPECT_FALSE(shown.AnnouncerIsSpeaking());
  shown.Announce(sim::kAnnounceTimeout, 1);
  // The timeout went to the presentation underneath. It is the only entry, so none of the
  // commentary calls above arrived there as an Announce.
  EXPECT_EQ(inner.announced, (std::vector<std::pair<int, int>>{{sim::kAnnounceTimeout, 1}}));
  // Gives the announcer a situation to lose. The reset must reach both sides: the counter
  // underneath goes to 1 and this record is cleared.
  snap(3, 900, 20);
  shown.ResetCommentary();
  EXPECT_EQ(inner.resets, 1);
  EXPECT_EQ(a.situation().playKind, 0);
}
