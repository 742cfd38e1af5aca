// The practice hand-off: "PRACT.IN", the ".PRA" play copies, the practice
// block of "GAME.IN" and the mark in "EDITOR.IN"; the resume that takes
// them back and deletes them.
#include "practice.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

#include "editor.h"
#include "io/blockfile.h"
#include "io/files.h"
#include "vosk/host/host.h"
#include "platform/paths.h"
#include "plays/play.h"
#include "plays/tagfile.h"
#include "vosk/io/bytes.h"

// The menu entries do nothing while this is null, because startRun checks it before it prompts or
// writes.
PracticeState* Practice;
std::string RememberedFolders[kPracticeFolders];
uint8_t PracticeReserved;

namespace {

constexpr const char* kEditorIn = "EDITOR.IN";
constexpr const char* kStatsOut = "STATS.OUT";
constexpr const char* kGameIn = "GAME.IN";
constexpr const char* kExtension = ".PRA";
constexpr int kViewRowOffsetLow = -81;  // the field view at its top row
// Stays -1 until a record is applied. The parser's range check makes every applied value 0 or
// more, so -1 cannot be mistaken for a position.
int resumedScroll = -1;

// Copies at most width - 1 bytes and writes no terminator itself; the closing zero is there
// because the caller's buffer starts zeroed. A 13-byte field thus holds 12 characters, and longer
// text is cut.
void putText(uint8_t* field, int width, const std::string& text) {
  const size_t n = text.size() < (size_t)width - 1 ? text.size() : (size_t)width - 1;
  std::memcpy(field, text.data(), n);
}

// The text of a field when it ends within it.
bool textIn(const uint8_t* field, int width, std::string* out) {
  // The search stops at the field's width, so a field without a zero is refused and never read
  // into its neighbour.
  const void* end = std::memchr(field, 0, (size_t)width);
  if (!end) return false;
  out->assign(reinterpret_cast<const char*>(field), (size_t)(static_cast<const uint8_t*>(end) - field));
  return true;
}

// A name of a practice copy: a plain file name ending in ".PRA".
bool practiceName(const std::string& name) {
  // The length must exceed the extension's, so a bare ".PRA", which is what an unnamed play
  // yields, is refused. The extension may be in either case.
  const size_t ext = std::strlen(kExtension);
  return name.size() > ext && platform::isPlainName(name.c_str()) &&
         strcasecmp(name.c_str() + name.size() - ext, kExtension) == 0;
}

bool hasPlayers(const Play* play) { return play && play->playerCount > 0; }

// An oversized payload is refused before anything is written, and the caller treats that like a
// failed write.
bool writePlayCopy(const char* name, const Play& play) {
  const std::vector<uint8_t> payload = EncodePlayPayload(play, PlayPayloadKind::kPlay);
  if (payload.size() > (size_t)play_format::kMaxPayload) return false;
  return handoff::WriteOneBlockFile(name, "P95:", payload);
}

// A practice copy back into its play with its editor fields; a copy that
// is missing or does not hold a play leaves the play empty.
void takePlayBack(Play* play, const char* name, const uint8_t* state) {
  TagReader reader;
  bool ok = false;
  if (name[0] && reader.Open(name)) {
    if (reader.FindChunk("P95:")) {
      const uint16_t side = play->ReadP95(reader, reader.ChunkLength());
      // Only 1 or 2 counts as a play that was read; with another result the play is emptied below,
      // and the copy is deleted all the same.
      ok = side == 1 || side == 2;
    }
    reader.Close();
    platform::removeFile(name);
  }
  if (!ok) {
    play->ClearPlayers();
    return;
  }
  play->ResetSelection();
  // ReadState gets a bare pointer without a length, so the state must come from a record that
  // ParsePracticeIn accepted, where the path inside it is known to end.
  play->ReadState(state);
}

void removeRunFiles(const PracticeState& state) {
  platform::removeFile(kPracticeInName);
  platform::removeFile(state.offenceFile);
  if (state.defenceFile[0]) platform::removeFile(state.defenceFile);
}

// Both menu entries come through here. The checks and the save prompt run first, and an answer of
// 0 leaves everything as it was.
void startRun(bool fromFileMenu) {
  if (!hasPlayers(OffensePlay) || !Practice) return;
  if (SaveChangesPrompt(false) == 0) return;
  if (fromFileMenu) ShowMainGadget21(false);
  // The files are written while the editor is still up, so a failure returns to it with the plays
  // intact. Shutdown and the posted message follow only once the whole set is on disk.
  if (!StartPractice(*Practice)) return;
  EditorShutdown(kReasonPractice);
  PostMessageA(hwndApp, kMsgPractice, 0, 0);
}

}  // namespace

// ---- "PRACT.IN" ------------------------------------------------------------------

std::vector<uint8_t> FormatPracticeIn(const PracticeRecord& r) {
  // The zero fill ends every text and clears unused bytes. The layout adds up as 6 + 2 * 13 = 32
  // for the folders, 32 + 4 * 261 = 1076 for the words, 1076 + 7 * 2 = 1090 for the reserved byte,
  // then the offence state at 1091. Each state has 277 bytes: 1091 + 277 = 1368, and 1368 + 277 =
  // 1645.
  std::vector<uint8_t> out(r.haveDefence ? kPracticeLongBytes : kPracticeShortBytes, 0);
  uint8_t* b = out.data();
  PutLe16(b + 0, r.afterSnap);
  PutLe16(b + 2, (uint16_t)r.fieldOffset);
  b[4] = r.offenceCurrent;
  b[5] = r.haveDefence;
  putText(b + 6, kPracticeNameBytes, r.offenceFile);
  putText(b + 19, kPracticeNameBytes, r.defenceFile);
  for (int i = 0; i < kPracticeFolders; ++i) putText(b + 32 + i * kPracticeFolderBytes, kPracticeFolderBytes, r.folders[i]);
  // The order here fixes the offsets the parser reads: yardLines at 1076 up to chainShown at 1084.
  // The constants 6 and 0 land at 1086 and 1088, which the parser does not look at.
  const uint16_t words[] = {r.yardLines, r.labelMode, r.showAllLogic, r.viewMode, r.chainShown, 6, 0};
  for (int i = 0; i < 7; ++i) PutLe16(b + 1076 + 2 * i, words[i]);
  b[1090] = r.reserved;
  std::memcpy(b + kPracticeOffenceState, r.offenceState, kPlayStateSize);
  if (r.haveDefence) std::memcpy(b + kPracticeShortBytes, r.defenceState, kPlayStateSize);
  return out;
}

// Values gather in a local record that is copied to out only after the last check, so a refused
// file leaves out untouched. Both out and why may be null.
bool ParsePracticeIn(const uint8_t* b, size_t size, PracticeRecord* out, std::string* why) {
  auto fail = [&](const char* text) {
    if (why) *why = text;
    return false;
  };
  if (!b || size < 6) return fail("too short");
  PracticeRecord r;
  // This byte decides which exact length is accepted, and later how many states are checked, so it
  // is limited to 0 or 1 before the other fields are read.
  r.haveDefence = b[5];
  if (r.haveDefence > 1) return fail("the defence byte is neither 0 nor 1");
  if (size != (r.haveDefence ? kPracticeLongBytes : kPracticeShortBytes))
    return fail("its length is not the one its defence byte asks for");
  r.afterSnap = GetLe16(b + 0);
  r.fieldOffset = (int16_t)GetLe16(b + 2);
  r.offenceCurrent = b[4];
  if (r.afterSnap > 1 || r.offenceCurrent > 1) return fail("a flag out of range");
  // The offset is signed and starts at -81, so the accepted range corresponds to scroll positions
  // 0 to kScrollMax.
  if (r.fieldOffset < kViewRowOffsetLow || r.fieldOffset > kScrollMax + kViewRowOffsetLow)
    return fail("the field view's offset is out of range");
  if (!textIn(b + 6, kPracticeNameBytes, &r.offenceFile) || !textIn(b + 19, kPracticeNameBytes, &r.defenceFile))
    return fail("a file name runs past its field");
  if (!practiceName(r.offenceFile)) return fail("the offence file is not a practice file name");
  // An empty defence name passes only when there is no defence play; a name that is present must
  // be valid either way.
  if ((r.haveDefence || !r.defenceFile.empty()) && !practiceName(r.defenceFile))
    return fail("the defence file is not a practice file name");
  for (int i = 0; i < kPracticeFolders; ++i)
    if (!textIn(b + 32 + i * kPracticeFolderBytes, kPracticeFolderBytes, &r.folders[i]))
      return fail("a folder runs past its field");
  r.yardLines = GetLe16(b + 1076);
  r.labelMode = GetLe16(b + 1078);
  r.showAllLogic = GetLe16(b + 1080);
  r.viewMode = GetLe16(b + 1082);
  r.chainShown = GetLe16(b + 1084);
  if (r.yardLines > 1 || r.labelMode > 2 || r.showAllLogic > 1 || r.viewMode > 2)
    return fail("a view setting out of range");
  // Ties two fields together: 14 goes with afterSnap 0 and 15 with afterSnap 1. StartPractice
  // copies both from separate globals, so a pair that disagrees would be written but refused on
  // the way back.
  if (r.chainShown != 14 + r.afterSnap) return fail("the chain shown does not go with the snap setting");
  r.reserved = b[1090];
  std::memcpy(r.offenceState, b + kPracticeOffenceState, kPlayStateSize);
  if (r.haveDefence) std::memcpy(r.defenceState, b + kPracticeShortBytes, kPlayStateSize);
  std::string path;
  // Runs once, or twice with a defence. The path starts at byte 7 of each state and needs its zero
  // within Play::kPathSize.
  for (int side = 0; side < 1 + r.haveDefence; ++side)
    if (!textIn((side ? r.defenceState : r.offenceState) + 7, Play::kPathSize, &path))
      return fail("a play's path runs past its field");
  if (out) *out = r;
  return true;
}

// ---- "EDITOR.IN" ----------------------------------------------------------------------

int ReadEditorIn(handoff::EdiBlock* block) {
  ReadBFile in;
  if (!in.Open(kEditorIn)) return -1;
  std::vector<uint8_t> payload;
  std::string why;
  const int found = handoff::ReadBlockPayload(in, handoff::kEdiTag, 1, &payload, &why);
  in.Close();
  // Filled locally, so the caller's block changes only on success. A missing "EDI:" block, one
  // that ReadEdi refuses and a league location that fails its check all return -2.
  handoff::EdiBlock b;
  if (found <= 0 || !handoff::ReadEdi(payload.data(), payload.size(), &b, &why) ||
      !handoff::IsSafeLeagueLocation(b.leaguePath.c_str(), b.leagueName.c_str()))
    return -2;
  *block = b;
  return 0;
}

bool WriteEditorIn(const handoff::EdiBlock& block) {
  return handoff::WriteOneBlockFile(kEditorIn, handoff::kEdiTag, handoff::WriteEdi(block));
}

// ---- the run ------------------------------------------------------------------------------

void ChoosePracticeFiles(PracticeState& s) {
  const bool defence = hasPlayers(DefensePlay);
  const std::string off = std::string(OffensePlay ? OffensePlay->playName : "") + kExtension;
  const std::string def = defence ? std::string(DefensePlay->playName) + kExtension : std::string();
  // The comparison ignores case, so "Sweep" and "SWEEP" clash. On a clash both sides take the
  // fixed names, even if only one was bad, which keeps the two files distinct.
  const bool clash = !practiceName(off) || (defence && (!practiceName(def) || strcasecmp(off.c_str(), def.c_str()) == 0));
  std::snprintf(s.offenceFile, sizeof s.offenceFile, "%s", clash ? kFirstOffenceFile : off.c_str());
  std::snprintf(s.defenceFile, sizeof s.defenceFile, "%s", !defence ? "" : clash ? kFirstDefenceFile : def.c_str());
}

std::string PracticePlayPath(const char* name) {
  std::string path = EditorStartFolder;
  if (path.empty() || path.back() != '\\') path += '\\';
  return path + name;
}

bool StartPractice(PracticeState& state) {
  // The run's files are opened by bare name, so the current folder has to be the start folder that
  // PracticePlayPath puts into "GAME.IN".
  ReturnToStartFolder();
  ChoosePracticeFiles(state);
  const bool defence = hasPlayers(DefensePlay);
  const std::string offencePath = PracticePlayPath(state.offenceFile);
  const std::string defencePath = defence ? PracticePlayPath(state.defenceFile) : std::string();
  // The action game takes the paths whole or not at all.
  if (offencePath.size() > (size_t)handoff::kMaxPlanChars || defencePath.size() > (size_t)handoff::kMaxPlanChars) {
    MessageOkDialog("Invalid file name");
    return false;
  }
  handoff::EdiBlock edi;
  const int found = ReadEditorIn(&edi);
  if (found != 0) {
    MessageOkDialog(found == -1 ? "EDITOR.IN file missing." : "Bad EDITOR.IN file.");
    return false;
  }
  // Marks a copy and keeps edi as it was read, since the failure path writes edi back. The OR
  // leaves other bits alone: a flag of 1 becomes 3.
  handoff::EdiBlock marked = edi;
  marked.flag = (uint8_t)(marked.flag | 2);
  if (!WriteEditorIn(marked)) {
    MessageOkDialog("The practice files could not be written.");
    return false;
  }

  PracticeRecord r;
  r.afterSnap = (uint16_t)CurrentPhase;
  r.fieldOffset = (int16_t)FieldView.FieldScroll;
  r.offenceCurrent = ActivePlay == OffensePlay ? 1 : 0;
  r.haveDefence = defence ? 1 : 0;
  r.offenceFile = state.offenceFile;
  r.defenceFile = state.defenceFile;
  for (int i = 0; i < kPracticeFolders; ++i) r.folders[i] = RememberedFolders[i];
  r.yardLines = Config.yardLines;
  r.labelMode = (uint16_t)LabelMode;
  r.showAllLogic = ShowAllLogic ? 1 : 0;
  r.viewMode = (uint16_t)ViewMode;
  r.chainShown = (uint16_t)chainShown;
  r.reserved = PracticeReserved;
  EncodePlayState(*OffensePlay, r.offenceState);
  if (defence) EncodePlayState(*DefensePlay, r.defenceState);
  const std::vector<uint8_t> record = FormatPracticeIn(r);

  handoff::PracticeGdiBlock g;
  g.temp = 70;
  g.wind = 1;
  // The four options are taken from "EDITOR.IN" only in an entry that did not come back from a
  // practice; after a resume the block keeps its own defaults.
  if (!state.resumed) {
    g.offenceDevice = edi.options[0];
    g.offenceArcade = (int8_t)edi.options[1];
    g.defenceDevice = edi.options[2];
    g.defenceArcade = (int8_t)edi.options[3];
  }
  g.teamId = (int8_t)edi.teamId;
  g.leaguePath = edi.leaguePath;
  g.leagueName = edi.leagueName;
  g.offensivePlay = offencePath;
  g.defensivePlay = defencePath;

  // The chain stops at the first failure, and "GAME.IN" is written last, once the play copies it
  // names exist.
  bool ok = platform::writeWholeFile(kPracticeInName, record.data(), record.size()) &&
            writePlayCopy(state.offenceFile, *OffensePlay) && (!defence || writePlayCopy(state.defenceFile, *DefensePlay)) &&
            handoff::WriteOneBlockFile(kGameIn, handoff::kGdiTag, handoff::WritePracticeGdi(g));
  if (!ok) {
    // The names may include copies that were never reached, as the chain can stop early. Writing
    // edi back takes the mark off again.
    removeRunFiles(state);
    WriteEditorIn(edi);
    MessageOkDialog("The practice files could not be written.");
  }
  return ok;
}

int16_t ResumeFromPractice(PracticeState& state) {
  // Set before the record is looked at, so it holds even when 0 is returned, and the next
  // StartPractice sees it.
  state.resumed = 1;
  resumedScroll = -1;
  ReturnToStartFolder();
  if (platform::fileExists(kStatsOut)) platform::removeFile(kStatsOut);
  FILE* f = platform::openFile(kPracticeInName, "rb");
  if (!f) return 0;
  // One byte past the longest file tells a longer one.
  uint8_t bytes[kPracticeLongBytes + 1];
  // The buffer has 1646 bytes, so a longer file reads as 1646, which matches neither accepted
  // length.
  const size_t n = std::fread(bytes, 1, sizeof bytes, f);
  std::fclose(f);
  // Deleted before parsing, so a damaged record is not met again at the next entry. Nothing from
  // it reaches the editor's state unless the parse succeeds.
  platform::removeFile(kPracticeInName);
  PracticeRecord r;
  if (!ParsePracticeIn(bytes, n, &r, nullptr)) return 0;

  CurrentPhase = r.afterSnap;
  FieldView.FieldScroll = r.fieldOffset;
  // Turns the offset into a scroll position counted from 0: an offset of 549 gives 549 + 81 = 630,
  // and -81 gives 0.
  resumedScroll = r.fieldOffset - kViewRowOffsetLow;
  ActivePlay = r.offenceCurrent ? OffensePlay : DefensePlay;
  TargetPlay = ActivePlay;
  std::snprintf(state.offenceFile, sizeof state.offenceFile, "%s", r.offenceFile.c_str());
  std::snprintf(state.defenceFile, sizeof state.defenceFile, "%s", r.defenceFile.c_str());
  for (int i = 0; i < kPracticeFolders; ++i) RememberedFolders[i] = r.folders[i];
  Config.yardLines = r.yardLines;
  LabelMode = r.labelMode;
  ShowAllLogic = r.showAllLogic != 0;
  ViewMode = r.viewMode;
  chainShown = r.chainShown;
  PracticeReserved = r.reserved;

  // Each copy is read and deleted separately, so one lost copy empties only its own play, and the
  // result is still 1.
  takePlayBack(OffensePlay, state.offenceFile, r.offenceState);
  if (r.haveDefence)
    takePlayBack(DefensePlay, state.defenceFile, r.defenceState);
  else
    DefensePlay->ClearPlayers();
  return 1;
}

int ResumedFieldScroll() { return resumedScroll; }

void PracticeCommand() { startRun(false); }
void PracticeFromFileMenu() { startRun(true); }
