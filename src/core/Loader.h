#pragma once
// Reads one level file into the running game: header keys set the level's
// name, bonus flag, gravity, terrain material and lights; the sections give
// the terrain vertices, the tiles warped onto triangles of them, the
// decorations, the entities and the level events. One Loader per load; the
// caller reads the level bounds afterwards to size the entity grid.
#include <sstream>
#include <string>
#include <vector>

#include <osg/Group>
#include <osg/Vec2f>
#include <osg/ref_ptr>

class ModifyByNameVisitor;

class Loader
{
public:
    Loader();

    // False when the file cannot be opened (nothing else happens then);
    // true otherwise, also when single lines were bad and skipped.
    bool load(std::string path);

    // One section line each, from a stream that holds the line. A line whose
    // values cannot be read is skipped with one log line.
    void readVertex(std::stringstream& in);
    void readTile(std::stringstream& in);
    void readDecoration(std::stringstream& in);
    void readEntity(std::stringstream& in);

    // The level bounds in x and z, widened by vertices, circles and
    // segments; min above max while nothing widened them.
    float mMinX, mMaxX, mMinZ, mMaxZ;

    const std::vector<osg::Vec2f>& getVertices() const { return mVertices; }

private:
    // A header key; false when the word is no key.
    bool readKey(const std::string& key, std::stringstream& in, ModifyByNameVisitor& modifier);
    void widen(float x, float z);

    std::vector<osg::Vec2f> mVertices;
    osg::ref_ptr<osg::Group> mTerrain;
};
