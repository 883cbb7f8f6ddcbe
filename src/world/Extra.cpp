#include "world/Extra.h"

#include "assets/Asset.h"
#include "core/Game.h"
#include "render/ParticleManager.h"

Extra::Extra() : mModelName("dome1")
{
    setModel("dome1");
    mHealth = 1.0f;
    setNodeMask(0x10400000);
}

Extra::~Extra() = default;

bool Extra::writeSpecific(std::ofstream& out)
{
    out << " " << mModelName;
    return out.good();
}

bool Extra::readSpecific(std::stringstream& in)
{
    // A name that ends the line leaves the stream at its end; that is still
    // a good read, only a missing name is not.
    std::string name;
    if (in >> name)
        setModel(name);
    return !in.fail();
}

void Extra::reset()
{
    // A pooled Extra comes back from another level: it starts as a dome again.
    if (mModelName != "dome1")
        setModel("dome1");
    mHealth = 1.0f;
    setNodeMask(0x10400000);
}

void Extra::update()
{
    if (gGame && gGame->isOnScreen(mPos, 10.0f))
        damageFlashDecay();
}

void Extra::damage(float amount, osg::Vec3f, osg::Vec3f, Entity* source)
{
    mHealth -= amount;
    if (mHealth > 0.0f)
    {
        damageFlash();
        return;
    }
    if (gGame)
        gGame->removeEntity(this);
    if (gParticleManager)
        if (ParticleSystem* ps = gParticleManager->getParticleSystem(-1))
            ps->simpleExplosion(150, 150.0f, mPos, mVel);
    repel(30.0f, 50.0f, 1.0f, source, 0x27F00F);
}

void Extra::setModel(const std::string& name)
{
    mModelName = name;
    // The emitter group stays: only the model is replaced.
    for (unsigned int i = getNumChildren(); i > 0; --i)
        if (getChild(i - 1) != getEmitters())
            removeChild(i - 1);
    if (gAsset)
        addChild(gAsset->getModel(name));
}

void Extra::changeAsset(int step)
{
    if (step == 0 || !gAsset)
        return;
    setModel(step < 0 ? gAsset->getModelNameBefore(mModelName) : gAsset->getModelNameAfter(mModelName));
}
