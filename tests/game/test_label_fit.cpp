// The one place labels are fitted to their room: a text wraps where the room has lines
// (with even lines), shrinks only as far as it must, and never leaves the room.
#include "GameFixture.h"
#include "engine/Label.h"
#include "ui/LabelFit.h"

using namespace engine;

using LabelFitTest = GameTest;

TEST_F(LabelFitTest, ATextKeepsToItsRoomAndReadsAsLargeAsItCan) {
    struct Case {
        const char* what;
        const char* text;
        Size room;
        int maxLines;
        bool shrinks, wraps;
    };
    const std::string longText = "Нажмите на звезду, которую нужно перекрасить";
    for (const Case& c : {
             Case{"fits as it is", "OK", Size(300, 80), 1, false, false},
             Case{"one line only: shrinks", longText.c_str(), Size(300, 60), 1, true, false},
             Case{"lines to spare: wraps at full size", longText.c_str(), Size(420, 200), 3, false, true},
             Case{"a low room: shrinks on one line", longText.c_str(), Size(420, 30), 3, true, false},
         }) {
        SCOPED_TRACE(c.what);
        RefPtr<Label> label = Label::createWithBMFont("DialogMessageBlackFont.fnt", c.text, TextHAlignment::Center);
        const Size natural = label->getContentSize();
        const float scale = UtilityTool::fitLabel(label.get(), {c.room, c.maxLines});
        const Size shown = label->getContentSize() * scale;
        EXPECT_LE(shown.width, c.room.width + 0.5f);
        EXPECT_LE(shown.height, c.room.height + 0.5f);
        EXPECT_EQ(scale < 1.0f, c.shrinks) << scale;
        EXPECT_EQ(label->getContentSize().height > natural.height * 1.5f, c.wraps);
        if (c.wraps) {
            // Even lines: wrapped at the narrowest width that keeps two lines, not at the room's edge.
            EXPECT_LT(label->getContentSize().width, natural.width * 0.62f);
        }
    }
    EXPECT_EQ(UtilityTool::fittingScale(Size(200, 40), Size(100, 100), 1.0f), 0.5f);
    EXPECT_EQ(UtilityTool::fittingScale(Size(50, 40), Size(100, 100), 0.8f), 0.8f);
    EXPECT_EQ(UtilityTool::fittingScale(Size(50, 40), Size(100, 10), 1.0f), 0.25f);
}
