#pragma once
// Real frame time for the window loop: seconds since the previous frame, capped so that a
// stall (a dragged window, a debugger) does not turn into one giant step.
#include <algorithm>
#include <chrono>

namespace engine::sdl {

class FrameClock {
public:
    static constexpr double kMaxStep = 0.1;

    // The first tick after construction or reset() is 0.
    double tick() { return tickAt(now()); }

    double tickAt(double nowSeconds) {
        if (!_started) {
            _started = true;
            _last = nowSeconds;
            return 0;
        }
        double dt = nowSeconds - _last;
        _last = nowSeconds;
        if (!(dt > 0)) return 0;  // also NaN, and a clock that went backwards
        return std::min(dt, kMaxStep);
    }

    void reset() { _started = false; }

    static double now() {
        using namespace std::chrono;
        return duration<double>(steady_clock::now().time_since_epoch()).count();
    }

private:
    bool _started = false;
    double _last = 0;
};

}  // namespace engine::sdl
