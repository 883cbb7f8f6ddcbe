#pragma once
// Per-node light selection: while a player view culls the scene, a lit node
// (terrain, entity or particle geode) takes the point lights that matter most
// to its bound, binds their uniforms slot by slot and switches to the shader
// variant for that many lights. On consecutive frames it keeps its choice
// and lets a newcomer in only when it is clearly brighter, so lights do not
// jump between slots.
#include <osg/Node>
#include <osg/NodeCallback>
#include <osg/NodeVisitor>

namespace qv { class Light; }

class LightCullCallback : public osg::NodeCallback
{
public:
    enum type_t
    {
        TERRAIN = 0,
        ENTITY = 1,
        PARTICLE = 2,
    };

    explicit LightCullCallback(type_t type);

    void operator()(osg::Node* node, osg::NodeVisitor* nv) override;

    // The program key of the variant with directional lights only; one less
    // is unlit, base + n adds n point lights.
    int getProgramBase() const { return mProgramBase; }
    unsigned getLastFrame() const { return mLastFrame; }
    qv::Light* getCachedLight(int slot) const { return mCachedLights[slot]; }

protected:
    ~LightCullCallback() override = default;

private:
    // Keeps last frame's lights, drops expired ones and admits at most one
    // clearly brighter newcomer.
    void merge(int maxLights);
    void setProgram(osg::StateSet* ss, int key);

    int mProgramBase;
    unsigned mLastFrame;
    qv::Light* mCachedLights[4];
};

// Install the light selection and a first program on a lit node.
void setupTerrainLighting(osg::Node* node);
void setupEntityLighting(osg::Node* node);
void setupParticleLighting(osg::Node* node);
