#pragma once
// The share panel of the end dialogs: composes the picture of the result (score, mode,
// rank or level, the player's picture and nickname, the QR code), offers the configured
// networks and hands picture, text, title and link to the share service. The same share
// call serves the shop and the invitation, with their own result call-backs.
#include <functional>
#include <string>
#include <vector>

#include "app/GameTypes.h"
#include "app/PublicSceneProtocol.h"
#include "engine/Node.h"
#include "engine/Scene.h"

enum ShareToSocialTypes : int {
    kShareTypeScore = 0,
    kShareTypeLevelPassed = 1,
    kShareTypeAppForBonus = 2,
    kShareTypeAppForDiamond = 3,
    kShareTypeRankUp = 4,
};

enum ShareMessageTypes : int {
    kShareMessageScore = 0,
    kShareMessageRankUp = 1,
    kShareMessageLevelUp = 2,
};

namespace share_tags {
constexpr int kShareLayer = 17000;
constexpr int kShareLayerDepth = 10001;
constexpr int kDimmer = 10000;
constexpr int kPanel = 100;
constexpr int kNetworkButton = 200;  // + platform index
constexpr int kNetworkName = 300;    // + platform index
constexpr int kBonusBadge = 400;
}  // namespace share_tags

class ShareSocialLayer : public engine::Layer, public MenuTouchScaleDelegate {
public:
    using ResultCallback = std::function<void(int platform, int status, const std::string& message)>;

    static engine::RefPtr<ShareSocialLayer> createLayer(engine::Node* host, int score, const std::string& picturePath,
                                                        const std::string& networkList, int mediaKind,
                                                        ShareToSocialTypes shareType, GameModeTypes mode,
                                                        ShareMessageTypes messageType, bool highScoreFlag);
    // The share panel of an end dialog over host (depth 10001, tag 17000): the result's
    // picture in "ShareScoreImage.jpg" of the writable folder and the configured networks.
    static ShareSocialLayer* showOver(engine::Node* host, int score, GameModeTypes mode, ShareMessageTypes messageType,
                                      bool highScoreFlag);
    // Hands one share to the share service.
    static void socialShare(int index, int mediaKind, ShareToSocialTypes type, const std::string& picturePath,
                            ResultCallback callback, bool fullText);

    // Composes the picture into picturePath ("ShareScoreImage.jpg" in the writable folder)
    // and the share text into _shareSocialContents. False when the picture was not written.
    bool createShareImageFile();
    void socialButtonCallback(engine::Ref* sender, int index);
    void closeSelfLayer(engine::Ref* sender);
    void menuTouchBeginHandle(int tag) override;
    void onExit() override;
    const char* getDescription() const override { return "ShareSocialLayer"; }

    // The networks shown, as platform indexes, in order.
    const std::vector<int>& shownNetworks() const { return _networks; }

    static int _currentScore;
    static std::string _shareImage;
    static std::string _shareSocialContents;

private:
    bool init(engine::Node* host, int score, const std::string& picturePath, const std::string& networkList,
              int mediaKind, ShareToSocialTypes shareType, GameModeTypes mode, ShareMessageTypes messageType,
              bool highScoreFlag);
    void addNetworkButtons(engine::Node* panel);

    engine::Node* _host = nullptr;  // not owned: the layer is its child
    int _score = 0;
    std::string _picturePath;
    std::string _networkList;
    int _mediaKind = 2;
    ShareToSocialTypes _shareType = kShareTypeScore;
    GameModeTypes _mode = kGameModeClassic;
    ShareMessageTypes _messageType = kShareMessageScore;
    bool _highScoreFlag = false;
    kScreenResolutionTypes _resolution = kScreenResolutionPhone;
    std::vector<int> _networks;
    engine::Node* _panel = nullptr;
    bool _closing = false;
};
