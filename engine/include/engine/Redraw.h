#pragma once
// Whether the picture on screen is out of date. Everything that changes what a frame would
// draw asks for a redraw: node setters and tree changes on the stage, a texture update, a
// running action, a live particle system. The director clears the request when it draws,
// and a frame loop that draws only on request can skip every frame where nothing asked.
// Main thread only.
namespace engine::redraw {

void request();
bool isRequested();
void clear();

}  // namespace engine::redraw
