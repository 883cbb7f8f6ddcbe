// assetgen: writes the generated part of the game's data directory (the
// textures, models and the font) into the directory given as the first
// argument. The font is copied from the file given as the second argument,
// with the licence file given as the third beside it.
#include "Models.h"
#include "Terrain.h"
#include "TextRaster.h"
#include "Textures.h"

#include <osgDB/FileUtils>

#include <chrono>
#include <fstream>
#include <iostream>

namespace
{
bool copyFile(const std::string& from, const std::string& to)
{
    std::ifstream in(from.c_str(), std::ios::binary);
    std::ofstream out(to.c_str(), std::ios::binary | std::ios::trunc);
    if (!in || !out)
        return false;
    out << in.rdbuf();
    return static_cast<bool>(out);
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 4)
    {
        std::cerr << "usage: assetgen <data dir> <font.ttf> <font licence>" << std::endl;
        return 2;
    }
    const auto start = std::chrono::steady_clock::now();
    Output out(argv[1]);
    osgDB::makeDirectory(out.dir());

    // The game's font is a free font used as it is, under our file name.
    const std::string font = out.dir() + "/Quellvane.ttf";
    if (!copyFile(argv[2], font) || !copyFile(argv[3], out.dir() + "/Quellvane.ttf.LICENSE"))
        out.fail("cannot copy the font from " + std::string(argv[2]));
    const TextRaster text(font);
    if (!text.valid())
        out.fail("cannot read the font " + font);

    // Pictures first: some models refer to them.
    makeEffectTextures(out);
    makeSurfaceTextures(out, text);
    makeTokenAtlas(out, text);
    makeModelTextures(out);
    makeShipModels(out);
    makeEnemyModels(out);
    makeWorldModels(out);
    makeMenuModels(out);
    makeTerrainMaterials(out);
    makeTerrainTiles(out);

    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::cout << "assetgen: " << out.files() << " files in " << seconds << " s" << std::endl;
    return out.ok() ? 0 : 1;
}
