// Terrain materials: a tileable diffuse map and normal map per material,
// and the strata that the cross-section faces show, mapped by world
// position. Dark cold grey-blue rock, blue-black ice with bright fracture
// edges and dark steel plating. The albedo stays dark so that the level's
// lights can be strong enough to bring out the normal map's relief while
// the rock still reads darker than the game's own lights and glow.
#include "Terrain.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "Noise.h"
#include "Random.h"
#include "Textures.h"

namespace
{
const int kSize = 512;
const int kStrataSize = 512;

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

// Sharp crests where the noise crosses its middle: 1 on the crest, falling
// to 0 at `width` away. Drawn dark (as cracks) or raised (as ridges).
float crest(const Noise& noise, float u, float v, int period, int octaves, float width)
{
    return 1.0f - smoothstep(0.0f, width, std::fabs(noise.fbm(u, v, period, octaves) - 0.5f));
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

// One layer of a stratum sequence: where it starts (0..1 up the picture at
// rest), how far its lower boundary wanders, its colour, how hard it is
// (hard layers stand out of the face) and how finely it is laminated.
struct Layer
{
    float base;
    float wander;
    Color color;
    float hardness;
    float lamination;
};

// Layers of varied thickness picked by `seed`: thin and thick beds, a few
// lenses that pinch out where their boundaries cross, each boundary
// wandering on its own.
std::vector<Layer> layerSequence(uint64_t seed, int count, const std::vector<Color>& palette)
{
    Random random(seed);
    std::vector<float> thickness;
    float total = 0.0f;
    for (int i = 0; i < count; ++i)
    {
        // Mostly thin beds with the odd thick one.
        const float t = random.uniform();
        thickness.push_back(0.015f + 0.2f * t * t * t + 0.03f * random.uniform());
        total += thickness.back();
    }
    std::vector<Layer> layers;
    float at = 0.0f;
    size_t last = palette.size();
    for (int i = 0; i < count; ++i)
    {
        size_t pick = static_cast<size_t>(random.uniform() * static_cast<float>(palette.size()));
        pick = std::min(pick, palette.size() - 1);
        if (pick == last)
            pick = (pick + 1) % palette.size();
        last = pick;
        const float shade = random.range(0.85f, 1.15f);
        layers.push_back({at / total, random.range(0.01f, 0.06f), palette[pick] * shade,
                          random.range(0.0f, 1.0f), random.uniform() < 0.3f ? random.range(60.0f, 140.0f) : 0.0f});
        at += thickness[static_cast<size_t>(i)];
    }
    return layers;
}

// Index of the layer at (u, v): boundary i sits at its base plus its own
// wandering, so neighbouring beds swell and thin along the face. The layer
// is counted from the boundaries below, so where two boundaries cross the
// bed between them pinches out instead of breaking off.
int layerAt(const std::vector<Layer>& layers, const Noise& noise, float u, float v, float warp)
{
    const float w = v + warp;
    const int n = static_cast<int>(layers.size());
    int below = 0;
    for (int i = 0; i < n; ++i)
    {
        float b = layers[static_cast<size_t>(i)].base;
        if (i > 0)
            b += layers[static_cast<size_t>(i)].wander * 2.0f * (noise.fbm(u, 0.13f * i, 2 + i % 3, 3) - 0.5f);
        // The sequence repeats, so the boundary also stands a picture lower and higher.
        for (float shift : {-1.0f, 0.0f, 1.0f})
            below += b + shift <= w ? 1 : 0;
    }
    return ((below - 1) % n + n) % n;
}

// Strata for a front face, tileable both ways: the layers' colours, fine
// grain, laminations in some beds, joints that cross the beds, and relief
// baked in as a light from the upper left (the faces have no normal map):
// hard beds stand out with a lit top and a shadowed underside.
void writeStrata(Output& out, const std::string& name, uint64_t seed, int count, const std::vector<Color>& palette,
                 const Color& joint, float joints)
{
    const std::vector<Layer> layers = layerSequence(seed, count, palette);
    const Noise warpNoise(static_cast<uint32_t>(seed) + 1u), boundary(static_cast<uint32_t>(seed) + 2u);
    const Noise grain(static_cast<uint32_t>(seed) + 3u), jointNoise(static_cast<uint32_t>(seed) + 4u);
    const int n = kStrataSize;
    // Height of the face and the colour under it, per pixel.
    std::vector<float> height(static_cast<size_t>(n * n));
    std::vector<Color> color(static_cast<size_t>(n * n));
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x)
        {
            const float u = (x + 0.5f) / n, v = (y + 0.5f) / n;
            const float warp = 0.12f * (warpNoise.fbm(u, v, 2, 4) - 0.5f);
            const Layer& layer = layers[static_cast<size_t>(layerAt(layers, boundary, u, v, warp))];
            const float g = grain.fbm(u, v, 24, 4);
            float lam = 1.0f;
            if (layer.lamination > 0.0f)
                lam = 0.85f + 0.15f * std::sin(6.2831853f * (v + warp) * std::round(layer.lamination));
            // Joints: short, nearly upright fractures across a few beds.
            const float crack = joints * crest(jointNoise, u, v * 0.2f, 8, 2, 0.01f) *
                                smoothstep(0.55f, 0.65f, jointNoise.fbm(u + 0.31f, v, 4, 2));
            const size_t k = static_cast<size_t>(y * n + x);
            height[k] = 0.6f * layer.hardness + 0.5f * g - 0.8f * crack;
            color[k] = mix(layer.color * (0.75f + 0.5f * g) * lam, joint, 0.8f * crack);
        }
    Canvas c(n, n);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x)
        {
            auto h = [&](int px, int py) {
                return height[static_cast<size_t>(((py + n) % n) * n + (px + n) % n)];
            };
            // Facing the light (up and left on the face): rising to the
            // right, falling upwards.
            const float slope = (h(x + 1, y) - h(x - 1, y)) - (h(x, y + 1) - h(x, y - 1));
            const float shade = std::max(0.35f, std::min(1.6f, 1.0f + 2.5f * slope));
            // Row 0 is the bottom of the texture: v runs up the face.
            c.at(x, y) = color[static_cast<size_t>(y * n + x)] * shade;
        }
    out.image("tex/cross_section_" + name + ".png", c, Canvas::RGB);
}
} // namespace

void makeTerrainMaterials(Output& out)
{
    // Rock: lumpy grey-blue stone, broken by ridged cracks, with a fine
    // pitted grain; low places and cracks are darker.
    const Noise rock(801), cracks(802), pits(803);
    const Field rockHeight = [&](float u, float v) {
        const float lumps = rock.fbm(u, v, 4, 6, 0.55f);
        const float crack = crest(cracks, u, v, 5, 4, 0.04f);
        const float pit = pits.fbm(u, v, 48, 2);
        return 0.75f * lumps - 0.35f * crack + 0.12f * pit;
    };
    writeMaterial(
        out, "rock", rockHeight,
        [&](float u, float v, float h) {
            const float speck = rock.fbm(u, v, 96, 2);
            const float t = std::max(0.0f, std::min(1.0f, 1.6f * (h - 0.2f)));
            Color base = mix(rgb(0.1f, 0.11f, 0.14f), rgb(0.42f, 0.46f, 0.54f), t);
            base = mix(base, rgb(0.6f, 0.65f, 0.74f), speck > 0.8f ? 0.2f : 0.0f);
            return base * (0.85f + 0.3f * pits.fbm(u, v, 12, 3));
        },
        40.0f);

    // Ice: blue-black, glassy and smooth between sharp fractures whose
    // edges catch the light.
    const Noise ice(811), fractures(812);
    const Field iceHeight = [&](float u, float v) {
        const float swell = ice.fbm(u, v * 0.5f + 0.08f * std::sin(6.2831853f * u), 3, 4);
        const float edge = crest(fractures, u, v, 4, 3, 0.025f);
        return 0.7f * swell + 0.3f * edge;
    };
    writeMaterial(
        out, "ice", iceHeight,
        [&](float u, float v, float h) {
            const float edge = crest(fractures, u, v, 4, 3, 0.012f);
            const float depth = ice.fbm(u, v, 8, 3);
            Color base = mix(rgb(0.05f, 0.08f, 0.13f), rgb(0.2f, 0.29f, 0.4f), std::min(1.0f, h * (0.6f + 0.6f * depth)));
            return mix(base, rgb(0.6f, 0.8f, 0.95f), 0.85f * edge);
        },
        30.0f);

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
            return mix(rgb(0.06f, 0.07f, 0.08f), rgb(0.26f, 0.28f, 0.32f), std::min(1.0f, h) * (0.7f + 0.3f * dirt));
        },
        12.0f);

    // Strata for the front faces: grey-blue stone beds for rock, blue-black
    // beds with pale ice seams for ice, dark foundation layers for metal.
    writeStrata(out, "rock", 831, 14,
                {rgb(0.14f, 0.15f, 0.19f), rgb(0.24f, 0.27f, 0.32f), rgb(0.34f, 0.36f, 0.43f),
                 rgb(0.18f, 0.2f, 0.22f), rgb(0.41f, 0.43f, 0.5f), rgb(0.28f, 0.28f, 0.31f)},
                rgb(0.03f, 0.03f, 0.04f), 1.0f);
    writeStrata(out, "ice", 832, 12,
                {rgb(0.07f, 0.1f, 0.16f), rgb(0.13f, 0.19f, 0.28f), rgb(0.2f, 0.28f, 0.4f),
                 rgb(0.09f, 0.14f, 0.22f), rgb(0.3f, 0.4f, 0.52f)},
                rgb(0.5f, 0.7f, 0.88f), 0.3f);
    writeStrata(out, "metal", 833, 9,
                {rgb(0.1f, 0.1f, 0.12f), rgb(0.16f, 0.17f, 0.19f), rgb(0.22f, 0.23f, 0.26f),
                 rgb(0.08f, 0.08f, 0.1f)},
                rgb(0.03f, 0.03f, 0.04f), 0.5f);
}
