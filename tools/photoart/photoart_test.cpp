// The player photos: the drawing (the same player always alike, players
// unlike each other, the cell's size and colours), and the shipped
// archives as the toolkit reads them, one photo for every rostered player
// of the stock league in his team's jersey colours; and the tool refusing
// a league it cannot draw from.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>

#include "league/league_maker.h"
#include "league/player.h"
#include "league/roster.h"
#include "league/team.h"
#include "portrait.h"
#include "tests/temp_dir.h"
#include "ui/voz.h"

namespace {

using namespace art;
using namespace art::photoplan;

const uint8_t kNavy[3][3] = {{7, 11, 18}, {62, 62, 62}, {44, 8, 8}};
const uint8_t kGreen[3][3] = {{6, 30, 14}, {58, 48, 10}, {62, 62, 62}};

voz::Palette screens() {
  voz::Palette p = voz::StaticPalette();
  for (int i = kGreyFirst; i <= kGreyLast; ++i) p[(size_t)i] = voz::Rgb{(uint8_t)(i * 2), (uint8_t)(i * 2), (uint8_t)(i * 2)};
  return p;
}

int brightness(const voz::Rgb& c) { return c.r * 3 + c.g * 6 + c.b; }

TEST(Portrait, TheSamePlayerIsDrawnAlikeAndEveryOtherUnlike) {
  const voz::Palette s = screens();
  voz::Cell a = DrawPortrait(5, 12, kNavy, s), again = DrawPortrait(5, 12, kNavy, s);
  EXPECT_EQ(a.name, "0512");
  EXPECT_EQ(a.px, again.px);
  for (int e = kFirst; e <= kLast; ++e) EXPECT_EQ(brightness(a.palette[(size_t)e]), brightness(again.palette[(size_t)e]));
  // A team's players: no two faces the same, and between them the looks
  // a roster has (several skin tones, hair styles, ages and builds).
  std::set<std::string> faces;  // each portrait's pixels
  std::set<int> skins, styles, colours, beards;
  int young = 0, old = 0, lean = 0, heavy = 0;
  for (int photo = 1; photo <= kPhotosPerArchive; ++photo) {
    const std::vector<uint8_t> px = DrawPortrait(5, photo, kNavy, s).px;
    faces.insert(std::string(px.begin(), px.end()));
    Looks k = LooksOf(PhotoSeed(5, photo));
    skins.insert(k.skin);
    styles.insert(k.hair);
    colours.insert(k.hairColour);
    beards.insert(k.facialHair);
    young += k.age <= 24;
    old += k.age >= 30;
    lean += k.build < 0.35;
    heavy += k.build > 0.65;
  }
  EXPECT_EQ((int)faces.size(), kPhotosPerArchive);
  EXPECT_GE(skins.size(), 6u);
  EXPECT_GE(styles.size(), 6u);
  EXPECT_GE(colours.size(), 3u);
  EXPECT_GE(beards.size(), 4u);
  EXPECT_GT(young, 0);
  EXPECT_GT(old, 0);
  EXPECT_GT(lean, 0);
  EXPECT_GT(heavy, 0);
  // The same number in another team is another man.
  EXPECT_NE(DrawPortrait(6, 12, kNavy, s).px, a.px);
}

TEST(Portrait, TheCellFitsTheCardAndDrawsInItsOwnRangeAndTheScreensGreys) {
  const voz::Palette s = screens();
  for (auto [archive, photo] : {std::pair{1, 1}, {17, 33}, {30, 46}}) {
    for (const auto* jersey : {kNavy, kGreen}) {
      voz::Cell c = DrawPortrait(archive, photo, jersey, s);
      char want[8];
      std::snprintf(want, sizeof want, "%02d%02d", archive, photo);
      EXPECT_EQ(c.name, want);
      ASSERT_EQ(c.w, kWidth);
      ASSERT_EQ(c.h, kHeight);
      EXPECT_LE(c.w, 112);
      EXPECT_LE(c.h, 150);
      ASSERT_EQ(c.px.size(), (size_t)(c.w * c.h));
      EXPECT_TRUE(c.ownPalette);
      EXPECT_EQ(c.palFrom, kFirst);
      EXPECT_EQ(c.palTo, kLast);
      int inked = 0, bottomRow = 0, lastInkedRow = 0;
      for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x) {
          const int p = c.px[(size_t)(y * c.w + x)];
          if (!p) continue;
          ++inked;
          lastInkedRow = y;
          EXPECT_TRUE((p >= kFirst && p <= kLast) || (p >= kGreyFirst && p <= kGreyLast)) << c.name << " " << p;
          if (y == c.h - 1) ++bottomRow;
        }
      // Standing inside the card's frame: shoulders run nearly to its
      // bottom, the last rows clear of its border.
      EXPECT_EQ(bottomRow, 0) << c.name;
      EXPECT_GE(lastInkedRow, c.h - 4) << c.name;
      EXPECT_GT(inked, c.w * c.h / 4) << c.name;
      // Every entry of the range a colour, each ramp brightest first.
      for (int e = kFirst; e <= kLast; ++e) EXPECT_FALSE(voz::IsFree(c.palette[(size_t)e])) << e;
      for (auto [first, count] : {std::pair{kSkinFirst, kSkinCount}, {kHairFirst, kHairCount},
                                  {kJerseyFirst, kJerseyCount}, {kSecondFirst, kSecondCount}})
        for (int e = first + 1; e < first + count; ++e)
          EXPECT_LT(brightness(c.palette[(size_t)e]), brightness(c.palette[(size_t)(e - 1)])) << c.name << " " << e;
      // The screens' entries are left as the screens have them.
      for (int e = kGreyFirst; e <= kGreyLast; ++e) EXPECT_EQ(c.palette[(size_t)e].r, s[(size_t)e].r);
    }
  }
}

// The nearest entry of the jersey ramp to a team colour (6-bit), in 8-bit
// steps summed over the three components.
int jerseyDistance(const VOZ_RGB* pal, const uint8_t colour[3]) {
  int best = 1 << 30;
  for (int e = kJerseyFirst; e < kJerseyFirst + kJerseyCount; ++e) {
    int d = std::abs(pal[e].r - colour[0] * 4) + std::abs(pal[e].g - colour[1] * 4) + std::abs(pal[e].b - colour[2] * 4);
    best = std::min(best, d);
  }
  return best;
}

class ShippedPhotos : public leaguetest::LeagueFixture {
 protected:
  void SetUp() override {
    LeagueFixture::SetUp();
    useTemplates();
    for (const char* ext : {".lge", ".lg2", ".pyr", ".pyf", ".lgc"})
      leaguetest::writeFile(dir_ + "/ROSTA97" + ext, leaguetest::readFile(std::string(RIDGEBACK_RUN_DIR) + "/ROSTA97" + ext));
  }
};

TEST_F(ShippedPhotos, EveryRosteredPlayerOfTheStockLeagueHasHisPhotoInHisTeamsColours) {
  League league(dir_.c_str(), "ROSTA97", 1);
  ASSERT_EQ((int)league.TeamList().size(), kArchives);
  int players = 0;
  for (int id = 1; id <= kArchives; ++id) {
    Team* t = league.GetTeam(id);
    Roster* r = league.LoadRoster(t);
    ASSERT_NE(r, nullptr);
    char base[16];
    std::snprintf(base, sizeof base, "PHOTO%02d", id);
    CBOAFile f;
    ASSERT_EQ(f.open(base), 1) << base;
    f.LoadCellHeaders();
    ASSERT_EQ(f.CellCount(), kPhotosPerArchive) << base;
    uint8_t main[3];
    t->GetColor(0, main);
    std::set<int> cells;
    for (auto& slot : r->Data()->slots) {
      if (!slot.player || slot.id < PlayerRdWr::kFirstId) continue;
      ++players;
      const int archive = slot.player->GetPhotoArchive(), photo = slot.player->GetPhotoCell();
      EXPECT_EQ(archive, id) << slot.player->GetLastName();
      EXPECT_TRUE(cells.insert(photo).second) << base << " photo " << photo << " twice";
      char name[8];
      std::snprintf(name, sizeof name, "%02d%02d", archive, photo);
      const int n = f.FindCell(name);
      ASSERT_GE(n, 0) << base << " lacks " << name;
      VOZ_CELL* c = f.LoadCellNum(n, 0);
      ASSERT_NE(c, nullptr);
      CBOABitmap b;
      b.SetCellPtr(c, 1);
      EXPECT_EQ(c->width, kWidth);
      EXPECT_EQ(c->height, kHeight);
      EXPECT_EQ(b.GetPalFrom(), kFirst) << name;
      EXPECT_EQ(b.GetPalTo(), kLast) << name;
      const VOZ_RGB* pal = VozCellPalette(c);
      ASSERT_NE(pal, nullptr);
      EXPECT_LE(jerseyDistance(pal, main), 48) << name << " of " << t->GetCity();
    }
    f.close();
  }
  EXPECT_GT(players, kArchives * 40);
}

// The tool on leagues it cannot draw from: an error naming the fault, and
// nothing written.
TEST(PhotoartTool, RefusesALeagueWithoutThirtyClubs) {
  const std::string data = RIDGEBACK_DATA_DIR;
  const struct {
    std::string clubs, says;
  } cases[] = {{data + "/ltpl18.lgt", "holds 18 clubs, not 30"}, {"/nonexistent/ltpl30.lgt", "ltpl30.lgt"}};
  for (const auto& c : cases) {
    ridgeback::test::TempDir out;
    const std::string cmd = std::string("ASAN_OPTIONS=detect_leaks=0 ") + PHOTOART_TOOL + " --clubs " + c.clubs +
                            " --style " + RIDGEBACK_SOURCE_DIR + "/data/requesters/voz/UI.json --fonts " +
                            "/usr/share/fonts/truetype/dejavu --out " + out.path + " 2>&1";
    FILE* p = ::popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string said;
    char buf[512];
    while (std::fgets(buf, sizeof buf, p)) said += buf;
    EXPECT_NE(::pclose(p), 0) << c.clubs;
    EXPECT_NE(said.find("photoart: "), std::string::npos) << said;
    EXPECT_NE(said.find(c.says), std::string::npos) << said;
    EXPECT_FALSE(std::filesystem::exists(out.path + "/VOZ")) << c.clubs;
  }
}

}  // namespace
