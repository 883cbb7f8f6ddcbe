#pragma once
// The pool of dynamic point lights and their per-view selection.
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

private:
    LightManager();
};

// How many point lights each lit node evaluates; 3 until set at start-up.
extern int gMaxLightsPerNode;
