/*
 * Checks small enemy and item movers by building a tiny world, stepping it frame by frame, and
 * comparing positions, angles or pitch with figures worked out from the speeds. Tests create their
 * objects inside the harness's Build callback and set the component's fields there, so the values
 * are in place before the first step. The longer motion tests record the position after each frame
 * and judge the whole track afterwards. The wandering tests share WanderScene, which measures
 * motion as the share of the distance left after one frame, because that share stays the same
 * wherever a random draw sends the object.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "ads/AdNetwork.h"
#include "enemies/Audiopitch.h"
#include "enemies/MoveEnemy2.h"
#include "enemies/Movedown.h"
#include "enemies/Moveenemy3.h"
#include "enemies/Moveleftandright.h"
#include "enemies/Rotation.h"
#include "platform/Audio.h"
#include "platform/GameObject.h"
#include "platform/Physics.h"
#include "platform/Template.h"
#include "support/Level.h"

namespace sw::test {
namespace {

// Sixty of these frames make one second in the tests, so a speed of 6 is a step of 0.1 a frame.
constexpr float kDt = World::kFrameSeconds;

// --- MoveEnemy2 ----------------------------------------------------------------------------------

// Every waypoint at a place of its own, far enough apart that the distances stay well above the
// float noise.
Vec3 WaypointAt(int i) {
  // Point 1 lies at (-11, 11.5) and point 24 at (12, 0). The scene places its waypoints with this
  // function and the checks compute their targets with it, so the two can't drift apart.
  return {i - 12.0f, 12 - i * 0.5f, 0};
}

// Times in seconds. The defaults start the wander at once and put the redraw and the exit at 100
// s, beyond the longest run here, so a test sets just the events it is about.
struct Schedule {
  float timetomove = 0;
  float resettimer = 100;
  float timetomoveout = 100;
};

// A level with the 24 waypoints and one wanderer riding a carrier at (0, 9).
struct WanderScene {
  // The wanderer's local (1, 0, 0) under a carrier at (0, 9, 0) puts it at (1, 9, 0) in the world,
  // the start that the tests compare with.
  explicit WanderScene(const Schedule& s) {
    h.Build([&](World& w) {
      // Waypoint numbers run from 1 while the name table runs from 0, hence the i - 1.
      for (int i = 1; i <= 24; ++i)
        w.Create(std::string(vocab::name::Targetposition[i - 1]))
            ->transform.SetPosition(WaypointAt(i));
      carrier = w.Create("Carrier");
      carrier->transform.SetPosition({0, 9, 0});
      enemy = w.Create("Wanderer");
      enemy->transform.SetParent(carrier, false);
      enemy->transform.SetLocalPosition({1, 0, 0});
      MoveEnemy2& m = enemy->Add<MoveEnemy2>();
      m.Timetomove = s.timetomove;
      m.Resettimer = s.resettimer;
      m.Timetomoveout = s.timetomoveout;
      return enemy;
    });
  }

  MoveEnemy2& Mover() const { return *enemy->Get<MoveEnemy2>(); }
  int Direction() const { return Mover().direction; }
  bool Riding() const { return enemy->transform.Parent() == carrier; }
  // Distance in the plane to the point now chosen, with z left out. Direction is 0 until a draw
  // has been made, and 0 is no waypoint, so call this only after one.
  float Remaining() const {
    return Length((WaypointAt(Direction()) - enemy->transform.Position()).xy());
  }
  // How much of the distance to the point is left after one more frame.
  float ShrinkPerFrame() {
    // A move by a fixed fraction of the remaining distance gives the same ratio wherever the
    // object is. The frame must hold no new draw, or the two distances would be to different
    // points, and the object must not have arrived, as the ratio divides by the distance.
    const float before = Remaining();
    h.Step();
    return Remaining() / before;
  }

  LevelHarness h;
  ObjectRef carrier, enemy;
};

// Shares of the distance left after one frame: about 0.9917 when wandering and 0.9833 when
// leaving. They differ by about 0.0083, so a tolerance of 1e-4 tells them apart.
constexpr float kWanderShrink = 1 - 0.5f * kDt;
constexpr float kLeaveShrink = 1 - kDt;

bool IsWanderPoint(int d) {
  return d >= 1 && d <= 20;
}
bool IsExitPoint(int d) {
  return d >= 21 && d <= 24;
}

TEST(MoveEnemy2, FillsEntriesOneTo24WithTheWaypointsByName) {
  WanderScene s({});
  s.h.Step();
  const auto& points = s.Mover().Targetposition;
  // Entry 0 stays empty so that a waypoint's number is also its index.
  EXPECT_FALSE(points[0]);
  for (int i = 1; i <= 24; ++i) {
    ASSERT_TRUE(points[i]) << i;
    EXPECT_EQ(points[i], s.h.world.Find(vocab::name::Targetposition[i - 1])) << i;
  }
}

TEST(MoveEnemy2, RidesItsCarrierUntilTimetomoveThenWandersOnItsOwn) {
  for (const float timetomove : {0.0f, 2.0f}) {
    SCOPED_TRACE(timetomove);
    WanderScene s({.timetomove = timetomove});
    s.h.Step();
    if (timetomove > 0) {
      // Stops about 0.1 s short of timetomove, so rounding in the timer can't end the ride early;
      // the 0.2 s after the loop then crosses the mark. The carrier moves meanwhile, so matching
      // positions prove that the enemy is carried and not merely standing still.
      for (int f = 0; f < static_cast<int>((timetomove - 0.1f) * 60); ++f) {
        s.carrier->transform.Translate({0, -0.01f, 0});
        s.h.Step();
        ASSERT_TRUE(s.Riding());
        ASSERT_EQ(s.Direction(), 0);
        ASSERT_EQ(s.enemy->transform.Position(), (s.carrier->transform.Position() + Vec3{1, 0, 0}));
      }
      s.h.StepSeconds(0.2);
    } else {
      // Already under way in its first frame.
      const Vec3 start{1, 9, 0};
      EXPECT_NEAR(Length((WaypointAt(s.Direction()) - s.enemy->transform.Position()).xy()),
                  kWanderShrink * Length((WaypointAt(s.Direction()) - start).xy()), 1e-4);
    }
    EXPECT_FALSE(s.Riding());
    EXPECT_TRUE(IsWanderPoint(s.Direction())) << s.Direction();
    // An enemy still attached would drop by 3 with the carrier, while its own move in one frame
    // stays well below the 0.5 allowed.
    const Vec3 before = s.enemy->transform.Position();
    s.carrier->transform.Translate({0, -3, 0});  // no longer carries it
    EXPECT_NEAR(s.ShrinkPerFrame(), kWanderShrink, 1e-4);
    EXPECT_LT(Length((s.enemy->transform.Position() - before).xy()), 0.5f);
  }
}

TEST(MoveEnemy2, LeavesForAnExitPointAfterTimetomoveout) {
  WanderScene s({.timetomove = 0, .resettimer = 100, .timetomoveout = 1});
  s.h.StepSeconds(0.5);
  ASSERT_TRUE(IsWanderPoint(s.Direction()));
  EXPECT_NEAR(s.ShrinkPerFrame(), kWanderShrink, 1e-4);

  // 0.5 s, one frame and 0.6 s come to about 1.12 s, just past the exit time.
  s.h.StepSeconds(0.6);
  const int exit = s.Direction();
  ASSERT_TRUE(IsExitPoint(exit)) << exit;
  EXPECT_NEAR(s.ShrinkPerFrame(), kLeaveShrink, 1e-4);
  // Over 600 frames the distance shrinks to about 0.00004 of itself, so even 25 units end near
  // 0.001, well inside the 0.01 allowed.
  s.h.StepSeconds(10);
  EXPECT_EQ(s.Direction(), exit);
  EXPECT_LT(s.Remaining(), 0.01f);
}

// The exit draw comes first and the late wander draw overwrites it; the object then settles on
// that wander point at the leaving rate and never picks another.
TEST(MoveEnemy2, ExitBeforeTheWanderSettlesOnTheLateWanderPoint) {
  WanderScene s({.timetomove = 2, .resettimer = 0.5f, .timetomoveout = 1});
  // At 1.5 s the exit is due but the wander is not; by 2.1 s both are. In the last 10 s a redraw
  // every 0.5 s would have about twenty chances to change the point.
  s.h.StepSeconds(1.5);
  EXPECT_TRUE(IsExitPoint(s.Direction())) << s.Direction();
  EXPECT_TRUE(s.Riding());
  EXPECT_EQ(s.enemy->transform.Position(), (Vec3{1, 9, 0}));

  s.h.StepSeconds(0.6);
  const int point = s.Direction();
  ASSERT_TRUE(IsWanderPoint(point)) << point;
  EXPECT_FALSE(s.Riding());
  EXPECT_NEAR(s.ShrinkPerFrame(), kLeaveShrink, 1e-4);
  s.h.StepSeconds(10);
  EXPECT_EQ(s.Direction(), point);
  EXPECT_LT(s.Remaining(), 0.01f);
}

TEST(MoveEnemy2, DrawsAWanderPointEveryResettimer) {
  WanderScene s({.timetomove = 0, .resettimer = 1, .timetomoveout = 100});
  // A twin of the game's generator tells which points the draws must give, repeats included.
  s.h.random.Seed(7);
  Random twin(7);
  s.h.Step();
  EXPECT_EQ(s.Direction(), twin.Range(1, 21));
  // The looks fall at frames 91, 151 and so on, about half a second after a draw is due, so a
  // frame of rounding can't move a draw across a look.
  s.h.Step(30);  // then look in the middle of each interval
  for (int k = 1; k <= 8; ++k) {
    s.h.Step(60);
    EXPECT_EQ(s.Direction(), twin.Range(1, 21)) << "draw " << k;
  }
}

// --- Moveenemy3 ----------------------------------------------------------------------------------

TEST(Moveenemy3, SwervesTowardsTheCentreOnceAtTheSwerveHeight) {
  struct Case {
    float x;
    float side;  // -1 left, +1 right, 0 straight
  };
  // With a step of 0.1 a frame, 0.5 s of swerve should carry the object 3 sideways in about 30
  // frames.
  constexpr float kSpeed = 6, kTimer = 0.5f, kStep = kSpeed * kDt;
  for (const Case c : {Case{3, -1}, Case{-3, 1}, Case{0, 0}}) {
    SCOPED_TRACE(c.x);
    Harness h;
    ObjectRef group;
    ObjectRef o = h.Build([&](World& w) {
      group = w.Create("Group");
      group->transform.SetPosition({1, 1, 0});
      ObjectRef e = w.Create("Diver");
      e->transform.SetParent(group, false);
      // The group's own x and y are 1, so the object starts at world (c.x, 4).
      e->transform.SetLocalPosition({c.x - 1, 3, 0});
      Moveenemy3& m = e->Add<Moveenemy3>();
      m.Speed = kSpeed;
      m.Timer = kTimer;
      return e;
    });
    // track[i] is the position after i frames, so frame i made the move from track[i - 1] to
    // track[i].
    std::vector<Vec3> track{o->transform.Position()};
    h.Step();
    group->transform.SetPosition({40, 40, 0});  // detached at start: the group no longer matters
    track.push_back(o->transform.Position());
    for (int f = 0; f < 120; ++f) {
      h.Step();
      track.push_back(o->transform.Position());
    }
    ASSERT_EQ(track[0], (Vec3{c.x, 4, 0}));

    std::size_t trigger = 0;  // the first frame that starts at or below 2.2
    for (std::size_t i = 1; i < track.size() && trigger == 0; ++i)
      if (track[i - 1].y <= 2.2f) trigger = i;
    // Fails if the height was never reached, as trigger is then still 0, and also if no straight
    // fall came before it. From 4 in steps of 0.1, 2.2 is reached after about 18 frames.
    ASSERT_GT(trigger, 1u);
    std::size_t swerveFrames = 0;
    // The count of frames that moved sideways sets the length of the window below, so a gap in the
    // swerve or an early start leaves a moving frame outside the window and fails.
    for (std::size_t i = 1; i < track.size(); ++i) swerveFrames += track[i].x != track[i - 1].x;
    // One unbroken swerve from the swerve height on, straight down before and after it.
    for (std::size_t i = 1; i < track.size(); ++i) {
      ASSERT_NEAR(track[i].y - track[i - 1].y, -kStep, 1e-4) << i;
      const bool swerving = i >= trigger && i < trigger + swerveFrames;
      ASSERT_NEAR(track[i].x - track[i - 1].x, swerving ? c.side * kStep : 0, 1e-5) << i;
    }
    // The slack is one and a half frames, 0.15 around the expected 3; in the straight case both
    // sides are 0.
    EXPECT_NEAR(static_cast<float>(swerveFrames) * kStep, std::abs(c.side) * kSpeed * kTimer,
                1.5f * kStep);
  }
}

// --- Moveleftandright ----------------------------------------------------------------------------

TEST(Moveleftandright, SwingsBetweenItsBoundsWhileSinking) {
  struct Case {
    float speed;
    float swing;
    bool left, right;
    bool reachesCap;  // the build-up is fast enough to meet 5.5
  };
  constexpr float kHomeX = 1, kSpeedDown = 1, kCap = 5.5f;
  // The first two cases mirror each other and show that the flag decides the first move; the third
  // gains speed fast enough to meet the cap.
  for (const Case c : {Case{3, 2, false, true, false}, Case{3, 2, true, false, false},
                       Case{50, 3, false, true, true}}) {
    SCOPED_TRACE(testing::Message() << "Speed " << c.speed << (c.right ? " right" : " left"));
    Harness h;
    ObjectRef o = h.Build([&](World& w) {
      ObjectRef e = w.Create("Swinger");
      e->transform.SetPosition({kHomeX, 0, 0});
      Moveleftandright& m = e->Add<Moveleftandright>();
      m.Speed = c.speed;
      m.SpeedDown = kSpeedDown;
      m.Left = c.left;
      m.Right = c.right;
      m.Return = c.swing;
      return e;
    });
    std::vector<Vec3> track{o->transform.Position()};
    for (int f = 0; f < 20 * 60; ++f) {
      h.Step();
      track.push_back(o->transform.Position());
    }

    float firstSign = 0, lastSign = 0, maxStep = 0, maxJerk = 0, minX = kHomeX, maxX = kHomeX;
    float lastDx = 0;
    int turns = 0;
    for (std::size_t i = 1; i < track.size(); ++i) {
      ASSERT_NEAR(track[i].y - track[i - 1].y, -kSpeedDown * kDt, 1e-4) << i;
      const float dx = track[i].x - track[i - 1].x;
      // Largest change in the sideways step between neighbouring frames. lastDx starts at 0, so a
      // sudden start would count too.
      maxJerk = std::max(maxJerk, std::abs(dx - lastDx));
      lastDx = dx;
      maxStep = std::max(maxStep, std::abs(dx));
      minX = std::min(minX, track[i].x);
      maxX = std::max(maxX, track[i].x);
      // A frame without sideways motion has no sign. Skipping it keeps lastSign, so a halt at a
      // turn still counts as one turn.
      if (dx == 0) continue;
      const float sign = dx > 0 ? 1 : -1;
      if (firstSign == 0) firstSign = sign;
      if (lastSign != 0 && sign != lastSign) ++turns;
      lastSign = sign;
    }
    EXPECT_EQ(firstSign, c.right ? 1 : -1);
    // With home 1 and swing 2 the track must reach 3 and -1, yet by the last two checks stay
    // within 5.75 and -3.75.
    EXPECT_GE(maxX, kHomeX + c.swing);
    EXPECT_LE(minX, kHomeX - c.swing);
    EXPECT_GE(turns, 4);
    EXPECT_LE(maxStep, kCap * kDt + 1e-5f);
    if (c.reachesCap) {
      EXPECT_NEAR(maxStep, kCap * kDt, 1e-4);
    }
    // Turns are smooth: the sideways speed changes by at most 5.5 + Speed per second each frame.
    EXPECT_LE(maxJerk, (kCap + c.speed) * kDt * kDt + 1e-5f);
    // Even with no pull back, a speed of 5.5 dying away at 5.5 runs on 2.75 past a bound.
    EXPECT_LE(maxX, kHomeX + c.swing + 2.75f);
    // The 2.75 is the stopping distance, speed squared over twice the slowing: 30.25 / 11.
    EXPECT_GE(minX, kHomeX - c.swing - 2.75f);
  }
}

TEST(Moveleftandright, WithNoDirectionInsideItsBoundsItOnlySinks) {
  Harness h;
  ObjectRef o = h.Build([](World& w) {
    ObjectRef e = w.Create("Sinker");
    e->transform.SetPosition({1, 0, 0});
    Moveleftandright& m = e->Add<Moveleftandright>();
    m.Speed = 3;
    m.SpeedDown = 2;
    m.Return = 2;
    return e;
  });
  h.Step(60);
  // Compared exactly, since no sideways motion at all may be added.
  EXPECT_EQ(o->transform.Position().x, 1);
  EXPECT_NEAR(o->transform.Position().y, -2, 1e-3);
}

// --- Movedown ------------------------------------------------------------------------------------

TEST(Movedown, LeavesItsParentAndFallsAtItsSpeed) {
  Harness h;
  ObjectRef group;
  ObjectRef o = h.Build([&](World& w) {
    group = w.Create("Group");
    group->transform.SetPosition({2, 5, 0});
    ObjectRef e = w.Create("Item");
    e->transform.SetParent(group, false);
    e->transform.SetLocalPosition({1, 1, 0});
    e->Add<Movedown>().Speed = 3;
    return e;
  });
  h.Step();
  EXPECT_FALSE(o->transform.Parent());
  // Moving the group after the first frame shows that it has no more hold. The item began at world
  // (3, 6), and 60 frames at speed 3 bring it to y = 3.
  group->transform.SetPosition({-10, -10, 0});
  h.Step(59);
  EXPECT_NEAR(o->transform.Position().x, 3, 1e-5);
  EXPECT_NEAR(o->transform.Position().y, 6 - 3, 1e-3);
}

TEST(Movedown, ACollectibleBurstsOnThePlayerShipOnly) {
  struct Case {
    bool score;
    std::string_view shipTag;
    bool collected;
  };
  constexpr float kSpeed = 6;
  // Collecting takes both the Score flag and the Player tag; the second and third cases each take
  // one away.
  for (const Case c : {Case{true, vocab::tag::Player, true}, Case{false, vocab::tag::Player, false},
                       Case{true, vocab::tag::Enemy, false}}) {
    SCOPED_TRACE(testing::Message() << "Score " << c.score << " on " << c.shipTag);
    Harness h;
    int bursts = 0;
    ObjectRef item = h.Build([&](World& w) {
      AddTagged(w, "Ship", c.shipTag, {});
      ObjectRef e = w.Create("Bonus");
      e->transform.SetPosition({0, 3, 0});
      e->Add<BoxCollider>(Vec2{1, 1});
      Movedown& m = e->Add<Movedown>();
      m.Speed = kSpeed;
      m.Score = c.score;
      m.Particle = Template([&bursts](World& world) {
        ++bursts;
        return world.Create("Burst");
      });
      return e;
    });
    Vec3 last = item->transform.Position();
    // The loop ends once the item is gone, and last keeps its position from the final frame it
    // survived. It still takes its step of 0.1 in the frame that collects it, so the burst lies
    // one step below last.
    for (int f = 0; f < 120 && item; ++f) {
      h.Step();
      if (item) last = item->transform.Position();
    }
    if (c.collected) {
      EXPECT_FALSE(item);
      ASSERT_EQ(bursts, 1);
      const Vec3 at = h.world.Find("Burst")->transform.Position();
      EXPECT_NEAR(at.x, 0, 1e-5);
      EXPECT_NEAR(at.y, last.y - kSpeed * kDt, 1e-5);
    } else {
      EXPECT_TRUE(item);
      EXPECT_LT(last.y, -2);  // fell right through the ship
      EXPECT_EQ(bursts, 0);
    }
  }
}

// --- Rotation ------------------------------------------------------------------------------------

TEST(Rotation, SpinsAtItsSpeedAndStandsStillWhilePaused) {
  struct Case {
    float speed;
    double seconds;
    float angle;  // from 10 degrees
  };
  // The angles are 10 + 90 * 1 and 10 - 45 * 2; the negative one is compared as it stands, not
  // wrapped to 280.
  for (const Case c : {Case{90, 1, 100}, Case{-45, 2, -80}}) {
    SCOPED_TRACE(c.speed);
    Harness h;
    ObjectRef o = h.Build([&](World& w) {
      ObjectRef e = w.Create("Spinner");
      e->transform.SetLocalRotation(10);
      e->Add<Rotation>().Speed = c.speed;
      return e;
    });
    h.StepSeconds(c.seconds);
    EXPECT_NEAR(o->transform.LocalRotation(), c.angle, 1e-3);
    h.world.SetTimeScale(0);
    h.Step(30);
    EXPECT_NEAR(o->transform.LocalRotation(), c.angle, 1e-3);
  }
}

// --- Audiopitch ----------------------------------------------------------------------------------

TEST(Audiopitch, FollowsPauseAndNormalSpeedAndKeepsItsPitchOtherwise) {
  Harness h;
  AudioSource* other = nullptr;
  ObjectRef o = h.Build([&](World& w) {
    other = &w.Create("Music")->Add<AudioSource>("music");
    ObjectRef e = w.Create("Engine hum");
    e->Add<AudioSource>("hum");
    e->Add<Audiopitch>();
    return e;
  });
  AudioSource& audio = *o->Get<AudioSource>();
  // A pitch that is neither 0 nor 1 makes it visible that a scale of 0.5 leaves it alone.
  audio.SetPitch(0.7f);

  struct Case {
    float timeScale;
    float pitch;
  };
  // The order matters, as each case starts from the pitch the one before it left: 0.5 keeps 0.7 at
  // first, 0 after the pause and 1 at the end.
  for (const Case c :
       {Case{0.5f, 0.7f}, Case{1, 1}, Case{0, 0}, Case{0.5f, 0}, Case{1, 1}, Case{0.5f, 1}}) {
    h.world.SetTimeScale(c.timeScale);
    h.Step();
    EXPECT_EQ(audio.Pitch(), c.pitch) << "time scale " << c.timeScale;
    EXPECT_EQ(other->Pitch(), 1);
  }
}

TEST(Audiopitch, FallsSilentUnderAFullScreenAdAndComesBackAfter) {
  Harness h;
  ObjectRef o = h.Build([&](World& w) {
    ObjectRef e = w.Create("Engine hum");
    e->Add<AudioSource>("hum");
    e->Add<Audiopitch>();
    return e;
  });
  AudioSource& audio = *o->Get<AudioSource>();
  ads::InterstitialAd ad(ads::NetworkOf(h.world), "sim-app-pub-1234567890123456/1234567890");
  ad.LoadAd({});
  // Leaves time for the load before Show; the pitch of 1 here also shows that loading alone
  // silences nothing.
  h.StepSeconds(1.1);
  EXPECT_EQ(audio.Pitch(), 1);
  ad.Show();
  h.Step();
  EXPECT_EQ(audio.Pitch(), 0) << "the game's own scale is still 1";
  ads::NetworkOf(h.world).CloseFullScreen();
  h.Step();
  EXPECT_EQ(audio.Pitch(), 1);
}

}  // namespace
}  // namespace sw::test
