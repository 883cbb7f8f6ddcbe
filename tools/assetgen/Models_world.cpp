// Level objects: collision helpers, scenery, the humans, the wall button,
// debris and the barrier sheet.
#include "Models.h"

#include "Noise.h"

#include <cmath>

namespace
{
const float kPi = 3.14159265f;

// The touch volume of tokens and seekers: a closed cylinder along y that
// cuts the play plane in a circle of radius 1. Never drawn.
void tube(Output& out)
{
    ModelBuilder model("tube");
    model.part().append(Mesh::cylinder(1.0f, -2.0f, 2.0f, 24), osg::Matrix::rotate(osg::Vec3f(0, 0, 1), osg::Vec3f(0, 1, 0)));
    writeModel(out, model, "tube");
}

// The default obstacle: a plated box of 20 units, scaled by the level.
void block(Output& out)
{
    ModelBuilder model("block_01");
    osg::ref_ptr<osg::Material> steel = makeMaterial(Color(0.7f, 0.72f, 0.78f, 1), Color(0, 0, 0, 1), 0.3f, 30.0f);
    model.part(steel.get()).append(Mesh::box(osg::Vec3f(10, 10, 10)));
    if (!model.check(out))
        return;
    osg::ref_ptr<osg::Geode> geode = model.build();
    geode->getOrCreateStateSet()->setTextureAttributeAndModes(0, out.texture("tex/block.png").get());
    out.model("mdl/block_01.osg", *geode);
}

// The default scenery object: a habitat dome with a band of lit windows.
void dome(Output& out)
{
    ModelBuilder model("dome1");
    osg::ref_ptr<osg::Material> shell = makeMaterial(Color(0.45f, 0.55f, 0.6f, 1), Color(0, 0, 0, 1), 0.5f, 50.0f);
    osg::ref_ptr<osg::Material> base = makeMaterial(Color(0.3f, 0.3f, 0.32f, 1));
    osg::ref_ptr<osg::Material> window = makeMaterial(Color(1.0f, 0.85f, 0.5f, 1), Color(0.8f, 0.6f, 0.25f, 1));
    std::vector<Mesh::ProfilePoint> profile = {{6.0f, 0.0f, true}};
    for (int i = 1; i <= 8; ++i)
    {
        const float a = 0.5f * kPi * i / 8.0f;
        profile.push_back({i == 8 ? 0.0f : 6.0f * std::cos(a), 0.5f + 5.5f * std::sin(a), false});
    }
    model.part(shell.get()).append(Mesh::lathe(profile, 28));
    model.part(base.get()).append(Mesh::lathe({{6.3f, 0.0f, true}, {6.3f, 0.6f, true}, {5.9f, 0.8f, true}}, 28));
    for (int i = 0; i < 10; ++i)
    {
        const float a = 2.0f * kPi * i / 10.0f;
        model.part(window.get()).append(Mesh::box(osg::Vec3f(0.25f, 0.5f, 0.3f)),
                                        osg::Matrix::translate(5.55f, 0.0f, 2.2f) * osg::Matrix::rotate(a, osg::Vec3f(0, 0, 1)));
    }
    writeModel(out, model, "dome1");
}

// The human rig, in the human's frame (x depth, y forward, z up). The game
// colours each part with its own materials, so none carries one.
void humans(Output& out)
{
    {
        ModelBuilder leg("human_leg");  // ankle at the origin up to the hip
        leg.part().append(Mesh::lathe({{0.0f, 0.02f, false}, {0.07f, 0.06f, false}, {0.075f, 0.5f, false},
                                       {0.085f, 0.8f, false}, {0.0f, 0.88f, false}},
                                      10));
        writeModel(out, leg, "human_leg");
    }
    {
        ModelBuilder foot("human_foot");  // a shoe reaching forwards
        foot.part().append(Mesh::ellipsoid(osg::Vec3f(0.075f, 0.16f, 0.06f), 12, 8), osg::Matrix::translate(0.0f, 0.09f, 0.06f));
        writeModel(out, foot, "human_foot");
    }
    {
        ModelBuilder torso("human_torso");  // below the shoulder pivot
        Mesh body = Mesh::lathe({{0.0f, -0.52f, false}, {0.75f, -0.5f, false}, {0.9f, -0.4f, false}, {0.85f, -0.2f, false},
                                 {1.0f, -0.05f, false}, {0.7f, 0.04f, false}, {0.0f, 0.06f, false}},
                                14);
        torso.part().append(body, osg::Matrix::scale(0.2f, 0.15f, 1.0f));
        writeModel(out, torso, "human_torso");
    }
    {
        ModelBuilder face("human_face");  // the head, looking along +y
        face.part().append(Mesh::ellipsoid(osg::Vec3f(0.16f, 0.17f, 0.17f), 14, 10), osg::Matrix::translate(0.0f, 0.0f, 0.25f));
        face.part().append(Mesh::ellipsoid(osg::Vec3f(0.035f, 0.05f, 0.04f), 8, 5), osg::Matrix::translate(0.0f, 0.165f, 0.23f));
        face.part().append(Mesh::cylinder(0.06f, 0.0f, 0.12f, 8));  // the neck
        writeModel(out, face, "human_face");
    }
    {
        ModelBuilder hair("human_hair");  // over the top and back of the head
        hair.part().append(Mesh::ellipsoid(osg::Vec3f(0.17f, 0.175f, 0.16f), 14, 10), osg::Matrix::translate(0.0f, -0.035f, 0.285f));
        writeModel(out, hair, "human_hair");
    }
    {
        ModelBuilder arm("human_arm");  // the hand at the origin, up +y to the shoulder
        arm.part().append(Mesh::cylinder(0.055f, 0.03f, 0.5f, 8), osg::Matrix::rotate(osg::Vec3f(0, 0, 1), osg::Vec3f(0, 1, 0)));
        arm.part().append(Mesh::ellipsoid(osg::Vec3f(0.065f, 0.07f, 0.065f), 8, 6));
        writeModel(out, arm, "human_arm");
    }
}

// The shoot-to-press wall button: a socket whose face is at z = 0, and a
// plunger that the game pushes from z 0 down to -1.5.
void toggleHuman(Output& out)
{
    osg::ref_ptr<osg::Material> steel = makeMaterial(Color(0.42f, 0.44f, 0.48f, 1), Color(0, 0, 0, 1), 0.4f, 30.0f);
    osg::ref_ptr<osg::Material> lamp = makeMaterial(Color(1.0f, 0.7f, 0.2f, 1), Color(0.7f, 0.4f, 0.05f, 1));
    osg::ref_ptr<osg::Material> red = makeMaterial(Color(0.85f, 0.15f, 0.1f, 1), Color(0.35f, 0.04f, 0.02f, 1), 0.5f, 40.0f);
    {
        ModelBuilder base("togglehuman_base");
        base.part(steel.get()).append(Mesh::box(osg::Vec3f(2.0f, 2.0f, 1.0f)), osg::Matrix::translate(0, 0, -1.0f));
        // A lit ring around the plunger's hole; the socket's face hides the
        // pressed plunger.
        base.part(lamp.get()).append(Mesh::torus(1.5f, 0.15f, 32, 8), osg::Matrix::scale(1.0f, 1.0f, 0.7f));
        writeModel(out, base, "togglehuman_base");
    }
    {
        ModelBuilder button("togglehuman_button");
        button.part(red.get()).append(
            Mesh::lathe({{1.2f, -1.5f, true}, {1.2f, 1.25f, false}, {1.05f, 1.45f, false}, {0.0f, 1.5f, false}}, 24));
        writeModel(out, button, "togglehuman_button");
    }
}

// Two irregular chunks within +-0.5.
void debris(Output& out)
{
    osg::ref_ptr<osg::Material> charred = makeMaterial(Color(0.33f, 0.3f, 0.3f, 1), Color(0, 0, 0, 1), 0.2f, 20.0f);
    for (int k = 1; k <= 2; ++k)
    {
        const Noise noise(60 + k);
        const osg::Vec3f stretch = k == 1 ? osg::Vec3f(1.0f, 0.8f, 0.7f) : osg::Vec3f(0.7f, 1.0f, 0.85f);
        Mesh chunk = Mesh::rock(1, [&](const osg::Vec3f& d) {
            return 0.34f + 0.14f * noise.value(3.0f * (d.x() + 1.0f), 3.0f * (d.y() + d.z() + 2.0f), 64);
        });
        ModelBuilder model("debris_0" + std::to_string(k));
        model.part(charred.get()).append(chunk, osg::Matrix::scale(stretch));
        writeModel(out, model, "debris_0" + std::to_string(k));
    }
}

// The barrier: a square sheet of 50 in the local y-z plane, two-sided
// (back to back) because the game culls back faces. Coloured by the game.
void forceField(Output& out)
{
    ModelBuilder model("force_field");
    Mesh& mesh = model.part();
    mesh.append(Mesh::quad(osg::Vec3f(0, -25, -25), osg::Vec3f(0, 25, -25), osg::Vec3f(0, 25, 25), osg::Vec3f(0, -25, 25)));
    mesh.append(Mesh::quad(osg::Vec3f(0, 25, -25), osg::Vec3f(0, -25, -25), osg::Vec3f(0, -25, 25), osg::Vec3f(0, 25, 25)));
    writeModel(out, model, "force_field", false);
}

// The conveyor's emitter ring (conveyors are never built in this game).
void conveyorRing(Output& out)
{
    ModelBuilder model("conveyor_beam_ring");
    osg::ref_ptr<osg::Material> ring = makeMaterial(Color(0.5f, 0.55f, 0.6f, 1), Color(0.1f, 0.5f, 0.4f, 1), 0.4f, 30.0f);
    model.part(ring.get()).append(Mesh::torus(3.0f, 0.4f, 32, 10), osg::Matrix::rotate(osg::Vec3f(0, 0, 1), osg::Vec3f(0, -1, 0)));
    writeModel(out, model, "conveyor_beam_ring");
}
} // namespace

void makeWorldModels(Output& out)
{
    tube(out);
    block(out);
    dome(out);
    humans(out);
    toggleHuman(out);
    debris(out);
    forceField(out);
    conveyorRing(out);
}
