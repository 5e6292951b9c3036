#pragma once
// The phase of the Classic screen: one value for what the screen is doing, and the one
// table of its transitions. What runs beside the phase keeps its own field on the screen
// (an armed prop, a prop at work, the idle hint, the score counting up, the way out to
// the menu, which can start in any phase).
//
//   Intro ──(board falls in)──> DroppingIn ──(last star lands)──> Playing
//   Intro ──(saved board back)──────────────────────────────────> Playing
//   Playing ──(an empty column)──> Collapsing ──(columns close up)──> Playing
//   Playing / Intro / DroppingIn / Collapsing ──(hold)──> Held ──(release)──> Playing
//   Playing, Held, Collapsing ──(no group left)──> LevelOver ──(dialog up)──> Dialog
//   Dialog ──(next level or retry)──> Answered ──(next level begins)──> NextIntro
//   Dialog ──(revive paid)──> Reviving ──(coins landed)──> Answered ──> NextIntro
//   NextIntro ──(board falls in)──> DroppingIn;  NextIntro ──(saved board back)──> Playing
//
// Every phase but Playing holds the touches on the board. From LevelOver to NextIntro the
// level's end holds: a release does not give the touches back, and no end test runs.
#include <string_view>

namespace classic {

enum class ClassicPhase {
    Intro,       // the first level's title and target fly in
    DroppingIn,  // a new board falls in
    Playing,     // the board takes touches; pops, falls and shifts run star by star
    Collapsing,  // an empty column waits a moment before the columns close up
    Held,        // a panel, a prop or a note holds the board
    LevelOver,   // no group is left: the result is stored, the rest stars go, the bonus counts
    Dialog,      // the pass or game-over dialog waits for an answer
    Answered,    // next level or retry was chosen
    Reviving,    // a revive was paid; its coins fly
    NextIntro,   // the next level's title and target fly in
};

enum class PhaseEvent {
    LevelIntroStarts,  // a level is introduced
    BoardStarts,       // a level's board is about to be built (new or saved)
    DropInStarts,      // a new board starts to fall in
    DropInLanded,      // the last star of a new board has landed
    Hold,              // something holds the board (a panel, a prop, a note)
    Release,           // whatever held the board lets go
    ColumnEmptied,     // a settled board has an empty column
    ColumnsClosed,     // the wait for the column collapse is over
    LevelEnded,        // a settled board has no group
    DialogShown,       // the pass or game-over dialog is up
    DialogAnswered,    // next level or retry chosen
    RevivePaid,        // a revive was paid
};

// The phase after an event; an event a phase does not answer leaves it as it is.
ClassicPhase nextPhase(ClassicPhase phase, PhaseEvent event);

// True when touches on the board are held.
constexpr bool holdsTouches(ClassicPhase p) { return p != ClassicPhase::Playing; }
// True from the end of a level until the next level's board is built.
constexpr bool isLevelEnded(ClassicPhase p) {
    return p == ClassicPhase::LevelOver || p == ClassicPhase::Dialog || p == ClassicPhase::Answered ||
           p == ClassicPhase::Reviving || p == ClassicPhase::NextIntro;
}

std::string_view phaseName(ClassicPhase p);

}  // namespace classic
