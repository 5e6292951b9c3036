/*
 * Clears the weak control block's pointer when the object dies; weakControl() creates that block
 * on first request.
 */
#include "engine/Ref.h"

namespace engine {

Ref::~Ref() {
    if (_weak) _weak->object = nullptr;
}

std::shared_ptr<WeakControl> Ref::weakControl() {
    if (!_weak) _weak = std::make_shared<WeakControl>(this);
    return _weak;
}

}  // namespace engine
