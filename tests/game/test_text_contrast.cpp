// The texts of the dialogs and notes, drawn by the SDL software renderer, stand out from
// the panel behind them by at least 4.5:1 (the contrast of readable normal text): each
// label is drawn once with and once without it, and its glyph pixels are compared with
// what is behind them.
#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/Label.h"
#include "screen_layout_fixture.h"
#include "sdl/SdlRenderer.h"
#include "ui/UtilityDialogs.h"

using namespace engine;

namespace {

float channel(uint8_t v) {
    const float c = float(v) / 255.0f;
    return c <= 0.03928f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}
float luminance(const uint8_t* p) { return 0.2126f * channel(p[0]) + 0.7152f * channel(p[1]) + 0.0722f * channel(p[2]); }

// The contrast of a label's glyphs against what is behind them: over the quarter of the
// pixels it changes most (the bodies of the glyphs, not their soft edges).
float glyphContrast(const Image& with, const Image& without, const Rect& box) {
    struct Px { float diff, text, back; };
    std::vector<Px> px;
    const int x0 = std::max(0, int(box.getMinX())), x1 = std::min(with.width, int(box.getMaxX()));
    const int y0 = std::max(0, with.height - int(box.getMaxY())), y1 = std::min(with.height, with.height - int(box.getMinY()));
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const float a = luminance(with.at(x, y)), b = luminance(without.at(x, y));
            if (std::fabs(a - b) > 0.01f) px.push_back({std::fabs(a - b), a, b});
        }
    if (px.size() < 20) return 0;
    std::sort(px.begin(), px.end(), [](const Px& l, const Px& r) { return l.diff > r.diff; });
    px.resize(px.size() / 4);
    float text = 0, back = 0;
    for (const Px& p : px) text += p.text, back += p.back;
    text /= float(px.size()), back /= float(px.size());
    return (std::max(text, back) + 0.05f) / (std::min(text, back) + 0.05f);
}

bool shown(const Node* n) {
    for (; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}

class TextContrast : public ScreenLayoutTest {
protected:
    void TearDown() override {
        renderer.reset();
        if (sdl) SDL_DestroyRenderer(sdl);
        if (surface) SDL_FreeSurface(surface);
        sdl = nullptr, surface = nullptr;
        ScreenLayoutTest::TearDown();
    }
    Image draw() {
        const Size v = Director::getInstance()->getVisibleSize();
        if (!surface) {
            surface = SDL_CreateRGBSurfaceWithFormat(0, int(v.width), int(v.height), 32, SDL_PIXELFORMAT_ARGB8888);
            sdl = SDL_CreateSoftwareRenderer(surface);
            renderer = std::make_unique<sdl::SdlRenderer>(sdl);
        }
        Director::getInstance()->drawScene(*renderer);
        return renderer->readPixels();
    }
    SDL_Surface* surface = nullptr;
    SDL_Renderer* sdl = nullptr;
    std::unique_ptr<sdl::SdlRenderer> renderer;
};

}  // namespace

TEST_F(TextContrast, DialogAndNoteTextsStandOutFromTheirPanels) {
    const char* names[] = {"quit question", "resume question", "community window", "timed note", "lasting note",
                           "waiting note"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        auto c = std::find_if(layoutCases().begin(), layoutCases().end(), [&](auto& k) { return k.name == name; });
        ASSERT_NE(c, layoutCases().end());
        TearDown();
        SetUp();
        Node* root = c->open(*this);
        ASSERT_NE(root, nullptr);
        const Image with = draw();
        int measured = 0;
        for (Label* label : engine::testing::findAll<Label>(root)) {
            if (label->getString().empty() || !shown(label)) continue;
            // The answer buttons' texts sit on the buttons, not the panel.
            if (label->getTag() == ui_tags::kMenuButtonLabel) continue;
            const Rect box = engine::testing::worldBox(label);
            label->setVisible(false);
            const Image without = draw();
            label->setVisible(true);
            const float ratio = glyphContrast(with, without, box);
            EXPECT_GE(ratio, 4.5f) << "'" << label->getString() << "'";
            ++measured;
        }
        EXPECT_GE(measured, 1) << "no text measured";
    }
}
