// The figure renderer: its model and choreography sources, posing, the
// rasteriser and the animation files it writes.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>

#include "animfile.h"
#include "build.h"
#include "choreo.h"
#include "model.h"
#include "raster.h"
#include "scrimmage/base/field/anim.h"
#include "scrimmage/base/field/field_palette.h"

using namespace figures;

namespace {

// Reads the whole source from the folder that RIDGEBACK_SOURCE_DIR names. A file that cannot be
// opened gives an empty text, which LoadModel refuses because it is not a JSON object.
std::string readSource(const std::string& name) {
  std::ifstream f(std::string(RIDGEBACK_SOURCE_DIR) + "/data/scrimmage/figures/" + name);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// A model of one ball-shaped body on the pelvis and a numbered front.
const char* kBlob = R"({
  "materials": {"body": [56, 8], "skin": [224, 7]},
  "numbers": {"material": "body", "patches": [{"bone": "pelvis", "side": "front", "centre": [0, 0], "size": [30, 30]}]},
  "parts": [{"bone": "pelvis", "shape": "ellipsoid", "centre": [0, 0, 0], "radii": [20, 20, 20], "material": "body", "numbered": true}]
})";

// A choreography of 94 sequences of one frame standing, with pairs and
// mirrors where the table has them.
std::string minimalChoreography(const std::string& change = "", const std::string& poses = "",
                                const std::string& first = "") {
  // poses goes straight in front of "up", so a non-empty one has to end with a comma.
  std::string out = R"({"poses": {)" + poses + R"("up": {"z": 40}}, "sequences": [)";
  for (int s = 0; s < kSequenceCount; ++s) {
    if (s) out += ",";
    // first stands in for the whole object of sequence 0, so it must bring its own id, name and
    // keys.
    if (s == 0 && !first.empty()) {
      out += first;
      continue;
    }
    std::string name = std::string("S").append(std::to_string(s));
    // Each entry is a mirrored sequence and the one it mirrors. This is asked before the colour
    // swap, so a listed sequence is written with mirrorOf even where IsColourSwapSequence holds
    // for it.
    const int twins[][2] = {{8, 7}, {10, 9}, {13, 12}, {28, 26}, {29, 27}, {39, 37}, {40, 38},
                            {43, 41}, {44, 42}, {78, 77}, {80, 79}, {86, 88}, {87, 89}};
    int twin = -1;
    for (auto& t : twins)
      if (t[0] == s) twin = t[1];
    if (twin >= 0) {
      out += R"({"id": )" + std::to_string(s) + R"(, "name": ")" + name + R"(", "mirrorOf": )" + std::to_string(twin) + "}";
    } else if (IsColourSwapSequence(s)) {
      // The second of a pair stands at y = 30 turned by 180, the first at y = -30 unturned, so the
      // two face each other 60 apart.
      out += R"({"id": )" + std::to_string(s) + R"(, "name": ")" + name + R"(", "pairOf": )" + std::to_string(s - 1) +
             R"(, "keys": [{"t": 0, "pose": "up", "py": 30, "face": 180}]})";
    } else {
      std::string partner = IsPairedSequence(s) ? R"(, "partner": )" + std::to_string(s + 1) : "";
      // The second key lifts z from 40 to 50, so the two frames differ.
      out += R"({"id": )" + std::to_string(s) + R"(, "name": ")" + name + R"(", "frames": 2)" + partner +
             R"(, "keys": [{"t": 0, "pose": "up", "py": -30}, {"t": 1, "pose": "up", "z": 50}]})";
    }
  }
  out += "]}";
  if (!change.empty()) {
    // change is split at its first bar and replaces the first match only. Text that is not found
    // leaves the source as it was, and a test that expects a refusal then fails.
    size_t at = out.find(change.substr(0, change.find('|')));
    if (at != std::string::npos) out.replace(at, change.find('|'), change.substr(change.find('|') + 1));
  }
  return out;
}

}  // namespace

TEST(Figures, TheShippedSourcesLoad) {
  Model m;
  Choreography c;
  std::string why;
  ASSERT_TRUE(LoadModel(readSource("player.json"), &m, &why)) << why;
  ASSERT_TRUE(LoadChoreography(readSource("sequences.json"), &c, &why)) << why;
  EXPECT_GE(m.MaterialIndex("jersey"), 0);
  EXPECT_EQ(m.materials[(size_t)m.MaterialIndex("jersey")].first, kTeam1Base);
  // The uniform in team 1's ramps in the palette's colour order.
  const char* order[6] = {"jersey", "pants", "helmet", "trim", "stripe", "socks"};
  for (int k = 0; k < 6; ++k) {
    const Material& mat = m.materials[(size_t)m.MaterialIndex(order[k])];
    // Each uniform material has to start at its own ramp's offset and fill that ramp exactly,
    // neither short of it nor into the next.
    EXPECT_EQ(mat.first, kTeam1Base + kUniformRampStart[k]) << order[k];
    EXPECT_EQ(mat.count, kUniformRampSize[k]) << order[k];
  }
  // Every other material lies in the fixed entries, away from the teams,
  // the surface and the shadow.
  for (const Material& mat : m.materials)
    for (int i = mat.first; i < mat.first + mat.count; ++i) {
      // Entries 0-15 and 96-223 are in neither range, so a material that reaches into them fails,
      // naming itself and the entry.
      bool uniform = i >= 56 && i <= 95;
      bool fixed = (i >= 16 && i <= 55) || i >= 224;
      EXPECT_TRUE(uniform || fixed) << mat.name << " " << i;
    }
  for (const Sequence& q : c.sequences) {
    EXPECT_LE(q.name.size(), 8u);
    EXPECT_EQ(IsMirroredSequence(q.id), q.mirrorOf >= 0) << q.id;
    // The mirror of a pair's second figure counts as a second figure too, though it has no pairOf
    // of its own.
    bool second = q.pairOf >= 0 || (q.mirrorOf >= 0 && c.sequences[(size_t)q.mirrorOf].pairOf >= 0);
    EXPECT_EQ(IsColourSwapSequence(q.id), second) << q.id;
  }
  for (auto [s, event, frame] : std::vector<std::tuple<int, const char*, int>>{
           {0, "release", 3}, {91, "release", 2}, {92, "release", 2}, {93, "release", 2}, {4, "exchange", 2},
           {60, "snap", 3}, {64, "spike", 7}, {67, "kick", 2}, {70, "punt", 4}}) {
    // Asserted first because at() throws for an event that is not in the map.
    ASSERT_TRUE(c.sequences[(size_t)s].events.count(event)) << s;
    EXPECT_EQ(c.sequences[(size_t)s].events.at(event), frame) << s;
  }
}

TEST(Figures, ChoreographyMistakesAreRefused) {
  Choreography c;
  std::string why;
  // The unchanged source has to load, or the refusals below would prove nothing about the changes.
  ASSERT_TRUE(LoadChoreography(minimalChoreography(), &c, &why)) << why;
  struct Case {
    const char* change;  // "text|replacement" in the minimal source
    // Printed when a case is wrongly accepted; it is not compared with the text in why.
    const char* reason;
  };
  for (Case k : std::vector<Case>{
           {R"("name": "S5"|"name": "NINECHARS")", "name"},
           {R"("id": 5, "name": "S5", "frames": 2|"id": 5, "name": "S5", "frames": 17)", "frames"},
           {R"("id": 8, "name": "S8", "mirrorOf": 7|"id": 8, "name": "S8", "mirrorOf": 13)", "twin"},
           {R"("id": 29, "name": "S29", "mirrorOf": 27|"id": 29, "name": "S29", "mirrorOf": 25)", "pair's twin"},
           {R"("id": 22, "name": "S22", "frames": 2, "partner": 23|"id": 22, "name": "S22", "frames": 2)", "partner"},
           {R"("id": 3, "name": "S3", "frames": 2|"id": 3, "name": "S3", "events": {"throw": 2}, "frames": 2)", "event"},
           {R"("id": 4, "name": "S4", "frames": 2, "keys": [{"t": 0, "pose": "up"|"id": 4, "name": "S4", "frames": 2, "keys": [{"t": 0, "pose": "down")", "pose"},
           {R"("id": 6, "name": "S6", "frames": 2, "keys": [{"t": 0, "pose": "up"|"id": 6, "name": "S6", "frames": 2, "keys": [{"t": 0, "pose": "up", "elbow": 3)", "value"},
           {R"({"id": 93, |{"id": 92, )", "twice"},
       }) {
    std::string src = minimalChoreography(k.change);
    EXPECT_FALSE(LoadChoreography(src, &c, &why)) << k.reason;
  }
}

TEST(Figures, KeysInterpolateLoopAndMirror) {
  Choreography c;
  std::string why;
  const std::string poses = R"("a": {"x": 0, "handR": [20, 0, 0]}, "b": {"x": 10, "handR": [30, 0, 0], "ball": "handR"}, )";
  // With keys at 0 and 2 and a loop of 4 frames, the first key comes round again at 4, so frame 3
  // lies half way from b back to a and x is 5.
  std::string first = R"({"id": 0, "name": "A", "frames": 4, "loop": true, "keys": [{"t": 0, "pose": "a"}, {"t": 2, "pose": "b"}]})";
  ASSERT_TRUE(LoadChoreography(minimalChoreography("", poses, first), &c, &why)) << why;
  const Sequence& q = c.sequences[0];
  EXPECT_DOUBLE_EQ(PoseAt(q, 0).x, 0);
  EXPECT_DOUBLE_EQ(PoseAt(q, 1).x, 5);  // half way, eased evenly
  EXPECT_DOUBLE_EQ(PoseAt(q, 2).x, 10);
  EXPECT_DOUBLE_EQ(PoseAt(q, 3).x, 5);  // round to the first key again
  // The hold of the ball is not blended: frame 1 still has the None of key a, and the hand takes
  // the ball at the key on frame 2.
  EXPECT_EQ(PoseAt(q, 1).ball, BallHold::None);
  EXPECT_EQ(PoseAt(q, 2).ball, BallHold::HandR);
  EXPECT_DOUBLE_EQ(PoseAt(q, 2).hand[1].x, 30);
  // A mirrored key swaps the sides and turns x round.
  first = R"({"id": 0, "name": "A", "frames": 4, "keys": [{"t": 0, "pose": "a"}, {"t": 2, "pose": "b", "mirror": true}]})";
  ASSERT_TRUE(LoadChoreography(minimalChoreography("", poses, first), &c, &why)) << why;
  Pose p = PoseAt(c.sequences[0], 3);  // past the last key of a one-shot: the last key
  EXPECT_DOUBLE_EQ(p.x, -10);
  // Key b has the right hand, index 1, at x = 30; mirrored it is the left hand, index 0, at -30,
  // and the ball goes to that side with it.
  EXPECT_DOUBLE_EQ(p.hand[0].x, -30);
  EXPECT_EQ(p.ball, BallHold::HandL);
}

TEST(Figures, ASceneRendersItsCellsShadowAndNumber) {
  Model m;
  std::string why;
  ASSERT_TRUE(LoadModel(kBlob, &m, &why)) << why;
  Pose pose;
  pose.z = 40;
  Camera cam;
  // Draws one ball, or two when partnerY is not 0. The first figure is turned by 180, so its
  // numbered front points to -y; the partner is not turned and stands at y = partnerY, beyond the
  // first.
  auto scene = [&](double partnerY) {
    std::vector<std::vector<Triangle>> figs(1);
    Tessellate(m, PoseFigure(m, pose, Frame{RotZ(180), {}}), &figs[0]);
    if (partnerY != 0) {
      figs.emplace_back();
      Pose p2 = pose;
      p2.py = partnerY;
      Tessellate(m, PoseFigure(m, p2, Frame{}), &figs[1]);
    }
    return RenderScene(m, figs, cam);
  };
  std::vector<Rendered> one = scene(0);
  ASSERT_EQ(one.size(), 1u);
  const Rendered& r = one[0];
  // A 40 cm ball 20 cm above the ground: about 19 pixels across at full
  // size, with its shadow, cut to what shows.
  EXPECT_NEAR(r.cell.width, 19 + 9, 8);
  int shadow = 0, body = 0;
  for (uint8_t v : r.cell.pixels) {
    shadow += v == kShadowPixel;
    // 56-63 are the eight entries of the material "body" in kBlob.
    body += v >= 56 && v <= 63;
  }
  EXPECT_GT(shadow, 10);
  // A disc 19 pixels across covers about 284 pixels, so 200 leaves some slack.
  EXPECT_GT(body, 200);
  // The cell's corner from the ground point: up and to the left.
  EXPECT_LT(r.ax, -5);
  EXPECT_LT(r.ay, -15);
  // With the check on ax this puts the ground point inside the cell's width, more than 5 pixels
  // from either edge.
  EXPECT_GT(r.ax + r.cell.width, 5);
  // Seen from the front the patch shows: every texel names a pixel of the
  // number image and a shading of 2-8.
  ASSERT_TRUE(r.hasMap);
  int named = 0;
  for (uint16_t t : r.map.texels) {
    // The low byte counts the number image's pixels from 1, and 0 marks a texel without a number;
    // the high byte is the shading.
    if (!(t & 0xFF)) continue;
    ++named;
    EXPECT_LE(t & 0xFF, kNumberImagePixels);
    EXPECT_GE(t >> 8, 2);
    EXPECT_LE(t >> 8, 8);
  }
  EXPECT_GT(named, 60);
  // A second figure behind the first: its picture holds only what shows
  // of it, the first figure's picture all of that figure.
  std::vector<Rendered> two = scene(30);
  ASSERT_EQ(two.size(), 2u);
  // Nothing stands before the first figure, so a partner must not make its picture smaller.
  EXPECT_EQ(two[0].cell.pixels.size() >= r.cell.pixels.size(), true);
  int hidden = 0;
  // Counts each non-zero pixel of the second picture, whatever its colour. The total has to stay
  // below the body pixels of the figure drawn alone.
  for (uint8_t v : two[1].cell.pixels) hidden += v != 0;
  EXPECT_LT(hidden, body);
}

TEST(Figures, MirroredSequencesUseTheirTwinsCells) {
  Model m;
  Choreography c;
  std::string why;
  ASSERT_TRUE(LoadModel(kBlob, &m, &why)) << why;
  // An x of 25 moves the body to one side of its ground point, so a corner that was not mirrored
  // would show up in the ax check below.
  std::string src = minimalChoreography();
  // The twin of 8 leans, so that the mirrored pictures differ.
  src.replace(src.find(R"("id": 7, "name": "S7", "frames": 2, "keys": [{"t": 0, "pose": "up", "py": -30})"),
              std::string(R"("id": 7, "name": "S7", "frames": 2, "keys": [{"t": 0, "pose": "up", "py": -30})").size(),
              R"("id": 7, "name": "S7", "frames": 2, "keys": [{"t": 0, "pose": "up", "x": 25})");
  ASSERT_TRUE(LoadChoreography(src, &c, &why)) << why;
  AnimationSets sets;
  ASSERT_TRUE(BuildAnimations(m, c, Camera(), 2, &sets, &why)) << why;
  for (auto* set : {&sets.eight, &sets.sixteen}) {
    const SequenceOut& twin = (*set)[7];
    const SequenceOut& mirror = (*set)[8];
    int D = twin.directions, F = twin.frames;
    // The mirror stores no pictures of its own: the cell numbers in its entries count in the cells
    // of sequence 7.
    EXPECT_EQ(mirror.cellsOf, 7);
    EXPECT_TRUE(mirror.cells.empty());
    for (int d = 0; d < D; ++d)
      for (int f = 0; f < F; ++f) {
        const FrameEntry& e = mirror.entries[(size_t)(f + d * F)];
        // In a mirror the directions run the other way round: of 8, direction 1 takes its picture
        // from 7 and 3 from 5, while 0 and 4 keep their own.
        const FrameEntry& t = twin.entries[(size_t)(f + ((D - d) % D) * F)];
        EXPECT_EQ(e.flags, kDrawMirrored);
        EXPECT_EQ(e.cell, t.cell);
        // The twin's right edge becomes the mirror's left edge: a cell 10 wide with ax = -3 spans
        // -3 to 7, mirrored -7 to 3, so its ax is -7.
        EXPECT_EQ(e.ax, -(t.ax + twin.cells[(size_t)t.cell].width));
        EXPECT_EQ(e.ay, t.ay);
        ASSERT_EQ(e.hasMap, t.hasMap);
        if (e.hasMap) {
          EXPECT_EQ(e.map.x - e.ax, t.map.x - t.ax);  // the same place in the cell
          EXPECT_EQ(e.map.texels, t.map.texels);       // the loader mirrors them
        }
      }
  }
  // Both sets from the same pictures: 8 directions are every second of 16.
  const SequenceOut& s8 = sets.eight[7];
  const SequenceOut& s16 = sets.sixteen[7];
  // Both sequences have 2 frames, so these are the first frames of direction d and of direction
  // 2d; d = 3 compares entries 6 and 12. The cells are compared by content, as each set has its
  // own list.
  for (int d = 0; d < 8; ++d)
    EXPECT_EQ(s8.cells[(size_t)s8.entries[(size_t)(d * 2)].cell], s16.cells[(size_t)s16.entries[(size_t)(2 * d * 2)].cell]);
  std::vector<uint8_t> dat = WriteAnimDat(sets.eight, &why);
  EXPECT_FALSE(dat.empty()) << why;
}

TEST(Figures, TheWriterRefusesWhatTheFormatCannotHold) {
  std::vector<SequenceOut> seqs(kSequenceCount);
  for (int s = 0; s < kSequenceCount; ++s) {
    seqs[(size_t)s].name = "S" + std::to_string(s);
    seqs[(size_t)s].cells = {Cell{1, 1, {1}, {}}};
    // Eight entries are what the writer accepts for these otherwise default sequences; the
    // pop_back case below shows that seven are refused.
    seqs[(size_t)s].entries.resize(8);
  }
  std::string why;
  EXPECT_FALSE(WriteAnimDat(seqs, &why).empty()) << why;
  auto refused = [&](auto change) {
    // Each case changes a fresh copy, so one fault cannot cause the refusal of the next. Both
    // writers have to refuse it.
    std::vector<SequenceOut> copy = seqs;
    change(copy);
    return WriteAnimDat(copy, &why).empty() && WriteAnimOrd(copy, &why).empty();
  };
  // 128 and, below, -129 are the first values outside a signed byte.
  EXPECT_TRUE(refused([](auto& q) { q[3].entries[2].ax = 128; }));
  EXPECT_TRUE(refused([](auto& q) { q[3].entries[2].ay = -129; }));
  // Each sequence has one cell, so 0 is the only cell number that exists.
  EXPECT_TRUE(refused([](auto& q) { q[3].entries[2].cell = 1; }));
  EXPECT_TRUE(refused([](auto& q) { q[3].cells[0] = Cell{256, 1, std::vector<uint8_t>(256, 1), {}}; }));
  // Both sides fit a byte here; it is the 20000 pixels together that are too many.
  EXPECT_TRUE(refused([](auto& q) { q[3].cells[0] = Cell{200, 100, std::vector<uint8_t>(20000, 1), {}}; }));
  // 257 cells are one more than a byte can number.
  EXPECT_TRUE(refused([](auto& q) { q[3].cells.resize(257, Cell{1, 1, {1}, {}}); }));
  EXPECT_TRUE(refused([](auto& q) { q[3].name = "NINECHARS"; }));
  EXPECT_TRUE(refused([](auto& q) { q[3].entries.pop_back(); }));
  EXPECT_TRUE(refused([](auto& q) { q.pop_back(); }));
  // Borrowed cells may not be borrowed again: 8 points at 7, which itself points at 6.
  EXPECT_TRUE(refused([](auto& q) { q[8].cellsOf = 7, q[7].cellsOf = 6; }));
}
