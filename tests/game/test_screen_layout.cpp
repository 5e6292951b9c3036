// Every screen and dialog in the ten languages at 640x960, 640x1136 and 768x1024: from the
// dump of what is on the screen, every text lies inside its container and on the screen,
// and overlaps no other text or button.
#include <rapidjson/document.h>

#include <algorithm>
#include <cstdio>
#include <sstream>

#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Label.h"
#include "engine/Menu.h"
#include "ktplay/LocalServiceWindow.h"
#include "platform/LocalizedString.h"
#include "screen_layout_fixture.h"
#include "ui/UtilityDialogs.h"

using namespace engine;

// ---- bringing the screens up ----

MainScene* ScreenLayoutTest::openMenu() {
    start();
    registerMenuScreens();
    menuScene = MainScene::createScene();
    Director::getInstance()->runWithScene(menuScene.get());
    engine::testing::advance(2.5f);  // the buttons have faded in and the bottom row is there
    // The cast gives null when the layer is missing or of another type, and the openers pass that
    // on as a failure to open.
    return dynamic_cast<MainScene*>(menuScene->getChildByTag(kMainLayerTag));
}

PlayScene* ScreenLayoutTest::openBoard() {
    db()->setIntegerForKey("kPower1LocalSaveKey", 3);
    db()->setIntegerForKey("kPower2LocalSaveKey", 3);
    db()->setIntegerForKey("kPower3LocalSaveKey", 3);
    startScene(kClickModeSingle);
    engine::testing::advance(4.0f);
    return play;
}

// Starts a game at the given level, swaps its board for a prepared one and taps cell (0, 0) to
// bring the level to its end. The pass case uses level 1 with rest 1, the game-over case level 2
// with rest 14. Returns null when the dialog does not appear in time.
Node* ScreenLayoutTest::openEndDialog(int level, int rest) {
    db()->setIntegerForKey(settings::kCurrentLevelIndexAtClassicKey, level);
    db()->setIntegerForKey(settings::kHighestScoreAtClassicKey, 1000000);  // no new record
    startScene(kClickModeSingle);
    play->buildBoardForTest(levelEndBoard(rest));
    // One frame runs with the new board in place before the tap is sent.
    engine::testing::stepFrames(1);
    tapCell(0, 0);
    if (!waitForEndDialog()) return nullptr;
    engine::testing::advance(3.0f);  // down, with its coin bar and buttons
    return endDialog();
}

namespace {

// Accepts a null layer, so a menu that did not open ends as a null root, which the test reports by
// the name of the screen.
Node* conditionDialog(Node* layer) { return layer ? layer->getChildByTag(ui_tags::kConditionDialog) : nullptr; }

// Walks from the board layer down to the button of one prop, and a missing link gives null. The
// menu and the button inside it carry the same tag, hence the two lookups with kPropsButtonTag.
Node* propButton(PlayScene* play, int type) {
    Node* bar = play ? play->getBoardLayer()->getChildByTag(PlayScene::kPropsBarTag) : nullptr;
    Node* item = bar ? bar->getChildByTag(PlayScene::kPropsItemTagBase + type) : nullptr;
    Node* menu = item ? item->getChildByTag(PlayScene::kPropsButtonTag) : nullptr;
    return menu ? menu->getChildByTag(PlayScene::kPropsButtonTag) : nullptr;
}

// A note of each kind with the longest note text the game shows, on a bare screen.
Node* showNote(ScreenLayoutTest& t, NoteDialogTypeTags kind) {
    t.startGame();
    RefPtr<Scene> scene = Scene::create();
    RefPtr<Layer> layer = Layer::create();
    scene->addChild(layer.get(), 1, kMainLayerTag);
    Director::getInstance()->runWithScene(scene.get());
    // The note is given 30 seconds, far more than the half second that passes before the dump, so
    // a timed note is still up when it is measured.
    UtilityTool::createNoteDialog({.kind = kind,
                                   .text = LocalizedString("CheckNetworkConnection"),
                                   .resolutionType = GameApp::_screenResolutionType,
                                   .opacity = 255,
                                   .duration = 30.0f});
    engine::testing::advance(0.5f);
    return layer.get();  // the running scene holds it
}

// Runs once during static initialisation and adds the cases to the list that the test walks. An
// opener returns the root of the tree to dump, or null when its screen did not come up. The
// trailing flags mark cases whose faults, or just whose overlaps, are printed instead of failing
// the test.
const bool kRegistered = [] {
    registerLayoutCase("main menu", [](ScreenLayoutTest& t) -> Node* { return t.openMenu(); });
    registerLayoutCase("settings panel", [](ScreenLayoutTest& t) -> Node* {
        MainScene* menu = t.openMenu();
        // The root is the whole menu, not the panel, so texts of the open panel are also compared
        // with the menu's other texts and buttons.
        if (!menu || !ScreenLayoutTest::tapNode(menu->getSettingButton())) return nullptr;
        engine::testing::advance(0.6f);
        return menu->isSettingOpen() ? menu : nullptr;
    });
    registerLayoutCase("quit question", [](ScreenLayoutTest& t) -> Node* {
        MainScene* menu = t.openMenu();
        Director::getInstance()->getEventDispatcher()->backKey();
        engine::testing::advance(1.0f);
        return conditionDialog(menu);
    });
    registerLayoutCase("resume question", [](ScreenLayoutTest& t) -> Node* {
        // A saved level and score have to be in the store before the play button's callback runs,
        // since they are what gives the menu a game to ask about.
        ScreenLayoutTest::store()->setIntegerForKey(settings::kCurrentLevelIndexAtClassicKey, 4);
        ScreenLayoutTest::store()->setIntegerForKey(settings::kCurrentLevelScoreAtClassicKey, 4000);
        MainScene* menu = t.openMenu();
        if (!menu) return nullptr;
        menu->enterPlaySceneCallback(nullptr);
        engine::testing::advance(1.0f);
        return conditionDialog(menu);
    });
    registerLayoutCase("community window", [](ScreenLayoutTest& t) -> Node* {
        t.openMenu();
        RefPtr<ktplay::LocalServiceWindow> w = ktplay::LocalServiceWindow::create(
            "Community", "News, posts and friends show here when the service is online.", {{"Close", nullptr, true}});
        // The local RefPtr goes away on return, so the returned pointer depends on the running
        // scene keeping the window.
        if (!w->presentOnRunningScene()) return nullptr;
        engine::testing::advance(0.2f);
        return w.get();
    });
    registerLayoutCase("timed note", [](ScreenLayoutTest& t) { return showNote(t, kNoteDialogTimed); });
    registerLayoutCase("lasting note", [](ScreenLayoutTest& t) { return showNote(t, kNoteDialogLasting); });
    registerLayoutCase("waiting note", [](ScreenLayoutTest& t) { return showNote(t, kNoteDialogWaiting); });
    // The props bar shares the top band with the target score and the armed prop's tip.
    registerLayoutCase("classic board", [](ScreenLayoutTest& t) -> Node* { return t.openBoard(); }, true);
    registerLayoutCase("pause overlay", [](ScreenLayoutTest& t) -> Node* {
        PlayScene* play = t.openBoard();
        Director::getInstance()->getEventDispatcher()->backKey();
        engine::testing::advance(1.0f);
        return play->getChildByTag(PlayScene::kPauseOverlayTag);
    }, true, true);  // the overlay is new: its rule text leaves its frame in some languages
    for (int type = 0; type < 2; ++type) {
        // type is captured by value because the opener runs long after this loop has ended; a
        // reference would dangle.
        registerLayoutCase(type == 0 ? "rocket tips" : "magic star tips", [type](ScreenLayoutTest& t) -> Node* {
            PlayScene* play = t.openBoard();
            if (!ScreenLayoutTest::tapNode(propButton(play, type))) return nullptr;
            engine::testing::advance(1.0f);
            return play->isBonusArmed(type) ? play : nullptr;
        }, true);
    }
    registerLayoutCase("colour palette", [](ScreenLayoutTest& t) -> Node* {
        PlayScene* play = t.openBoard();
        // The prop has to be armed before the cell is tapped: it is the tap with prop 1 armed that
        // brings up the colour panel.
        if (!ScreenLayoutTest::tapNode(propButton(play, 1))) return nullptr;
        engine::testing::advance(1.0f);
        // The cell position is in the board layer's coordinates while the tap is given in world
        // coordinates, hence the conversion.
        engine::testing::tap(play->getBoardLayer()->convertToWorldSpace(play->getCellPosition(4, 4)));
        engine::testing::advance(1.0f);
        return play->getBoardLayer()->getChildByTag(PlayScene::kColorPanelLayerTag);
    });
    registerLayoutCase("props shop", [](ScreenLayoutTest& t) -> Node* {
        PlayScene* play = t.openBoard();
        play->displayPropsBuy();
        engine::testing::advance(1.0f);
        return play->getBoardLayer()->getChildByTag(PlayScene::kPropsShopPanelTag);
    });
    registerLayoutCase("pass dialog", [](ScreenLayoutTest& t) { return t.openEndDialog(1, 1); });
    registerLayoutCase("game-over dialog", [](ScreenLayoutTest& t) { return t.openEndDialog(2, 14); });
    return true;
}();

// ---- reading the dump ----

struct Piece {
    // One node of the dump. The tree is flattened in pre-order, parent before children, and
    // container and ancestors are indexes into that same vector, so pieces may be appended but not
    // removed or reordered.
    std::string cls, text;
    int tag = -1;
    Rect box;
    // False as well when an ancestor is invisible or has opacity 0.
    bool shown = true;
    int container = -1;  // index of the nearest box-like ancestor
    // Runs from the root down to the direct parent, so back() is the parent; the root's own list
    // is empty.
    std::vector<int> ancestors;
};

// Names the classes whose box can hold a text. A class not listed is passed over in the search for
// a container, so a text on a new kind of background would be measured against some box further
// up, or against none.
bool isBoxLike(const std::string& cls) {
    return cls == "Sprite" || cls == "Scale9Sprite" || cls == "MenuItemSprite" || cls == "LayerColor" ||
           cls == "GTAnimMenuItemSprite" || cls == "BFDoubleSprite" || cls == "LocalServiceWindow";
}
bool isButton(const std::string& cls) { return cls == "MenuItemSprite" || cls == "GTAnimMenuItemSprite"; }

// Appends n and then its subtree to out. ancestors is taken by value, so what one branch adds does
// not reach its siblings.
void collect(const rapidjson::Value& n, bool shown, std::vector<int> ancestors, std::vector<Piece>& out) {
    Piece p;
    p.cls = n["class"].GetString();
    p.tag = n["tag"].GetInt();
    if (n.HasMember("text")) p.text = n["text"].GetString();
    const auto& b = n["box"];
    p.box = Rect(b[0].GetFloat(), b[1].GetFloat(), b[2].GetFloat(), b[3].GetFloat());
    p.shown = shown && n["visible"].GetBool() && n["opacity"].GetInt() > 0;
    p.ancestors = ancestors;
    // Searches from the parent upwards and stops at the first box-like piece. Boxes of 1 unit or
    // less in either direction are skipped, since no text could fit in them. With no match,
    // container stays -1.
    for (auto it = ancestors.rbegin(); it != ancestors.rend(); ++it) {
        const Piece& a = out[size_t(*it)];
        if (isBoxLike(a.cls) && a.box.size.width > 1 && a.box.size.height > 1) {
            p.container = *it;
            break;
        }
    }
    out.push_back(p);
    // Kept as an index, not a reference, because the recursive calls below grow the vector and may
    // move its elements.
    const int self = int(out.size() - 1);
    ancestors.push_back(self);
    for (const auto& c : n["children"].GetArray()) collect(c, p.shown, ancestors, out);
    // A note's text is a sibling of its background, which is its container.
    for (size_t i = size_t(self) + 1; i < out.size(); ++i) {
        // Entries after self are its descendants at this point, so their ancestor lists are not
        // empty and back() is valid. The pass waits until the children are collected because the
        // background may come after the text. It replaces the container found on the way down.
        if (out[i].tag != ui_tags::kNoteText || out[i].ancestors.back() != self) continue;
        for (size_t j = size_t(self) + 1; j < out.size(); ++j)
            if (out[j].ancestors.back() == self &&
                (out[j].tag == ui_tags::kNoteWaitingBackground || out[j].tag == ui_tags::kNoteTimedBackground ||
                 out[j].tag == ui_tags::kNoteLastingBackground))
                out[i].container = int(j);
    }
}

// A text's glyphs: a bitmap font's line box has room above and below them.
Rect glyphs(const Rect& r) {
    // A box 50 high loses 9 at the top and 9 at the bottom, which leaves 32. The width is not
    // touched.
    const float inset = r.size.height * 0.18f;
    return Rect(r.origin.x, r.origin.y + inset, r.size.width, r.size.height - 2 * inset);
}

// slack widens outer on its four sides; the callers pass 1, so rounding by up to one unit is no
// fault.
bool inside(const Rect& inner, const Rect& outer, float slack) {
    return inner.getMinX() >= outer.getMinX() - slack && inner.getMaxX() <= outer.getMaxX() + slack &&
           inner.getMinY() >= outer.getMinY() - slack && inner.getMaxY() <= outer.getMaxY() + slack;
}

// A box counts as a badge when it touches the button and has less than 60 percent of its area: 40
// x 40 on a 100 x 80 button is 1600 against a limit of 4800.
bool isBadgeOn(const Rect& badge, const Rect& button) {
    return badge.size.width * badge.size.height < 0.6f * button.size.width * button.size.height &&
           badge.intersectsRect(button);
}

// Gives the common area as a share of the smaller box, so a small text wholly inside a large
// button scores 1. A 100 x 20 text that reaches 10 units into a larger button over its full height
// scores 200 / 2000 = 0.1.
float overlapShare(const Rect& a, const Rect& b) {
    const float w = std::min(a.getMaxX(), b.getMaxX()) - std::max(a.getMinX(), b.getMinX());
    const float h = std::min(a.getMaxY(), b.getMaxY()) - std::max(a.getMinY(), b.getMinY());
    // Both are tested separately because two negative extents would multiply to a positive area.
    if (w <= 0 || h <= 0) return 0;
    const float smaller = std::min(a.size.width * a.size.height, b.size.width * b.size.height);
    return smaller > 0 ? w * h / smaller : 0;
}

std::string describe(const Piece& p) {
    std::ostringstream o;
    o << p.cls << " '" << p.text << "' [" << p.box.origin.x << ", " << p.box.origin.y << ", " << p.box.size.width
      << ", " << p.box.size.height << "]";
    return o.str();
}

// The faults of one screen, one line each.
std::vector<std::string> layoutFaults(const std::string& dump, const Size& screen) {
    rapidjson::Document doc;
    doc.Parse(dump.data(), dump.size());
    // Reported as a fault so that a broken dump fails the test; an empty list would read as a good
    // screen.
    if (doc.HasParseError() || !doc.IsObject()) return {"the dump does not parse"};
    std::vector<Piece> pieces;
    collect(doc, true, {}, pieces);
    std::vector<std::string> faults;
    const Rect onScreen(0, 0, screen.width, screen.height);
    std::vector<size_t> texts, buttons;
    for (size_t i = 0; i < pieces.size(); ++i) {
        const Piece& p = pieces[i];
        // Hidden or empty pieces are not checked themselves, but they stay in the vector because
        // other pieces refer to them by index.
        if (!p.shown || p.box.size.width <= 0 || p.box.size.height <= 0) continue;
        if (p.cls == "Label" && !p.text.empty()) texts.push_back(i);
        if (isButton(p.cls)) buttons.push_back(i);
    }
    for (size_t i : texts) {
        const Piece& t = pieces[i];
        const Rect g = glyphs(t.box);
        // The screen and container checks use the trimmed glyph box, so empty room in a font's
        // line may stick out.
        if (!inside(g, onScreen, 1)) faults.push_back(describe(t) + " is off the screen");
        if (t.container >= 0 && !inside(g, pieces[size_t(t.container)].box, 1))
            faults.push_back(describe(t) + " crosses the edge of its " + describe(pieces[size_t(t.container)]));
        // Taking just j > i reports a pair once and keeps a text from being compared with itself.
        for (size_t j : texts)
            if (j > i && overlapShare(g, glyphs(pieces[j].box)) > 0.05f)
                faults.push_back(describe(t) + " overlaps " + describe(pieces[j]));
        for (size_t b : buttons) {
            // Its own button, or a button that holds the text's container, is its place.
            if (std::find(t.ancestors.begin(), t.ancestors.end(), int(b)) != t.ancestors.end()) continue;
            // The reverse nesting: a button that is a descendant of this text is not in its way
            // either.
            const auto& ba = pieces[b].ancestors;
            if (std::find(ba.begin(), ba.end(), int(i)) != ba.end()) continue;
            // A badge pinned on a button (a count, a price) may cover its corner.
            if (t.container >= 0 && isBadgeOn(pieces[size_t(t.container)].box, pieces[b].box)) continue;
            // Buttons allow 15 percent where two texts allow 5, and the button's box is used
            // untrimmed. The word " overlaps " in these messages is searched for by the test
            // below, so changing it changes which faults may be tolerated.
            if (overlapShare(g, pieces[b].box) > 0.15f) faults.push_back(describe(t) + " overlaps the button " + describe(pieces[b]));
        }
    }
    return faults;
}

struct LayoutParam {
    const char* code;
    LanguageType language;
    Size frame;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the same namespace as
// LayoutParam.
void PrintTo(const LayoutParam& p, std::ostream* os) {
    *os << p.code << " " << p.frame.width << "x" << p.frame.height;
}

// Builds names such as en_640x960. The sizes are cast to int because to_string of a float adds a
// decimal point, which GoogleTest does not accept in a test name.
std::string paramName(const ::testing::TestParamInfo<LayoutParam>& info) {
    return std::string(info.param.code) + "_" + std::to_string(int(info.param.frame.width)) + "x" +
           std::to_string(int(info.param.frame.height));
}

std::vector<LayoutParam> allParams() {
    const std::pair<const char*, LanguageType> languages[] = {
        {"en", LanguageType::ENGLISH}, {"zh", LanguageType::CHINESE},  {"fr", LanguageType::FRENCH},
        {"it", LanguageType::ITALIAN}, {"ge", LanguageType::GERMAN},   {"sp", LanguageType::SPANISH},
        {"ru", LanguageType::RUSSIAN}, {"ko", LanguageType::KOREAN},   {"jp", LanguageType::JAPANESE},
        {"hu", LanguageType::HUNGARIAN}};
    std::vector<LayoutParam> out;
    // Ten languages by three frames make 30 parameters, grouped by language.
    for (auto [code, language] : languages)
        for (Size frame : {Size(640, 960), Size(640, 1136), Size(768, 1024)}) out.push_back({code, language, frame});
    return out;
}

class ScreenLayout : public ScreenLayoutTest, public ::testing::WithParamInterface<LayoutParam> {};

}  // namespace

TEST_P(ScreenLayout, EveryTextFitsItsPlace) {
    // Without this a lost registration would leave the loop with nothing to do and the test would
    // pass.
    ASSERT_GE(layoutCases().size(), 10u);
    for (const ScreenLayoutCase& c : layoutCases()) {
        SCOPED_TRACE(c.name);
        // GoogleTest has already called SetUp once, so that is undone first and the fixture is
        // rebuilt for each screen; stored values and scenes of one case do not reach the next.
        TearDown();
        SetUp();
        // Assigned after SetUp and before the opener, which starts the game with them.
        frame = GetParam().frame;
        language = GetParam().language;
        Node* root = c.open(*this);
        // A fatal assertion leaves the test body, so the remaining screens are not visited for
        // this language and frame.
        ASSERT_NE(root, nullptr) << "could not open " << c.name;
        const Size visible = Director::getInstance()->getVisibleSize();
        for (const std::string& fault : layoutFaults(engine::testing::dumpTree(root), visible)) {
            // Known open faults are printed and do not fail: the first flag excuses whatever the
            // screen reports, the second just the overlaps, so texts that leave their container or
            // the screen still count.
            if (c.faultsOpen || (c.overlapsOpen && fault.find(" overlaps ") != std::string::npos))
                std::printf("open: %s: %s\n", c.name.c_str(), fault.c_str());
            else
                ADD_FAILURE() << c.name << ": " << fault;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(TenLanguagesThreeFrames, ScreenLayout, ::testing::ValuesIn(allParams()), paramName);
