#include "assets/Asset.h"

#include "assets/MyFindFileCallback.h"

#include <osg/State>
#include <osgDB/Registry>

Asset* gAsset = nullptr;
osg::ref_ptr<osg::State> gState;

Asset::Asset()
{
    gState = new osg::State;
    osgDB::Registry::instance()->setFindFileCallback(new MyFindFileCallback);
    fillTypeNames(mTypeNames);
}

void Asset::init()
{
}

void Asset::update()
{
}

void Asset::fillTypeNames(bimap<Id, std::string>& table)
{
    static const std::pair<Id, const char*> kNames[] = {
        {ASTEROID, "asteroid"},     {CANNON, "cannon"},
        {CIRCLE, "circle"},         {CONVEYORBEAM, "conveyorbeam"},
        {DEATHFIELD, "deathfield"}, {DIODE, "diode"},
        {EXTRA, "extra"},           {EYE, "eye"},
        {FIREBUG, "firebug"},       {FIRESPIT, "firespit"},
        {FLIPDOOR, "flipdoor"},     {FLYBOT, "flybot"},
        {FORCEFIELD, "forcefield"}, {FORTRESS, "fortress"},
        {GENCORE, "gencore"},       {GENFEEDER, "genfeeder"},
        {GRAPPLER, "grappler"},     {HUMAN, "human"},
        {LEECH, "leech"},           {NIBBLER, "nibbler"},
        {OBSTACLE, "obstacle"},     {OWNSHIP, "ownship"},
        {PARTICLEEMITTER, "particleemitter"}, {RAVAGER, "ravager"},
        {SCATTERBOT, "scatterbot"}, {SCENETEXT, "scenetext"},
        {SEGMENT, "segment"},       {SHOCKER, "shocker"},
        {SNIPER, "sniper"},         {SPIDER, "spider"},
        {STOMPER, "stomper"},       {TOGGLEALIEN, "togglealien"},
        {TOGGLEHUMAN, "togglehuman"}, {TELEPORTER, "teleporter"},
        {TEMPEST, "tempest"},       {THUMPER, "thumper"},
        {TOKEN, "token"},           {VACUCANNON, "vacucannon"},
        {WANDERINGEYE, "wanderingeye"},
    };
    for (const auto& entry : kNames)
        table.forward_set(entry.first, entry.second);
}

Asset::Id Asset::getTypeId(const std::string& name)
{
    // Indexing inserts an unknown name with kind 0, as the level reader expects.
    return mTypeNames.mReverse[name];
}
