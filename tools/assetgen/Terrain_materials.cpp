// Terrain materials: a tileable diffuse map and normal map per material,
// and the strata that the cross-section faces show, mapped by world
// position. Cold grey-blue rock, pale blue ice and dark steel plating.
#include "Terrain.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "Noise.h"
#include "Textures.h"

namespace
{
const int kSize = 512;
const int kStrataSize = 256;

// (u, v) in [0, 1) across the picture.
using Field = std::function<float(float u, float v)>;
using Paint = std::function<Color(float u, float v, float height)>;

float uOf(const osg::Vec2f& p)
{
    return 0.5f * (p.x() + 1.0f);
}

float vOf(const osg::Vec2f& p)
{
    return 0.5f * (p.y() + 1.0f);
}

// Distance to the nearest multiple of `period`.
float lineDistance(float x, float period)
{
    const float m = std::fmod(std::fabs(x), period);
    return std::min(m, period - m);
}

void writeMaterial(Output& out, const std::string& name, const Field& height, const Paint& paint, float bump)
{
    Canvas h(kSize, kSize);
    h.fill(0, 0, kSize, kSize, [&](const osg::Vec2f& p) {
        const float v = height(uOf(p), vOf(p));
        return Color(v, v, v, 1.0f);
    });
    Canvas diffuse(kSize, kSize);
    diffuse.fill(0, 0, kSize, kSize, [&](const osg::Vec2f& p) {
        const float u = uOf(p), v = vOf(p);
        return paint(u, v, height(u, v));
    });
    out.image("tex/" + name + "_d.png", diffuse, Canvas::RGB);
    out.image("tex/" + name + "_n.png", normalMapFromHeight(h, bump), Canvas::RGBA_KEEP_COLOR);
}

// Horizontal layers whose boundaries wander, tileable both ways. `layers`
// gives the colour of a layer from its position 0..1 up the picture.
void writeStrata(Output& out, const std::string& name, const Noise& noise,
                 const std::function<Color(float layer, float grain)>& layers)
{
    Canvas c(kStrataSize, kStrataSize);
    c.fill(0, 0, kStrataSize, kStrataSize, [&](const osg::Vec2f& p) {
        const float u = uOf(p), v = vOf(p);
        const float warp = 0.06f * (noise.fbm(u, v, 2, 3) - 0.5f);
        const float layer = std::fmod(v + warp + 1.0f, 1.0f);
        const float grain = noise.fbm(u, v, 16, 3);
        return layers(layer, grain);
    });
    out.image("tex/cross_section_" + name + ".png", c, Canvas::RGB);
}

// Picks one of the band colours by position, with soft edges between bands.
Color bands(const std::vector<std::pair<float, Color>>& stops, float t)
{
    for (size_t i = 0; i + 1 < stops.size(); ++i)
    {
        if (t < stops[i + 1].first)
        {
            const float edge = stops[i + 1].first - t;
            return edge < 0.01f ? mix(stops[i + 1].second, stops[i].second, edge / 0.01f) : stops[i].second;
        }
    }
    return stops.back().second;
}
} // namespace

void makeTerrainMaterials(Output& out)
{
    // Rock: lumpy grey-blue stone with dark cracks.
    const Noise rock(801), cracks(802);
    const Field rockHeight = [&](float u, float v) {
        const float lumps = rock.fbm(u, v, 6, 5);
        const float crack = std::fabs(cracks.fbm(u, v, 5, 4) - 0.5f);
        return 0.7f * lumps + 0.3f * smoothstep(0.0f, 0.06f, crack);
    };
    writeMaterial(
        out, "rock", rockHeight,
        [&](float u, float v, float h) {
            const float speck = rock.fbm(u, v, 64, 2);
            const Color base = mix(rgb(0.2f, 0.23f, 0.28f), rgb(0.48f, 0.52f, 0.58f), h);
            return mix(base, rgb(0.62f, 0.66f, 0.72f), speck > 0.8f ? 0.25f : 0.0f);
        },
        6.0f);

    // Ice: smooth pale blue with long streaks.
    const Noise ice(811);
    const Field iceHeight = [&](float u, float v) {
        return 0.6f * ice.fbm(u, v * 0.25f + 0.1f * std::sin(6.2831853f * u), 3, 4) + 0.4f * ice.fbm(u, v, 8, 3);
    };
    writeMaterial(
        out, "ice", iceHeight,
        [&](float, float, float h) { return mix(rgb(0.42f, 0.56f, 0.68f), rgb(0.78f, 0.88f, 0.95f), h); }, 2.5f);

    // Metal: dark steel plates in a staggered grid, seams and rivets.
    const Noise grime(821);
    const Field metalHeight = [&](float u, float v) {
        const float row = std::floor(v * 4.0f);
        const float shifted = u + (std::fmod(row, 2.0f) > 0.5f ? 0.125f : 0.0f);
        const float seam = std::min(lineDistance(shifted, 0.25f), lineDistance(v, 0.25f));
        const float rivetU = lineDistance(shifted - 0.02f, 0.25f), rivetV = lineDistance(v - 0.125f, 0.25f);
        const float rivet = rivetU * rivetU + rivetV * rivetV < 0.00008f ? 0.25f : 0.0f;
        return 0.6f * smoothstep(0.0f, 0.008f, seam) + rivet + 0.1f * grime.fbm(u, v, 8, 3);
    };
    writeMaterial(
        out, "metal", metalHeight,
        [&](float u, float v, float h) {
            const float dirt = grime.fbm(u, v, 4, 5);
            return mix(rgb(0.1f, 0.11f, 0.13f), rgb(0.36f, 0.39f, 0.44f), std::min(1.0f, h) * (0.7f + 0.3f * dirt));
        },
        4.0f);

    // Strata for the front faces: layers of grey-blue stone for rock, blue
    // and white bands for ice, and dark foundation layers for metal.
    writeStrata(out, "rock", Noise(831), [](float layer, float grain) {
        const Color c = bands({{0.0f, rgb(0.2f, 0.22f, 0.27f)},
                               {0.18f, rgb(0.3f, 0.33f, 0.39f)},
                               {0.31f, rgb(0.16f, 0.18f, 0.22f)},
                               {0.45f, rgb(0.36f, 0.38f, 0.44f)},
                               {0.52f, rgb(0.24f, 0.26f, 0.31f)},
                               {0.74f, rgb(0.32f, 0.34f, 0.4f)},
                               {0.86f, rgb(0.18f, 0.2f, 0.25f)}},
                              layer);
        return c * (0.8f + 0.4f * grain);
    });
    writeStrata(out, "ice", Noise(832), [](float layer, float grain) {
        const Color c = bands({{0.0f, rgb(0.36f, 0.5f, 0.64f)},
                               {0.2f, rgb(0.62f, 0.74f, 0.84f)},
                               {0.28f, rgb(0.3f, 0.42f, 0.56f)},
                               {0.55f, rgb(0.52f, 0.66f, 0.78f)},
                               {0.7f, rgb(0.26f, 0.36f, 0.5f)}},
                              layer);
        return c * (0.85f + 0.3f * grain);
    });
    writeStrata(out, "metal", Noise(833), [](float layer, float grain) {
        const Color c = bands({{0.0f, rgb(0.2f, 0.21f, 0.25f)},
                               {0.25f, rgb(0.3f, 0.31f, 0.35f)},
                               {0.3f, rgb(0.15f, 0.16f, 0.19f)},
                               {0.6f, rgb(0.34f, 0.35f, 0.39f)},
                               {0.68f, rgb(0.18f, 0.19f, 0.23f)}},
                              layer);
        return c * (0.8f + 0.4f * grain);
    });
}
