#pragma once
// A GUI over a game with a level list of three small playable levels
// ("Canyon", "Ridge", "Caves"), written into the test's data directory.
#include "GuiTestSupport.h"
#include "ScreenText.h"

#include "world/LevelTestSupport.h"

class ScreensTest : public MenuTest
{
protected:
    void SetUp() override
    {
        MenuTest::SetUp();
        mOldLevels = gAsset->mLevels;
        gAsset->mLevels = {"l1.qvl", "l2.qvl", "l3.qvl"};
        const char* names[3] = {"Canyon", "Ridge", "Caves"};
        for (int i = 0; i < 3; ++i)
        {
            gAsset->mLevelNames[gAsset->mLevels[i]] = names[i];
            mDir.write(gAsset->mLevels[i], smallLevel());
        }
        gAsset->mModels["tile_test"] = makeTestTile();
        gEventManager = EventManager::instance();
        freshGame(1);
        gLoadingFinished = true;
        gGame->mDeathmatch = false;
        gGame->mTutorial = false;
        gGame->mGameOver = false;
    }

    void TearDown() override
    {
        if (gGame)
            gGame->clearLevel();
        gLoadingFinished = false;
        gAsset->mLevels = mOldLevels;
        MenuTest::TearDown();
    }

    // The GUI in the menus with the given screen pushed over the main menu.
    void open(GUI::screen_t screen)
    {
        mGUI->setMode(2);
        if (screen != GUI::SCREEN_MAIN_MENU)
            mGUI->pushScreen(screen);
        takeSounds();
    }

    Widget* selected() { return mGUI->getSelectedWidget(); }
    void press(SDL_Keycode key)
    {
        SDL_Event e = keyEvent(key);
        mGUI->processEvent(e);
    }
    std::string text(osgText::Text* t) const { return t->getText().createUTF8EncodedString(); }

    std::vector<std::string> mOldLevels;
};
