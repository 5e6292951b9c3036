#include "classic/ClassicPhase.h"

namespace classic {

ClassicPhase nextPhase(ClassicPhase phase, PhaseEvent event) {
    using P = ClassicPhase;
    const bool ended = isLevelEnded(phase);
    switch (event) {
    case PhaseEvent::LevelIntroStarts: return ended ? P::NextIntro : P::Intro;
    case PhaseEvent::BoardStarts: return P::Playing;
    case PhaseEvent::DropInStarts: return P::DroppingIn;
    case PhaseEvent::DropInLanded: return ended ? phase : P::Playing;
    // The level's end outlasts every hold and release until the next board is built.
    case PhaseEvent::Hold: return ended ? phase : P::Held;
    case PhaseEvent::Release: return ended ? phase : P::Playing;
    // Only a board in play waits for its columns; a held board closes them up and stays held.
    case PhaseEvent::ColumnEmptied: return phase == P::Playing ? P::Collapsing : phase;
    case PhaseEvent::ColumnsClosed: return phase == P::Collapsing ? P::Playing : phase;
    case PhaseEvent::LevelEnded: return ended ? phase : P::LevelOver;
    case PhaseEvent::DialogShown: return ended ? P::Dialog : phase;
    case PhaseEvent::DialogAnswered: return phase == P::Dialog || phase == P::Reviving ? P::Answered : phase;
    case PhaseEvent::RevivePaid: return phase == P::Dialog ? P::Reviving : phase;
    }
    return phase;
}

std::string_view phaseName(ClassicPhase p) {
    switch (p) {
    case ClassicPhase::Intro: return "Intro";
    case ClassicPhase::DroppingIn: return "DroppingIn";
    case ClassicPhase::Playing: return "Playing";
    case ClassicPhase::Collapsing: return "Collapsing";
    case ClassicPhase::Held: return "Held";
    case ClassicPhase::LevelOver: return "LevelOver";
    case ClassicPhase::Dialog: return "Dialog";
    case ClassicPhase::Answered: return "Answered";
    case ClassicPhase::Reviving: return "Reviving";
    case ClassicPhase::NextIntro: return "NextIntro";
    }
    return "?";
}

}  // namespace classic
