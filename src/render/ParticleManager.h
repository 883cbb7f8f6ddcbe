#pragma once
// The particle systems of the game: twenty of them, each in its own geode
// with particle lighting under the game's particle group. Chooses a system
// for each new effect, steps them all once per frame and links force fields
// to the systems they reach. Created after loading by Game::postInit.
#include <vector>

#include <osg/Geode>
#include <osg/Group>

#include "render/ParticleSystem.h"

class Force;

class ParticleManager
{
public:
    static constexpr unsigned kNumSystems = 20;

    static ParticleManager* instance();
    ParticleManager(const ParticleManager&) = delete;
    ParticleManager& operator=(const ParticleManager&) = delete;

    // Resizes to n systems; new geodes join the parent when one is set.
    void init(unsigned n);
    // Moves the particle geodes under `parent` (the game's particle group).
    void setParent(osg::Group* parent);
    // The system with that index; for any other index an empty system, else
    // the least loaded one.
    ParticleSystem* getParticleSystem(int index);
    // Once per frame while playing, after the force fields.
    void update();
    // Empties every system when a level is cleared.
    void clear();
    // Only the glowing kinds, on the unlit program, while the glow pass
    // re-renders the scene.
    void enableGlow(bool on);
    // Links the force to every system whose particles it can reach (each
    // system takes three forces at most).
    void assignForce(Force* force);

    unsigned getNumSystems() const { return static_cast<unsigned>(mSystems.size()); }
    osg::Geode* getGeode(unsigned i) const { return mGeodes[i].get(); }

private:
    ParticleManager();

    std::vector<osg::ref_ptr<ParticleSystem>> mSystems;
    std::vector<osg::ref_ptr<osg::Geode>> mGeodes;
    osg::ref_ptr<osg::Group> mParent;
};

extern ParticleManager* gParticleManager;
