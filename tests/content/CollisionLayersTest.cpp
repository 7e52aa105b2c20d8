/*
 * Pins down which pairs of object tags are kept as able to touch and which are ignored. A table of
 * pairs feeds one parameterized test, which asks TagsInteract about each pair in both orders. A
 * pair wrongly ignored would silence a reaction in the game, so the table holds both kinds.
 */
#include <gtest/gtest.h>

#include <string_view>

#include "content/Scenes.h"
#include "flow/Vocabulary.h"

namespace sw::test {
namespace {

namespace tag = vocab::tag;

struct PairCase {
  // Views that do not own their text, so the names given must outlive the test run; literals do.
  std::string_view a, b;
  bool interact;
};

class CollisionLayers : public ::testing::TestWithParam<PairCase> {};

TEST_P(CollisionLayers, KeepEveryPairSomeComponentReactsTo) {
  const PairCase& c = GetParam();
  EXPECT_EQ(TagsInteract(c.a, c.b), c.interact) << c.a << " with " << c.b;
  // The swapped order must agree, so the table lists a pair one way round.
  EXPECT_EQ(TagsInteract(c.b, c.a), c.interact) << c.b << " with " << c.a;
}

// Each entry runs as a test of its own. The empty tag stands for an untagged object: it meets the
// ship and enemies, but not another untagged one.
INSTANTIATE_TEST_SUITE_P(
    GameTags, CollisionLayers,
    ::testing::Values(
        // The ship: hits, bonuses, the laser's stay, and every end (its tint).
        PairCase{tag::Player, tag::Enemy, true}, PairCase{tag::Player, tag::Enemybullet1, true},
        PairCase{tag::Player, tag::Enemybullet2, true},
        PairCase{tag::Player, tag::Enemyrocket, true},
        PairCase{tag::Player, tag::Enemylaser, true}, PairCase{tag::Player, tag::Star, true},
        PairCase{tag::Player, tag::Life, true}, PairCase{tag::Player, tag::Gun, true},
        PairCase{tag::Player, tag::Rocket, true}, PairCase{tag::Player, tag::Playerbullet1, true},
        PairCase{tag::Player, "", true},
        // Enemies: the ship's bullets, rockets and star shells (untagged).
        PairCase{tag::Enemy, tag::Playerbullet1, true},
        PairCase{tag::Enemy, tag::Playerrocket, true}, PairCase{tag::Enemy, "", true},
        // Pairs nobody reacts to.
        PairCase{tag::Enemy, tag::Enemy, false}, PairCase{tag::Enemy, tag::Enemybullet1, false},
        PairCase{tag::Enemy, tag::Enemylaser, false}, PairCase{tag::Enemy, tag::Gun, false},
        PairCase{tag::Enemybullet1, tag::Enemybullet1, false},
        PairCase{tag::Enemybullet1, tag::Playerbullet1, false},
        PairCase{tag::Playerbullet1, tag::Playerbullet1, false},
        PairCase{tag::Playerrocket, tag::Star, false}, PairCase{"", "", false},
        PairCase{tag::Life, tag::Enemyrocket, false}));

}  // namespace
}  // namespace sw::test
