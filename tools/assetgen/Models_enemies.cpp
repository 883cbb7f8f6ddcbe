// The enemies: heavier and rounder than the ship, in hot reds with amber
// lamps. Lamps carry material emission, which the glow pass picks up.
#include "Models.h"

#include <cmath>

namespace
{
const float kPi = 3.14159265f;

struct Palette
{
    osg::ref_ptr<osg::Material> armour = makeMaterial(Color(0.9f, 0.2f, 0.1f, 1), Color(0, 0, 0, 1), 0.45f, 40.0f);
    osg::ref_ptr<osg::Material> metal = makeMaterial(Color(0.45f, 0.42f, 0.44f, 1), Color(0, 0, 0, 1), 0.35f, 30.0f);
    osg::ref_ptr<osg::Material> lamp = makeMaterial(Color(1.0f, 0.7f, 0.2f, 1), Color(1.0f, 0.55f, 0.08f, 1));
};

// A turret on the ground: base on the surface at the origin, barrel up +z
// with its muzzle at (0, 0, 3).
void cannon(Output& out, const Palette& p)
{
    ModelBuilder model("cannon");
    model.part(p.metal.get()).append(Mesh::lathe({{2.4f, 0.0f, true}, {2.4f, 0.25f, true}, {1.9f, 0.7f, false},
                                                  {1.35f, 1.05f, true}, {1.1f, 1.2f, true}},
                                                 24));
    model.part(p.armour.get()).append(Mesh::ellipsoid(osg::Vec3f(1.15f, 1.15f, 0.8f), 20, 12), osg::Matrix::translate(0, 0, 1.35f));
    model.part(p.metal.get()).append(Mesh::cylinder(0.3f, 1.6f, 2.75f, 12));
    model.part(p.armour.get()).append(Mesh::lathe({{0.42f, 2.55f, true}, {0.42f, 3.0f, true}, {0.3f, 3.0f, true}}, 12));
    // An amber eye on each side of the turret and a ring of lamps on the base.
    for (int side = -1; side <= 1; side += 2)
        model.part(p.lamp.get()).append(Mesh::ellipsoid(osg::Vec3f(0.22f, 0.22f, 0.16f), 10, 6),
                                        osg::Matrix::translate(0.0f, 1.0f * side, 1.5f));
    for (int i = 0; i < 6; ++i)
    {
        const float a = i * kPi / 3.0f + kPi / 6.0f;
        model.part(p.lamp.get()).append(Mesh::ellipsoid(osg::Vec3f(0.14f, 0.14f, 0.1f), 8, 5),
                                        osg::Matrix::translate(1.75f * std::cos(a), 1.75f * std::sin(a), 0.72f));
    }
    writeModel(out, model, "cannon");
}

// A spinning sphere: it turns about every axis, so it reads the same from
// every side.
void flybot(Output& out, const Palette& p)
{
    ModelBuilder model("flybot");
    model.part(p.armour.get()).append(Mesh::ellipsoid(osg::Vec3f(2.1f, 2.1f, 2.1f), 24, 14));
    model.part(p.metal.get()).append(Mesh::torus(2.15f, 0.28f, 32, 10));
    model.part(p.metal.get()).append(Mesh::torus(2.15f, 0.2f, 32, 8), osg::Matrix::rotate(kPi / 2, osg::Vec3f(1, 0, 0)));
    // Lamps on the eight diagonals, clear of the two rings.
    for (int i = 0; i < 8; ++i)
    {
        osg::Vec3f d((i & 1) ? 1.0f : -1.0f, (i & 2) ? 1.0f : -1.0f, (i & 4) ? 1.0f : -1.0f);
        d.normalize();
        model.part(p.lamp.get()).append(Mesh::ellipsoid(osg::Vec3f(0.42f, 0.42f, 0.3f), 12, 6),
                                        osg::Matrix::translate(0, 0, 1.95f) * osg::Matrix::rotate(osg::Vec3f(0, 0, 1), d));
    }
    writeModel(out, model, "flybot");
}

// The walker's body: forward is +y, up +z, depth x; hips at the four lower
// corners where the feet rest, a visor at the front.
void thumper(Output& out, const Palette& p)
{
    ModelBuilder model("thumper");
    model.part(p.armour.get()).append(Mesh::ellipsoid(osg::Vec3f(1.7f, 2.1f, 1.35f), 24, 14));
    model.part(p.metal.get()).append(Mesh::ellipsoid(osg::Vec3f(1.3f, 1.5f, 0.6f), 20, 8), osg::Matrix::translate(0, -0.2f, 1.05f));
    for (int sx = -1; sx <= 1; sx += 2)
        for (int sy = -1; sy <= 1; sy += 2)
            model.part(p.metal.get()).append(Mesh::ellipsoid(osg::Vec3f(0.55f, 0.55f, 0.55f), 12, 8),
                                             osg::Matrix::translate(1.5f * sx, 1.5f * sy, -0.9f));
    // The visor, a bright band across the front.
    model.part(p.lamp.get()).append(Mesh::box(osg::Vec3f(0.8f, 0.2f, 0.16f)), osg::Matrix::translate(0.0f, 2.0f, 0.35f));
    writeModel(out, model, "thumper");
}

// A foot: ground contact at the origin, a broad pad narrowing to the ankle.
void thumperFoot(Output& out, const Palette& p)
{
    ModelBuilder model("thumper_foot");
    model.part(p.metal.get()).append(Mesh::lathe({{0.7f, 0.0f, true}, {0.7f, 0.2f, true}, {0.4f, 0.45f, false},
                                                  {0.26f, 0.7f, false}, {0.22f, 1.0f, true}},
                                                 16));
    model.part(p.armour.get()).append(Mesh::lathe({{0.74f, 0.05f, true}, {0.74f, 0.16f, true}}, 16));
    writeModel(out, model, "thumper_foot");
}
} // namespace

void makeEnemyModels(Output& out)
{
    const Palette palette;
    cannon(out, palette);
    flybot(out, palette);
    thumper(out, palette);
    thumperFoot(out, palette);
}
