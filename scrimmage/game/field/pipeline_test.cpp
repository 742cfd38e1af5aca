/*
 * Checks the renderer by drawing small models into a 640 x 480 screen and reading back pixels or
 * the host's vertex lists. Models are written as JSON, compiled in memory and loaded through the
 * same checks as a file. Unless a test moves it, the camera sits at the origin looking along +y
 * with focal length 512, so the near plane is at 256 and the picture's centre at (320, 240).
 */
#include "scrimmage/game/field/pipeline.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scrimmage/game/field/field_options.h"
#include "scrimmage/game/field/models.h"
#include "scrimmage/game/field/render_hook.h"
#include "scrimmage/base/frame/fatal.h"
#include "scrimmage/base/frame/test_support.h"
#include "tests/golden/golden.h"
#include "tools/modelc/modelc_core.h"
#include "vm/vm.h"

namespace {

// A failed compile is reported with its reason but does not stop the test; the load that follows
// then has to refuse the bytes.
std::vector<uint8_t> compile(const std::vector<std::string>& sources) {
  std::vector<uint8_t> out;
  std::string why;
  std::vector<std::string> names(sources.size(), "test");
  EXPECT_TRUE(modelc::Compile(names, sources, &out, &why)) << why;
  return out;
}

// One model 0 of one triangle face (filled, colour 20).
std::string triangle(const std::string& vertices, int radius = 1000, const std::string& face = "") {
  // A face given by the caller replaces the default one entirely, including its fill and vertex
  // list.
  return R"({"number": 0, "radius": )" + std::to_string(radius) + R"(, "subobjects": [{"vertices": )" + vertices +
         R"(, "variants": [{"faces": [)" + (face.empty() ? R"({"fill": 20, "line": 20, "vertices": [0, 1, 2]})" : face) +
         "]}]}]}";
}

class Pipeline : public ::testing::Test {
 protected:
  // The screen must be open before its pixels are cleared. The vertex count starts at -1, which no
  // drawn polygon leaves behind, so a test can tell that nothing reached the host.
  void SetUp() override {
    golden::OpenTestScreen();
    std::memset(vm_dstptr, 0, 640 * 480);
    view.rect.Set(0, 0, 640, 480);
    view.UpdateCentre();
    SetView(&view);
    vm_vcnt = -1;
    CurrentFieldOptions() = FieldOptions();
  }
  void TearDown() override {
    // The current pointer is dropped before the set it points to is emptied and destroyed.
    SetCurrentModelSet(nullptr);
    set.Free();
  }
  // The compiled bytes may go when this returns, since the set keeps its own copy. Loading again
  // replaces the earlier models.
  void load(const std::vector<std::string>& sources) {
    std::vector<uint8_t> file = compile(sources);
    ASSERT_TRUE(set.LoadModelsFrom(file.data(), file.size()));
    SetCurrentModelSet(&set);
  }
  // Counts pixels that are not 0, so a face in colour 0 would not show up here.
  int drawn() {
    int n = 0;
    for (int i = 0; i < 640 * 480; ++i) n += vm_dstptr[i] != 0;
    return n;
  }
  TsView view;
  ModelSet set;
};

TEST_F(Pipeline, ViewDefaults) {
  TsView v;
  EXPECT_EQ(v.focal, 512);
  EXPECT_EQ(v.rect.width, 320);
  EXPECT_EQ(v.rect.height, 200);
  EXPECT_EQ(v.centreX, 160);
  EXPECT_EQ(v.centreY, 100);
  EXPECT_EQ(v.projection, 0);
  // These last checks read the fixture's view, since v was never made current.
  EXPECT_EQ(vm_rclip, 639);
  EXPECT_EQ(vm_bclip, 479);
  EXPECT_EQ(NearDistance(), 256);
}

TEST_F(Pipeline, ProjectsOnlyEightUnitsAndMoreInFront) {
  view.pos[1] = -1000;
  SetView(&view);
  struct Case {
    int16_t x, y, z;
    int visible;
    int16_t sx, sy;
  } cases[] = {
      {0, -992, 0, 1, 320, 240},    // 8 in front
      {0, -993, 0, 0, 0, 0},        // 7 in front
      {0, -1100, 0, 0, 0, 0},       // behind
      {100, 24, 50, 1, 370, 215},   // 1024 deep: half a unit a unit
      {2000, -900, 0, 0, 0, 0},     // beyond the screen's width from the centre
  };
  // The last case is 100 deep, so x projects to 2000 * 512 / 100 = 10240, far over the width of
  // 640.
  for (const Case& c : cases) {
    ScreenPoint p{-1, -1};
    EXPECT_EQ(ProjectWorldPoint({c.x, c.y, c.z}, &p), c.visible) << c.y;
    if (c.visible) {
      EXPECT_EQ(p.x, c.sx) << c.y;
      EXPECT_EQ(p.y, c.sy) << c.y;
    }
  }
  ScreenPoint p;
  // Field points lie at height 0, level with this camera, so they fall on the centre row.
  ASSERT_EQ(ProjectPoint({0, 24}, &p), 1);
  EXPECT_EQ(p.y, 240);
}

TEST_F(Pipeline, ModelBehindTheNearPlaneUpToItsRadius) {
  // The vertices stay over 900 units in front in both draws, so the outcome hangs on the radius
  // alone: -44 + 300 is 256 and passes, -45 + 300 is 255 and does not.
  load({triangle("[[-100, 1000, 0], [100, 1000, 0], [0, 1000, 100]]", 300)});
  TSModel m;
  TSContext at;
  at.y = -44;  // 256 - 300: just processed
  DrawDisplayObject(m, at);
  EXPECT_EQ(vm_vcnt, 3);
  EXPECT_GT(drawn(), 0);
  std::memset(vm_dstptr, 0, 640 * 480);
  vm_vcnt = -1;
  at.y = -45;
  DrawDisplayObject(m, at);
  EXPECT_EQ(vm_vcnt, -1);
  EXPECT_EQ(drawn(), 0);
}

TEST_F(Pipeline, NearPlaneClipping) {
  struct Case {
    const char* name;
    const char* vertices;
    int vertexCount;  // -1: nothing drawn
  } cases[] = {
      {"none behind", "[[-100, 500, 0], [100, 500, 0], [0, 500, 100]]", 3},
      {"one behind", "[[0, 100, 100], [-100, 500, 0], [100, 500, 0]]", 4},
      {"two behind", "[[0, 100, 100], [-100, 100, 0], [100, 500, 0]]", 3},
      {"all behind", "[[0, 100, 100], [-100, 100, 0], [100, 200, 0]]", -1},
  };
  // One vertex behind leaves two and adds two crossings, making four; two behind leave one and add
  // two, making three. At depth 200 the last case is still short of 256, so the count stays -1.
  for (const Case& c : cases) {
    load({triangle(c.vertices)});
    vm_vcnt = -1;
    DrawDisplayObject(TSModel(), TSContext());
    EXPECT_EQ(vm_vcnt, c.vertexCount) << c.name;
  }
  // The crossings lie on the near plane, projected at f / n = 2 times.
  load({triangle("[[0, 128, 0], [-100, 512, 0], [100, 512, 0]]")});
  DrawDisplayObject(TSModel(), TSContext());
  // Stops here on another count, as the four entries are read next.
  ASSERT_EQ(vm_vcnt, 4);
  // From (0, 128) to (-100, 512): a third of the way at depth 256, x -33.
  std::vector<std::pair<int, int>> got;
  for (int i = 0; i < 4; ++i) got.push_back({vm_xlist[i], vm_ylist[i]});
  // The last vertex is the first predecessor: the crossing toward it leads.
  EXPECT_EQ(got[0], std::make_pair(320 + 66, 240));
  EXPECT_EQ(got[1], std::make_pair(320 - 66, 240));
  // At depth 512 the scale is 1, so x -100 lands 100 pixels left of the centre.
  EXPECT_EQ(got[2], std::make_pair(320 - 100, 240));
  EXPECT_EQ(got[3], std::make_pair(320 + 100, 240));
}

TEST_F(Pipeline, ScreenClipping) {
  // Set directly on the host, with no view involved, because ClipHostPolygon reads only these
  // limits.
  vm_lclip = 100, vm_rclip = 500, vm_tclip = 50, vm_bclip = 400;
  struct Case {
    const char* name;
    std::vector<std::pair<int, int>> in, out;
  } cases[] = {
      {"left of the rectangle", {{10, 100}, {90, 100}, {50, 200}}, {}},
      {"inside", {{110, 100}, {190, 100}, {150, 200}}, {{110, 100}, {190, 100}, {150, 200}}},
      // Across the top-left corner: each pass adds its crossings.
      {"across a corner", {{60, 100}, {140, 20}, {140, 100}}, {{100, 100}, {100, 60}, {110, 50}, {140, 50}, {140, 100}}},
      {"one vertex inside", {{200, 200}}, {{200, 200}}},
      {"one vertex outside", {{20, 200}}, {}},
      {"a line across", {{0, 100}, {600, 100}}, {{500, 100}, {100, 100}}},
  };
  for (const Case& c : cases) {
    vm_vcnt = static_cast<int>(c.in.size());
    for (size_t i = 0; i < c.in.size(); ++i) vm_xlist[i] = c.in[i].first, vm_ylist[i] = c.in[i].second;
    // For the corner case, the x pass cuts the slanted edge at (100, 60) and the flat one at (100,
    // 100). The y pass then replaces (140, 20) with (110, 50) and (140, 50), which makes five
    // vertices.
    int n = ClipHostPolygon();
    std::vector<std::pair<int, int>> got;
    for (int i = 0; i < n; ++i) got.push_back({vm_xlist[i], vm_ylist[i]});
    EXPECT_EQ(got, c.out) << c.name;
  }
}

TEST_F(Pipeline, Culling) {
  // Vertices 3 and 4 belong to no face outline: they are the normals, (0, -100, 0) toward the
  // camera and (0, 100, 0) away from it.
  const char* vertices = "[[-100, 500, -50], [100, 500, -50], [0, 500, 100], [0, -100, 0], [0, 100, 0]]";
  struct Case {
    int cull, normal;
    bool drawn;
  } cases[] = {
      {1, 3, true},   // the normal faces the camera
      {1, 4, false},  // it points away
      {0, 4, true},   // drawn whatever the normal
      {3, 4, true},
      {2, 3, false},  // never drawn
  };
  for (const Case& c : cases) {
    std::string face = R"({"fill": 20, "cull": )" + std::to_string(c.cull) + R"(, "normal": )" +
                       std::to_string(c.normal) + R"(, "vertices": [0, 1, 2]})";
    load({triangle(vertices, 1000, face)});
    // Each case judges by pixels, so the last picture has to go first.
    std::memset(vm_dstptr, 0, 640 * 480);
    DrawDisplayObject(TSModel(), TSContext());
    EXPECT_EQ(drawn() > 0, c.drawn) << c.cull << " " << c.normal;
  }
}

// The variants differ only in colour, so one pixel tells which was drawn. Slot 1 makes the second
// state byte the one that counts.
const char* kTwoVariants = R"({"number": 0, "radius": 1000, "subobjects": [
  {"slot": 1, "vertices": [[-100, 500, -50], [100, 500, -50], [0, 500, 100]],
   "variants": [{"faces": [{"fill": 20, "vertices": [0, 1, 2]}]},
                {"faces": [{"fill": 30, "vertices": [0, 1, 2]}]}]}]})";

TEST_F(Pipeline, StateBytesChooseTheVariant) {
  load({kTwoVariants});
  TSModel m;
  struct Case {
    std::vector<uint8_t> state;  // empty: no state bytes
    int colour;                  // 0: hidden
  } cases[] = {{{}, 20}, {{0, 0}, 20}, {{0, 1}, 30}, {{0, 7}, 30}, {{0, 0xFF}, 0}, {{0xFF, 1}, 30}};
  // State 7 is past the end and gives the last variant, while 0xFF hides the part. In the last
  // case the 0xFF sits in byte 0, which this model does not read.
  for (Case& c : cases) {
    std::memset(vm_dstptr, 0, 640 * 480);
    m.SetState(c.state.empty() ? nullptr : c.state.data());
    vm_vcnt = -1;
    DrawDisplayObject(m, TSContext());
    // Row 240, column 320: the centre of the screen, which the triangle covers.
    EXPECT_EQ(vm_dstptr[240 * 640 + 320], c.colour) << c.state.size();
  }
}

TEST_F(Pipeline, DepthOrderDrawsFarSubObjectsFirst) {
  // Two squares on one line of sight; the ordering axis points away from
  // the camera, so the farther one (larger key) is drawn first.
  const char* source = R"({"number": 0, "radius": 2000, "depthOrder": true, "subobjects": [
    {"axis": 4, "reference": 5, "vertices": [[-50, 400, -50], [50, 400, -50], [50, 400, 50], [-50, 400, 50], [0, 1, 0], [0, 400, 0]],
     "variants": [{"faces": [{"fill": 20, "vertices": [0, 1, 2, 3]}]}]},
    {"axis": 4, "reference": 5, "vertices": [[-50, 800, -50], [50, 800, -50], [50, 800, 50], [-50, 800, 50], [0, 1, 0], [0, 800, 0]],
     "variants": [{"faces": [{"fill": 30, "vertices": [0, 1, 2, 3]}]}]}]})";
  load({source});
  DrawDisplayObject(TSModel(), TSContext());
  // The keys are 400 and 800, so the second square is drawn first and the near one covers it. In
  // file order the far square would come last and leave 30 here.
  EXPECT_EQ(vm_dstptr[240 * 640 + 320], 20);
}

TEST_F(Pipeline, ModelFiles) {
  // Only the terminating 0: a held payload of no models.
  const uint8_t empty[] = {'D', 'A', 'T', ':', 4, 0, 0, 0, 0, 0, 0, 0};
  ASSERT_TRUE(set.LoadModelsFrom(empty, sizeof empty));
  EXPECT_EQ(set.count(), 0);
  SetCurrentModelSet(&set);
  EXPECT_EQ(GetModel(0), nullptr);

  // Numbers 0 and 2 are given, so the table needs three entries.
  std::vector<uint8_t> file = compile({kTwoVariants, R"({"number": 2})"});
  ASSERT_TRUE(set.LoadModelsFrom(file.data(), file.size()));
  EXPECT_EQ(set.count(), 3);
  EXPECT_NE(GetModel(0), nullptr);
  EXPECT_NE(GetModel(1), nullptr);  // an empty model fills the gap
  EXPECT_NE(GetModel(2), nullptr);
  EXPECT_EQ(GetModel(3), nullptr);
  EXPECT_EQ(GetModel(-1), nullptr);
  SetCurrentModelSet(nullptr);
  EXPECT_EQ(GetModel(0), nullptr);

  // Damage: each is refused as a missing file.
  auto damaged = [&](const char* what, std::vector<uint8_t> bytes) {
    EXPECT_FALSE(set.LoadModelsFrom(bytes.data(), bytes.size())) << what;
    // A set was held before the first of these loads, so this also shows that a refused load lets
    // the old one go.
    EXPECT_EQ(set.payload(), nullptr) << what;
  };
  std::vector<uint8_t> b = file;
  b[0] = 'X';
  damaged("tag", b);
  // The length word now promises one byte more than there is.
  damaged("short length", std::vector<uint8_t>(file.begin(), file.end() - 1));
  damaged("no header", std::vector<uint8_t>(file.begin(), file.begin() + 6));
  // Cut inside every part of the payload, with the length word mended.
  for (size_t cut = 8; cut < file.size(); ++cut) {
    b.assign(file.begin(), file.begin() + static_cast<long>(cut));
    uint32_t l = static_cast<uint32_t>(cut - 8);
    for (int k = 0; k < 4; ++k) b[4 + k] = static_cast<uint8_t>(l >> (8 * k));
    EXPECT_FALSE(set.LoadModelsFrom(b.data(), b.size())) << cut;
  }
  // A model offset beyond the payload.
  b = file;
  // Bytes 8 and 9 are the low half of the first table entry, right after the tag and length;
  // 0xFFF0 is 65520, past the end of this small payload.
  b[8] = 0xF0, b[9] = 0xFF;
  damaged("model offset", b);
}

TEST_F(Pipeline, ModelFileFromDisk) {
  // The work folder is itself a test fixture, so it needs a TestBody before it can be created
  // inside another test.
  struct Folder : scrtest::WorkFolder {
    void TestBody() override {}
    using WorkFolder::disc;
    using WorkFolder::SetUp;
    using WorkFolder::TearDown;
  } folder;
  folder.SetUp();
  std::vector<uint8_t> file = compile({kTwoVariants});
  folder.disc("arcade.tbl", std::string(file.begin(), file.end()));
  EXPECT_TRUE(set.LoadModels("arcade.tbl"));
  EXPECT_EQ(set.count(), 1);
  EXPECT_FALSE(set.LoadModels("missing.tbl"));
  // The set loaded just before is gone although the new file was not found.
  EXPECT_EQ(set.count(), 0);
  // Three bytes short, the read returns less than the length word asks for.
  folder.disc("cut.tbl", std::string(file.begin(), file.end() - 3));
  EXPECT_FALSE(set.LoadModels("cut.tbl"));
  folder.TearDown();
}

TEST_F(Pipeline, FreePolygons) {
  view.pos[1] = -1000;
  SetView(&view);
  // Free polygons take their fill and colour from the host, so both are set before drawing.
  vm_fill = 1;
  vm_fcolor = 20;
  TsShortVector square[4] = {{-100, 0, -100}, {100, 0, -100}, {100, 0, 100}, {-100, 0, 100}};
  EXPECT_EQ(DrawPolygon3D(square, 4, 200, nullptr), 4);
  EXPECT_EQ(vm_dstptr[240 * 640 + 320], 20);
  // From a camera at -1000 this origin puts the square 1000 units behind, where no vertex is left
  // to draw.
  TsShortVector behind = {0, -2000, 0};
  EXPECT_EQ(DrawPolygon3D(square, 4, 200, &behind), 0);
  TsShortVector many[16] = {};
  // One vertex over the limit of 15; in the tests the failed assertion arrives as an exception.
  EXPECT_THROW(DrawPolygon3D(many, 16, 10, nullptr), AssertFailure);
}

TEST_F(Pipeline, Rectangles) {
  TsRect r;
  r.Set(10, 20, 30, 40);
  EXPECT_EQ(r.Centre().x, 25);
  EXPECT_EQ(r.Centre().y, 40);
  // The left and top edges belong to the rectangle and the right and bottom ones do not: x runs
  // from 10 to 39 and y from 20 to 59.
  EXPECT_TRUE(r.Contains(10, 20));
  EXPECT_FALSE(r.Contains(40, 20));
  EXPECT_TRUE(r.Contains(39, 59));
  EXPECT_FALSE(r.Contains(39, 60));
  // A margin of 5 moves the first accepted point from (10, 20) to (15, 25).
  EXPECT_TRUE(r.ContainsWithin(15, 25, 5));
  EXPECT_FALSE(r.ContainsWithin(14, 25, 5));
  // The fill runs with the host's clipping on, inside the full-screen limits set by the fixture.
  vm_clip = 1;
  r.Fill(33);
  EXPECT_EQ(vm_dstptr[30 * 640 + 20], 33);
}

}  // namespace
