// The player's ship and its parts. The hull is a wedge turned about its long
// axis (z, the nose) because the ship banks about it; four engine pods sit
// at (+-1.3, +-1.1), so from the camera they read as two nozzles. The ship
// carries no material and no unit-0 texture: the game paints it with the
// player's texture and colours its glow copy.
#include "Models.h"

#include <cmath>

namespace
{
using PP = Mesh::ProfilePoint;
const float kPi = 3.14159265f;

// Texture regions of the ship's paint (see the hull paint picture).
const osg::Vec2f kHullUV(0.0f, 0.3f), kHullSize(1.0f, 0.7f);
const osg::Vec2f kPodUV(0.0f, 0.05f), kPodSize(1.0f, 0.2f);
const osg::Vec2f kPlainUV(0.0f, 0.0f), kPlainSize(1.0f, 0.05f);

Mesh hull()
{
    Mesh mesh = Mesh::lathe({{1.25f, -2.2f, true}, {1.3f, -1.9f, true}, {1.22f, -1.2f, false}, {1.05f, 0.0f, false},
                             {0.8f, 1.0f, false}, {0.5f, 2.0f, false}, {0.22f, 2.7f, false}, {0.0f, 3.0f, false}},
                            24);
    return mesh.mapUV(kHullUV, kHullSize);
}

// One engine pod along z: a nozzle bell at the back (its rim at z -2.25,
// where the main flame starts) and a small retro nozzle at the front (0.75).
Mesh pod()
{
    Mesh mesh = Mesh::lathe({{0.2f, -2.25f, true}, {0.3f, -2.25f, true}, {0.22f, -1.95f, true}, {0.28f, -1.85f, false},
                             {0.28f, 0.45f, true}, {0.2f, 0.75f, true}},
                            16);
    return mesh.mapUV(kPodUV, kPodSize);
}

void ownship(Output& out)
{
    ModelBuilder model("ownship");
    Mesh& mesh = model.part();
    mesh.append(hull());
    for (int sx = -1; sx <= 1; sx += 2)
        for (int sy = -1; sy <= 1; sy += 2)
        {
            const osg::Vec3f at(1.3f * sx, 1.1f * sy, 0.0f);
            mesh.append(pod(), osg::Matrix::translate(at));
            // A strut from the hull out to the pod.
            const float angle = std::atan2(at.y(), at.x());
            Mesh strut = Mesh::box(osg::Vec3f(0.62f, 0.07f, 0.55f));
            strut.mapUV(kPlainUV, kPlainSize);
            mesh.append(strut, osg::Matrix::translate(0.95f, 0.0f, -1.0f) * osg::Matrix::rotate(angle, osg::Vec3f(0, 0, 1)));
        }
    osg::ref_ptr<osg::Geode> geode = model.build();
    // Panel-line relief; the hull texture itself comes from the game.
    geode->getOrCreateStateSet()->setTextureAttribute(1, out.texture("tex/ownship_n.png").get());
    if (model.check(out))
        out.model("mdl/ownship.osg", *geode);
}

// The gear doors, authored where they sit closed under the hull.
void doors(Output& out)
{
    const struct
    {
        const char* name;
        float x, y;
    } doorList[] = {{"ownship_door_left", -0.8f, 0.8f}, {"ownship_door_right", 0.8f, 0.8f}, {"ownship_door_top", 0.0f, -1.2f}};
    for (const auto& d : doorList)
    {
        ModelBuilder model(d.name);
        Mesh panel = Mesh::box(osg::Vec3f(0.36f, 0.36f, 0.05f));
        panel.mapUV(kPlainUV, kPlainSize);
        model.part().append(panel, osg::Matrix::translate(d.x, d.y, -2.26f));
        writeModel(out, model, d.name);
    }
}

// A leg with its foot pad at the origin, leaning inwards (-y) up to the hull.
void gear(Output& out)
{
    ModelBuilder model("ownship_gear");
    osg::ref_ptr<osg::Material> metal = makeMaterial(Color(0.32f, 0.34f, 0.38f, 1), Color(0, 0, 0, 1), 0.5f, 40.0f);
    Mesh& mesh = model.part(metal.get());
    mesh.append(Mesh::lathe({{0.3f, 0.0f, true}, {0.3f, 0.08f, true}, {0.18f, 0.16f, true}}, 14));
    const osg::Vec3f top(0.0f, -0.45f, 1.75f);
    const float length = top.length();
    mesh.append(Mesh::cylinder(0.07f, 0.05f, length, 8),
                osg::Matrix::rotate(osg::Vec3f(0, 0, 1), top / length));
    mesh.append(Mesh::ellipsoid(osg::Vec3f(0.12f, 0.12f, 0.12f), 10, 6), osg::Matrix::translate(top * 0.55f));
    writeModel(out, model, "ownship_gear");
}

void shield(Output& out)
{
    ModelBuilder model("ownship_shield");
    model.part().append(Mesh::ellipsoid(osg::Vec3f(1, 1, 1), 32, 16));
    writeModel(out, model, "ownship_shield");
}

void missile(Output& out)
{
    ModelBuilder model("missile");
    osg::ref_ptr<osg::Material> body = makeMaterial(Color(0.78f, 0.8f, 0.82f, 1), Color(0, 0, 0, 1), 0.4f, 30.0f);
    osg::ref_ptr<osg::Material> nose = makeMaterial(Color(0.9f, 0.35f, 0.1f, 1), Color(0.25f, 0.08f, 0.0f, 1));
    osg::ref_ptr<osg::Material> dark = makeMaterial(Color(0.2f, 0.2f, 0.22f, 1));
    model.part(body.get()).append(Mesh::lathe({{0.2f, -1.0f, true}, {0.25f, -0.85f, true}, {0.25f, 0.7f, true}}, 12));
    model.part(nose.get()).append(Mesh::lathe({{0.25f, 0.65f, true}, {0.2f, 0.95f, false}, {0.1f, 1.12f, false}, {0.0f, 1.2f, false}}, 12));
    for (int i = 0; i < 4; ++i)
    {
        Mesh fin = Mesh::prism({osg::Vec2f(0.15f, -1.0f), osg::Vec2f(0.5f, -1.0f), osg::Vec2f(0.5f, -0.8f), osg::Vec2f(0.15f, -0.35f)},
                               -0.025f, 0.025f);
        model.part(dark.get()).append(fin, osg::Matrix::rotate(kPi / 4 + i * kPi / 2, osg::Vec3f(0, 0, 1)));
    }
    writeModel(out, model, "missile");
}

// The defender drone is never launched in this game; a small drone stands in.
void defender(Output& out)
{
    ModelBuilder model("defender");
    osg::ref_ptr<osg::Material> shell = makeMaterial(Color(0.2f, 0.75f, 0.65f, 1), Color(0, 0, 0, 1), 0.4f, 30.0f);
    osg::ref_ptr<osg::Material> eye = makeMaterial(Color(0.6f, 1.0f, 0.9f, 1), Color(0.3f, 0.8f, 0.7f, 1));
    model.part(shell.get()).append(Mesh::lathe({{0.0f, -0.7f, false}, {0.7f, -0.3f, false}, {0.8f, 0.1f, false},
                                                {0.45f, 0.7f, false}, {0.0f, 1.0f, false}},
                                               16));
    model.part(eye.get()).append(Mesh::ellipsoid(osg::Vec3f(0.25f, 0.25f, 0.25f), 10, 6), osg::Matrix::translate(0, 0, 0.85f));
    writeModel(out, model, "defender");
}
} // namespace

void writeModel(Output& out, const ModelBuilder& model, const std::string& name, bool closed)
{
    if (!model.check(out, closed))
        return;
    osg::ref_ptr<osg::Geode> geode = model.build();
    out.model("mdl/" + name + ".osg", *geode);
}

void makeShipModels(Output& out)
{
    ownship(out);
    doors(out);
    gear(out);
    shield(out);
    missile(out);
    defender(out);
}
