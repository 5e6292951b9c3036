// The wheel's tables and rules, and its physics on its own: the prize is the sector under
// the pointer where the wheel stops, and a seed gives the same spin every time.
#include <gtest/gtest.h>

#include <box2d/b2_body.h>

#include <random>
#include <set>

#include "app/GameTypes.h"
#include "screens/WheelRules.h"
#include "screens/WheelSpin.h"

using wheel::Prize;

// Levels up to 7 share set 0, levels 8 and 9 get sets 1 and 2, and from 10 on it stays at set 3.
// The inputs -3 and 500 show that both ends clamp, so no level can index past the table.
TEST(WheelRules, PrizeSetsByLevelStayInsideTheTable) {
    const struct {
        int level, set;
    } cases[] = {{-3, 0}, {1, 0}, {5, 0}, {7, 0}, {8, 1}, {9, 2}, {10, 3}, {12, 3}, {500, 3}};
    for (auto c : cases) EXPECT_EQ(wheel::prizeSetForLevel(c.level), c.set) << c.level;
    // A wheel opened at level 5 reads the edge set, sector values out of range the edge sector.
    EXPECT_EQ(wheel::prizeForSector(5, 1), (Prize{kPropsGoldenCoins, 3}));
    // Sectors count from 1 to 10, so 0 reads as 1 and 11 as 10.
    EXPECT_EQ(wheel::prizeForSector(7, 0), wheel::prizeForSector(7, 1));
    EXPECT_EQ(wheel::prizeForSector(7, 11), wheel::prizeForSector(7, 10));
}

TEST(WheelRules, PrizeTableEntries) {
    const struct {
        int level, sector;
        Prize prize;
    } cases[] = {
        {7, 4, {kPropsSilverCoins, 400}},     {7, 6, {kPropsGoldenCoins, 6}},   {7, 10, {kPropsComboBoom, 1}},
        {8, 5, {wheel::kFreeSpinPrize, 1}},   {8, 6, {kPropsComboColorSplash, 5}},
        {9, 6, {kPropsComboSuperMagnet, 5}},  {9, 10, {kPropsComboSuperMagnet, 1}},
        {12, 2, {kPropsComboReverse, 2}},     {12, 3, {kPropsComboMagicBall, 1}}, {12, 9, {kPropsComboColorSplash, 1}},
    };
    for (auto c : cases) EXPECT_EQ(wheel::prizeForSector(c.level, c.sector), c.prize) << c.level << "/" << c.sector;
    // These four levels pick sets 0 to 3, one each, so the free spin is checked in every set.
    for (int level : {7, 8, 9, 10})
        EXPECT_EQ(wheel::prizeForSector(level, 5).type, wheel::kFreeSpinPrize) << "sector 5 is the free spin";
}

// Each sector spans 36 degrees and owns its upper edge: 1 to 36 is sector 1, 37 starts sector 2,
// and 0 belongs to sector 10. Negative and multi-turn angles wrap first: -4641 plus 13 turns is
// 39, so sector 2.
TEST(WheelRules, SectorFromRotation) {
    const struct {
        int degrees, sector;
    } cases[] = {{0, 10}, {360, 10}, {-360, 10}, {1, 1}, {36, 1}, {37, 2}, {180, 5}, {181, 6},
                 {324, 9}, {325, 10}, {359, 10}, {-1, 10}, {-35, 10}, {-36, 9}, {-4641, 2}, {720 + 72, 2}};
    for (auto c : cases) EXPECT_EQ(wheel::sectorFromRotation(c.degrees), c.sector) << c.degrees;
    // The fraction is cut off towards zero, not floored or rounded: flooring would give -4642
    // here, and rounding would give 36 below.
    EXPECT_EQ(wheel::wholeDegrees(-4641.9f), -4641);
    EXPECT_EQ(wheel::wholeDegrees(35.99f), 35);
}

// Near means within 7 degrees of a multiple of 36, both ends included, which leaves offsets 8 to
// 28 of each sector as resting places.
TEST(WheelRules, RestingAngleIsNeverNearASectorBorder) {
    EXPECT_TRUE(wheel::isNearSectorBorder(0));
    EXPECT_TRUE(wheel::isNearSectorBorder(7));
    EXPECT_FALSE(wheel::isNearSectorBorder(8));
    EXPECT_FALSE(wheel::isNearSectorBorder(28));
    EXPECT_TRUE(wheel::isNearSectorBorder(29));
    EXPECT_TRUE(wheel::isNearSectorBorder(43));
    // A source that first gives border values must be asked again.
    std::vector<uint32_t> draws{360, 7, 36 + 5, 360 + 100};
    size_t next = 0;
    // The draws reduce to 0, 7, 41 and 100 within one turn. The first three lie near a border; 100
    // is 28 past the border at 72 and is accepted.
    EXPECT_EQ(wheel::drawRestingAngle([&] { return draws[next++]; }), 100);
    // Each refused value costs exactly one draw, so the source is left right after the accepted
    // one.
    EXPECT_EQ(next, 4u);
    std::mt19937 rng(3);
    for (int i = 0; i < 2000; ++i) {
        const int v = wheel::drawRestingAngle([&] { return uint32_t(rng()); });
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 360);
        ASSERT_FALSE(wheel::isNearSectorBorder(v)) << v;
    }
}

TEST(WheelRules, ImpulseCountdownAndCoinTimings) {
    EXPECT_EQ(wheel::spinImpulse(0, false), 10000.0f);
    // The draw is folded into a range of 10000 above the base: 29999 leaves 9999, giving 19999.
    // The tablet case is four times the sum, 4 * 10005 = 40020.
    EXPECT_EQ(wheel::spinImpulse(29999, false), 19999.0f);
    EXPECT_EQ(wheel::spinImpulse(5, true), 40020.0f);
    // Until 00:01:00 of the next day.
    EXPECT_EQ(wheel::secondsUntilNextSpin(23, 59, 30), 90);
    // At midnight the target is a full day and a minute away, not the 00:01:00 that is 60 seconds
    // ahead.
    EXPECT_EQ(wheel::secondsUntilNextSpin(0, 0, 0), 86460);
    EXPECT_EQ(wheel::secondsUntilNextSpin(12, 0, 0), 43260);
    const struct {
        int count, pictures;
        float duration;
    } coins[] = {{1, 1, 1.8f}, {5, 5, 1.8f}, {6, 6, 1.5f}, {9, 9, 1.5f}, {10, 10, 1.2f}, {400, 10, 1.2f}};
    // One picture flies per coin up to 10, and the flight shortens when the count reaches 6 and
    // again at 10.
    for (auto c : coins) {
        EXPECT_EQ(wheel::flyingCoinPictures(c.count), c.pictures) << c.count;
        EXPECT_FLOAT_EQ(wheel::coinFlightDuration(c.count), c.duration) << c.count;
    }
    EXPECT_EQ(wheel::countUpStep(5), 1);
    // A larger prize counts up in larger steps, while a small one still moves by at least 1.
    EXPECT_EQ(wheel::countUpStep(400), 6);
    EXPECT_NEAR(wheel::countUpNext(0, 400, 6, 1.0f / 60), 6, 1e-5);
    EXPECT_DOUBLE_EQ(wheel::countUpNext(385, 400, 6, 1.0f / 60), 386) << "the last 20 go one by one";
    EXPECT_DOUBLE_EQ(wheel::countUpNext(399.5, 400, 6, 1.0f / 60), 400) << "never beyond the prize";
    double shown = 0;
    int ticks = 0;
    while (shown < 400 && ticks < 1000) shown = wheel::countUpNext(shown, 400, 6, 1.0f / 60), ++ticks;
    // Exact equality holds because the last step is clamped to the prize. The tick limit in the
    // loop turns a stalled counter into a failure here instead of a hang.
    EXPECT_EQ(shown, 400);
}

namespace {
// Passes Box2D's end of contact on to the spin. The listener must exist before the spin is built,
// so the pointer starts null and contacts are ignored until it is set.
struct Contacts : b2ContactListener {
    wheel::WheelSpin* spin = nullptr;
    void EndContact(b2Contact*) override {
        if (spin) spin->contactEnded();
    }
};
struct SpinResult {
    int frames = 0, ticks = 0, sector = 0;
    float rotation = 0;
    bool stopped = false;
};
// Plays one whole spin without a screen. A single generator supplies first the resting angle,
// which may take several draws, and then the impulse, so changing that order changes the result of
// every seed.
SpinResult runSpin(uint32_t seed, bool tablet) {
    std::mt19937 rng(seed);
    // Declared before the spin so that it is destroyed after it, as the setup hands over its bare
    // address.
    Contacts contacts;
    wheel::WheelSpin::Setup setup;
    setup.centre = {10, 15};
    setup.scale = tablet ? 2 : 1;
    setup.tabletClass = tablet;
    setup.listener = &contacts;
    setup.restingAngle = float(wheel::drawRestingAngle([&] { return uint32_t(rng()); }));
    wheel::WheelSpin spin(setup);
    contacts.spin = &spin;
    spin.spin(uint32_t(rng()));
    SpinResult r;
    // The limit is 3600 steps, a minute at 60 steps a second. The step that reports the stop is
    // counted in frames too.
    for (; r.frames < 60 * 60 && !r.stopped; ++r.frames) {
        const auto events = spin.step();
        r.ticks += events.tick;
        r.stopped = events.stopped;
    }
    r.rotation = spin.rotation();
    r.sector = spin.sector();
    return r;
}
}  // namespace

TEST(WheelSpin, StopsWithThePrizeOfTheSectorUnderThePointer) {
    std::set<int> sectorsSeen;
    for (bool tablet : {false, true}) {
        for (uint32_t seed = 1; seed <= 40; ++seed) {
            SCOPED_TRACE(seed);
            const SpinResult r = runSpin(seed, tablet);
            ASSERT_TRUE(r.stopped) << "a spin ends within a minute";
            if (!tablet) {
                // (The double-size wheel's constants brake it within a second or so.)
                EXPECT_GT(r.frames, 120) << "a spin takes a few seconds";
                EXPECT_GT(r.ticks, 20) << "pegs tick against the pointer on the way";
            }
            // The reported sector must agree with the one worked out afresh from the final angle.
            EXPECT_EQ(r.sector, wheel::sectorFromRotation(wheel::wholeDegrees(r.rotation)));
            sectorsSeen.insert(r.sector);
        }
    }
    EXPECT_GE(sectorsSeen.size(), 7u) << "the spins land on most sectors";
}

TEST(WheelSpin, TheSameSeedGivesTheSameSpin) {
    for (uint32_t seed : {4u, 99u}) {
        // Each run builds its own generator and wheel, so nothing carries over, and even the float
        // rotation is compared exactly.
        const SpinResult a = runSpin(seed, false), b = runSpin(seed, false);
        EXPECT_EQ(a.frames, b.frames);
        EXPECT_EQ(a.rotation, b.rotation);
        EXPECT_EQ(a.sector, b.sector);
    }
}

TEST(WheelSpin, EveryStopEventComesOncePerSpin) {
    Contacts contacts;
    wheel::WheelSpin::Setup setup;
    setup.listener = &contacts;
    // 100 lies 28 degrees into its sector, clear of the borders.
    setup.restingAngle = 100;
    wheel::WheelSpin spin(setup);
    contacts.spin = &spin;
    EXPECT_NEAR(spin.rotation(), 100, 1e-3);
    for (int i = 0; i < 120; ++i) EXPECT_FALSE(spin.step().stopped) << "an idle wheel reports nothing";
    spin.spin(12345);
    int stops = 0, finals = 0, records = 0;
    // The loop doesn't leave at the stop but runs all 2400 steps, so an event repeated afterwards
    // would raise its count above 1.
    for (int i = 0; i < 60 * 40; ++i) {
        const auto e = spin.step();
        stops += e.stopped;
        finals += e.finalPhase;
        records += e.recordSpinTime;
    }
    EXPECT_EQ(stops, 1);
    EXPECT_EQ(finals, 1);
    EXPECT_EQ(records, 1);
    EXPECT_EQ(spin.phase(), wheel::WheelSpin::Phase::Stopped);
}
