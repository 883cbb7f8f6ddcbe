#pragma once
// Where the generator writes: the data directory, with helpers that write
// pictures and models, check each model's meshes and keep a count.
#include <string>
#include <vector>

#include <osg/Geode>
#include <osg/Material>
#include <osg/Node>
#include <osg/Texture2D>
#include <osg/ref_ptr>

#include "Canvas.h"
#include "Mesh.h"

class Output
{
public:
    explicit Output(const std::string& dataDir);

    // `name` is relative to the data directory ("tex/title.png").
    void image(const std::string& name, const Canvas& canvas, Canvas::Format format = Canvas::RGBA);
    void model(const std::string& name, osg::Node& node);
    // Reports a generator fault; the run then fails.
    void fail(const std::string& what);

    // A texture that refers to an image already written, by its data-path name.
    osg::ref_ptr<osg::Texture2D> texture(const std::string& name);

    const std::string& dir() const { return mDir; }
    int files() const { return mFiles; }
    bool ok() const { return mFailures == 0; }

private:
    std::string mDir;
    int mFiles = 0;
    int mFailures = 0;
};

// A model made of meshes grouped by material; each group becomes one
// geometry of a geode. A null material leaves the colour to the game.
class ModelBuilder
{
public:
    explicit ModelBuilder(const std::string& name) : mName(name) {}

    Mesh& part(osg::Material* material = nullptr);
    // Every part closed and facing outwards (skipped for open models such as
    // the menu quads and double-sided sheets).
    bool check(Output& out, bool closed = true) const;
    osg::ref_ptr<osg::Geode> build() const;

private:
    std::string mName;
    std::vector<std::pair<osg::ref_ptr<osg::Material>, Mesh>> mParts;
};

osg::ref_ptr<osg::Material> makeMaterial(const Color& diffuse, const Color& emission = Color(0, 0, 0, 1),
                                         float specular = 0.15f, float shininess = 24.0f);
