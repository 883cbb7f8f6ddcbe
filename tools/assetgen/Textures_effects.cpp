// Effect pictures: greyscale shapes with alpha that the shaders tint.
#include "Textures.h"

#include "Noise.h"
#include "Random.h"

#include <cmath>

namespace
{
// Builds each effect picture as a greyscale or lightly tinted shape with alpha and writes it under
// its file name through the output. Each maker creates a Canvas and fills rectangles of it with a
// lambda. The lambda returns a colour for a point p, which the code treats as running -1..1 across
// the rectangle, as the 0.5 * (p + 1) mappings to 0..1 show. The canvas then goes to out.image.
// Noise and Random take fixed seeds, so the bytes repeat from run to run, and the makers share no
// state beyond these constants.
const float kPi = 3.14159265f;
const Color kWhite(1, 1, 1, 1);

// Alpha is clamped because several shapes sum terms: at the spark's centre, core plus rays give 1
// + 0.6 * 2 = 2.2, which becomes 1.
Color white(float alpha)
{
    return Color(1, 1, 1, clamp01(alpha));
}

// Haze by depth along s: no haze at the play plane, thick far behind it.
void air(Output& out)
{
    // Only the x coordinate matters; the four rows just give the strip some height. Colour and
    // alpha both rise with s, and alpha stays zero until s passes 0.08.
    Canvas c(256, 4);
    c.fill(0, 0, 256, 4, [](const osg::Vec2f& p) {
        const float s = 0.5f * (p.x() + 1.0f);
        return Color(0.02f + 0.02f * s, 0.03f + 0.02f * s, 0.06f + 0.04f * s, 0.85f * smoothstep(0.08f, 1.0f, s));
    });
    out.image("air.png", c);
}

// Tileable dust clouds with faint stars.
void duststars(Output& out)
{
    const int size = 512;
    // The canvas starts opaque black and the fill writes alpha 1, so the stars blended on later
    // sit on a solid base that is saved as RGB.
    Canvas c(size, size, Color(0, 0, 0, 1));
    Noise cloud(11), tint(12);
    c.fill(0, 0, size, size, [&](const osg::Vec2f& p) {
        const float u = 0.5f * (p.x() + 1.0f), v = 0.5f * (p.y() + 1.0f);
        const float d = cloud.fbm(u, v, 4, 5, 0.55f);
        // The density is raised to 1.5 and scaled by 0.6, so even the thickest dust stays at or
        // below 0.6 of the teal/violet mix and the stars still show.
        const float dust = std::pow(smoothstep(0.35f, 0.85f, d), 1.5f) * 0.6f;
        const float hue = tint.fbm(u, v, 2, 3);
        const Color teal(0.35f, 0.75f, 0.8f, 1), violet(0.6f, 0.4f, 0.9f, 1);
        Color col = mix(teal, violet, hue) * dust;
        col.a() = 1.0f;
        return col;
    });
    Random r(13);
    for (int i = 0; i < 900; ++i)
    {
        const float x = r.uniform() * size, y = r.uniform() * size;
        // Cubing a uniform value keeps most stars faint: b runs from 0.1 to 1.0, and u = 0.5 gives
        // b = 0.2125 and a radius of about 1.32 pixels.
        const float b = std::pow(r.uniform(), 3.0f) * 0.9f + 0.1f;
        const float radius = 1.0f + 1.5f * b;
        // Wrapped copies keep the stars seamless at the edges.
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy)
            {
                const float cx = x + dx * size, cy = y + dy * size;
                // Each star is drawn nine times, once per wrapped offset, inside a square reaching
                // two radii from its centre.
                c.glow(cx - radius * 2, cy - radius * 2, cx + radius * 2, cy + radius * 2, [&](const osg::Vec2f& q) {
                    return Color(0.9f, 0.95f, 1.0f, b * std::exp(-q.length2() * 8.0f));
                });
            }
    }
    out.image("duststars.png", c, Canvas::RGB);
}

// Four sprite bands from the bottom: glow blob, star, wisp, speck.
void galaxyParticle(Output& out)
{
    Canvas c(128, 512);
    Noise wisp(21);
    for (int band = 0; band < 4; ++band)
    {
        // Band k covers y from 128k to 128k + 128, so the band index in the lambda picks the shape
        // for that strip.
        const float y0 = band * 128.0f;
        c.fill(0, y0, 128, y0 + 128, [&](const osg::Vec2f& p) {
            const float r = p.length();
            float a = 0.0f;
            if (band == 0)
                a = std::exp(-r * r * 5.0f) * smoothstep(1.0f, 0.8f, r);
            else if (band == 1)
            {
                // A sharp core with a soft halo and faint spikes.
                const float spikes = std::exp(-std::fabs(p.x()) * 40.0f) + std::exp(-std::fabs(p.y()) * 40.0f);
                // At the centre a = 1 + 0.35 + 0.3 * 2 = 1.95 before the edge fade, and white()
                // clamps it to 1; the spikes add light along both axes.
                a = std::exp(-r * r * 60.0f) + 0.35f * std::exp(-r * r * 8.0f) + 0.3f * spikes * std::exp(-r * 3.0f);
                a *= smoothstep(1.0f, 0.85f, r);
            }
            else if (band == 2)
            {
                // The 1.6 gain lets dense noise reach full alpha; any excess is clamped by
                // white().
                const float n = wisp.fbm(0.5f + 0.35f * p.x(), 0.5f + 0.35f * p.y(), 4, 4);
                a = std::exp(-r * r * 3.0f) * smoothstep(0.3f, 0.7f, n) * 1.6f * smoothstep(1.0f, 0.7f, r);
            }
            else
                a = std::exp(-r * r * 30.0f) * smoothstep(0.6f, 0.3f, r);
            return white(a);
        });
    }
    out.image("galaxy_particle.png", c);
}

// Four bands along t: streak, ghost disc, glow, halo ring.
void lensFlare(Output& out)
{
    // Four 256-pixel bands stack along y. In the ring band, alpha peaks at 0.8 at r = 0.8 and
    // falls to about 0.29 at r = 0.74 or 0.86.
    Canvas c(256, 1024);
    for (int band = 0; band < 4; ++band)
    {
        const float y0 = band * 256.0f;
        c.fill(0, y0, 256, y0 + 256, [&](const osg::Vec2f& p) {
            const float r = p.length();
            float a = 0.0f;
            if (band == 0)
                a = std::exp(-p.y() * p.y() * 30.0f) * std::pow(1.0f - std::fabs(p.x()), 1.5f);
            else if (band == 1)
                a = (0.35f + 0.45f * smoothstep(0.55f, 0.85f, r)) * smoothstep(0.92f, 0.84f, r);
            else if (band == 2)
                a = std::exp(-r * r * 6.0f) * smoothstep(1.0f, 0.85f, r);
            else
                a = std::exp(-std::pow((r - 0.8f) / 0.06f, 2.0f)) * 0.8f;
            return white(a);
        });
    }
    out.image("lens_flare.png", c);
}

// The exhaust flame: blue-white at the nozzle (t = 1), orange further out,
// gone at the tip (t = 0); bright along its middle.
void jetfire(Output& out)
{
    Canvas c(32, 256);
    c.fill(0, 0, 32, 256, [](const osg::Vec2f& p) {
        const float t = 0.5f * (p.y() + 1.0f);
        // At t = 0.5 the width is 0.25 + 0.75 * 0.5^0.6, about 0.745. The flame narrows to 0.25 at
        // the tip and widens to 1 at the nozzle.
        const float width = 0.25f + 0.75f * std::pow(t, 0.6f);
        const float across = std::exp(-std::pow(p.x() / width, 2.0f) * 3.0f);
        const float along = smoothstep(0.0f, 0.35f, t);
        const Color orange(1.0f, 0.45f, 0.1f, 1), yellow(1.0f, 0.85f, 0.45f, 1), blue(0.7f, 0.85f, 1.0f, 1);
        // Below t = 0.7 the colour runs from orange toward yellow; above it, from yellow toward
        // blue, so both mixes meet at yellow.
        Color col = t < 0.7f ? mix(orange, yellow, smoothstep(0.2f, 0.7f, t)) : mix(yellow, blue, smoothstep(0.7f, 0.95f, t));
        col.a() = clamp01(across * along * 1.2f);
        return col;
    });
    out.image("jetfire.png", c);
}

void lightning(Output& out)
{
    Canvas core(64, 64), halo(64, 64);
    Noise jag(31);
    core.fill(0, 0, 64, 64, [&](const osg::Vec2f& p) {
        const float t = 0.5f * (p.y() + 1.0f);
        // The bolt's centre line wanders across by 0.35 times the noise's offset from 0.5, sampled
        // along t, which makes the path jagged. The halo stays a straight vertical band.
        const float centre = 0.35f * (jag.fbm(t, 0.5f, 4, 3) - 0.5f);
        const float d = std::fabs(p.x() - centre);
        return Color(0.85f, 0.85f, 1.0f, std::exp(-d * d * 120.0f) + 0.3f * std::exp(-d * d * 12.0f));
    });
    halo.fill(0, 0, 64, 64, [](const osg::Vec2f& p) { return Color(0.6f, 0.6f, 1.0f, std::exp(-p.x() * p.x() * 4.0f)); });
    out.image("lightning.png", core);
    out.image("lightning_glow.png", halo);
}

// A beam across s: a bright core line with soft edges.
Canvas beam(int width, int height, const Color& tint, float pulses)
{
    Canvas c(width, height);
    c.fill(0, 0, static_cast<float>(width), static_cast<float>(height), [&](const osg::Vec2f& p) {
        const float t = 0.5f * (p.y() + 1.0f);
        // The pulse factor runs from 0.6 to 1.0, with `pulses` full cosine cycles along t; the
        // deathray's value of 4 gives four bright bands.
        const float pulse = 0.8f + 0.2f * std::cos(2.0f * kPi * pulses * t);
        // The colour turns white on the centre line and toward the tint at the sides; at p.x = 0.2
        // the white weight is exp(-2.4), about 0.09.
        Color col = mix(tint, kWhite, std::exp(-p.x() * p.x() * 60.0f));
        col.a() = clamp01((std::exp(-p.x() * p.x() * 40.0f) + 0.4f * std::exp(-p.x() * p.x() * 5.0f)) * pulse);
        return col;
    });
    return c;
}

void beams(Output& out)
{
    out.image("deathray.png", beam(64, 256, Color(1.0f, 0.3f, 0.6f, 1), 4.0f));
    out.image("slug_beam.png", beam(16, 16, Color(0.7f, 0.4f, 1.0f, 1), 1.0f));
    out.image("conveyor_beam_streamer.png", beam(16, 16, Color(0.4f, 1.0f, 0.8f, 1), 2.0f));
}

// A soft cloud for fire, fireball and smoke cells.
float puff(const osg::Vec2f& p, const Noise& n, float detail, float edge)
{
    const float r = p.length();
    const float bumps = n.fbm(0.5f + 0.4f * p.x(), 0.5f + 0.4f * p.y(), 3, 4);
    // Noise pushes the radius in or out: bumps above 0.5 shrink `shape`, so the cloud reaches
    // further there. Alpha is full inside 0.45 * edge and zero beyond edge.
    const float shape = r + detail * (0.5f - bumps);
    return smoothstep(edge, edge * 0.45f, shape);
}

// The 4 by 4 particle atlas: columns fire, fireball, plasma, goo in rows 0-2
// (three variants each); row 3 holds three smoke puffs and the spark.
void particles(Output& out)
{
    const int size = 512, cell = 128;
    // The ten-pixel inset on every side leaves a 20-pixel empty gap between neighbouring sprites.
    const float margin = 10.0f;
    Canvas c(size, size);
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col)
        {
            // Each cell seeds its own noise, so no two variants match; row 2, column 1 uses seed
            // 109.
            const Noise n(static_cast<uint32_t>(100 + row * 4 + col));
            const float x0 = col * cell + margin, y0 = row * cell + margin;
            const float x1 = (col + 1) * cell - margin, y1 = (row + 1) * cell - margin;
            c.fill(x0, y0, x1, y1, [&](const osg::Vec2f& p) {
                const float r = p.length();
                // The spark is tested first because its cell would otherwise fall into the row 3
                // smoke branch below.
                if (row == 3 && col == 3)
                {
                    // Spark: a hot point with four thin rays.
                    const float rays = std::exp(-std::fabs(p.x()) * 30.0f) * std::exp(-std::fabs(p.y()) * 3.0f) +
                                       std::exp(-std::fabs(p.y()) * 30.0f) * std::exp(-std::fabs(p.x()) * 3.0f);
                    return white(std::exp(-r * r * 40.0f) + 0.6f * rays);
                }
                if (row == 3)
                {
                    const float a = puff(p, n, 0.9f, 1.0f) * 0.8f;
                    const float shade = 0.75f + 0.25f * n.fbm(0.3f + 0.3f * p.x(), 0.7f + 0.3f * p.y(), 4, 3);
                    return Color(shade, shade, shade, a);
                }
                if (col == 0)
                {
                    // Fire: a flickering tongue, denser low down.
                    const float a = puff(osg::Vec2f(p.x() * 1.2f, p.y() * 0.85f + 0.1f), n, 1.1f, 0.95f);
                    // The alpha factor runs from 0.7 at the top to 1.0 at the bottom, so the fire
                    // is denser low down.
                    return white(a * (0.7f + 0.3f * smoothstep(0.6f, -0.6f, p.y())));
                }
                if (col == 1)
                {
                    // Fireball: a billowing ball, brighter at its heart.
                    const float a = puff(p, n, 0.6f, 1.0f);
                    const float heart = 0.65f + 0.35f * std::exp(-r * r * 3.0f);
                    return Color(heart, heart, heart, a);
                }
                if (col == 2)
                {
                    // Plasma: a soft glow with a brighter ring.
                    const float a = std::exp(-r * r * 4.0f) * 0.8f + 0.4f * std::exp(-std::pow((r - 0.45f) / 0.12f, 2.0f));
                    return white(a * smoothstep(1.0f, 0.8f, r));
                }
                // Goo: a glossy blob with a highlight at the upper left.
                const float a = smoothstep(0.85f, 0.7f, r + 0.2f * (0.5f - n.fbm(0.5f + 0.3f * p.x(), 0.5f + 0.3f * p.y(), 3, 3)));
                // The highlight peaks at (-0.3, 0.3) and raises the shade from 0.7 up to 1.0.
                const float highlight = std::exp(-(p - osg::Vec2f(-0.3f, 0.3f)).length2() * 12.0f);
                const float shade = 0.7f + 0.3f * highlight;
                return Color(shade, shade, shade, a);
            });
        }
    out.image("particle.png", c);
}

void lights(Output& out)
{
    Canvas light(128, 128);
    light.fill(0, 0, 128, 128, [](const osg::Vec2f& p) {
        const float r = p.length();
        return white((std::exp(-r * r * 25.0f) + 0.5f * std::exp(-r * r * 5.0f)) * smoothstep(1.0f, 0.9f, r));
    });
    out.image("light.png", light);

    // The beam runs from the lamp (t = 0) to its far end, s across.
    Canvas flashBeam(64, 128);
    flashBeam.fill(0, 0, 64, 128, [](const osg::Vec2f& p) {
        const float t = 0.5f * (p.y() + 1.0f);
        const float across = std::exp(-p.x() * p.x() * 3.0f) * smoothstep(1.0f, 0.8f, std::fabs(p.x()));
        // Alpha fades with (1 - t)^1.4 away from the lamp, while the smoothstep over t 0..0.04
        // softens the hard edge at the lamp itself.
        return Color(1.0f, 0.96f, 0.82f, std::pow(1.0f - t, 1.4f) * across * smoothstep(0.0f, 0.04f, t) * 0.9f);
    });
    out.image("flashlight_beam.png", flashBeam);

    Canvas disk(64, 64);
    disk.fill(0, 0, 64, 64, [](const osg::Vec2f& p) {
        const float r = p.length();
        return Color(1.0f, 0.96f, 0.85f, smoothstep(1.0f, 0.5f, r) * 0.9f);
    });
    out.image("flashlight_disk.png", disk);
}
} // namespace

void makeEffectTextures(Output& out)
{
    air(out);
    duststars(out);
    galaxyParticle(out);
    lensFlare(out);
    jetfire(out);
    lightning(out);
    beams(out);
    particles(out);
    lights(out);
}
