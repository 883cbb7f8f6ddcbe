// levelgen: lays a level's terrain from a compact cave description and
// splices it into the level file; also measures the shipped levels and
// finds walls for placing entities. Usage is printed without arguments.
#include <fstream>
#include <iomanip>
#include <iostream>
#include <sstream>

#include "CaveDescription.h"
#include "LevelFile.h"
#include "Outline.h"
#include "TileLayout.h"

namespace
{
// Printed to stderr by main and by probe whenever the arguments match no mode; both then exit with
// 2.
const char* kUsage =
    "usage:\n"
    "  levelgen CAVE LEVEL        lay LEVEL's vertices and tiles from the description CAVE\n"
    "  levelgen --check CAVE      lay and check the tiles, report, write nothing\n"
    "  levelgen --measure LEVEL...\n"
    "                             share of tiles whose edge runs within 5 degrees of\n"
    "                             horizontal or vertical, per level and over all; fails\n"
    "                             above a third over all or a half in a flat level\n"
    "  levelgen --probe CAVE X Z [DX DZ]\n"
    "                             the first wall from (X, Z) along (DX, DZ) (down, or\n"
    "                             towards the centre on radial levels): the point, the\n"
    "                             yaw that faces away from it, and where a human and a\n"
    "                             thumper stand on it\n";

// The outline is built from the parsed description, so the read has to succeed first. Each failure
// is printed to stderr with the path in front and returns false, which can leave cave and outline
// partly filled.
bool readCave(const std::string& path, CaveDescription& cave, Outline& outline)
{
    std::ifstream in(path.c_str());
    if (!in)
    {
        std::cerr << "levelgen: cannot read " << path << "\n";
        return false;
    }
    if (!cave.read(in))
    {
        std::cerr << path << ": " << cave.error() << "\n";
        return false;
    }
    if (!outline.build(cave))
    {
        std::cerr << path << ": " << outline.error() << "\n";
        return false;
    }
    return true;
}

// Gives one line per tile, in layout order: the model name, the three vertex indices, then both
// bends formatted by LevelFile::number.
std::vector<std::string> tileLines(const TileLayout& layout, const std::string& model)
{
    std::vector<std::string> lines;
    for (const TileLayout::Tile& t : layout.tiles())
    {
        lines.push_back(model + " " + std::to_string(t.a) + " " + std::to_string(t.apex) + " " + std::to_string(t.b) +
                        " " + LevelFile::number(t.bendA) + " " + LevelFile::number(t.bendB));
    }
    return lines;
}

// A tile counts as straight when LevelFile::isAxisAligned holds for its a-b edge. The open-space
// bounds come from each edge's start point a only, and with no tiles the share prints as 0%.
void report(const std::string& name, const Outline& outline, const TileLayout& layout)
{
    int wedges = 0, straight = 0;
    double minX = 1e18, maxX = -1e18, minZ = 1e18, maxZ = -1e18;
    for (const TileLayout::Tile& t : layout.tiles())
    {
        wedges += t.wedge ? 1 : 0;
        straight += LevelFile::isAxisAligned(layout.vertices()[t.a], layout.vertices()[t.b]) ? 1 : 0;
    }
    for (const Outline::Edge& e : outline.edges())
    {
        minX = std::min(minX, e.a.x);
        maxX = std::max(maxX, e.a.x);
        minZ = std::min(minZ, e.a.z);
        maxZ = std::max(maxZ, e.a.z);
    }
    Vec2 narrow;
    const double passage = outline.narrowestPassage(narrow);
    const size_t tiles = layout.tiles().size();
    std::cout << name << ": " << outline.edges().size() << " edges, " << tiles << " tiles (" << wedges
              << " wedges), " << layout.vertices().size() << " vertices, " << std::fixed << std::setprecision(1)
              << (tiles ? 100.0 * straight / tiles : 0.0) << "% straight; open space " << minX << ".." << maxX
              << " by " << minZ << ".." << maxZ << "; narrowest passage " << passage << " near (" << narrow.x
              << ", " << narrow.z << ")\n";
}

// With write false (the --check mode) this stops after the report and never opens levelPath, which
// is then empty. Otherwise the level file must already read, so that replaceTerrain can work on
// its content before it is written back to the same path. Every failure returns 1.
int lay(const std::string& cavePath, const std::string& levelPath, bool write)
{
    CaveDescription cave;
    Outline outline;
    if (!readCave(cavePath, cave, outline))
        return 1;
    TileLayout layout;
    if (!layout.build(outline, cave))
    {
        std::cerr << cavePath << ": " << layout.error() << "\n";
        return 1;
    }
    // The report is labelled with the level path when writing and with the cave path when only
    // checking.
    report(write ? levelPath : cavePath, outline, layout);
    if (!write)
        return 0;
    LevelFile level;
    std::string error;
    if (!level.read(levelPath, error))
    {
        std::cerr << "levelgen: " << error << " (write its header keys, entities and events first)\n";
        return 1;
    }
    level.replaceTerrain(layout.vertices(), tileLines(layout, cave.tileModel()));
    if (!level.write(levelPath, error))
    {
        std::cerr << "levelgen: " << error << "\n";
        return 1;
    }
    return 0;
}

// Every argument from index 2 on is a level path, and the first one that fails to read aborts with
// 1 before the "all" line. Only flat levels take the per-level half limit; radial ones are only
// marked. The exit is 1 if any flat level is above a half or the summed share is above a third.
int measure(int argc, char** argv)
{
    int tiles = 0, straight = 0;
    bool ok = true;
    for (int i = 2; i < argc; ++i)
    {
        LevelFile level;
        std::string error;
        if (!level.read(argv[i], error))
        {
            std::cerr << "levelgen: " << error << "\n";
            return 1;
        }
        const LevelFile::Measure m = level.measure();
        tiles += m.tiles;
        straight += m.straight;
        const bool tooStraight = m.flat && m.share() > 0.5;
        ok = ok && !tooStraight;
        std::cout << argv[i] << ": " << m.straight << " of " << m.tiles << " tiles straight, " << std::fixed
                  << std::setprecision(1) << 100.0 * m.share() << "%" << (m.flat ? "" : " (radial)")
                  << (tooStraight ? "  above a half" : "") << "\n";
    }
    // With no tiles at all the share is 0, which passes.
    const double share = tiles ? static_cast<double>(straight) / tiles : 0.0;
    ok = ok && share <= 1.0 / 3.0;
    std::cout << "all: " << straight << " of " << tiles << " tiles straight, " << std::fixed << std::setprecision(1)
              << 100.0 * share << "%" << (share > 1.0 / 3.0 ? "  above a third" : "") << "\n";
    return ok ? 0 : 1;
}

// Takes argc 5 (no direction) or 7 (explicit DX DZ). Without a direction the ray goes along (0,
// -1), or on radial caves from the point toward the origin. For example, from (3, 4) that gives
// the direction (-3, -4).
int probe(int argc, char** argv)
{
    if (argc != 5 && argc != 7)
    {
        std::cerr << kUsage;
        return 2;
    }
    CaveDescription cave;
    Outline outline;
    if (!readCave(argv[2], cave, outline))
        return 1;
    const Vec2 from(std::atof(argv[3]), std::atof(argv[4]));
    Vec2 dir = argc == 7 ? Vec2(std::atof(argv[5]), std::atof(argv[6])) : Vec2(0.0, -1.0);
    if (argc == 5 && cave.radial())
        dir = Vec2() - from;
    Vec2 hit, normal;
    // A start point in the rock is rejected before any ray is cast.
    if (outline.isOpen(from) == false)
    {
        std::cerr << "levelgen: (" << from.x << ", " << from.z << ") is in the rock\n";
        return 1;
    }
    if (!outline.castRay(from, dir, hit, normal))
    {
        std::cerr << "levelgen: no wall that way\n";
        return 1;
    }
    // The yaw is atan2(normal.x, normal.z) in degrees, so a normal of (0, 1) gives 0 and (1, 0)
    // gives 90. The human and thumper spots lie 1.35 and 2.5 times the normal away from the hit.
    const double yaw = std::atan2(normal.x, normal.z) * 180.0 / geometry::kPi;
    const Vec2 human = hit + normal * 1.35, thumper = hit + normal * 2.5;
    std::cout << std::fixed << std::setprecision(2) << "wall " << hit.x << " " << hit.z << "  yaw " << yaw
              << "  human " << human.x << " " << human.z << "  thumper " << thumper.x << " " << thumper.z << "\n";
    return 0;
}
} // namespace

// Dispatch: --measure needs at least one level, --probe checks its own argument count, and --check
// takes exactly one cave. Two plain arguments not starting with "--" lay and write. Anything else
// prints the usage and returns 2.
int main(int argc, char** argv)
{
    const std::string first = argc > 1 ? argv[1] : "";
    if (first == "--measure" && argc > 2)
        return measure(argc, argv);
    if (first == "--probe")
        return probe(argc, argv);
    if (first == "--check" && argc == 3)
        return lay(argv[2], "", false);
    if (argc == 3 && first.compare(0, 2, "--") != 0)
        return lay(argv[1], argv[2], true);
    std::cerr << kUsage;
    return 2;
}
