// The field scene of a real play between two shipped clubs: drawn through
// the field presentation on the driver, from the cameras the game offers.
#include "scrimmage/game/field/field_frame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "scrimmage/game/field/field_camera.h"
#include "scrimmage/game/field/field_options.h"
#include "scrimmage/base/field/field_palette.h"
#include "scrimmage/game/field/field_presentation.h"
#include "scrimmage/game/field/inset.h"
#include "scrimmage/game/field/models.h"
#include "scrimmage/game/field/precipitation.h"
#include "scrimmage/game/field/render_hook.h"
#include "scrimmage/game/field/test_field_look.h"
#include "scrimmage/game/field/walk_back.h"
#include "scrimmage/base/frame/fatal.h"
#include "scrimmage/base/frame/files.h"
#include "scrimmage/base/frame/fonts.h"
#include "scrimmage/base/frame/random.h"
#include "scrimmage/game/frame/requester_kit.h"
#include "scrimmage/base/frame/shapes.h"
#include "scrimmage/sim/game_driver.h"
#include "scrimmage/sim/headless_services.h"
#include "scrimmage/sim/kicks.h"
#include "scrimmage/sim/movement.h"
#include "scrimmage/sim/plan.h"
#include "scrimmage/sim/play_calling.h"
#include "scrimmage/sim/play_end.h"
#include "scrimmage/sim/play_setup.h"
#include "scrimmage/sim/snap.h"
#include "tests/golden/golden.h"
#include "tests/shipped/shipped_folder.h"
#include "vm/vm.h"
#include "scrimmage/sim/test_state_hash.h"

namespace {

using namespace sim;

enum Kind { kScrimmagePlay, kPuntPlay, kFieldGoalPlay };

// The commentary as a test wants it: speaking keeps the walk-back coming
// after every play.
class Commentary : public HeadlessPresentationServices {
 public:
  bool AnnouncerIsSpeaking() override { return speaking; }
  bool speaking = false;
};

// The field presentation, stopping the game once a walk-back has ended when
// asked to (what follows it is the next play's call).
struct WalkBackDone {};
class WatchedField : public FieldPresentation {
 public:
  using FieldPresentation::FieldPresentation;
  void WalkBackEnd() override {
    FieldPresentation::WalkBackEnd();
    ++ended;
    if (stopAfterWalkBack) throw WalkBackDone{};
  }
  bool stopAfterWalkBack = false;
  int ended = 0;
};


class FieldGame : public shipped::ShippedFolder {
 protected:
  void SetUp() override {
    ShippedFolder::SetUp();
    InitDataDisc();
    ReleaseSharedArchive();
    golden::OpenTestScreen();
    sModule = 3;  // the action game's sprite hooks
    for (int t = 0; t < 2; ++t) {
      std::strcpy(setup.team[t].leagueName, "ROSTA97");
      setup.team[t].teamId = (uint8_t)(t + 1);
    }
    setup.mode = kModeExhibition;
    ASSERT_TRUE(OpenTestField(models));
    field.Attach(&g);
    SetPrecipitationMotion(1);
    PresentationRandom.Seed(1);  // the ground's texture rows and the weather
  }
  void TearDown() override {
    field.Attach(nullptr);
    CloseTestField();
    sModule = 1;
    ShippedFolder::TearDown();
  }
  void StartFresh() {
    std::string error;
    ASSERT_TRUE(g.StartGame(setup, &error)) << error;
    LoadAnimSet(setup.animationSet);
    LoadAnimData();
    ClearPlanSlots(g);
    DrawStockChoices(g);
    LoadCoachingData(g);
  }
  // After a walk-back: every player of both teams stands still where the
  // arrival test took him, within its reach of his spot (once he has
  // turned to the huddle the test itself reads his heading, not his place).
  void ExpectEveryoneStandsOnHisSpot() {
    for (int t = 0; t < 2; ++t) {
      PLAYER* p[kOnField] = {};
      GetTeamPlayers(g, t, p);
      for (int j = 0; j < kOnField; ++j) {
        if (!p[j]) continue;
        EXPECT_LT(Distance(p[j]->Position(), WalkBackSpot(t, j)), 360) << t << " " << j;
        EXPECT_EQ(p[j]->velocityX, 0) << t << " " << j;
        EXPECT_EQ(p[j]->velocityY, 0) << t << " " << j;
      }
    }
  }
  // Team 1 has the ball and attacks -y: a down from its 25 (a punt on
  // fourth down), or a field goal from the other team's 20.
  void Call(Kind kind, uint16_t seed) {
    SimulationRandom.Seed(seed);
    g.situation.SetPossession(1);
    g.situation.Team(0).direction = 1;
    g.situation.Team(1).direction = 0;
    g.situation.playKind = kPlayScrimmage;
    g.situation.PlaceBall(kind == kFieldGoalPlay ? 92 : 25);
    g.situation.down = kind == kScrimmagePlay ? 0 : 3;
    g.call.listType = kListDown;
    for (int t = 0; t < 2; ++t) SetPlayList(g, t, g.call.listType);
    for (int t = 0; t < 2; ++t) {
      int code = ComputerChoice(g, t);
      if (t == 1 && kind == kPuntPlay) code = kCallSpecial + 6;
      if (t == 1 && kind == kFieldGoalPlay) code = kCallSpecial + 2;
      g.calls[t].computerCall = (int16_t)code;
      ASSERT_TRUE(ApplyCall(g, t, code, true));
      AssignCalledPersonnel(g, t);
    }
    DefenceReadsOffence(g);
    SetupPlay(g);
    snapMade = false;
    g.routines.snapExchange = [this](OPLAYER&) {
      snapMade = true;
      ASSERT_TRUE(g.lineUp.snapTaker->TakeBall());
    };
    g.routines.snapReady = [this] { return snapMade; };
  }
  uint64_t StateHash() { return PlayStateHash(g); }
  // Ticks until until() holds or the play is over; drawn every tick when asked.
  std::vector<uint64_t> Run(Kind kind, uint16_t seed, int ticks, bool drawn, const std::function<bool()>& until = {},
                            bool stopAtPlayOver = true) {
    Call(kind, seed);
    StartPlayPhase(g, 1);
    std::vector<uint64_t> hashes;
    for (int tick = 0; tick < ticks; ++tick) {
      g.SimTick();
      hashes.push_back(StateHash());
      if (drawn) {
        // A moving camera: the broadcast views in turn.
        settings().mode = kCameraBroadcast;
        settings().broadcastView = (uint8_t)(tick / 20 % kBroadcastViews);
        field.DrawFrame();
      }
      if (until && until()) break;
      if (stopAtPlayOver && g.play.playOver) break;
    }
    return hashes;
  }
  CameraSettings& settings() { return TheFieldCamera().settings; }
  static std::vector<uint8_t> Block() {
    std::vector<uint8_t> b(kCameraBlockBytes);
    WriteCameraBlock(b.data());
    return b;
  }
  void Draw() {
    UpdateCamera();
    RefreshSceneList();
    DrawFieldScene();
  }
  ::testing::AssertionResult Matches(const char* name) {
    RGBQUAD pal[256];
    const uint8_t* p = FieldPalette();
    for (int i = 0; i < 256; ++i)
      pal[i] = {static_cast<BYTE>(p[3 * i + 2] * 255 / 63), static_cast<BYTE>(p[3 * i + 1] * 255 / 63),
                static_cast<BYTE>(p[3 * i] * 255 / 63), 0};
    return golden::MatchesGolden(name, 640, 480, vm_buffptr, pal);
  }
  int Count(uint8_t lo, uint8_t hi, const uint8_t* from = nullptr) const {
    const uint8_t* b = from ? from : vm_buffptr;
    int n = 0;
    for (int i = 0; i < 640 * 480; ++i) n += b[i] >= lo && b[i] <= hi;
    return n;
  }
  // The broadcast camera on the line of scrimmage before the snap.
  void Sideline() {
    settings().mode = kCameraBroadcast;
    settings().broadcastView = 6;
    ResetStaticCamera();
  }

  GameSetup setup;
  HeadlessFrameServices frame;
  Commentary inner;
  WatchedField field{inner};
  GameDriver g{frame, field};
  ModelSet models;
  bool snapMade = false;
};

TEST_F(FieldGame, DrawingEveryFrameChangesNoRule) {
  StartFresh();
  const std::vector<uint64_t> quiet = Run(kPuntPlay, 4, 260, false);
  StartFresh();
  const std::vector<uint64_t> drawn = Run(kPuntPlay, 4, 260, true);
  ASSERT_EQ(quiet.size(), drawn.size());
  for (size_t i = 0; i < quiet.size(); ++i) ASSERT_EQ(quiet[i], drawn[i]) << "tick " << i;
}

TEST_F(FieldGame, TheTeamsAtTheLineFromTheTelevisionSideline) {
  StartFresh();
  Call(kScrimmagePlay, 11);
  Sideline();
  Draw();
  // Both teams' uniforms (their ramps at 56 and 96) stand on the field.
  EXPECT_GT(Count(56, 95), 200);
  EXPECT_GT(Count(96, 135), 200);
  EXPECT_TRUE(Matches("field_teams_sideline"));
}

TEST_F(FieldGame, CursorsAndNumberBoxes) {
  StartFresh();
  Call(kScrimmagePlay, 11);
  CurrentFieldOptions().indicatorMode = 2;
  g.sides[1].controlled = g.lineUp.snapTaker;
  PLAYER* d[kOnField] = {};
  GetTeamPlayers(g, 0, d);
  g.sides[0].controlled = d[0];
  settings().mode = kCameraTrack;
  settings().trackTarget = 0;
  ResetStaticCamera();
  Draw();
  EXPECT_GT(Count(27, 27), 40) << "the offence's cursor";
  EXPECT_GT(Count(28, 28), 40) << "the defence's cursor";
  EXPECT_GT(Count(29, 29), 300) << "the offence's number boxes";
  EXPECT_TRUE(Matches("field_cursors_numbers"));
}

TEST_F(FieldGame, RainAndSnowFallOverTheField) {
  setup.weather.conditions = 3;
  for (int temperature : {60, 20}) {
    setup.weather.temperature = (int8_t)temperature;
    CurrentFieldLook().surface = temperature < 32 ? 2 : 1;
    LoadFieldPalette();
    FreeFieldTextures();
    LoadFieldTextures(0);
    StartFresh();
    Call(kScrimmagePlay, 11);
    ResetPrecipitation(temperature);
    Sideline();
    settings().broadcastView = 4;
    for (int i = 0; i < 6; ++i) Draw();
    if (temperature < 32) {
      EXPECT_GT(Count(34, 34), 500) << "flakes";
      EXPECT_TRUE(Matches("field_snow"));
    } else {
      EXPECT_TRUE(Matches("field_rain"));
    }
  }
  // A dome keeps it dry.
  CurrentFieldOptions().stadium = 2;
  ResetPrecipitation(20);
  Draw();
  EXPECT_LT(Count(34, 34), 50);
}

TEST_F(FieldGame, TheFieldGoalFromTheEndZone) {
  // The first seeded kick that flies between the posts.
  int over = -1;
  for (uint16_t seed = 1; seed <= 30 && over != 1; ++seed) {
    StartFresh();
    Run(kFieldGoalPlay, seed, 200, false, [&] {
      if (g.ball.z >= 300 && std::abs(g.ball.y) >= 5340 && std::abs(g.ball.y) <= 5460 && std::abs(g.ball.x) < 250 &&
          !g.ball.carrier)
        over = 1;
      return over == 1;
    });
  }
  ASSERT_EQ(over, 1) << "no kick reached the goal posts between them";
  // Behind the goal posts the ball flies at, low, looking up the field.
  settings().mode = kCameraFree;
  settings().state.freeX = 0, settings().state.freeY = -7300, settings().state.pitch = -900;
  settings().records[0] = {0, 0, 700, 640};
  Draw();
  // The goal is drawn after the ball as the ball passes over the bar.
  int ball = -1, goal = -1;
  for (int i = 0; i < SceneListCount(); ++i) {
    if (SceneListEntry(i) == &g.ball) ball = i;
    if (SceneListEntry(i) == &TheSceneObjects().goals[g.ball.y > 0 ? 1 : 0]) goal = i;
  }
  ASSERT_GE(ball, 0);
  EXPECT_LT(ball, goal);
  EXPECT_GT(Count(136, 143), 300) << "the goal posts";
  EXPECT_TRUE(Matches("field_end_zone_goal"));
  // Without the goal in the list the correction is a broken invariant.
  DISPLAY_OBJECT* only[1] = {&g.ball};
  SetSceneList(only, 1);
  EXPECT_THROW(DrawCameraScene(&TheFieldCamera()), AssertFailure);
}

TEST_F(FieldGame, TheInsetFollowsAReceiverOffTheScreen) {
  StartFresh();
  Call(kScrimmagePlay, 11);
  // The camera looks at the line; a receiver far downfield is off screen.
  settings().mode = kCameraBroadcast;
  settings().broadcastView = 6;
  ResetStaticCamera();
  UpdateCamera();
  PLAYER* o[kOnField] = {};
  GetTeamPlayers(g, 1, o);
  PLAYER* receiver = o[10];
  receiver->x = 1500, receiver->y = (int16_t)(g.situation.ballSpot - 2500);
  ASSERT_FALSE(IsOnScreen(receiver->Position()));
  field.PlaceCatchZone(receiver, 30);
  EXPECT_TRUE(field.CatchZoneShown());
  TheFieldCamera().followsPlayer = true;
  DrawFieldScene();
  const InsetView& inset = TheInsetView();
  EXPECT_EQ(inset.border, 30);
  EXPECT_EQ(inset.rect.y, 0);
  EXPECT_EQ(inset.rect.width, 213);
  // The border in the receiver's check-off colour.
  EXPECT_EQ(vm_buffptr[inset.rect.x + 100], 30);
  EXPECT_TRUE(Matches("field_inset"));
  field.PlaceCatchZone(nullptr, 0);
  EXPECT_FALSE(field.CatchZoneShown());
}

TEST_F(FieldGame, InsetPlacesAndCamera) {
  StartFresh();
  Call(kScrimmagePlay, 11);
  FieldCamera& cam = TheFieldCamera();
  cam.pos[0] = 0, cam.pos[1] = 3000, cam.pos[2] = 0;
  cam.angles[0] = cam.angles[1] = 0, cam.angles[2] = (int16_t)32768;
  cam.focal = 1024;
  UpdateViewMatrix(&cam);
  SetView(&cam);
  PLAYER* o[kOnField] = {};
  GetTeamPlayers(g, 1, o);
  PLAYER& r = *o[10];
  r.y = 0;
  auto placeAt = [&](int column) {
    for (int16_t x = -3000; x <= 3000; ++x) {
      r.x = x;
      ScreenPoint sp;
      if (ProjectPoint(r.Position(), &sp) && sp.x == column) return true;
    }
    return false;
  };
  struct Case {
    int column;
    int insetX;
  } cases[] = {{10, 0}, {630, 427}, {320, 214}};
  for (const Case& c : cases) {
    ASSERT_TRUE(placeAt(c.column)) << c.column;
    ShowInsetFor(&r);
    EXPECT_EQ(TheInsetView().rect.x, c.insetX) << c.column;
    EXPECT_EQ(TheInsetView().border, 31);
  }
  // Deep in the offence's own end with the offence going down: the inset
  // camera stops at -2100.
  g.situation.Team(1).direction = 0;
  r.x = 0, r.y = -5500;
  DrawInsetView();
  EXPECT_EQ(TheInsetView().pos[1], -2100);
  EXPECT_EQ(TheInsetView().angles[2], (int16_t)32768);
  g.situation.Team(1).direction = 1;
  r.y = 5500;
  DrawInsetView();
  EXPECT_EQ(TheInsetView().pos[1], 2100);
  // The random entry of a list.
  const int16_t list[] = {7, 9, 11, -1};
  for (int i = 0; i < 20; ++i) {
    int at = -1;
    const int16_t v = PickRandomEntry(list, &at);
    ASSERT_GE(at, 0);
    ASSERT_LT(at, 3);
    EXPECT_EQ(v, list[at]);
  }
}

TEST_F(FieldGame, ThePlayersWalkBackUnderTheOverviewCamera) {
  StartFresh();
  Call(kScrimmagePlay, 11);
  settings().mode = kCameraBroadcast;
  settings().broadcastView = 5;
  const std::vector<uint8_t> before = Block();
  // Team 1 has the ball at its 25 going down the field (-y); its huddle is
  // behind the line (toward +y), the defence's line just beyond it.
  for (int preset = 0; preset < 3; ++preset) {
    WalkBackStart(g, preset);
    EXPECT_EQ(settings().mode, kCameraFree);
    EXPECT_EQ(settings().records[0].height, kWalkBackPresets[preset].height);
    ASSERT_TRUE(WalkBackStep(g));
    UpdateCamera();
    EXPECT_EQ(TheFieldCamera().pos[2], kWalkBackPresets[preset].height);
    if (preset == 0) {
      EXPECT_EQ(settings().state.freeY, g.situation.ballSpot + 600);
    }
    WalkBackEnd(g);
    EXPECT_EQ(before, Block());
  }
  const int16_t line = g.situation.ballSpot;
  EXPECT_EQ(WalkBackSpot(1, 4).y, line + 3 * 90 + 1350);
  EXPECT_EQ(WalkBackSpot(1, 4).x, 3 * 45);
  EXPECT_EQ(WalkBackSpot(0, 5).y, line - 60);  // team 0 attacks +y
  EXPECT_EQ(WalkBackSpot(0, 5).x, 3 * 160);

  // Walking: the steps draw the field and end with everybody on his spot.
  WalkBackStart(g, 1);
  int steps = 0;
  while (steps < 300 && WalkBackStep(g)) {
    ++steps;
  }
  EXPECT_GT(steps, 5);
  EXPECT_LT(steps, 300);
  ExpectEveryoneStandsOnHisSpot();
  EXPECT_TRUE(Matches("field_walk_back"));
  WalkBackEnd(g);

  // Everybody already on his spot: the second step is the last.
  WalkBackStart(g, 2);
  ASSERT_TRUE(WalkBackStep(g));
  for (int t = 0; t < 2; ++t) {
    PLAYER* p[kOnField] = {};
    GetTeamPlayers(g, t, p);
    for (int j = 0; j < kOnField; ++j)
      if (p[j]) p[j]->x = WalkBackSpot(t, j).x, p[j]->y = WalkBackSpot(t, j).y;
  }
  EXPECT_FALSE(WalkBackStep(g));
  WalkBackEnd(g);
}

// Players who end the play running away from their spots, just past them,
// turn, come back and stop on them: the walk-back ends well before its
// 300 steps.
TEST_F(FieldGame, PlayersRunningPastTheirSpotsTurnAndStopOnThem) {
  StartFresh();
  Call(kScrimmagePlay, 11);
  WalkBackStart(g, 1);
  ASSERT_TRUE(WalkBackStep(g));
  for (int t = 0; t < 2; ++t) {
    PLAYER* p[kOnField] = {};
    GetTeamPlayers(g, t, p);
    for (int j = 0; j < kOnField; ++j)
      if (p[j]) {
        const FieldPoint spot = WalkBackSpot(t, j);
        p[j]->x = spot.x;
        p[j]->y = (int16_t)(spot.y + 75);
        p[j]->heading = 0;  // along +y, away from the spot
        p[j]->velocityX = 0;
        p[j]->velocityY = 60;
      }
  }
  int steps = 0;
  while (steps < 300 && WalkBackStep(g)) ++steps;
  EXPECT_LT(steps, 100);
  ExpectEveryoneStandsOnHisSpot();
  WalkBackEnd(g);
}

TEST_F(FieldGame, AWalkBackSpotPastTheEndLineIsPulledBack) {
  StartFresh();
  Call(kScrimmagePlay, 11);
  g.situation.ballSpot = 5000;  // the offence (going down) huddles behind it, toward +y
  WalkBackStart(g, 0);
  ASSERT_TRUE(WalkBackStep(g));
  PLAYER* o[kOnField] = {};
  GetTeamPlayers(g, 1, o);
  for (int j = 0; j < kOnField; ++j) {
    EXPECT_LE(WalkBackSpot(1, j).y, 5580) << j;
    if (o[j] && 5000 + 3 * kOffenceDepth[j] + 1350 > 5580) {
      EXPECT_EQ(WalkBackSpot(1, j).y, 5580) << j;
    }
  }
  WalkBackEnd(g);
}

TEST_F(FieldGame, AFarPlayerKeepsTheSmallestScale) {
  StartFresh();
  Call(kScrimmagePlay, 11);
  PLAYER* o[kOnField] = {};
  GetTeamPlayers(g, 1, o);
  FieldCamera& cam = TheFieldCamera();
  struct Case {
    int32_t away;
    int16_t scale;
  } cases[] = {{100000, kMinPlayerScale}, {40000, kMinPlayerScale}, {30000, 73}, {2140, 1024}};
  for (const Case& c : cases) {
    cam.pos[0] = o[0]->x, cam.pos[1] = o[0]->y - c.away, cam.pos[2] = 0;
    cam.angles[0] = cam.angles[1] = cam.angles[2] = 0;
    cam.focal = 1024;
    UpdateViewMatrix(&cam);
    SetView(&cam);
    o[0]->Project();
    EXPECT_EQ(o[0]->scale, c.scale) << c.away;
  }
}

TEST_F(FieldGame, ThePairedPlayersIndicator) {
  StartFresh();
  Call(kScrimmagePlay, 11);
  Sideline();
  UpdateCamera();
  PLAYER* o[kOnField] = {};
  PLAYER* d[kOnField] = {};
  GetTeamPlayers(g, 1, o);
  GetTeamPlayers(g, 0, d);
  PLAYER& leader = *d[3];
  PLAYER& held = *o[10];
  held.x = leader.x, held.y = leader.y;
  leader.stateFlags |= kStateLeads;
  leader.partner = &held;
  held.stateFlags |= kStateHeld;
  held.partner = &leader;
  auto drawPair = [&] {
    std::memset(vm_buffptr, 0, 640 * 480);
    vm_dstptr = vm_buffptr;
    SetView(&TheFieldCamera());
    leader.Project();
    held.Project();
    EXPECT_FALSE(held.visible) << "the held player is drawn with his leader";
    held.Draw();
    leader.Draw();
  };
  // The leader shows nothing: the partner's cursor shows (the check-off receiver's).
  g.lineUp.checkOffReceiver = &held;
  drawPair();
  EXPECT_GT(Count(13, 13), 30);
  // The partner carries the ball during the play: his carrier cursor too.
  g.lineUp.checkOffReceiver = nullptr;
  g.ball.carrier = &held;
  g.play.live = true;
  drawPair();
  EXPECT_GT(Count(5, 6), 30);
  // The leader is steered and the partner has nothing to show: one cursor.
  g.ball.carrier = nullptr;
  g.sides[0].controlled = &leader;
  drawPair();
  EXPECT_GT(Count(28, 28), 30);
  EXPECT_EQ(Count(13, 13), 0);
  EXPECT_EQ(Count(5, 6), 0);
}

TEST_F(FieldGame, APlayOnTheDriverEndsWithTheWalkBack) {
  StartFresh();
  settings().mode = kCameraBroadcast;
  settings().broadcastView = 4;
  InstallBetweenPlays(g);
  inner.speaking = true;
  field.stopAfterWalkBack = true;
  std::vector<uint8_t> before;
  // Drawn every tick from the sideline; the settings as they are when the
  // play ends are what the walk-back must give back.
  int steps = 0;
  EXPECT_THROW(Run(kScrimmagePlay, 11, 900, false,
                   [&] {
                     settings().mode = kCameraBroadcast;
                     settings().broadcastView = 4;
                     field.DrawFrame();
                     before = Block();
                     steps = field.walkBackSteps;
                     return false;
                   },
                   false),
               WalkBackDone)
      << "the play never ended";
  EXPECT_EQ(field.ended, 1);
  EXPECT_EQ(steps, 0) << "no walk-back before the play's end";
  EXPECT_GT(field.walkBackSteps, 1) << "the walk-back's steps are drawn";
  // Everybody walks to his spot and stops there: well before the cap of
  // 300 steps (30 s between the plays).
  EXPECT_LT(field.walkBackSteps, 150) << "the walk-back ran toward its cap";
  EXPECT_EQ(settings().mode, kCameraBroadcast);
  EXPECT_EQ(before, Block()) << "the camera is back as it was";
}

}  // namespace

TEST_F(FieldGame, IndicatorModesOneAndThreeNameThePlayers) {
  StartFresh();
  Call(kScrimmagePlay, 11);
  LoadRequesterArt(kGadgetSetField);
  PLAYER* o[kOnField] = {};
  PLAYER* d[kOnField] = {};
  GetTeamPlayers(g, 1, o);
  GetTeamPlayers(g, 0, d);
  g.lineUp.checkOffReceiver = nullptr;
  g.ball.carrier = nullptr;
  for (const PLAYER* p : {o[6], d[4]}) {
    const OnFieldRecord& r = g.personnel[p->team & 1].records[p->formationSlot % kOnField];
    ASSERT_TRUE(r.firstName[0] && r.lastName[0]);
    const int background = p->offence ? 26 : 31;
    struct Row {
      int mode;
      const char* name;
    };
    for (const Row& row : {Row{1, r.firstName}, Row{3, r.lastName}}) {
      CurrentFieldOptions().indicatorMode = (uint8_t)row.mode;
      std::memset(vm_buffptr, 0, 640 * 480);
      vm_dstptr = vm_buffptr;
      full_clip();
      vm_clip = 1;
      // The scene makes the small font current before the players.
      ASSERT_TRUE(UseFontSlot(SmallFontSlot()));
      EXPECT_TRUE(DrawPlayerIndicator(*p, 320, 209));
      // The name in the two-colour text: light letters on the side's colour,
      // centred over the player, one text line high from y - 9.
      int left = 640, right = -1, top = 480, bottom = -1;
      for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
          if (vm_buffptr[y * 640 + x]) {
            left = std::min(left, x), right = std::max(right, x);
            top = std::min(top, y), bottom = std::max(bottom, y);
          }
      EXPECT_GT(Count(252, 252), 10) << row.name;
      EXPECT_GT(Count((uint8_t)background, (uint8_t)background), 10) << row.name;
      EXPECT_EQ(right - left + 1, StringWidth(row.name)) << row.name;
      EXPECT_LE(std::abs((left + right) / 2 - 320), 1) << row.name;
      EXPECT_EQ(top, 200) << row.name;
      EXPECT_EQ(bottom - top + 1, FontHeight()) << row.name;
    }
  }
  // Mode 0 shows nothing above a player without a cursor.
  CurrentFieldOptions().indicatorMode = 0;
  std::memset(vm_buffptr, 0, 640 * 480);
  EXPECT_FALSE(DrawPlayerIndicator(*d[4], 320, 209));
  EXPECT_EQ(Count(1, 255), 0);
  UnloadRequesterArt();
}
