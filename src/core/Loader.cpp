/*
 * Parses a level file into the running game, one data line at a time. load lets readKey handle
 * header keys, switches section on the section words and hands every other non-blank line to the
 * reader for the current section. Vertices are collected so that later tiles can warp registered
 * models onto triangles of them. Decorations are cloned or read from disk and placed, entities
 * come from the Supplier pool and join the game, and event lines go to the event manager. Tiles
 * and decorations gather under one terrain group that is modified, optimized, optionally given
 * kd-trees and attached to the scene root at the end.
 */
#include "core/Loader.h"

#include <cfloat>
#include <cmath>
#include <iostream>

#include <osg/KdTree>
#include <osg/MatrixTransform>
#include <osgDB/ReadFile>
#include <osgDB/Registry>
#include <osgUtil/Optimizer>

#include "assets/Asset.h"
#include "core/Entity.h"
#include "core/EventManager.h"
#include "core/Game.h"
#include "core/ModifyByNameVisitor.h"
#include "core/Supplier.h"
#include "core/utility.h"
#include "player/Token.h"
#include "render/LightCullCallback.h"
#include "render/ShaderUseMRTVisitor.h"
#include "render/TangentVisitor.h"
#include "render/WarpTileVisitor.h"
#include "world/Circle.h"
#include "world/Segment.h"

namespace
{
// Selects the reader for non-key lines; lines before the first section word are dropped because
// nothing handles NO_SECTION.
enum Section
{
    NO_SECTION,
    VERTICES,
    TILES,
    DECORATIONS,
    ENTITIES,
    EVENTS,
};

// The bits a level line may set; whatever a pooled entity carried of them
// from its last level must not leak into this one (an old exit flag would
// turn a new start circle into an exit).
const unsigned int kLevelFlagBits = ENTITY_ACTIVE | ENTITY_SINGLE | ENTITY_COOP | ENTITY_DEATHMATCH | SHAPE_SOLID |
                                    SHAPE_CHECKPOINT | SHAPE_START | SHAPE_EXIT;

// Only the first 13 token kinds (weapons and power-ups) can be optional drops.
const int kOptionalTokenKinds = 13;

const float kDegToRad = 0.017453292519943295f;

// True for an empty line or one made only of spaces, tabs and carriage returns, so such lines
// inside a section never reach a reader.
bool isBlank(const std::string& line)
{
    return line.find_first_not_of(" \t\r") == std::string::npos;
}

osg::Node* cloneModel(osg::Node* model)
{
    // Deep copies: the warp and the flattened matrices must not touch the
    // registered model that every level shares.
    return osg::clone(model, osg::CopyOp::DEEP_COPY_NODES | osg::CopyOp::DEEP_COPY_DRAWABLES |
                                 osg::CopyOp::DEEP_COPY_ARRAYS);
}
} // namespace

// The bounds start inverted so that the first widen call sets both min and max to its point: a
// first vertex at (3, -2) gives mMinX = mMaxX = 3 and mMinZ = mMaxZ = -2.
Loader::Loader() : mMinX(FLT_MAX), mMaxX(-FLT_MAX), mMinZ(FLT_MAX), mMaxZ(-FLT_MAX)
{
}

// Only grows the bounds to take in the point; it never shrinks them.
void Loader::widen(float x, float z)
{
    mMinX = std::min(mMinX, x);
    mMaxX = std::max(mMaxX, x);
    mMinZ = std::min(mMinZ, z);
    mMaxZ = std::max(mMaxZ, z);
}

bool Loader::load(std::string path)
{
    std::stringstream file;
    if (!Asset::openFileForLoading(path, file))
        return false;
    std::cout << "Loading " << path << "..." << std::endl;

    // Each load starts a fresh vertex list and terrain group, so tile indices refer only to
    // vertices of this file.
    mVertices.clear();
    mTerrain = new osg::Group;
    mTerrain->setNodeMask(0x11000000);
    // The modifier runs only after every line has been read, so the last format or
    // cross_section_texture key holds for all tiles and decorations, wherever it appears in the
    // file.
    ModifyByNameVisitor modifier(nullptr, Asset::PRG_CROSS_SECTION_FLAT);
    Section section = NO_SECTION;

    std::string line;
    while (readDataLine(file, line))
    {
        std::stringstream in(line);
        std::string word;
        in >> word;
        // Keys are tested before section words and in every section, so a key line inside a
        // section is taken as a key and the section stays as it was.
        if (readKey(word, in, modifier))
            continue;
        if (word == "vertices")
            section = VERTICES;
        else if (word == "tiles")
            section = TILES;
        else if (word == "decorations")
            section = DECORATIONS;
        else if (word == "entities")
            section = ENTITIES;
        else if (word == "events")
            section = EVENTS;
        else if (section != NO_SECTION && !isBlank(line))
        {
            // A fresh stream over the whole line, because the first word, such as a vertex's x or
            // a tile's model name, was already taken from the other stream.
            std::stringstream whole(line);
            switch (section)
            {
            case VERTICES: readVertex(whole); break;
            case TILES: readTile(whole); break;
            case DECORATIONS: readDecoration(whole); break;
            case ENTITIES: readEntity(whole); break;
            case EVENTS:
                // Without an event manager, event lines are dropped.
                if (gEventManager)
                    gEventManager->readEvent(whole);
                break;
            default: break;
            }
        }
    }

    mTerrain->accept(modifier);
    osgUtil::Optimizer optimizer;
    optimizer.optimize(mTerrain.get(), osgUtil::Optimizer::FLATTEN_STATIC_TRANSFORMS |
                                           osgUtil::Optimizer::REMOVE_REDUNDANT_NODES |
                                           osgUtil::Optimizer::SHARE_DUPLICATE_STATE |
                                           osgUtil::Optimizer::MERGE_GEOMETRY | osgUtil::Optimizer::SPATIALIZE_GROUPS |
                                           osgUtil::Optimizer::COPY_SHARED_NODES);
    osgDB::Registry* registry = osgDB::Registry::instance();
    // Kd-trees are built only when the registry asks for them and has a builder; the builder is
    // cloned so that the leaf size of 4 triangles and depth of 8 apply to this terrain and not to
    // the registry's own builder.
    if (registry->getBuildKdTreesHint() == osgDB::Options::BUILD_KDTREES && registry->getKdTreeBuilder())
    {
        osg::ref_ptr<osg::KdTreeBuilder> builder = registry->getKdTreeBuilder()->clone();
        builder->_buildOptions._targetNumTrianglesPerLeaf = 4;
        builder->_buildOptions._maxNumLevels = 8;
        mTerrain->accept(*builder);
    }
    // The terrain reference is released afterwards; without a game or scene root, that release
    // frees the terrain just built.
    if (gGame && gGame->getSceneRoot())
        gGame->getSceneRoot()->addChild(mTerrain.get());
    mTerrain = nullptr;
    return true;
}

// Returns true for every known key, even when its values were bad and nothing was set, so the
// caller skips that line.
bool Loader::readKey(const std::string& key, std::stringstream& in, ModifyByNameVisitor& modifier)
{
    if (key == "level_name")
    {
        std::string name;
        // When the braces cannot be read, the level name becomes empty rather than keeping the
        // previous level's name.
        if (!readBetween(in, name, '{', '}'))
            name.clear();
        if (gGame)
            gGame->mLevelName = name;
    }
    else if (key == "bonus")
    {
        int value = 0;
        // Any nonzero value enables the bonuses; a missing value leaves them unchanged.
        if ((in >> value) && gGame)
            gGame->enableLevelBonuses(value != 0);
    }
    else if (key == "format")
    {
        std::string word;
        // Only the first letter counts: a word starting with f gives gravity mode 0 and the flat
        // program, and any other word, or none, gives mode 1 and the radial program.
        const bool flat = (in >> word) && word[0] == 'f';
        if (gGame)
            gGame->mGravityMode = flat ? 0 : 1;
        modifier.mCrossSectionProgram = flat ? Asset::PRG_CROSS_SECTION_FLAT : Asset::PRG_CROSS_SECTION_RADIAL;
    }
    else if (key == "terrain_material")
    {
        std::string name;
        if ((in >> name) && gAsset)
            gAsset->setupMaterial(name, mTerrain->getOrCreateStateSet());
    }
    else if (key == "cross_section_texture")
    {
        std::string name;
        if ((in >> name) && gAsset)
            modifier.mCrossSectionTexture = gAsset->loadCrossSectionTexture(name);
    }
    else if (key == "gravity_accel")
    {
        float g = 0.0f;
        if ((in >> g) && gGame)
            gGame->mGravityAccel = g;
    }
    else if (key == "ambient_light")
    {
        float r, g, b;
        // All three components must be read, or the ambient light is left unchanged.
        if ((in >> r >> g >> b) && gGame)
            gGame->setAmbientLight(osg::Vec3f(r, g, b));
    }
    else if (key == "directional_light")
    {
        int i = 0;
        float dx, dy, dz, r, g, b;
        // Index, direction and colour are required; flicker amount and rate are optional. For "0 0
        // -1 0 1 1 1 0.2" the amount is 0.2 and the rate 1; with no trailing values the amount is
        // 0, below the flicker threshold in updateLights.
        if (!(in >> i >> dx >> dy >> dz >> r >> g >> b))
        {
            std::cout << "Loader::load - directional_light needs an index, a direction and a colour." << std::endl;
            return true;
        }
        float amount = 0.0f, rate = 1.0f;
        if (!(in >> amount))
            amount = 0.0f;
        else if (!(in >> rate))
            rate = 1.0f;
        // Only lights 0 and 1 exist; any other index is logged and ignored after all its values
        // were read.
        if (i != 0 && i != 1)
        {
            std::cout << "Loader::load - directional light " << i << " does not exist." << std::endl;
            return true;
        }
        if (gGame)
            gGame->setDirectionalLight(i, osg::Vec3f(dx, dy, dz), osg::Vec3f(r, g, b), amount, rate);
    }
    else if (key == "optional_tokens")
    {
        // When the name table is empty, a Token is built and dropped at once, before the table is
        // searched.
        if (Token::mSimpleName.empty())
            osg::ref_ptr<Token> namesFiller = new Token;
        std::string word;
        while (in >> word)
        {
            // Each word adds every matching kind among the first kOptionalTokenKinds. A word
            // listed twice adds its kind twice, and an unknown word adds nothing.
            for (int k = 0; k < kOptionalTokenKinds && k < static_cast<int>(Token::mSimpleName.size()); ++k)
            {
                if (Token::mSimpleName[k] == word && gGame)
                    gGame->mOptionalTokens.push_back(k);
            }
        }
    }
    else
    {
        return false;
    }
    return true;
}

// Vertices are numbered from 0 in file order. A rejected line, including one with an infinite or
// NaN coordinate, takes no number, so later indices refer to the vertices that were accepted.
void Loader::readVertex(std::stringstream& in)
{
    float x, z;
    if (!(in >> x >> z) || !std::isfinite(x) || !std::isfinite(z))
    {
        std::cout << "Loader::readVertex - bad vertex line: " << in.str() << std::endl;
        return;
    }
    mVertices.push_back(osg::Vec2f(x, z));
    widen(x, z);
}

void Loader::readTile(std::stringstream& in)
{
    std::string model;
    // Read as long long so that negative or very large indices reach the range check instead of
    // wrapping.
    long long index[3];
    float a, b;
    if (!(in >> model >> index[0] >> index[1] >> index[2] >> a >> b))
    {
        std::cout << "Loader::readTile - bad tile line: " << in.str() << std::endl;
        return;
    }
    for (long long i : index)
    {
        if (i < 0 || i >= static_cast<long long>(mVertices.size()))
        {
            std::cout << "Loader::readTile - vertex index out of range: " << in.str() << std::endl;
            return;
        }
    }
    // A model name the asset does not know skips the tile without a log line.
    osg::Node* registered = gAsset ? gAsset->getModel(model) : nullptr;
    if (!registered)
        return;
    osg::ref_ptr<osg::Node> tile = cloneModel(registered);
    const osg::Vec2f& v0 = mVertices[index[0]];
    const osg::Vec2f& v1 = mVertices[index[1]];
    const osg::Vec2f& v2 = mVertices[index[2]];
    WarpTileVisitor warp(v0.x(), v0.y(), v1.x(), v1.y(), v2.x(), v2.y(), a, b);
    tile->accept(warp);
    osg::Group* holder = new osg::Group;
    holder->addChild(tile.get());
    mTerrain->addChild(holder);
}

void Loader::readDecoration(std::stringstream& in)
{
    std::string model;
    // Read order is translation, then rotations about y, x and z in degrees, then scale.
    float tx, ty, tz, ry, rx, rz, sx, sy, sz;
    if (!(in >> model >> tx >> ty >> tz >> ry >> rx >> rz >> sx >> sy >> sz))
    {
        std::cout << "Loader::readDecoration - bad decoration line: " << in.str() << std::endl;
        return;
    }

    osg::ref_ptr<osg::Node> node;
    // A registered model is deep-copied; any other name is read as a file, and only those models
    // get the MRT shader visitor.
    if (gAsset && gAsset->doesModelExist(model))
    {
        node = cloneModel(gAsset->getModel(model));
    }
    else
    {
        node = osgDB::readNodeFile(model);
        if (node.valid())
        {
            ShaderUseMRTVisitor mrt;
            node->accept(mrt);
        }
    }
    if (!node.valid())
    {
        std::cout << "Loader::readDecoration - cannot read model " << model << std::endl;
        return;
    }

    osg::MatrixTransform* xform = new osg::MatrixTransform;
    xform->setDataVariance(osg::Object::STATIC);
    // Row vectors: scale first, then about X, Z and Y, then the move.
    xform->setMatrix(osg::Matrix::scale(sx, sy, sz) * osg::Matrix::rotate(rx * kDegToRad, osg::X_AXIS) *
                     osg::Matrix::rotate(rz * kDegToRad, osg::Z_AXIS) *
                     osg::Matrix::rotate(ry * kDegToRad, osg::Y_AXIS) * osg::Matrix::translate(tx, ty, tz));
    xform->addChild(node.get());
    osg::ref_ptr<osg::Group> group = new osg::Group;
    group->addChild(xform);
    // Flattening bakes the static transform into the copied geometry, so the node added below is
    // whatever the group holds afterwards, which may no longer be the transform.
    osgUtil::Optimizer optimizer;
    optimizer.optimize(group.get(), osgUtil::Optimizer::FLATTEN_STATIC_TRANSFORMS);
    if (group->getNumChildren() == 0)
        return;

    osg::Node* decoration = group->getChild(0);
    TangentVisitor tangents;
    decoration->accept(tangents);
    osg::StateSet* ss = decoration->getOrCreateStateSet();
    // A decoration with no texture in unit 1 gets the asset's flat normal texture there, when one
    // is loaded; a texture already in unit 1 is kept.
    if (!ss->getTextureAttribute(1, osg::StateAttribute::TEXTURE) && gAsset &&
        gAsset->mTextures.count(Asset::TEX_FLAT_NORMAL))
        ss->setTextureAttributeAndModes(1, gAsset->mTextures[Asset::TEX_FLAT_NORMAL].get(), osg::StateAttribute::ON);
    setupTerrainLighting(decoration);
    mTerrain->addChild(decoration);
}

void Loader::readEntity(std::stringstream& in)
{
    std::string type;
    unsigned int flags = 0;
    // Only the type name and flag word are read here; the entity reads the rest of the line itself
    // in read.
    if (!(in >> type >> flags))
    {
        std::cout << "Loader::readEntity - bad entity line: " << in.str() << std::endl;
        return;
    }
    if (!gGame || !gAsset)
        return;

    // Lines for another kind of game are skipped without a word.
    const unsigned int needed = gGame->isSinglePlayer()     ? ENTITY_SINGLE
                                : gGame->isDeathmatchGame() ? ENTITY_DEATHMATCH
                                                            : ENTITY_COOP;
    // Deathmatch is tested only outside single player, and every other game counts as co-op: in a
    // co-op game, a line whose flags lack ENTITY_COOP is skipped before anything is taken from the
    // pool.
    if (!(flags & needed))
        return;

    Entity* e = Supplier::instance()->get(gAsset->getTypeId(type));
    if (!e)
    {
        std::cout << "Loader::readEntity - Supplier supplied NULL entity.  " << type << " not added." << std::endl;
        return;
    }
    // Level bits left on the pooled entity are cleared, then every bit of the line's flags is set,
    // including bits outside kLevelFlagBits.
    e->mFlags = (e->mFlags & ~kLevelFlagBits) | flags;
    if (!e->read(in))
    {
        std::cout << "Loader::readEntity - Entity::read() failed.  " << type << " not added." << std::endl;
        // Back to the pool, or it would stay "in use" for the rest of the game.
        Supplier::instance()->release(e);
        return;
    }
    // The entity joins the active group even when its line lacks ENTITY_ACTIVE; deactivateEntity
    // at the end only queues it, and it moves to the inactive group when the game processes its
    // queues.
    gGame->addEntity(e);

    switch (e->getType())
    {
    case Asset::CIRCLE:
    {
        // An exit is never also a checkpoint.
        if (e->isFlagSet(SHAPE_EXIT))
            e->mFlags &= ~SHAPE_CHECKPOINT;
        // A circle widens the bounds by its bounding square: centre (10, 5) with radius 2 adds the
        // corners (8, 3) and (12, 7).
        const float r = static_cast<Circle*>(e)->getRadius();
        widen(e->mPos.x() - r, e->mPos.z() - r);
        widen(e->mPos.x() + r, e->mPos.z() + r);
        break;
    }
    case Asset::SEGMENT:
    {
        if (e->isFlagSet(SHAPE_EXIT))
            e->mFlags &= ~SHAPE_CHECKPOINT;
        Segment* segment = static_cast<Segment*>(e);
        segment->updateMatrix();
        widen(segment->getA().x(), segment->getA().z());
        widen(segment->getB().x(), segment->getB().z());
        break;
    }
    // Inactive humans are counted as well; removeEntity counts down and raises the humans-gone
    // event at zero.
    case Asset::HUMAN: ++gGame->mHumanCount; break;
    case Asset::TOKEN:
        // In deathmatch, every token from the level respawns.
        if (gGame->isDeathmatchGame())
            static_cast<Token*>(e)->setRespawns(true);
        break;
    default: break;
    }

    if (!(flags & ENTITY_ACTIVE))
        gGame->deactivateEntity(e);
}
