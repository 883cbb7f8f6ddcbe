#pragma once
// The pool of dynamic point lights. Owners borrow a light through their
// Connection and refresh it each frame; free-running lights live out their
// lifetime. Every frame the manager ages the active lights; before a player
// view culls, it keeps the lights on that view's screen, and each lit node
// then asks for the brightest of them.
#include <vector>

#include <osg/BoundingSphere>
#include <osg/Group>
#include <osg/Node>
#include <osg/Vec3f>
#include <osg/Vec4f>

class Connection;
class UberView;
namespace qv { class Light; }

class LightManager
{
public:
    static const unsigned kPoolGrowth = 64;

    static LightManager* instance();
    LightManager(const LightManager&) = delete;
    LightManager& operator=(const LightManager&) = delete;

    // Grows the pool by n lights; their flares join the flare group.
    void addLights(unsigned n);
    // Links a free light to the owner, which finds it as the first peer of
    // its connection. The pool grows when no light is free, so this is
    // always true.
    bool getLight(Connection* owner);
    // Starts an unowned light that moves with `velocity` and fades out over
    // `lifetime` seconds (a lifetime of 0 or less is gone next update).
    void instantLight(const osg::Vec4f& positionAndRange, const osg::Vec3f& color, const float& lifetime,
                      const osg::Vec3f& flareColor, const osg::Vec3f& velocity);
    // Once per frame while playing: ages and moves the active lights and
    // drops the expired ones.
    void update();
    // Frees every light when a level is cleared.
    void reset();
    // Keeps the active lights whose range reaches into the view.
    void cullLights(UberView* view);
    // Fills the brightest-lights list for a node's bound, weakest first,
    // and the visible lights' scores; `node`'s own shadow is skipped.
    void getBrightestLights(const osg::BoundingSphere& bound, const osg::Node* node);
    // Off while the glow pass re-renders the scene: lit nodes then stay on
    // their unlit programs.
    void useCallbacks(bool on);
    // The number of point lights each lit node evaluates (0..4), from the
    // shader variants that linked.
    void setMaxLightsPerNode(int n);
    int getMaxLightsPerNode() const;

    // Parent of the lights' lens flares; the game puts it into its scene.
    osg::Group* getFlareGroup() const { return mFlareGroup.get(); }
    unsigned getNumLights() const { return static_cast<unsigned>(mLights.size()); }
    unsigned getNumActiveLights() const { return mNumActiveLights; }
    qv::Light* getLightAt(unsigned i) const { return mLights[i]; }
    qv::Light* getActiveLight(unsigned i) const { return mActiveLights[i]; }
    const std::vector<qv::Light*>& getVisibleLights() const { return mVisibleLights; }

private:
    LightManager();
    ~LightManager();

    std::vector<qv::Light*> mLights;        // owned; never shrinks
    std::vector<qv::Light*> mActiveLights;  // as long as the pool; first mNumActiveLights are active
    std::vector<qv::Light*> mVisibleLights;
    unsigned mNumActiveLights;
    osg::ref_ptr<osg::Group> mFlareGroup;
};

// How many point lights each lit node evaluates; 3 until set at start-up.
extern int gMaxLightsPerNode;
