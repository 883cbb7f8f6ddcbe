/*
 * Writes generated images and models under the data directory, counting written files and reported
 * faults; a fault only logs and counts, so the run goes on and ok() turns false. ModelBuilder
 * gathers meshes per material, check reports bad parts through an Output, and build turns each
 * part into one geometry of a geode that model can write.
 */
#include "Output.h"

#include <osg/Image>
#include <osgDB/FileNameUtils>
#include <osgDB/FileUtils>
#include <osgDB/ReadFile>
#include <osgDB/WriteFile>

#include <iostream>

Output::Output(const std::string& dataDir) : mDir(dataDir)
{
}

void Output::image(const std::string& name, const Canvas& canvas, Canvas::Format format)
{
    const std::string path = mDir + "/" + name;
    // Creates any missing parent directories, since names like "tex/title.png" nest.
    osgDB::makeDirectoryForFile(path);
    if (!canvas.save(path, format))
        fail("cannot write " + path);
    ++mFiles;
}

void Output::model(const std::string& name, osg::Node& node)
{
    const std::string path = mDir + "/" + name;
    osgDB::makeDirectoryForFile(path);
    if (!osgDB::writeNodeFile(node, path))
        fail("cannot write " + path);
    ++mFiles;
}

void Output::fail(const std::string& what)
{
    std::cerr << "assetgen: " << what << std::endl;
    ++mFailures;
}

osg::ref_ptr<osg::Texture2D> Output::texture(const std::string& name)
{
    osg::ref_ptr<osg::Image> image = osgDB::readRefImageFile(mDir + "/" + name);
    // On a failed read an empty image stands in, so the caller still gets a texture while the
    // fault is counted.
    if (!image)
    {
        fail("cannot read back " + name);
        image = new osg::Image;
    }
    // The model file names the image as the game looks it up on the data path.
    image->setFileName(name);
    osg::ref_ptr<osg::Texture2D> texture = new osg::Texture2D(image.get());
    texture->setWrap(osg::Texture::WRAP_S, osg::Texture::REPEAT);
    texture->setWrap(osg::Texture::WRAP_T, osg::Texture::REPEAT);
    return texture;
}

// Parts are matched by pointer, so a null material is a group of its own; adding one can
// reallocate mParts, so a reference from an earlier call must not be held across a call that adds
// a new material.
Mesh& ModelBuilder::part(osg::Material* material)
{
    for (auto& entry : mParts)
        if (entry.first.get() == material)
            return entry.second;
    mParts.emplace_back(material, Mesh());
    return mParts.back().second;
}

bool ModelBuilder::check(Output& out, bool closed) const
{
    bool good = true;
    for (size_t i = 0; i < mParts.size(); ++i)
    {
        const Mesh& mesh = mParts[i].second;
        // Every fault is reported rather than stopping at the first; an empty part fails even for
        // open models.
        if (mesh.triangleCount() == 0)
        {
            out.fail(mName + ": empty part");
            good = false;
        }
        if (closed && !mesh.isClosed())
        {
            out.fail(mName + ": part " + std::to_string(i) + " is not closed");
            good = false;
        }
        // A non-positive signed volume means the triangles wind inwards.
        if (closed && mesh.signedVolume() <= 0.0)
        {
            out.fail(mName + ": part " + std::to_string(i) + " faces inwards");
            good = false;
        }
    }
    return good;
}

osg::ref_ptr<osg::Geode> ModelBuilder::build() const
{
    osg::ref_ptr<osg::Geode> geode = new osg::Geode;
    geode->setName(mName);
    for (const auto& entry : mParts)
    {
        osg::ref_ptr<osg::Geometry> geometry = entry.second.toGeometry();
        if (entry.first.valid())
            geometry->getOrCreateStateSet()->setAttributeAndModes(entry.first.get(), osg::StateAttribute::ON);
        geode->addDrawable(geometry.get());
    }
    return geode;
}

osg::ref_ptr<osg::Material> makeMaterial(const Color& diffuse, const Color& emission, float specular, float shininess)
{
    osg::ref_ptr<osg::Material> material = new osg::Material;
    // With colour mode off, vertex colours do not override these values.
    material->setColorMode(osg::Material::OFF);
    material->setDiffuse(osg::Material::FRONT_AND_BACK, diffuse);
    material->setAmbient(osg::Material::FRONT_AND_BACK, diffuse);
    material->setSpecular(osg::Material::FRONT_AND_BACK, Color(specular, specular, specular, 1.0f));
    material->setShininess(osg::Material::FRONT_AND_BACK, shininess);
    material->setEmission(osg::Material::FRONT_AND_BACK, emission);
    return material;
}
