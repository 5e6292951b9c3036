// The Classic screen's phase table: the paths a level takes, and the holds that must not
// outlast or undo the end of a level.
#include <gtest/gtest.h>

#include <vector>

#include "classic/ClassicPhase.h"

using namespace classic;
using P = ClassicPhase;
using E = PhaseEvent;

namespace {

// Applies the events from left to right, each to the phase the one before left, so the order
// inside a case matters and an empty list gives back `from`.
P walk(P from, const std::vector<E>& events) {
    for (E e : events) from = nextPhase(from, e);
    return from;
}

}  // namespace

TEST(ClassicPhase, ALevelFromItsIntroToTheNextOne) {
    struct Case {
        const char* what;
        P from;
        std::vector<E> events;
        P to;
    };
    // Rows with a trailing or early Hold check that it neither undoes an end nor gets lost. In
    // "end" the Hold after LevelEnded changes nothing, while in "a hold during the wait" the Hold
    // given while Collapsing decides that ColumnsClosed leads to Held, not Playing.
    const std::vector<Case> cases = {
        {"first intro", P::Playing, {E::Hold, E::LevelIntroStarts}, P::Intro},
        {"new board", P::Intro, {E::BoardStarts, E::DropInStarts}, P::DroppingIn},
        {"landed", P::DroppingIn, {E::DropInLanded, E::Release}, P::Playing},
        {"saved board", P::Intro, {E::BoardStarts, E::Release}, P::Playing},
        {"collapse", P::Playing, {E::ColumnEmptied}, P::Collapsing},
        {"collapse done", P::Collapsing, {E::ColumnsClosed}, P::Playing},
        {"held board keeps its hold over a collapse", P::Held, {E::ColumnEmptied, E::ColumnsClosed}, P::Held},
        {"a hold during the wait outlasts it", P::Collapsing, {E::Hold, E::ColumnsClosed}, P::Held},
        {"end", P::Playing, {E::LevelEnded, E::Hold}, P::LevelOver},
        {"dialog", P::LevelOver, {E::DialogShown}, P::Dialog},
        {"next level", P::Dialog, {E::DialogAnswered, E::Hold, E::LevelIntroStarts}, P::NextIntro},
        {"revive", P::Dialog, {E::RevivePaid, E::DialogAnswered}, P::Answered},
        {"next board", P::NextIntro, {E::BoardStarts, E::DropInStarts, E::DropInLanded}, P::Playing},
    };
    // The name of the phase reached is added to the message because the comparison alone does not
    // tell the reader which phase it was.
    for (const Case& c : cases) EXPECT_EQ(walk(c.from, c.events), c.to) << c.what << ": " << phaseName(walk(c.from, c.events));
}

TEST(ClassicPhase, TheEndOfALevelOutlastsHoldsAndReleases) {
    for (P p : {P::LevelOver, P::Dialog, P::Answered, P::Reviving, P::NextIntro}) {
        EXPECT_TRUE(isLevelEnded(p)) << phaseName(p);
        EXPECT_TRUE(holdsTouches(p)) << phaseName(p);
        // These events must leave an ended level where it is. DropInLanded alone does not move
        // NextIntro, so "next board" above reaches Playing only because BoardStarts and
        // DropInStarts come first.
        for (E e : {E::Hold, E::Release, E::ColumnEmptied, E::ColumnsClosed, E::LevelEnded, E::DropInLanded})
            EXPECT_EQ(nextPhase(p, e), p) << phaseName(p);
    }
    // Only a dialog takes an answer or a revive, and a revive only once.
    for (P p : {P::Playing, P::Held, P::LevelOver, P::Answered, P::NextIntro}) EXPECT_EQ(nextPhase(p, E::RevivePaid), p);
    // A second payment while the first is being carried out changes nothing.
    EXPECT_EQ(nextPhase(P::Reviving, E::RevivePaid), P::Reviving);
    // Before the end, one Release is enough to give the board back, even from Collapsing without
    // waiting for ColumnsClosed.
    for (P p : {P::Intro, P::DroppingIn, P::Collapsing, P::Held}) {
        EXPECT_FALSE(isLevelEnded(p)) << phaseName(p);
        EXPECT_EQ(nextPhase(p, E::Release), P::Playing) << phaseName(p);
    }
    EXPECT_FALSE(holdsTouches(P::Playing));
}
