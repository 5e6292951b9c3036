/*
 * Describes a frame animation as data and declares the interval action that plays it on a node. An
 * Animation holds the frames, the time per frame, the loop count and a restore flag, while Animate
 * keeps its own playing state next to a counted reference to it.
 */
#pragma once
// Frame animations: a list of sprite frames shown one after the other.
#include <vector>

#include "engine/ActionInterval.h"
#include "engine/SpriteFrame.h"

namespace engine {

class Animation : public Ref {
public:
    static RefPtr<Animation> createWithSpriteFrames(std::vector<RefPtr<SpriteFrame>> frames, float delayPerUnit,
                                                    unsigned int loops = 1);
    const std::vector<RefPtr<SpriteFrame>>& getFrames() const { return _frames; }
    float getDelayPerUnit() const { return _delay; }
    unsigned int getLoops() const { return _loops; }
    // Covers all loops: 5 frames at 0.1 each with 2 loops give 1.0. An empty frame list or zero
    // loops gives 0.
    float getDuration() const { return _delay * _frames.size() * _loops; }
    void setRestoreOriginalFrame(bool r) { _restore = r; }
    bool getRestoreOriginalFrame() const { return _restore; }

private:
    std::vector<RefPtr<SpriteFrame>> _frames;
    float _delay = 0;
    unsigned int _loops = 1;
    bool _restore = false;
};

// Runs an animation on a sprite (any other target is left alone).
class Animate : public ActionInterval {
public:
    static RefPtr<Animate> create(const RefPtr<Animation>& animation);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;
    // Hands on the same Animation object but none of the playing progress.
    RefPtr<Action> clone() const override { return create(_animation); }
    int getCurrentFrameIndex() const { return _current; }

private:
    explicit Animate(const RefPtr<Animation>& a);
    RefPtr<Animation> _animation;
    RefPtr<SpriteFrame> _original;
    // -1 matches no index in the frame list.
    int _current = -1;
};

}  // namespace engine
