/*
 * Walks a node tree, gathers the world boxes of its visible texts and compares them with the
 * screen and with one another. expectOnScreenAndApart drives this: collect fills a list of Text,
 * then inside and overlaps judge the boxes. allLookCases and lookCaseName feed a parameterized
 * test, and keepShot draws the director's current scene into a picture. Boxes are read as the tree
 * stands at the call, so anything that moves has to be at rest before.
 */
#pragma once
// Checks of how an overlay sits on the screen, for the leaderboard, shop and share tests:
// every visible text inside the visible area and no two texts over each other. Rows of a
// table count only while they are wholly inside the table's view (the view clips the rest).
// Set GLINTRA_SOCIAL_SHOTS to a folder to keep a picture of each case.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/TableView.h"
#include "sdl/SdlRenderer.h"
#include "sdl/SdlWindow.h"

namespace social_look {

// The prizes of a leaderboard row count as a text: nothing may run into them.
constexpr int kPrizeBoxTag = 7;

// The box is in world coordinates, so texts from different parents compare directly; the string
// serves only the failure messages.
struct Text {
    std::string text;
    engine::Rect box;
};

inline engine::Rect worldBox(const engine::Node* n) {
    const engine::Size s = n->getContentSize();
    return n->getNodeToWorldTransform().applyToRect(engine::Rect(0, 0, s.width, s.height));
}

inline bool inside(const engine::Rect& inner, const engine::Rect& outer, float slack = 1.0f) {
    return inner.getMinX() >= outer.getMinX() - slack && inner.getMaxX() <= outer.getMaxX() + slack &&
           inner.getMinY() >= outer.getMinY() - slack && inner.getMaxY() <= outer.getMaxY() + slack;
}

inline bool overlaps(const engine::Rect& a, const engine::Rect& b, float slack = 1.0f) {
    return a.getMinX() + slack < b.getMaxX() && b.getMinX() + slack < a.getMaxX() && a.getMinY() + slack < b.getMaxY() &&
           b.getMinY() + slack < a.getMaxY();
}

inline void collect(engine::Node* n, std::vector<Text>& out, const engine::Rect* clip) {
    // A hidden or fully transparent node takes its whole subtree out of the check.
    if (!n->isVisible() || n->getOpacity() == 0) return;
    if (auto* table = dynamic_cast<engine::TableView*>(n)) {
        const engine::Size v = table->getViewSize();
        // The view's size, not the content's, bounds the rows: a cell scrolled half out of it
        // would otherwise be reported for text the player cannot see.
        const engine::Rect view = table->getNodeToWorldTransform().applyToRect(engine::Rect(0, 0, v.width, v.height));
        for (engine::TableViewCell* cell : table->getVisibleCells())
            if (inside(worldBox(cell), view)) collect(cell, out, &view);
        // The cells were handled above; going on to the children would reach them again without
        // the view test.
        return;
    }
    // The tag alone is just a small number that other nodes may carry, so the node must also sit
    // directly in a table cell.
    if (n->getTag() == kPrizeBoxTag && n->getParent() && dynamic_cast<engine::TableViewCell*>(n->getParent())) {
        out.push_back({"<prizes of a row>", worldBox(n)});
        return;  // its own counts sit on it
    }
    // An empty label draws nothing and is left out, but the children of any label are still
    // visited below.
    if (auto* label = dynamic_cast<engine::Label*>(n); label && !label->getString().empty()) {
        out.push_back({label->getString(), worldBox(label)});
        (void)clip;
    }
    for (const auto& child : n->getChildren()) collect(child.get(), out, clip);
}

inline void expectOnScreenAndApart(engine::Node* root, const std::string& what) {
    std::vector<Text> texts;
    collect(root, texts, nullptr);
    const engine::Size vs = engine::Director::getInstance()->getVisibleSize();
    const engine::Vec2 vo = engine::Director::getInstance()->getVisibleOrigin();
    const engine::Rect screen(vo.x, vo.y, vs.width, vs.height);
    // An empty list would pass both loops with nothing checked, so it counts as a failure of its
    // own.
    EXPECT_FALSE(texts.empty()) << what;
    for (const Text& t : texts) EXPECT_TRUE(inside(t.box, screen)) << what << ": \"" << t.text << "\" leaves the screen";
    for (size_t i = 0; i < texts.size(); ++i)
        for (size_t j = i + 1; j < texts.size(); ++j)
            EXPECT_FALSE(overlaps(texts[i].box, texts[j].box))
                << what << ": \"" << texts[i].text << "\" and \"" << texts[j].text << "\" overlap";
}

inline void keepShot(const std::string& name, const engine::Size& frame) {
    const char* dir = std::getenv("GLINTRA_SOCIAL_SHOTS");
    if (!dir) return;
    engine::sdl::WindowConfig config;
    config.offscreen = true;
    config.frameWidth = int(frame.width);
    config.frameHeight = int(frame.height);
    auto window = engine::sdl::SdlWindow::open(config);
    // A failed ASSERT leaves only this helper: the test is marked failed, yet its caller runs on.
    ASSERT_TRUE(window);
    engine::Director::getInstance()->drawScene(window->renderer());
    window->renderer().saveScreenshot(std::string(dir) + "/" + name + ".png");
}

struct LookCase {
    const char* frameName;
    float width, height;
    engine::LanguageType language;
};

inline std::vector<LookCase> allLookCases() {
    using engine::LanguageType;
    const LanguageType languages[] = {LanguageType::ENGLISH, LanguageType::CHINESE, LanguageType::FRENCH,
                                      LanguageType::ITALIAN, LanguageType::GERMAN,  LanguageType::SPANISH,
                                      LanguageType::RUSSIAN, LanguageType::KOREAN,  LanguageType::JAPANESE,
                                      LanguageType::HUNGARIAN};
    // The language in these rows is a filler; the loop below puts each of the ten in its place,
    // which makes 30 cases.
    const LookCase frames[] = {{"640x960", 640, 960, LanguageType::ENGLISH},
                               {"640x1136", 640, 1136, LanguageType::ENGLISH},
                               {"768x1024", 768, 1024, LanguageType::ENGLISH}};
    std::vector<LookCase> out;
    for (const LookCase& f : frames)
        for (LanguageType l : languages) out.push_back({f.frameName, f.width, f.height, l});
    return out;
}

// GoogleTest wants unique names of letters, digits and underscores. Frame name and language number
// keep them unique: 640x960 becomes 640_960_lang and the number.
inline std::string lookCaseName(const ::testing::TestParamInfo<LookCase>& info) {
    std::string n = std::string(info.param.frameName) + "_lang" + std::to_string(int(info.param.language));
    for (char& ch : n)
        if (ch == 'x') ch = '_';
    return n;
}

}  // namespace social_look
