#pragma once
// The pool of dynamic point lights and their per-view selection.
#include <osg/Group>

class LightManager
{
public:
    static LightManager* instance();
    LightManager(const LightManager&) = delete;
    LightManager& operator=(const LightManager&) = delete;

    // The number of point lights a lit node evaluates (0..4), from the
    // shader variants that linked.
    void setMaxLightsPerNode(int n);
    int getMaxLightsPerNode() const;

    // Once per frame while playing: ages and moves the active lights.
    void update();
    // Frees every light when a level is cleared.
    void reset();
    // Parent of the lights' lens flares; the game puts it into its scene.
    osg::Group* getFlareGroup() const { return mFlareGroup.get(); }

private:
    LightManager();

    osg::ref_ptr<osg::Group> mFlareGroup;
};

// How many point lights each lit node evaluates; 3 until set at start-up.
extern int gMaxLightsPerNode;
