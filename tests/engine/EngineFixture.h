#pragma once
#include <gtest/gtest.h>

#include "engine/Director.h"
#include "engine/Scene.h"
#include "testing/Harness.h"

// Every engine test starts from a fresh director with a running empty scene.
class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::testing::resetEngine();
        scene = engine::Scene::create();
        engine::Director::getInstance()->runWithScene(scene.get());
    }
    void TearDown() override {
        scene.reset();
        engine::testing::resetEngine();
    }
    engine::RefPtr<engine::Scene> scene;
};
