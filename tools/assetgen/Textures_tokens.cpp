// The token atlas: 23 icons in a 5 by 5 grid of cells 0.2 wide, icon i in
// cell (i mod 5, i div 5) counted from the bottom left. Each icon is a dark
// badge with a coloured rim and a bright symbol, drawn with a margin so that
// mipmaps do not bleed between cells.
#include "Textures.h"

#include "TextRaster.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace
{
using P = osg::Vec2f;
const float kPi = 3.14159265f;
const float kAA = 0.02f;  // about one pixel in badge units

// A symbol: the distance to its shape (negative inside) at a point.
using Shape = std::function<float(const P&)>;

float unite(float a, float b)
{
    return std::min(a, b);
}

P rotate(const P& p, float degrees)
{
    const float a = degrees * kPi / 180.0f;
    return P(p.x() * std::cos(a) - p.y() * std::sin(a), p.x() * std::sin(a) + p.y() * std::cos(a));
}

float bolt(const P& p)
{
    return sd::polygon(p, {P(0.15f, 0.62f), P(-0.3f, 0.02f), P(-0.02f, 0.02f), P(-0.16f, -0.62f), P(0.3f, 0.08f),
                           P(0.02f, 0.08f)});
}

float shieldShape(const P& p, float s)
{
    const P q = p / s;
    return s * sd::polygon(q, {P(-0.45f, 0.5f), P(0.45f, 0.5f), P(0.45f, 0.05f), P(0.0f, -0.55f), P(-0.45f, 0.05f)});
}

float wrench(const P& p, float s)
{
    const P q = rotate(p / s, -45.0f);
    const float handle = sd::segment(q, P(0.0f, -0.55f), P(0.0f, 0.2f), 0.1f);
    const float head = std::fabs(sd::circle(q, P(0.0f, 0.38f), 0.2f)) - 0.08f;
    const float jaw = sd::box(q, P(0.0f, 0.55f), P(0.09f, 0.16f));
    return s * unite(handle, std::max(head, -jaw));
}

float shipShape(const P& p)
{
    const float hull = sd::polygon(p, {P(0.0f, 0.62f), P(0.34f, -0.3f), P(0.0f, -0.18f), P(-0.34f, -0.3f)});
    const float pods = unite(sd::box(p, P(0.4f, -0.18f), P(0.08f, 0.26f), 0.06f), sd::box(p, P(-0.4f, -0.18f), P(0.08f, 0.26f), 0.06f));
    return unite(hull, pods);
}

struct Icon
{
    Color color;
    Shape shape;
    const char* label = nullptr;  // a short text under the symbol
};

std::vector<Icon> icons()
{
    const Color cyan(0.3f, 0.9f, 1.0f, 1), orange(1.0f, 0.55f, 0.15f, 1), yellow(1.0f, 0.9f, 0.3f, 1);
    const Color violet(0.75f, 0.45f, 1.0f, 1), red(1.0f, 0.3f, 0.3f, 1), green(0.4f, 1.0f, 0.5f, 1);
    const Color blue(0.35f, 0.6f, 1.0f, 1), white(0.95f, 0.97f, 1.0f, 1), teal(0.2f, 1.0f, 0.75f, 1);
    const Color players[4] = {Color(0.1f, 0.8f, 1.0f, 1), Color(1.0f, 0.55f, 0.12f, 1), Color(0.3f, 0.95f, 0.35f, 1),
                              Color(0.95f, 0.3f, 0.85f, 1)};
    std::vector<Icon> list = {
        {cyan, [](const P& p) { return sd::segment(p, P(-0.35f, -0.35f), P(0.3f, 0.3f), 0.16f); }},  // ion bolt
        {orange, [](const P& p) {  // thermite: a drop of fire
             return unite(sd::circle(p, P(0.0f, -0.18f), 0.34f),
                          sd::polygon(p, {P(0.0f, 0.62f), P(0.3f, -0.05f), P(-0.3f, -0.05f)}));
         }},
        {yellow, bolt},  // lightning
        {violet, [](const P& p) {  // exotic matter: a core in an orbit
             const P q = rotate(p, 30.0f);
             const float orbit = std::fabs(std::sqrt(q.x() * q.x() + 4.0f * q.y() * q.y()) - 0.55f) - 0.05f;
             return unite(sd::circle(p, P(), 0.24f), orbit);
         }},
        {red, [](const P& p) {  // death ray: a widening beam
             return sd::polygon(p, {P(-0.6f, 0.05f), P(0.6f, 0.35f), P(0.6f, -0.35f), P(-0.6f, -0.05f)});
         }},
        {orange, [](const P& p) {  // missile
             const float body = sd::box(p, P(0.0f, 0.0f), P(0.11f, 0.38f), 0.05f);
             const float nose = sd::polygon(p, {P(0.0f, 0.62f), P(0.11f, 0.34f), P(-0.11f, 0.34f)});
             const float fins = sd::polygon(p, {P(-0.3f, -0.45f), P(0.3f, -0.45f), P(0.0f, -0.1f)});
             return unite(unite(body, nose), fins);
         }},
        {teal, [](const P& p) {  // defender: a drone under a shield arc
             const float arc = std::max(std::fabs(sd::circle(p, P(0.0f, -0.1f), 0.5f)) - 0.06f, -p.y() - 0.05f);
             return unite(sd::circle(p, P(0.0f, -0.1f), 0.22f), arc);
         }},
        {cyan, [](const P& p) {  // ion storm: a volley of bolts
             float d = 1e9f;
             for (const P& o : {P(-0.3f, -0.25f), P(0.25f, -0.3f), P(0.0f, 0.3f)})
                 d = unite(d, sd::segment(p, o + P(-0.12f, -0.12f), o + P(0.12f, 0.12f), 0.09f));
             return d;
         }},
        {red, [](const P& p) {  // widow maker drones
             float d = 1e9f;
             for (const P& o : {P(0.0f, 0.3f), P(-0.33f, -0.25f), P(0.33f, -0.25f)})
                 d = unite(d, sd::polygon(p - o, {P(0.0f, 0.2f), P(0.18f, -0.14f), P(0.0f, -0.05f), P(-0.18f, -0.14f)}));
             return d;
         }},
        {blue, [](const P& p) {  // tesla razer: a toothed ring
             const float angle = std::atan2(p.y(), p.x());
             const float teeth = 0.06f * std::max(0.0f, std::sin(angle * 8.0f));
             const float ring = std::fabs(sd::circle(p, P(), 0.42f + teeth)) - 0.07f;
             return unite(ring, sd::circle(p, P(), 0.12f));
         }},
        {green, [](const P& p) {  // triple shot: three diverging shots
             float d = 1e9f;
             for (float a : {-30.0f, 0.0f, 30.0f})
                 d = unite(d, sd::segment(p, P(0.0f, -0.5f), P(0.0f, -0.5f) + rotate(P(0.0f, 1.0f), a), 0.07f));
             return d;
         }},
        {yellow, [](const P& p) {  // bounce shot
             return unite(unite(sd::segment(p, P(-0.5f, 0.45f), P(0.0f, -0.4f), 0.07f),
                                sd::segment(p, P(0.0f, -0.4f), P(0.45f, 0.35f), 0.07f)),
                          sd::circle(p, P(0.45f, 0.35f), 0.14f));
         }},
        {cyan, [](const P& p) {  // guided shot: a curving path to a target
             const float arc = std::max(std::fabs(sd::circle(p, P(0.35f, -0.45f), 0.75f)) - 0.07f, -(p.x() + 0.5f));
             const float head = sd::polygon(p, {P(0.42f, 0.52f), P(0.12f, 0.42f), P(0.36f, 0.2f)});
             return unite(std::max(arc, p.y() - 0.33f), head);
         }},
        {violet, [](const P& p) {  // shield-o-matic: a shield with a plus
             const float plus = unite(sd::box(p, P(0.0f, 0.05f), P(0.2f, 0.05f)), sd::box(p, P(0.0f, 0.05f), P(0.05f, 0.2f)));
             return std::max(shieldShape(p, 1.0f), -plus);
         }},
        {blue, [](const P& p) { return shieldShape(p, 1.0f); }},                 // shield recharge
        {green, [](const P& p) { return wrench(p, 1.0f); }},                    // ship overhaul
        {blue, [](const P& p) { return shieldShape(p, 0.6f); }},                // shield energy
        {green, [](const P& p) { return wrench(p, 0.65f); }},                   // ship repairs
        {white, shipShape},                                                      // extra ship
    };
    const char* labels[4] = {"P1", "P2", "P3", "P4"};
    for (int i = 0; i < 4; ++i)
        list.push_back({players[i], [](const P& p) { return shipShape((p - P(0.0f, 0.18f)) / 0.75f) * 0.75f; }, labels[i]});
    return list;
}
} // namespace

void makeTokenAtlas(Output& out, const TextRaster& font)
{
    const int size = 1024;
    const float cell = size / 5.0f;
    const float margin = 0.1f * cell;
    Canvas c(size, size);
    const std::vector<Icon> list = icons();
    for (size_t i = 0; i < list.size(); ++i)
    {
        const Icon& icon = list[i];
        const float x0 = (i % 5) * cell + margin, y0 = (i / 5) * cell + margin;
        const float x1 = x0 + cell - 2 * margin, y1 = y0 + cell - 2 * margin;
        c.fill(x0, y0, x1, y1, [&](const P& p) {
            const float badge = sd::circle(p, P(), 0.94f);
            const float inside = sd::cover(badge, kAA);
            const float rim = sd::cover(std::fabs(badge + 0.05f) - 0.035f, kAA);
            // Symbols stay inside the badge.
            const float symbol = std::max(icon.shape(p), badge + 0.12f);
            const float fill = sd::cover(symbol, kAA);
            const float halo = std::exp(-std::max(symbol, 0.0f) * 14.0f) * 0.45f;
            Color col = mix(Color(0.03f, 0.04f, 0.07f, 1), icon.color * 0.5f, halo * inside);
            col = mix(col, icon.color, rim * 0.85f);
            col = mix(col, mix(icon.color, Color(1, 1, 1, 1), 0.35f), fill);
            col.a() = std::max(inside * 0.92f, fill);
            return col;
        });
        if (!icon.label)
            continue;
        const TextRaster::Mask text = font.render(icon.label, 48, 0);
        if (text.width == 0)
        {
            out.fail("token atlas: the font did not render");
            continue;
        }
        // The label sits in the lower part of the badge.
        const float th = 0.22f * (y1 - y0), tw = th * text.width / text.height;
        const float tx0 = 0.5f * (x0 + x1) - 0.5f * tw, ty0 = y0 + 0.1f * (y1 - y0);
        c.paint(tx0, ty0, tx0 + tw, ty0 + th, [&](const P& p) {
            const int sx = static_cast<int>((0.5f * (p.x() + 1.0f)) * text.width);
            const int sy = static_cast<int>((0.5f * (p.y() + 1.0f)) * text.height);
            return Color(1, 1, 1, text.at(sx, sy));
        });
    }
    out.image("tokens.png", c);
}
