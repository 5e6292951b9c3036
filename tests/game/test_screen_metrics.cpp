/*
 * Feeds tables of plain numbers to the functions that classify a frame, scale pictures and texts,
 * and pick the resource directories. Rows are independent, and a failing one prints its inputs
 * while the rest still run. Many rows sit right at a limit, so a changed threshold shows up here.
 */
#include <gtest/gtest.h>

#include "app/ScreenMetrics.h"

using namespace screen;

TEST(ScreenMetrics, ResolutionClassNeedsAnExactPortraitPadFrame) {
    struct Case {
        float w, h;
        kScreenResolutionTypes type;
    };
    // 768 x 1025 is one unit too tall and 1024 x 768 is turned on its side; both fall back to
    // phone.
    const Case cases[] = {
        {768, 1024, kScreenResolutionPad},  {1536, 2048, kScreenResolutionPad},
        {1024, 768, kScreenResolutionPhone}, {2048, 1536, kScreenResolutionPhone},
        {640, 1136, kScreenResolutionPhone}, {768, 1025, kScreenResolutionPhone},
        {1080, 1920, kScreenResolutionPhone},
    };
    for (const Case& c : cases) EXPECT_EQ(resolutionTypeForFrame(c.w, c.h), c.type) << c.w << "x" << c.h;
}

TEST(ScreenMetrics, DeviceClass) {
    struct Case {
        float w, h;
        int type;
    };
    // Class 1 begins past both 480 in width and 640 in height: 481 x 641 is in, while 480 x 800
    // and 481 x 640 miss one limit and stay at 0.
    const Case cases[] = {
        {768, 1024, 3}, {1536, 2048, 3}, {750, 1334, 2}, {1242, 2208, 2}, {320, 480, 0},
        {640, 960, 0},  {640, 1136, 1},  {1080, 1920, 1}, {1024, 768, 1}, {480, 800, 0},
        {481, 640, 0},  {481, 641, 1},   {0, 0, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(getDeviceType(c.w, c.h), c.type) << c.w << "x" << c.h;
}

TEST(ScreenMetrics, ScaleOfRemotePictures) {
    struct Case {
        float w, h;
        int kind;
        kScreenResolutionTypes res;
        float scale;
    };
    // The shorter side is brought to a target length: 60 x 120 and 120 x 60 both divide by 60.
    // Kinds 9 and -1 aim at the targets of kind 1, 80 on a phone and 120 on a pad, so a side of 40
    // gives 2 and 3.
    const Case cases[] = {
        {60, 120, 1, kScreenResolutionPhone, 80.0f / 60},
        {120, 60, 1, kScreenResolutionPad, 120.0f / 60},
        {100, 100, 2, kScreenResolutionPhone, 0.8f},
        {100, 100, 2, kScreenResolutionPad, 1.5f},
        {100, 200, 3, kScreenResolutionPad, 1.4f},
        {61, 61, 4, kScreenResolutionPhone, 1.0f},
        {122, 244, 4, kScreenResolutionPad, 1.0f},
        {240, 240, 5, kScreenResolutionPhone, 0.5f},
        {240, 240, 5, kScreenResolutionPad, 1.0f},
        {40, 40, 9, kScreenResolutionPhone, 2.0f},  // any other kind
        {40, 40, -1, kScreenResolutionPad, 3.0f},
        {40, 40, 0, kScreenResolutionPhone, 1.0f},  // shown at their own size
        {40, 40, 6, kScreenResolutionPad, 1.0f},
        // pictures without size
        {0, 50, 1, kScreenResolutionPhone, 1.0f},
        {50, 0, 2, kScreenResolutionPad, 1.0f},
        {0, 0, 3, kScreenResolutionPhone, 1.0f},
        {-10, 50, 1, kScreenResolutionPhone, 1.0f},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(getScaleRatioBySize(c.w, c.h, c.kind, c.res), c.scale)
            << c.w << "x" << c.h << " kind " << c.kind << " res " << c.res;
    }
}

TEST(ScreenMetrics, ShrinkToFit) {
    struct Case {
        float available, needed, scale;
    };
    // The quotient is held between 0.4 and 1: 30 / 100 rises to 0.4 and 100 / 60 drops to 1. A
    // needed size of 0 gives 1 even with -5 available.
    const Case cases[] = {
        {30, 100, 0.4f}, {60, 100, 0.6f}, {100, 60, 1.0f}, {100, 100, 1.0f},
        {40, 100, 0.4f}, {0, 100, 0.4f},  {10, 0, 1.0f},   {-5, 0, 1.0f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(getScaleRatioByMaxSize(c.available, c.needed), c.scale) << c.available << "/" << c.needed;
}

TEST(ScreenMetrics, ResourceConfiguration) {
    const ResourceRecord normal = chooseResourceRecord(false);
    EXPECT_STREQ(normal.directory, "normal");
    EXPECT_FLOAT_EQ(normal.designWidth, 640);
    EXPECT_FLOAT_EQ(normal.designHeight, 1136);
    const ResourceRecord ipad = chooseResourceRecord(true);
    EXPECT_STREQ(ipad.directory, "ipad");
    EXPECT_FLOAT_EQ(ipad.designWidth, 1536);
    EXPECT_FLOAT_EQ(ipad.designHeight, 2048);

    EXPECT_STREQ(resourceLanguageCode(true), "zh");
    EXPECT_STREQ(resourceLanguageCode(false), "en");

    // The order matters, from the most specific directory to the most general. The extra
    // parentheses keep the commas inside the braces from splitting the macro's arguments.
    EXPECT_EQ(resourceSearchPaths("zh", "normal", true),
              (std::vector<std::string>{"normal/zh", "normal", "zh", "OggFiles"}));
    EXPECT_EQ(resourceSearchPaths("en", "ipad", false), (std::vector<std::string>{"ipad/en", "ipad", "en"}));
}
