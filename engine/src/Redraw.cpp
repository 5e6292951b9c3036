#include "engine/Redraw.h"

namespace engine::redraw {

namespace {
bool g_requested = true;  // nothing has been drawn yet
}

void request() { g_requested = true; }
bool isRequested() { return g_requested; }
void clear() { g_requested = false; }

}  // namespace engine::redraw
