#pragma once
// A star of the Classic board: a sprite with its colour, its cell and the states of its
// animations. The board (PlayScene) moves it between cells and reads the flags to know
// whether it may be touched, popped or saved.
#include <string>

#include "engine/Sprite.h"

class TSprite : public engine::Sprite {
public:
    // A star showing the named frame, every member cleared; null when the frame is missing.
    static engine::RefPtr<TSprite> createWithSpriteFrameName(const std::string& frameName);
    // The frame of a colour: "Star%d.png"; empty for a value outside the five colours.
    static std::string frameNameForColor(int color);

    // Settled: not falling, hopping, exploding or moving into an emptied column.
    bool isSettled() const { return !_isDropping && !_isJumping && !_isBooming && !_isShifting; }

    int _starColor = 0;          // starColorTags
    bool _isSelected = false;    // part of the selected or popping group
    bool _isTipVisited = false;  // visited by the hint search
    bool _isBooming = false;     // queued to explode
    bool _isDropping = false;    // falling
    bool _isJumping = false;     // playing the selection hop
    bool _isShifting = false;    // moving left into an emptied column
    int _shiftColumns = 0;       // columns still to move left
    int _dropRows = 0;           // rows still to move down
    int _column = 0;
    int _row = 0;
};
