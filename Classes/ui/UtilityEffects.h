#pragma once
// One-shot effects and sprite helpers of UtilityTool. Every effect builds its pieces on the
// caller's node and hands each piece to onEnd when it is done (callers pass
// GameApp::actionOverThenRemoveSelf, so the pieces go away); without onEnd a piece removes
// itself. Pictures whose frame is not loaded are left out.
#include <string>

#include "app/GameTypes.h"
#include "engine/Geometry.h"
#include "engine/Node.h"
#include "engine/Sprite.h"
#include "ui/UtilityDialogs.h"

namespace effect_tags {
constexpr int kBoomHaloDepth = 6001;
constexpr int kMagicCircleParticle = 100001;
constexpr int kMagicCircle = 300003;
constexpr int kMagicCircleFirstRay = 200002;
constexpr int kMagicCircleRays = 8;
constexpr int kMaskHolder = 301;
}  // namespace effect_tags

namespace UtilityTool {

// A yellow halo with a particle burst, 18 rays and 10 small stars flying out (depth 6001).
void createBoomHaloEffect(engine::Node* node, float particleScale, const engine::Vec2& position,
                          const NodeCallback& onEnd);
// Rays, a shine circle and coloured stars flying out to radius.
void createExplodedColorfulStar(engine::Node* node, const engine::Vec2& position, float radius, int depth,
                                const NodeCallback& onEnd, int rays, int stars);
// count coloured stars jumping once to random points within spread of position.
void createJumpColorfulStar(engine::Node* node, const engine::Vec2& position, float spread, int count, int depth,
                            const NodeCallback& onEnd);
// A growing circle with eight rays and star particles; removeMagicCircle takes it all away.
void createMagicCircle(const std::string& circleFrame, const std::string& rayFrame, float duration, float delay,
                       const engine::Vec2& position, engine::Node* parent, kScreenResolutionTypes resolutionType,
                       const NodeCallback& onEnd, int depth);
void removeMagicCircle(engine::Node* parent);

// Light type 1 (dark): each colour channel becomes (base + amount) mod 256; any other type
// gives the base colour back. The base is a BFDoubleSprite's recorded colour, else white.
void darkSprite(engine::Node* node, int lightType, int amount);
// Draws the sprite in shades of grey.
void graySprite(engine::Node* sprite);
// A clipping node at position on parent (depth, tag), shaped by the mask frame (alpha
// threshold 0), with content at the mask's centre inside a holder (depth 1, tag 301).
// kind fits the content like a downloaded picture (kScaleSpriteOriginal: as it is).
// Returns the mask sprite, or null when its frame is missing (the content then shows unmasked).
engine::Sprite* handleMaskNode(const engine::Vec2& position, engine::Node* parent, int depth, int tag,
                               const std::string& maskFrame, ScaleSpriteTypes kind, bool maskIsDoubleSprite,
                               engine::Node* content, int contentDepth, int contentTag, bool inverted);

}  // namespace UtilityTool
