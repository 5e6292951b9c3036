/*
 * Drives the engine frame by frame from test code, feeds it touches, finds nodes by tag, prints
 * the node tree as JSON and records renderer calls. Touches go through the director's event
 * dispatcher with a frame run after each one, so scene code can react before the next. Tag paths
 * lead to a node, whose centre in world space becomes the touch point. The recording renderer
 * keeps a stack of clips and one of masks, and copies their state into each draw as it arrives.
 * Those stacks follow the push, pop, begin and end calls, which must therefore come in nested
 * order.
 */
#include "testing/Harness.h"

#include <cxxabi.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <typeinfo>

#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/NotificationCenter.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"

namespace engine::testing {

void stepFrames(int n) {
    for (int i = 0; i < n; ++i) Director::getInstance()->mainLoop(kFrameTime);
}

// Rounds to the nearest frame, as a plain cast could lose one to float error: 0.5 s gives 30
// frames, 0.01 s gives 1 and 0.005 s gives none.
void advance(float seconds) { stepFrames(static_cast<int>(std::lround(seconds / kFrameTime))); }

void tap(const Vec2& point) {
    EventDispatcher* d = Director::getInstance()->getEventDispatcher();
    d->touchBegan(0, point);
    stepFrames(1);
    d->touchEnded(0, point);
    // A frame after the release too, so that per-frame work it set off has run once when the
    // caller looks.
    stepFrames(1);
}

void drag(const std::vector<Vec2>& points) {
    if (points.empty()) return;
    EventDispatcher* d = Director::getInstance()->getEventDispatcher();
    d->touchBegan(0, points.front());
    stepFrames(1);
    for (size_t i = 1; i < points.size(); ++i) {
        d->touchMoved(0, points[i]);
        stepFrames(1);
    }
    // The release repeats the last point. With a single point no move is sent, and the drag
    // becomes a tap.
    d->touchEnded(0, points.back());
    stepFrames(1);
}

// Pre-order search: a child is tested before its own subtree, and that subtree before the next
// sibling. The root's own tag is not tested.
Node* findByTag(Node* root, int tag) {
    if (!root) return nullptr;
    for (auto& c : root->getChildren()) {
        if (c->getTag() == tag) return c.get();
        if (Node* f = findByTag(c.get(), tag)) return f;
    }
    return nullptr;
}

// There is no backtracking: for "5/12" the first node tagged 5 is taken, and the result is null
// when it has no 12 below it, even if a later 5 does. An empty path returns the starting node.
Node* findByTagPath(const std::string& path, Node* root) {
    Node* node = root ? root : Director::getInstance()->getRunningScene();
    std::stringstream ss(path);
    std::string part;
    while (node && std::getline(ss, part, '/')) {
        // Leading, trailing and doubled slashes are skipped, so "/5//12" equals "5/12".
        if (part.empty()) continue;
        char* end = nullptr;
        long tag = std::strtol(part.c_str(), &end, 10);
        // The whole part must be a number; "12a" fails instead of being read as 12.
        if (!end || *end != '\0') return nullptr;
        node = findByTag(node, static_cast<int>(tag));
    }
    return node;
}

Vec2 worldCentre(const Node* node) {
    const Size& s = node->getContentSize();
    return node->convertToWorldSpace({s.width / 2, s.height / 2});
}

Rect worldBox(const Node* node) {
    const Size& s = node->getContentSize();
    return node->getNodeToWorldTransform().applyToRect(Rect(0, 0, s.width, s.height));
}

// True means that the node was found and touched at its centre, not that anything handled the
// touch.
bool tapTag(const std::string& path) {
    Node* n = findByTagPath(path);
    if (!n) return false;
    tap(worldCentre(n));
    return true;
}

// ---- dump ----

namespace {

std::string className(const Node* n) {
    int status = 0;
    // Dereferencing makes typeid report the dynamic class, so a Sprite held as a Node is named as
    // a Sprite.
    const char* mangled = typeid(*n).name();
    // The demangled name is allocated with malloc, hence std::free as the deleter. On failure the
    // mangled name is used.
    std::unique_ptr<char, void (*)(void*)> d(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    std::string name = (status == 0 && d) ? d.get() : mangled;
    auto colon = name.rfind("::");
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

// Two decimals without trailing zeros: 12.50 gives "12.5" and 100.00 gives "100", as stripping
// stops at the point. NaN and infinity have no JSON form and become 0.
std::string num(float v) {
    if (!std::isfinite(v)) return "0";
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", static_cast<double>(v));
    std::string s = buf;
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    // A tiny negative such as -0.001 prints as "-0.00" and would be left as "-0".
    if (s == "-0") s = "0";
    return s;
}

void jsonString(std::ostringstream& o, const std::string& s) {
    o << '"';
    // Unsigned, so that UTF-8 bytes from 0x80 up don't turn negative and get escaped as control
    // characters; they pass through unchanged.
    for (unsigned char c : s) {
        switch (c) {
        case '"': o << "\\\""; break;
        case '\\': o << "\\\\"; break;
        case '\n': o << "\\n"; break;
        case '\r': o << "\\r"; break;
        case '\t': o << "\\t"; break;
        default:
            if (c < 0x20) { char b[8]; std::snprintf(b, sizeof b, "\\u%04x", c); o << b; }
            else o << c;
        }
    }
    o << '"';
}

void dumpNode(std::ostringstream& o, const Node* n, int depth) {
    std::string pad(size_t(depth) * 2, ' ');
    o << pad << "{\"class\": ";
    jsonString(o, className(n));
    // A node's position is in its parent's space, so the parent converts it. A root without a
    // parent is taken to be in world space already.
    Vec2 world = n->getParent() ? n->getParent()->convertToWorldSpace(n->getPosition()) : n->getPosition();
    const Rect box = worldBox(n);
    o << ", \"tag\": " << n->getTag() << ", \"z\": " << n->getLocalZOrder() << ", \"position\": ["
      << num(n->getPositionX()) << ", " << num(n->getPositionY()) << "], \"world\": [" << num(world.x) << ", "
      << num(world.y) << "], \"size\": [" << num(n->getContentSize().width) << ", " << num(n->getContentSize().height)
      << "], \"box\": [" << num(box.origin.x) << ", " << num(box.origin.y) << ", " << num(box.size.width) << ", "
      << num(box.size.height) << "], \"visible\": " << (n->isVisible() ? "true" : "false") << ", \"opacity\": " << int(n->getOpacity());
    // The "frame" key appears only for sprites with a frame name, and "text" only for labels, even
    // when the text is empty.
    if (auto* s = dynamic_cast<const Sprite*>(n); s && !s->getSpriteFrameName().empty()) {
        o << ", \"frame\": ";
        jsonString(o, s->getSpriteFrameName());
    }
    if (auto* l = dynamic_cast<const Label*>(n)) {
        o << ", \"text\": ";
        jsonString(o, l->getString());
    }
    const auto& children = n->getChildren();
    if (children.empty()) {
        o << ", \"children\": []}";
        return;
    }
    o << ", \"children\": [\n";
    for (size_t i = 0; i < children.size(); ++i) {
        dumpNode(o, children[i].get(), depth + 1);
        o << (i + 1 < children.size() ? ",\n" : "\n");
    }
    o << pad << "]}";
}

}  // namespace

std::string dumpTree(const Node* root) {
    std::ostringstream o;
    if (!root) return "null\n";
    dumpNode(o, root, 0);
    o << "\n";
    return o.str();
}

std::string dumpRunningScene() { return dumpTree(Director::getInstance()->getRunningScene()); }

// ---- recording renderer ----

namespace {
RecordingRenderer::Event eventOf(RecordingRenderer::Event::Kind kind) {
    RecordingRenderer::Event e;
    e.kind = kind;
    return e;
}
}  // namespace

void RecordingRenderer::drawTriangles(const Triangles& t) {
    // The clip stack is copied, so later pushes and pops don't change a draw already recorded.
    Draw d{t.texture, t.blend, t.grey, {}, _clips};
    if (t.indices) {
        // Indexed geometry is flattened: indices 0 1 2 2 1 3 over four vertices give six vertices,
        // with 2 and 1 repeated.
        for (int i = 0; i < t.indexCount; ++i)
            if (t.indices[i] < t.vertexCount) d.vertices.push_back(t.vertices[t.indices[i]]);
    } else {
        d.vertices.assign(t.vertices, t.vertices + t.vertexCount);
    }
    // Only the innermost mask decides whether this is a stencil draw, while the depth counts the
    // masks in their content phase. With an outer mask in content and an inner one in stencil,
    // stencil is true and maskDepth is 1.
    d.stencil = !_maskInContent.empty() && !_maskInContent.back();
    for (bool inContent : _maskInContent) d.maskDepth += inContent ? 1 : 0;
    d.targetDepth = _targetDepth;
    Event e = eventOf(Event::DrawCall);
    // Taken before the push below, so the size is the index this draw will get.
    e.draw = draws.size();
    events.push_back(e);
    draws.push_back(std::move(d));
}

void RecordingRenderer::pushClipRect(const Rect& r) {
    _clips.push_back(r);
    Event e = eventOf(Event::PushClip);
    e.rect = r;
    events.push_back(e);
}

void RecordingRenderer::popClipRect() {
    // The event is recorded even when no clip is open, so an unbalanced pop still shows in the
    // sequence.
    if (!_clips.empty()) _clips.pop_back();
    events.push_back(eventOf(Event::PopClip));
}

void RecordingRenderer::beginStencil() {
    _maskInContent.push_back(false);
    events.push_back(eventOf(Event::BeginStencil));
}

void RecordingRenderer::beginMaskedContent(float alphaThreshold, bool inverted) {
    // The mask stays on the stack and only changes phase; endMask removes it.
    if (!_maskInContent.empty()) _maskInContent.back() = true;
    Event e = eventOf(Event::BeginMaskedContent);
    e.alphaThreshold = alphaThreshold;
    e.inverted = inverted;
    events.push_back(e);
}

void RecordingRenderer::endMask() {
    if (!_maskInContent.empty()) _maskInContent.pop_back();
    events.push_back(eventOf(Event::EndMask));
}

void RecordingRenderer::beginTarget(int pixelsWide, int pixelsHigh, Vec2 origin) {
    // The base class also runs, since endTarget returns the image it makes.
    Renderer::beginTarget(pixelsWide, pixelsHigh, origin);
    Event e = eventOf(Event::BeginTarget);
    e.width = pixelsWide;
    e.height = pixelsHigh;
    e.origin = origin;
    events.push_back(e);
}

Image RecordingRenderer::endTarget() {
    events.push_back(eventOf(Event::EndTarget));
    return Renderer::endTarget();
}

std::vector<RecordingRenderer::Event::Kind> RecordingRenderer::eventKinds() const {
    std::vector<Event::Kind> kinds;
    kinds.reserve(events.size());
    for (const Event& e : events) kinds.push_back(e.kind);
    return kinds;
}

void resetEngine() {
    // The director goes first, so that whatever its teardown runs still finds the audio player,
    // notification center and caches in place.
    Director::destroyInstance();
    setAudioPlayer(nullptr);
    NotificationCenter::destroyInstance();
    SpriteFrameCache::destroyInstance();
    TextureCache::destroyInstance();
}

}  // namespace engine::testing
