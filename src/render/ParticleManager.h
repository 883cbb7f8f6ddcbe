#pragma once
// The particle systems of the game and the effect recipes that feed them.
// Created after loading by Game::postInit.
#include <osg/Group>

class ParticleManager
{
public:
    static ParticleManager* instance();
    ParticleManager(const ParticleManager&) = delete;
    ParticleManager& operator=(const ParticleManager&) = delete;

    // The group under which the particle geodes are drawn.
    void setParent(osg::Group* parent);
    // Once per frame while playing.
    void update();
    // Empties every system when a level is cleared.
    void clear();

private:
    ParticleManager();

    osg::ref_ptr<osg::Group> mParent;
};

extern ParticleManager* gParticleManager;
