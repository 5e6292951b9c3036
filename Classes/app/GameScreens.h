#pragma once
// Fills the screen table and the service hooks with everything this build contains.
// The host calls it once, before the launch.
void registerGameScreens();
