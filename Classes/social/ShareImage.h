#pragma once
// The picture of a result that a share sends: background by mode and message, the mode's
// name, the score bar and score, the headline, the player's picture and nickname, and the
// QR code in a corner. Composed as a node tree, then drawn into a JPEG.
#include <string>

#include "app/GameTypes.h"
#include "engine/Node.h"

enum ShareMessageTypes : int;

struct ShareImageFacts {
    GameModeTypes mode = kGameModeClassic;
    int messageType = 0;  // ShareMessageTypes
    int score = 0;
    bool highScoreFlag = false;
};

struct ComposedShareImage {
    engine::RefPtr<engine::Node> card;  // the picture's content, origin bottom-left
    int width = 0, height = 0;
    std::string headline;
    std::string scoreText;
    std::string shareText;  // the text that goes with the picture
    bool hasQrCode = false;
};

namespace share_image {
// The background and mask frames by mode and message (a rank gain only counts with a rank).
std::string backgroundFrame(GameModeTypes mode, int messageType, int rank, bool highScoreFlag);
std::string maskFrame(GameModeTypes mode, int messageType, int rank, bool highScoreFlag);
}  // namespace share_image

// Reads the settings (ranks, levels, share texts, the QR flag) and the logged-in account.
ComposedShareImage composeShareImage(const ShareImageFacts& facts);
// Draws the card into fileName (a plain name) in the writable folder. False on failure.
bool saveShareImage(const ComposedShareImage& image, const std::string& fileName);
