// playbook: compiles the playbook sources (data/plays) into the stock play
// libraries, and builds the shipped game plans and coaching profiles.
//   playbook SOURCE_FOLDER DATA_FOLDER
// Fails when a play does not classify into the category it is filed under,
// or breaks a rule of the game (football_lint.h), naming file and line.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "football_lint.h"
#include "playbook_source.h"
#include "plays/coaching_profile.h"
#include "plays/game_plan.h"
#include "plays/plan_editing.h"
#include "plays/play_format.h"
#include "plays/play_types.h"
#include "plays/stock_library.h"
#include "wizard_source.h"
#include "zone_source.h"

namespace fs = std::filesystem;
using namespace playbook;

namespace {

struct Entry {
  StockRef ref;
  std::vector<uint8_t> payload;
};

std::string Upper(std::string s) {
  for (char& c : s) c = (char)std::toupper((unsigned char)c);
  return s;
}

// The category of a play's mirror image: left and right swap (the offence's
// runs and passes, the defence's runs); every other category is its own.
int MirrorCategory(int kind) {
  static const std::pair<int, int> kSides[] = {{5, 7}, {10, 12}, {13, 15}, {16, 18}, {22, 24}};
  for (auto [left, right] : kSides) {
    if (kind == left) return right;
    if (kind == right) return left;
  }
  return kind;
}

// Compiles one play or formation; what the football lint finds goes to
// lint as "file:line: text".
Entry Compile(const Book& book, const Formation& f, const std::vector<Located>& lines, const std::string& name, int kind,
              int special, bool isFormation, std::vector<std::string>& lint, bool mirror = false) {
  if (name.empty() || name.size() > kStockNameSize) throw std::runtime_error(name + ": a stock name has 1 to 8 characters");
  for (char c : name)
    if (!std::isupper((unsigned char)c) && !std::isdigit((unsigned char)c))
      throw std::runtime_error(name + ": stock names are upper-case letters and digits");
  Play play;
  PlayOrigins origins;
  BuildPlay(book, f, lines, !isFormation, name, play, &origins);
  if (mirror) {
    play.typeBits = f.offence ? 1 : 0;  // the snapper keeps his spot on offence
    play.Flip();
  }
  // A fault of a formation shows in every play of it: name it once.
  static std::set<std::string> seen;
  for (const LintFault& fault : LintPlay(play, f, origins, special, name))
    if (seen.insert(fault.where + fault.what).second) lint.push_back(fault.where + ": " + fault.play + ": " + fault.what);
  uint8_t type;
  if (isFormation) {
    type = CategoryToType(f.offence ? 0 : 1);
  } else if (special) {
    type = f.offence ? 1 : 0;
  } else {
    type = (uint8_t)(ClassifyPlay(play) & 0xFF);
    int got = PlanCategoryOfType(type);
    if (got != kind) {
      char text[160];
      std::snprintf(text, sizeof text, "%s: filed under category %d but its logic classifies as %d (type 0x%02X)", name.c_str(),
                    kind, got, type);
      throw std::runtime_error(text);
    }
  }
  play.typeBits = play.displayBits = type;
  play.specialKind = (uint8_t)special;
  Entry e;
  e.payload = EncodePlayPayload(play, PlayPayloadKind::kPlay);
  if (e.payload.size() > (size_t)play_format::kMaxPayload || !CheckPlayPayload(e.payload.data(), e.payload.size(), PlayPayloadKind::kPlay))
    throw std::runtime_error(name + ": payload does not hold together");
  e.ref.kind = (uint8_t)kind;
  e.ref.typeBits = e.payload[play_format::kTypeBits];
  e.ref.specialKind = e.payload[play_format::kSpecialKind];
  e.ref.displayBits = e.payload[play_format::kDisplayBits];
  e.ref.SetName(name.c_str());
  e.ref.length = (uint16_t)e.payload.size();
  return e;
}

void WriteLibrary(const fs::path& out, const char* mapName, const char* dataName, std::vector<Entry> entries) {
  std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return CompareStockRefs(a.ref, b.ref) < 0; });
  std::vector<uint8_t> data;
  std::vector<StockRef> refs;
  for (Entry& e : entries) {
    e.ref.offset = (uint32_t)data.size();
    data.insert(data.end(), e.payload.begin(), e.payload.end());
    refs.push_back(e.ref);
  }
  fs::path dat = out / dataName, temp = out / (std::string(dataName) + ".$$$");
  {
    std::ofstream f(temp, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(data.data()), (std::streamsize)data.size());
    if (!f) throw std::runtime_error("cannot write " + temp.string());
  }
  fs::rename(temp, dat);
  if (!WriteStockMapFile((out / mapName).string().c_str(), refs.data(), (int)refs.size()))
    throw std::runtime_error(std::string("cannot write ") + mapName);
}

// ---- plans ----

// Slots per Quick Plan category, by leaning and style.
std::vector<int> OffenceCounts(bool pass, int style) {
  //            RL RM RR GLR RDR PLL PML PSL PLM PMM PSM PLR PMR PSR GLP RDP
  std::vector<int> c = pass ? std::vector<int>{5, 5, 5, 3, 2, 3, 5, 5, 3, 5, 5, 3, 5, 5, 3, 2}
                            : std::vector<int>{7, 8, 7, 4, 2, 2, 4, 4, 2, 4, 4, 2, 4, 4, 4, 2};
  const int longs[3] = {5, 8, 11}, shorts[3] = {7, 10, 13};
  for (int i = 0; i < 3; ++i) {
    if (style == 1) --c[longs[i]], ++c[shorts[i]];
    if (style == 2) ++c[longs[i]], --c[shorts[i]];
  }
  if (style == 2) --c[1], ++c[4];
  return c;
}

std::vector<int> DefenceCounts(bool pass, int style) {
  //            RL RM RR GLR RDR PL PM PS GLP RDP
  std::vector<int> c = pass ? std::vector<int>{6, 6, 6, 4, 3, 8, 11, 10, 5, 5} : std::vector<int>{8, 9, 8, 5, 4, 5, 8, 8, 5, 4};
  if (style == 1) c[5] += 2, c[7] -= 2;
  if (style == 2) c[5] -= 2, c[7] += 2;
  return c;
}

// The shape of a Quick Plan category, to find its neighbours: pass or run,
// direction (0 left, 1 middle, 2 right, -1 none), depth (0 short, 1 medium,
// 2 long) and the two special kinds (1 goal line, 2 razzle dazzle).
struct Shape {
  int pass, dir, depth, special;
};
const Shape kOffenceShapes[16] = {{0, 0, 0, 0}, {0, 1, 0, 0}, {0, 2, 0, 0}, {0, -1, 0, 1}, {0, -1, 0, 2}, {1, 0, 2, 0},
                                  {1, 0, 1, 0}, {1, 0, 0, 0}, {1, 1, 2, 0}, {1, 1, 1, 0}, {1, 1, 0, 0}, {1, 2, 2, 0},
                                  {1, 2, 1, 0}, {1, 2, 0, 0}, {1, -1, 0, 1}, {1, -1, 0, 2}};
const Shape kDefenceShapes[10] = {{0, 0, 0, 0},  {0, 1, 0, 0},  {0, 2, 0, 0},  {0, -1, 0, 1}, {0, -1, 0, 2},
                                  {1, -1, 2, 0}, {1, -1, 1, 0}, {1, -1, 0, 0}, {1, -1, 0, 1}, {1, -1, 0, 2}};

int Distance(const Shape& a, const Shape& b) {
  int d = a.pass != b.pass ? 10 : 0;
  if (a.special || b.special) return d + (a.special == b.special ? 0 : 3);
  if (a.dir >= 0 && b.dir >= 0) d += std::abs(a.dir - b.dir);
  return d + std::abs(a.depth - b.depth);
}

// How many plays each category gives: what it is asked for, as far as it
// has distinct plays; what a category cannot give goes to its nearest
// neighbours that still have plays to spare.
std::vector<int> SharePlays(const std::vector<int>& asked, const std::vector<int>& have, const Shape* shapes) {
  size_t n = asked.size();
  std::vector<int> take(n);
  for (size_t i = 0; i < n; ++i) take[i] = std::min(asked[i], have[i]);
  for (size_t i = 0; i < n; ++i) {
    int over = asked[i] - take[i];
    std::vector<size_t> near;
    for (size_t j = 0; j < n; ++j)
      if (j != i) near.push_back(j);
    std::stable_sort(near.begin(), near.end(),
                     [&](size_t a, size_t b) { return Distance(shapes[i], shapes[a]) < Distance(shapes[i], shapes[b]); });
    for (size_t j : near) {
      if (over <= 0) break;
      int room = std::min(over, have[j] - take[j]);
      take[j] += room;
      over -= room;
    }
    if (over > 0) throw std::runtime_error("the stock library has fewer than 64 plays for a plan");
  }
  return take;
}

// A run whose runner waits before he runs: the draw, a change-up for
// passing downs.
bool IsDraw(const PlaySource& play) {
  for (const Located& l : play.lines) {
    if (l.text.rfind("before", 0) == 0) continue;
    size_t wait = l.text.find("wait ");
    if (wait != std::string::npos && l.text.find("run", wait) != std::string::npos) return true;
  }
  return false;
}

// The names of the draws among the offence's middle runs (stock kind 6).
std::set<std::string> gDraws;
constexpr int kStockRunMiddle = 6;

void BuildPlan(GamePlanData& plan, bool offence, bool pass, int style, int number) {
  plan.New(offence ? 1 : 0);
  const StockMap& map = CurrentStockMap();
  std::vector<int> counts = offence ? OffenceCounts(pass, style) : DefenceCounts(pass, style);
  const QuickPlanCategory* table = offence ? kOffenceQuickPlan : kDefenceQuickPlan;
  std::vector<std::vector<std::string>> lists(counts.size());
  std::vector<int> have(counts.size());
  std::vector<std::string> draws;
  for (size_t i = 0; i < counts.size(); ++i) {
    std::vector<uint8_t> list((size_t)StockMap::kCapacity * kFileListEntrySize);
    int n = map.ListKind(list.data(), table[i].stockKind, StockMap::kCapacity);
    if (n == 0) throw std::runtime_error(std::string("no stock plays for ") + table[i].label);
    for (int k = 0; k < n; ++k) {
      char name[kStockNameSize + 1] = {};
      std::memcpy(name, list.data() + (size_t)k * kFileListEntrySize + 1, kStockNameSize);
      std::string s = name;
      s.erase(s.find_last_not_of(' ') + 1);
      // The coaches call the middle runs on third and one as on first and
      // ten, where a draw loses yards: a stock plan holds no draw among
      // them while it has other middle runs.
      if (offence && table[i].stockKind == kStockRunMiddle && gDraws.count(s))
        draws.push_back(name);
      else
        lists[i].push_back(name);
    }
    if (offence && table[i].stockKind == kStockRunMiddle && lists[i].empty()) std::swap(lists[i], draws);
    have[i] = (int)lists[i].size();
  }
  std::vector<int> take = SharePlays(counts, have, offence ? kOffenceShapes : kDefenceShapes);
  int16_t next = 0;
  for (size_t i = 0; i < counts.size(); ++i) {
    const int regular = (int)lists[i].size();
    // Each plan of a set starts at another play of the category.
    for (int k = 0; k < take[i]; ++k) {
      std::string name = lists[i][(size_t)((k + number + 2 * style) % regular)];
      StockRef ref;
      map.FindRef(name.c_str(), &ref);
      PlanSlot slot;
      std::memset(slot.bytes, 0, sizeof slot.bytes);
      slot.SetStock(ref);
      plan.SetSlot(&slot, next++);
    }
  }
  if (next != kRegularSlots) throw std::runtime_error("a plan must fill its 64 regular slots");
}

// ---- profiles ----

struct Choices {
  std::map<int, int> weight;
  void Add(int category, int w) { weight[category] += w; }
  void Move(int from, int to, int w) {
    int have = weight.count(from) ? weight[from] : 0;
    int m = std::min(have, w);
    if (m <= 0) return;
    weight[from] -= m;
    weight[to] += m;
  }
};


void Store(CoachingProfile& p, int n, Choices& c, bool stopClock, bool pat) {
  std::vector<std::pair<int, int>> v;
  for (auto [cat, w] : c.weight)
    if (w > 0) v.push_back({cat, std::min(w, 10)});
  std::stable_sort(v.begin(), v.end(), [](auto a, auto b) { return a.second > b.second; });
  if (v.empty()) v.push_back({pat ? kCatFieldGoal : kCatRandomRun, 1});
  uint8_t* e = pat ? p.PatSituation(n) : p.Situation(n);
  for (int k = 0; k < kChoices; ++k) {
    e[2 * k] = k < (int)v.size() ? (uint8_t)v[k].first : 0;
    e[2 * k + 1] = k < (int)v.size() ? (uint8_t)v[k].second : 0;
  }
  if (stopClock && !pat) e[1] |= kStopClockBit;
}

// What a coach calls on offence in a situation.
Choices OffenceCall(const SituationBands& b, bool pass, int style, int half, bool* stopClock) {
  Choices c;
  bool trailing = b.spreadBand >= 4, tied = b.spreadBand == 3, leading = b.spreadBand <= 2;
  bool twoMinutes = b.minutesBand >= 2, lastMinute = b.minutesBand >= 3;
  *stopClock = (trailing || tied) && twoMinutes && b.downBand < 3;
  // The last seconds of a half in range: kick, before the half ends on a
  // play that fails. At the end of the game only when the kick ties or wins.
  bool kickHelps = half == 1 || tied || b.spreadBand == 4;
  if (b.minutesBand == 4 && b.fieldZone <= 1 && b.downBand < 3 && kickHelps) {
    c.Add(kCatFieldGoal, 10);
    *stopClock = false;
    return c;
  }
  if (b.minutesBand == 4 && leading && b.downBand < 3) {
    // Take a knee; inside the own 5 the kneel two yards back could be a
    // safety, so a run up the middle instead.
    c.Add(b.fieldZone == 4 ? kCatRunMiddle : kCatRunClock, 10);
    *stopClock = false;
    return c;
  }
  if (b.downBand == 3) {
    bool desperate = half == 2 && trailing && lastMinute;
    bool gamble = (style == 2 && b.yardsBand == 0) || (half == 2 && b.spreadBand >= 5 && twoMinutes);
    if (b.fieldZone <= 1) {
      if (desperate && b.spreadBand >= 5) {
        c.Add(b.fieldZone == 0 ? kCatGoalLinePass : kCatRandomMedium, 6);
        c.Add(b.fieldZone == 0 ? kCatGoalLineRun : kCatRandomShort, 4);
      } else {
        // A fake is a change-up for the aggressive coach only: it converts
        // about one time in three where the kick is worth some two points.
        c.Add(kCatFieldGoal, style == 2 ? 14 : 10);
        if (style == 2) c.Add(kCatFakeFieldGoalPass, 1);
      }
    } else if (desperate || gamble) {
      if (b.yardsBand == 0) {
        c.Add(kCatRunMiddle, 6);
        c.Add(kCatShortMiddle, 4);
      } else {
        c.Add(kCatRandomMedium, 6);
        c.Add(kCatRandomLong, b.yardsBand >= 2 ? 4 : 2);
        c.Add(kCatRandomShort, 2);
      }
    } else if (b.fieldZone == 2 && b.yardsBand == 0) {
      // Fourth and 1 between the own 35 and field-goal range: a coach goes
      // for it, but with the lead now and then punts.
      if (leading) c.Add(kCatPunt, style == 1 ? 6 : 4);
      c.Add(kCatRunMiddle, 6);
      c.Add(kCatRandomRun, 4);
    } else if (b.fieldZone == 2 && b.yardsBand == 1) {
      // Fourth and 2-5 there: behind in the score more often than not.
      c.Add(kCatPunt, trailing ? 4 : 7);
      c.Add(kCatRandomShort, trailing ? 6 : style == 1 ? 2 : 3);
    } else {
      c.Add(kCatPunt, style == 2 && b.fieldZone == 2 ? 9 : 10);
      if (style == 2 && b.fieldZone == 2) c.Add(kCatFakePuntPass, 1);
    }
    return c;
  }
  if (trailing && twoMinutes) {
    c.Add(kCatRandomMedium, 5);
    c.Add(b.fieldZone == 0 ? kCatGoalLinePass : kCatRandomLong, 3);
    c.Add(kCatRandomShort, 2);
    return c;
  }
  if (b.fieldZone == 0) {
    c.Add(kCatGoalLineRun, 5);
    c.Add(kCatGoalLinePass, 4);
    c.Add(kCatRazzlePass, 1);
  } else if (b.yardsBand == 0 && b.downBand == 2) {
    // Third and 1: the sweeps and tosses lose a yard half as often as the
    // middle runs, and the goal-line runs convert one time in five.
    c.Add(kCatRunMiddle, 3);
    c.Add(kCatRunRight, 3);
    c.Add(kCatRunLeft, 2);
    c.Add(kCatShortMiddle, 2);
  } else if (b.yardsBand == 0) {
    c.Add(kCatRunMiddle, 6);
    c.Add(kCatGoalLineRun, 2);
    c.Add(kCatShortMiddle, 2);
  } else if (b.yardsBand == 1 && b.downBand == 2) {
    // Third and 2-5: outside runs and the quick throws to either side.
    c.Add(kCatRunRight, 2);
    c.Add(kCatRunLeft, 2);
    c.Add(kCatShortRight, 3);
    c.Add(kCatShortLeft, 2);
    c.Add(kCatRandomShort, 1);
  } else if (b.yardsBand == 1) {
    c.Add(kCatRandomRun, 5);
    c.Add(kCatRandomShort, 4);
    c.Add(kCatRandomMedium, 1);
  } else if (b.yardsBand == 2) {
    if (b.downBand == 0) {
      c.Add(kCatRandomRun, 5);
      c.Add(kCatRandomMedium, 3);
      c.Add(kCatRandomShort, 2);
    } else if (b.downBand == 1) {
      c.Add(kCatRandomRun, 4);
      c.Add(kCatRandomMedium, 4);
      c.Add(kCatRandomShort, 2);
    } else {
      // Third and 6-10: the deep middle and the quick throws to the flats
      // and screens, which convert a third more often than the medium
      // routes (a third of those catches come down short of the line).
      c.Add(kCatLongMiddle, style == 2 ? 5 : style == 1 ? 3 : 4);
      c.Add(kCatShortRight, style == 1 ? 4 : 3);
      c.Add(kCatShortLeft, 3);
    }
  } else if (b.downBand == 2) {
    // Third and 11 or more: routes that reach the line to gain.
    c.Add(kCatLongMiddle, style == 2 ? 6 : style == 1 ? 4 : 5);
    c.Add(kCatMediumRight, 3);
    c.Add(kCatMediumLeft, 2);
  } else {
    c.Add(kCatRandomMedium, 5);
    c.Add(kCatRandomLong, 4);
    c.Add(kCatRunMiddle, 1);  // a run as a change-up
  }
  // Leaning, style and the score.
  int runFirst = b.fieldZone == 0 ? kCatGoalLineRun : (b.yardsBand == 0 ? kCatRunMiddle : kCatRandomRun);
  int passFirst = b.fieldZone == 0 ? kCatGoalLinePass : kCatRandomShort;
  if (pass) c.Move(runFirst, passFirst, 1);
  else c.Move(passFirst, runFirst, 1);
  if (style == 1) c.Move(kCatRandomLong, kCatRandomShort, 1);
  if (style == 2) {
    c.Move(kCatRandomShort, kCatRandomLong, 1);
    // A trick run on first down beyond the own 35 only: it loses yards on
    // two in five.
    if (b.downBand == 0 && b.fieldZone == 2) c.Move(kCatRandomRun, kCatRazzleRun, 1);
  }
  if (half == 2 && leading && b.minutesBand >= 1) c.Move(kCatRandomMedium, kCatRandomRun, 2);
  return c;
}

// The side a defence's side front goes to in a situation (a defence calls
// no random category). The parity of one band alone leaned: a tied score
// and the zones of most first downs all gave the left.
int SideFront(const SituationBands& b) {
  return (b.minutesBand + b.downBand + b.fieldZone + b.spreadBand) % 2 ? kCatRunLeft : kCatRunRight;
}

Choices DefenceCall(const SituationBands& b, bool pass, int style, int half, bool* stopClock) {
  Choices c;
  bool opponentTrailing = b.spreadBand <= 2;  // we lead
  // Behind or tied in the last two minutes of the game, the defence stops
  // the clock with its time-outs to get the ball back with time left.
  *stopClock = half == 2 && b.spreadBand >= 3 && b.minutesBand >= 2;
  if (b.downBand == 3) {
    if (b.fieldZone <= 1) {
      c.Add(kCatFieldGoal, 8);
      c.Add(kCatFakeFieldGoalRun, 1);
      c.Add(kCatFakeFieldGoalPass, 1);
    } else {
      c.Add(kCatPunt, 8);
      c.Add(kCatFakePuntRun, 1);
      c.Add(kCatFakePuntPass, 1);
    }
    return c;
  }
  if (opponentTrailing && b.minutesBand >= 2) {
    c.Add(kCatLongLeft, 6);  // prevent
    c.Add(kCatMediumLeft, 4);
    return c;
  }
  if (b.fieldZone == 0) {
    c.Add(kCatGoalLineRun, 5);
    c.Add(kCatGoalLinePass, 4);
    c.Add(kCatRazzlePass, 1);
  } else if (b.yardsBand == 0) {
    c.Add(kCatGoalLineRun, 4);
    c.Add(kCatRunMiddle, 4);
    c.Add(kCatRazzleRun, 2);
  } else if (b.yardsBand == 1 && b.downBand < 2) {
    // First and second and 2-5: the run first; runs against the blitzes
    // lost yards on nearly a third of the carries, so the blitz waits for third.
    c.Add(kCatRunMiddle, 5);
    c.Add(SideFront(b), 3);
    c.Add(kCatShortLeft, 2);
  } else if (b.yardsBand == 1) {
    c.Add(kCatRunMiddle, 4);
    c.Add(kCatShortLeft, 4);
    c.Add(SideFront(b), 2);
  } else if (b.yardsBand == 2) {
    if (b.downBand == 0) {
      c.Add(kCatRunMiddle, 4);
      c.Add(kCatMediumLeft, 4);
      c.Add(SideFront(b), 2);
    } else {
      c.Add(kCatMediumLeft, 5);
      c.Add(kCatShortLeft, 3);
      c.Add(kCatRunMiddle, 2);
    }
  } else {
    c.Add(kCatMediumLeft, 5);
    c.Add(kCatLongLeft, 4);
    c.Add(kCatRazzlePass, 1);
  }
  if (pass) c.Move(kCatRunMiddle, kCatShortLeft, 1);
  else c.Move(kCatMediumLeft, kCatRunMiddle, 1);
  if (style == 1) c.Move(kCatShortLeft, kCatLongLeft, 1);
  if (style == 2) c.Move(kCatLongLeft, kCatShortLeft, 1);
  return c;
}

void BuildProfile(CoachingProfile& p, bool offence, bool pass, int style, int half) {
  p.Reset();
  p.side = offence ? 1 : 0;
  p.fgRange = offence ? (uint8_t)(style == 1 ? 35 : style == 2 ? 33 : 34) : 34;
  p.audibles = 1;
  for (int n = 0; n < kSituations; ++n) {
    SituationBands b;
    b.Decode(n);
    bool stop = false;
    Choices c = offence ? OffenceCall(b, pass, style, half, &stop) : DefenceCall(b, pass, style, half, &stop);
    Store(p, n, c, stop, false);
  }
  for (int n = 0; n < kPatSituations; ++n) {
    PatBands b;
    b.Decode(n);
    Choices c;
    // Two points when the kick leaves it a bad margin late in the game.
    bool twoPoints = offence && half == 2 && b.minutesBand >= 1 && (b.spreadBand == 6 || b.spreadBand == 9 || b.spreadBand == 11);
    if (twoPoints) {
      c.Add(kCatGoalLinePass, 5);
      c.Add(kCatGoalLineRun, 4);
      c.Add(kCatFieldGoal, 1);
    } else {
      c.Add(kCatFieldGoal, 10);
    }
    Store(p, n, c, false, true);
  }
  p.CountSpecificPlays();
  p.loaded = 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: playbook SOURCE_FOLDER DATA_FOLDER\n");
    return 2;
  }
  try {
    Book book = ReadBook(argv[1]);
    for (const PlaySource& ps : book.plays)
      if (ps.category == "runmid" && IsDraw(ps)) gDraws.insert(Upper(ps.name));
    fs::path out = argv[2];
    fs::create_directories(out / "STOCK");

    std::vector<Entry> entries;
    std::set<std::string> names;
    std::vector<std::string> faults;
    auto add = [&](const std::string& name, const std::string& where, auto&& make) {
      if (!names.insert(Upper(name)).second) {
        faults.push_back(where + ": stock name " + name + " used twice");
        return;
      }
      try {
        entries.push_back(make());
      } catch (const std::exception& e) {
        faults.push_back(where + ": " + e.what());
      }
    };
    for (const std::string& fname : book.formationOrder) {
      const Formation& f = book.formations.at(fname);
      add(fname, f.where, [&] { return Compile(book, f, {}, fname, f.offence ? 0 : 1, 0, true, faults); });
    }
    for (const PlaySource& ps : book.plays) {
      auto fit = book.formations.find(ps.formation);
      if (fit == book.formations.end()) {
        faults.push_back(ps.where + ": unknown formation " + ps.formation);
        continue;
      }
      const Formation& f = fit->second;
      int kind = CategoryIndex(ps.category, f.offence);
      if (kind == -2 || (ps.category == "formation")) {
        faults.push_back(ps.where + ": unknown category '" + ps.category + "' for this side");
        continue;
      }
      if (kind == -1) {
        if (ps.special < 1 || ps.special > 12 || (!f.offence && ps.special > 10)) {
          faults.push_back(ps.where + ": a special play needs special=1..12 (1..10 for the receiving side)");
          continue;
        }
        kind = f.offence ? 2 : 19;
      } else if (ps.special) {
        faults.push_back(ps.where + ": a regular category takes no special kind");
        continue;
      }
      const std::vector<Located>* lines = &ps.lines;
      if (!ps.mirrorOf.empty()) {
        auto src = std::find_if(book.plays.begin(), book.plays.end(), [&](const PlaySource& o) { return o.name == ps.mirrorOf; });
        if (src == book.plays.end() || src->formation != ps.formation || !src->mirrorOf.empty()) {
          faults.push_back(ps.where + ": mirror= names a play of the same formation that is not itself a mirror");
          continue;
        }
        // A run or pass to one side, flipped, goes to the other side, and one
        // up the middle stays there: a mirror filed anywhere else would tilt
        // its category to one side of the field.
        if (MirrorCategory(CategoryIndex(src->category, f.offence)) != kind) {
          faults.push_back(ps.where + ": a mirror of a " + src->category + " play is filed under " + ps.category);
          continue;
        }
        lines = &src->lines;
      }
      add(ps.name, ps.where, [&] {
        return Compile(book, f, *lines, ps.name, kind, kind == 2 || kind == 19 ? ps.special : 0, false, faults,
                       !ps.mirrorOf.empty());
      });
    }
    // The special plays plans fall back to, and the clock plays.
    for (int k = 0; k < 10; ++k) {
      for (int side = 0; side < 2; ++side) {
        const char* want = side ? kOffenceSpecialNames[k] : kDefenceSpecialNames[k];
        auto it = std::find_if(entries.begin(), entries.end(), [&](const Entry& e) { return e.ref.Name() == want; });
        if (it == entries.end() || it->ref.specialKind != k + 1 || (it->ref.typeBits & 1) != side)
          faults.push_back(std::string("missing or wrong special play ") + want);
      }
    }
    for (auto [name, kind] : {std::pair<const char*, int>{"RUNCLOCK", 11}, {"STOPCLOK", 12}}) {
      auto it = std::find_if(entries.begin(), entries.end(), [&](const Entry& e) { return e.ref.Name() == name; });
      if (it == entries.end() || it->ref.specialKind != kind || !(it->ref.typeBits & 1))
        faults.push_back(std::string("missing or wrong clock play ") + name);
    }
    // The zone library, when the sources have one.
    const fs::path zoneSource = fs::path(argv[1]) / "zones" / "defense.zones";
    std::vector<ZoneRect> zones;
    if (fs::exists(zoneSource)) zones = ReadZoneSource(zoneSource.string(), faults);
    // The play wizard's libraries, when the sources have them: the
    // formations of scrimmage are those of the offence and defence folders.
    const fs::path wizardFolder = fs::path(argv[1]) / "wizard";
    WizardSources wizard;
    if (fs::exists(wizardFolder)) wizard = ReadWizardSources(wizardFolder.string(), faults);
    if (!faults.empty()) {
      for (const std::string& f : faults) std::fprintf(stderr, "playbook: %s\n", f.c_str());
      return 1;
    }
    if (fs::exists(wizardFolder)) {
      std::vector<std::string> scrimmage;
      for (const char* side : {"offence", "defence"})
        if (fs::is_directory(fs::path(argv[1]) / side))
          for (const auto& e : fs::directory_iterator(fs::path(argv[1]) / side))
            if (e.path().extension() == ".play") scrimmage.push_back(e.path().filename().string());
      BuildWizardLibraries(book, wizard, scrimmage, out.string(), faults);
      if (!faults.empty()) {
        for (const std::string& f : faults) std::fprintf(stderr, "playbook: %s\n", f.c_str());
        return 1;
      }
    }
    if (!zones.empty()) {
      WriteZoneFile((out / "defense.zon").string(), zones, faults);
      if (!faults.empty()) {
        for (const std::string& f : faults) std::fprintf(stderr, "playbook: %s\n", f.c_str());
        return 1;
      }
    }
    WriteLibrary(out, "STOCK98.MAP", "STOCK98.DAT", entries);
    WriteLibrary(out, "STOCK.MAP", "STOCK.DAT", entries);

    // Plans and profiles are built against the new map.
    SetEditorDataFolder(out.string().c_str());
    ReplaceStockMap("STOCK98.MAP");
    const char letters[3] = {'A', 'B', 'C'};
    auto planPath = [&](const std::string& rel) { return (out / rel).string(); };
    for (int offence = 0; offence < 2; ++offence) {
      for (int pass = 0; pass < 2; ++pass) {
        for (int style = 0; style < 3; ++style) {
          std::string base = std::string("STOCK/") + (offence ? "OFF" : "DEF") + (pass ? 'P' : 'R') + letters[style];
          for (int number = 0; number < (offence ? 6 : 2); ++number) {
            GamePlanData plan;
            BuildPlan(plan, offence, pass, style, number);
            if (!WritePlanFile(planPath(base + std::to_string(number + 1) + ".PLN").c_str(), plan))
              throw std::runtime_error("cannot write plan " + base);
          }
          for (int half = 1; half <= 2; ++half) {
            CoachingProfile profile;
            BuildProfile(profile, offence, pass, style, half);
            if (!WriteProfileFile(planPath(base + std::to_string(half) + ".PRF").c_str(), profile, nullptr))
              throw std::runtime_error("cannot write profile " + base);
          }
        }
      }
      // The defaults a team gets: a balanced pass-leaning set.
      const char* side = offence ? "OFF" : "DEF";
      GamePlanData plan;
      BuildPlan(plan, offence, true, 0, 0);
      if (!WritePlanFile(planPath(std::string(side) + ".PLN").c_str(), plan)) throw std::runtime_error("cannot write default plan");
      for (int half = 1; half <= 2; ++half) {
        CoachingProfile profile;
        BuildProfile(profile, offence, true, 0, half);
        if (!WriteProfileFile(planPath(std::string(side) + std::to_string(half) + ".PRF").c_str(), profile, nullptr))
          throw std::runtime_error("cannot write default profile");
      }
    }
    std::printf("playbook: %zu stock plays and formations\n", entries.size());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "playbook: %s\n", e.what());
    return 1;
  }
  return 0;
}
