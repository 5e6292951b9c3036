#pragma once
// The modal windows of the local social-gaming service (community, redemption code,
// login): a dimmed cover over the whole screen that takes every touch, a panel with a
// title, a text and a row of buttons.
#include <functional>
#include <string>
#include <vector>

#include "engine/EventDispatcher.h"
#include "engine/Scene.h"

namespace ktplay {

class LocalServiceWindow : public engine::LayerColor {
public:
    struct Button {
        std::string title;
        std::function<void()> action;  // runs after the window has closed itself
        bool cancels = false;          // the back key presses this one
    };
    // Tags inside the window; the buttons are kFirstButtonTag, kFirstButtonTag + 1, ...
    enum { kPanelTag = 1, kTitleTag = 2, kTextTag = 3, kMenuTag = 4, kFirstButtonTag = 10 };
    // Depth on the running scene: above every screen and overlay.
    static constexpr int kZOrder = 100000;

    static engine::RefPtr<LocalServiceWindow> create(const std::string& title, const std::string& text,
                                                     std::vector<Button> buttons);
    // Adds the window to the running scene; false when no scene is running.
    bool presentOnRunningScene();
    // Takes the window off the stage.
    void close();
    // Called once when the window leaves the stage without a button (its scene left).
    std::function<void()> onDismissed;
    // Forgets the actions (their owner is going away).
    void detachHandlers();

    void onExit() override;
    const char* getDescription() const override { return "LocalServiceWindow"; }

private:
    void build(const std::string& title, const std::string& text);
    void pressed(size_t index);

    std::vector<Button> _buttons;
    engine::RefPtr<engine::EventListenerTouchOneByOne> _cover;
    engine::RefPtr<engine::EventListenerBackKey> _back;
    bool _finished = false;
};

}  // namespace ktplay
