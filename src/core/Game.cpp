/*
 * Builds the shared scene and lighting state and lays out the player views. init creates the scene
 * groups under one root that all four views render and sets the state every node inherits;
 * postInit then creates the four ships. setViewport splits the area among the active players'
 * views. The light setters keep the light model, the two directional-light uniforms, the views'
 * light directions and the derived shadow color in step.
 */
#include "core/Game.h"

#include <osg/CullFace>
#include <osg/State>
#include <osg/StateSet>
#include <osgDB/Registry>
#include <osgDB/SharedStateManager>

#include "audio/SoundManager.h"
#include "core/Entity.h"
#include "core/Events.h"
#include "core/Globals.h"
#include "core/Supplier.h"
#include "gui/GUI.h"
#include "gui/Slider.h"
#include "input/InputManager.h"
#include "player/Ownship.h"
#include "player/PlayerState.h"
#include "render/GeneralView.h"
#include "render/LightManager.h"
#include "render/ParticleManager.h"
#include "render/UberView.h"

Game* gGame = nullptr;

namespace
{
// Level defaults that resetLights restores; entry 0 and entry 1 of each array belong to
// directional light 0 and light 1.
const osg::Vec3f kDefaultAmbient(0.25f, 0.25f, 0.25f);
const osg::Vec3f kDefaultDirection[2] = {osg::Vec3f(1.0f, -1.0f, 1.0f), osg::Vec3f(-1.0f, -0.5f, -1.0f)};
const osg::Vec3f kDefaultColor[2] = {osg::Vec3f(0.25f, 0.25f, 0.2f), osg::Vec3f(0.15f, 0.15f, 0.25f)};

// Level data names lights by a signed index; only 0 and 1 exist.
bool isLightIndex(int i)
{
    return i == 0 || i == 1;
}
} // namespace

// Created on the first call through a function-local static pointer, which C++ initialises only
// once even with concurrent callers.
Game* Game::instance()
{
    static Game* game = new Game;
    return game;
}

Game::Game()
    : mNumPlayers(1), mLastNumPlayers(1), mDifficulty(1), mDeathmatch(false), mViewportX(0.0f), mViewportY(0.0f),
      mViewportW(0.0f), mViewportH(0.0f), mRespawnCountdown{0, 0, 0, 0}, mGridCellSize(100.0f),
      mGridOriginX(-100.0f), mGridOriginZ(-100.0f), mGridWidth(25.0f), mGridHeight(25.0f), mGridCols(0),
      mGridRows(0), mGravityMode(0), mHumanCount(0), mLevelIndex(0), mNextLevelResolved(false),
      mLevelEnded(false), mGameEnded(false), mGameOver(false), mTutorial(false), mFirstLaunch(false),
      mSightLSI(new osgUtil::LineSegmentIntersector(osg::Vec3(), osg::Vec3())),
      mRangeIntersectors(new osgUtil::IntersectorGroup), mGravityAccel(-5.0f),
      mIntersectionVisitor(new osgUtil::IntersectionVisitor)
{
    for (UberView*& view : mUberView)
        view = new UberView;
    // Each of the eight range segments joins one intersector group, so a single intersection pass
    // can test them all together.
    for (auto& lsi : mRangeLSI)
    {
        lsi = new osgUtil::LineSegmentIntersector(osg::Vec3(), osg::Vec3());
        mRangeIntersectors->addIntersector(lsi.get());
    }
    for (int i = 0; i < 2; ++i)
    {
        // Each light gets uniforms under its own shader names, seeded with the default colors and
        // directions so shading has values before any level sets lights.
        mDirLight[i].colorUniform = new osg::Uniform(i == 0 ? "dirLight0Color" : "dirLight1Color", kDefaultColor[i]);
        mDirLight[i].directionUniform =
            new osg::Uniform(i == 0 ? "wsDirLight0Vec" : "wsDirLight1Vec", kDefaultDirection[i]);
    }
    // Room for a busy frame, so that the queues never grow during play.
    mActivateQueue.reserve(256);
    mDeactivateQueue.reserve(256);
    mRemoveQueue.reserve(1024);
    mCandidates.reserve(1024);
    mNearby.reserve(256);
    mParentsCopy.reserve(4);
}

Game::~Game()
{
    // The views are raw pointers and are deleted by hand, while the ref_ptr members release
    // themselves.
    clearLevel();
    for (UberView* view : mUberView)
        delete view;
}

void Game::init()
{
    // All four views render the same root, so anything added under it appears in every player's
    // view.
    mRoot = new osg::Group;
    for (UberView* view : mUberView)
        view->setSceneData(mRoot.get());

    mSceneRoot = new osg::Group;
    mGridRoot = new osg::Group;
    mEffectsRoot = new osg::Group;
    mGrid.clear();
    mRoot->addChild(mSceneRoot.get());
    mRoot->addChild(mEffectsRoot.get());
    mRoot->addChild(LightManager::instance()->getFlareGroup());

    // Active and inactive entities are drawn through their grid cells, so
    // neither holder group has a parent.
    mActiveGroup = new osg::Group;
    mInactiveGroup = new osg::Group;
    mParticleGroup = new osg::Group;
    mEffectsRoot->addChild(mParticleGroup.get());
    mSceneRoot->addChild(mGridRoot.get());

    // The state every scene node inherits: the shared material, the white
    // texture, flat normal map and depth haze on units 0 to 2, no emission,
    // no glow, the shader clock, premultiplied blending and the alpha test.
    osg::StateSet* ss = mRoot->getOrCreateStateSet();
    ss->setAttributeAndModes(new osg::CullFace(osg::CullFace::BACK), osg::StateAttribute::ON);
    // Without gAsset the material, the textures, the glow, the shader clock, the blend function
    // and the alpha test are all left unset.
    if (gAsset)
    {
        ss->setAttributeAndModes(gAsset->mMaterial.get(), osg::StateAttribute::ON);
        ss->setTextureAttributeAndModes(0, gAsset->mTextures[Asset::TEX_WHITE].get(), osg::StateAttribute::ON);
        ss->setTextureAttributeAndModes(1, gAsset->mTextures[Asset::TEX_FLAT_NORMAL].get(), osg::StateAttribute::ON);
        ss->setTextureAttributeAndModes(2, gAsset->mTextures[Asset::TEX_AIR].get(), osg::StateAttribute::ON);
    }
    // The sampler uniforms tie the shader's texture names to units 0, 1 and 2, the same units the
    // textures above are bound to.
    ss->addUniform(new osg::Uniform("diffusetex", 0));
    ss->addUniform(new osg::Uniform("normaltex", 1));
    ss->addUniform(new osg::Uniform("airtex", 2));
    ss->addUniform(new osg::Uniform("emitColor", osg::Vec4f(0.0f, 0.0f, 0.0f, 1.0f)));
    if (gAsset)
    {
        gAsset->glow(ss, false);
        ss->addUniform(gAsset->mTimerUniform.get());
    }
    ss->setMode(GL_BLEND, osg::StateAttribute::OFF);
    if (gAsset)
    {
        ss->setAttributeAndModes(gAsset->mPremultipliedBlendFunc.get(), osg::StateAttribute::ON);
        ss->setAttributeAndModes(gAsset->mAlphaFunc.get(), osg::StateAttribute::ON);
    }
    ss->setMode(GL_LIGHTING, osg::StateAttribute::OFF);

    // The directional colors go on the root for every node, but the directions go only on the
    // particle group; the views get the directions through setWsDirLightVec in
    // setDirectionalLight.
    ss->addUniform(mDirLight[0].colorUniform.get());
    ss->addUniform(mDirLight[1].colorUniform.get());
    osg::StateSet* particles = mParticleGroup->getOrCreateStateSet();
    particles->addUniform(mDirLight[0].directionUniform.get());
    particles->addUniform(mDirLight[1].directionUniform.get());

    // mLightModel must exist before resetLights, because setAmbientLight dereferences it.
    mLightModel = new osg::LightModel;
    resetLights();

    // Zero defaults for the four point-light slots; lit nodes override the
    // slots of the lights they chose.
    for (int k = 0; k < 4; ++k)
    {
        const std::string n = std::to_string(k);
        ss->addUniform(new osg::Uniform(("wsLight" + n + "Position").c_str(), osg::Vec4f(0.0f, 0.0f, 0.0f, 1.0f)));
        ss->addUniform(new osg::Uniform(("light" + n + "Color").c_str(), osg::Vec3f(0.0f, 0.0f, 0.0f)));
    }

    mLevelIndex = 0;
    mNextLevelResolved = mLevelEnded = mGameEnded = mGameOver = mTutorial = false;
    mFirstLaunch = true;
}

void Game::postInit()
{
    gParticleManager = ParticleManager::instance();
    gParticleManager->setParent(mParticleGroup.get());
    // All four ships are made regardless of the player count; each is tied to its view's player
    // state and to its index.
    for (unsigned int i = 0; i < 4; ++i)
    {
        mOwnship[i] = static_cast<Ownship*>(Supplier::instance()->get(Asset::OWNSHIP));
        mOwnship[i]->setPlayerState(mUberView[i]->getPlayerState());
        mOwnship[i]->setIndex(i);
    }
}

Ownship* Game::getOwnship(unsigned int i)
{
    // Null for a slot beyond the current player count, even though postInit made a ship there.
    return i < mNumPlayers && i < 4 ? mOwnship[i].get() : nullptr;
}

void Game::computeLayout(unsigned int numPlayers, float x, float y, float w, float h, Viewport out[4])
{
    const float W = w, H = h;
    auto set = [&](int k, float vx, float vy, float vw, float vh) { out[k] = Viewport{vx, vy, vw, vh}; };
    switch (numPlayers)
    {
    case 1:
        set(0, x, y, W, H);
        break;
    case 2:
        // Two players split along the longer side: on 1920 by 1080 each gets a 960-wide half. On a
        // tall area player 0 takes the top half, since y grows upward.
        if (W > H)
        {
            set(0, x, y, W / 2, H);
            set(1, x + W / 2, y, W / 2, H);
        }
        else
        {
            set(0, x, y + H / 2, W, H / 2);
            set(1, x, y, W, H / 2);
        }
        break;
    case 3:
        // Three columns need W at least 1.6875 times H: 1920 by 1080 passes (1920 >= 1822.5) and
        // gives columns 640 wide. At 1600 by 1000 player 0 takes the left half, and players 1 and
        // 2 stack on the right with 1 above 2.
        if (W >= 1.6875f * H)
        {
            set(0, x, y, W * 0.333334f, H);
            set(1, x + W * 0.333334f, y, W * 0.333334f, H);
            set(2, x + W * 0.666667f, y, W * 0.333334f, H);
        }
        else if (H > 1.6875f * W)
        {
            set(0, x, y + H * 0.666667f, W, H * 0.333334f);
            set(1, x, y + H * 0.333334f, W, H * 0.333334f);
            set(2, x, y, W, H * 0.333334f);
        }
        else if (W > H)
        {
            set(0, x, y, W / 2, H);
            set(1, x + W / 2, y + H / 2, W / 2, H / 2);
            set(2, x + W / 2, y, W / 2, H / 2);
        }
        else
        {
            set(0, x, y + H / 2, W, H / 2);
            set(1, x, y, W / 2, H / 2);
            set(2, x + W / 2, y, W / 2, H / 2);
        }
        break;
    case 4:
        // Four columns only when the area is over twice as wide as tall, four rows with player 0
        // at the top when over twice as tall, and otherwise a 2 by 2 grid with players 0 and 1 in
        // the top row.
        if (W > 2 * H)
        {
            for (int k = 0; k < 4; ++k)
                set(k, x + k * W / 4, y, W / 4, H);
        }
        else if (H > 2 * W)
        {
            for (int k = 0; k < 4; ++k)
                set(k, x, y + (3 - k) * H / 4, W, H / 4);
        }
        else
        {
            set(0, x, y + H / 2, W / 2, H / 2);
            set(1, x + W / 2, y + H / 2, W / 2, H / 2);
            set(2, x, y, W / 2, H / 2);
            set(3, x + W / 2, y, W / 2, H / 2);
        }
        break;
    // Zero players, or more than four, leave out unchanged.
    default:
        break;
    }
}

void Game::setViewport(float x, float y, float w, float h)
{
    mViewportX = x;
    mViewportY = y;
    mViewportW = w;
    mViewportH = h;
    // The layout starts from each view's current rectangle, so views beyond the player count keep
    // their rectangles through computeLayout.
    Viewport layout[4];
    for (int k = 0; k < 4; ++k)
    {
        const float* v = mUberView[k]->mViewport;
        layout[k] = Viewport{v[0], v[1], v[2], v[3]};
    }
    computeLayout(mNumPlayers, x, y, w, h, layout);
    for (unsigned int k = 0; k < mNumPlayers && k < 4; ++k)
        mUberView[k]->setViewport(layout[k].x, layout[k].y, layout[k].w, layout[k].h);
}

void Game::applyAntiAliasing()
{
    for (UberView* view : mUberView)
        view->getGeneralView()->attachTextures();
    resize(gWinW, gWinH);
}

void Game::releaseGLObjects()
{
    osgDB::SharedStateManager* shared = osgDB::Registry::instance()->getSharedStateManager();
    if (shared)
        shared->releaseGLObjects(gState.get());
    if (mRoot.valid())
        mRoot->releaseGLObjects(gState.get());
    for (UberView* view : mUberView)
        view->releaseGLObjects();
}

void Game::pauseGame(bool pause)
{
    // In the tutorial, pausing does not toggle the controls overlays.
    if (!mTutorial)
    {
        for (unsigned int i = 0; i < mNumPlayers && i < 4; ++i)
            mUberView[i]->getPlayerState()->setControlsOverlay(pause, false, nullptr);
    }
    if (gSoundManager)
        gSoundManager->pause(pause);
}

void Game::updateDeviceMap()
{
    if (!gInputManager)
        return;
    gInputManager->createDeviceMap();
    for (unsigned int i = 0; i < mNumPlayers && i < 4; ++i)
    {
        PlayerState* ps = mUberView[i]->getPlayerState();
        osg::Group* overlay = gInputManager->getControlsOverlay(i);
        if (mTutorial)
            ps->setControlsOverlay(true, true, overlay);
        else
            ps->setControlsOverlay(overlay);
    }
}

void Game::positionControlsOverlays()
{
    for (unsigned int i = 0; i < mNumPlayers && i < 4; ++i)
        mUberView[i]->getPlayerState()->positionControlsOverlay();
}

void Game::setupHUDPositions()
{
    syncHUDPosition();
    if (mNumPlayers == 1)
        mUberView[0]->getPlayerState()->setupPositions();
}

void Game::syncHUDPosition()
{
    // The widescreen screen's slider is where the setting lives; the HUDs
    // read it from PlayerState.
    if (gGUI && gGUI->mHUDSlider)
        PlayerState::setHUDPosition(gGUI->mHUDSlider->getValue());
}

void Game::setAmbientLight(const osg::Vec3f& color)
{
    // The ambient color lives in the light model, which is reattached to the root state on each
    // call. The shadow color is recomputed because it includes the ambient.
    mLightModel->setAmbientIntensity(osg::Vec4(color, 1.0f));
    if (mRoot.valid())
        mRoot->getOrCreateStateSet()->setAttribute(mLightModel.get());
    computeShadowColor();
}

osg::Vec3f Game::getAmbientLight()
{
    const osg::Vec4& a = mLightModel->getAmbientIntensity();
    return osg::Vec3f(a.r(), a.g(), a.b());
}

void Game::setDirectionalLight(const int& i, const osg::Vec3f& direction, const osg::Vec3f& color,
                               const float& flickerAmount, const float& flickerRate)
{
    if (!isLightIndex(i))
        return;
    DirLight& light = mDirLight[i];
    light.color = color;
    light.flickerAmount = flickerAmount;
    light.flickerRate = flickerRate;
    // The direction goes both to the particle uniform and to each of the four views, including
    // views of inactive players.
    light.directionUniform->set(direction);
    for (UberView* view : mUberView)
        view->setWsDirLightVec(i, direction);
    light.colorUniform->set(color);
    computeShadowColor();
}

void Game::setDirectionalLightColor(const int& i, const osg::Vec3f& color, const int& ms)
{
    if (!isLightIndex(i))
        return;
    DirLight& light = mDirLight[i];
    // The fade runs only while time remains, so a fade of no time would
    // never arrive: it applies at once instead.
    if (ms <= 0)
    {
        light.color = color;
        light.fadeRemaining = 0;
        // The immediate color is scaled by the current flicker factor, whereas setDirectionalLight
        // writes the raw color.
        light.colorUniform->set(color * light.flickerFactor);
        computeShadowColor();
        return;
    }
    // Here the fade is only recorded, from the current color to the new one over ms milliseconds;
    // the uniform is left as it is.
    light.fadeStart = light.color;
    light.fadeTarget = color;
    light.fadeDuration = ms;
    light.fadeRemaining = ms;
}

void Game::setDirectionalLightFlicker(const int& i, const float& amount, const float& rate)
{
    if (!isLightIndex(i))
        return;
    DirLight& light = mDirLight[i];
    light.flickerAmount = amount;
    light.flickerRate = rate;
    // Below 0.001 the flicker counts as off, and the uniform returns at once to the unflickered
    // color.
    if (amount < 0.001f)
        light.colorUniform->set(light.color);
}

void Game::getDirectionalLight(const int& i, osg::Vec3f& direction, osg::Vec3f& color)
{
    // For an index other than 0 or 1 the output arguments are left untouched.
    if (!isLightIndex(i))
        return;
    // The values come from the uniforms, so the color returned is the one last written there,
    // which can differ from DirLight::color.
    mDirLight[i].directionUniform->get(direction);
    mDirLight[i].colorUniform->get(color);
}

void Game::computeShadowColor()
{
    osg::Vec3f c0, c1;
    mDirLight[0].colorUniform->get(c0);
    mDirLight[1].colorUniform->get(c1);
    // The shadow color is the negated sum of both directional colors and the ambient, scaled by
    // 0.3. With the defaults, (0.25,0.25,0.2) + (0.15,0.15,0.25) + (0.25,0.25,0.25) =
    // (0.65,0.65,0.7), which gives (-0.195,-0.195,-0.21).
    mShadowColor = (c0 + c1 + getAmbientLight()) * -0.3f;
}

void Game::resetLights()
{
    setAmbientLight(kDefaultAmbient);
    for (int i = 0; i < 2; ++i)
    {
        // The flicker factor is reset before setDirectionalLight runs, and fadeRemaining is zeroed
        // after it, so any fade in progress stops.
        mDirLight[i].flickerFactor = 1.0f;
        setDirectionalLight(i, kDefaultDirection[i], kDefaultColor[i], 0.0f, 1.0f);
        mDirLight[i].fadeRemaining = 0;
    }
}
