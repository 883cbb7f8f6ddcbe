#pragma once
// The menus' backdrop: a spiral galaxy of eye-facing glow sprites built once
// from the random generator (a swirled disc, three arms traced by a random
// walk, a bright core and a few loose stars). The menus place and turn it
// through its matrix.
#include <vector>

#include <osg/MatrixTransform>
#include <osg/Vec3f>
#include <osg/Vec4f>

class Galaxy : public osg::MatrixTransform
{
public:
    // One sprite, in the galaxy's frame (the disc lies in the x-y plane).
    struct Sprite
    {
        osg::Vec3f centre;
        float size;
        osg::Vec4f color;
    };

    static const int kDiscSprites = 500;
    static const float kScale;

    Galaxy();

    // The sprites in drawing order, drawing the random numbers as the
    // constructor does (the geometry draws more after these).
    static std::vector<Sprite> makeSprites();

protected:
    ~Galaxy() override = default;
};
