#include "engine/Renderer.h"

namespace engine {

// A backend that cannot render offscreen hands back no pixels.
Image Renderer::endTarget() {
    if (_targetDepth > 0) --_targetDepth;
    return {};
}

}  // namespace engine
