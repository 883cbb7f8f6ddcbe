#pragma once
// A switchable beam along a curve through level points that carries movable
// entities along it, drawn with rings and streamers. The kind has no pool,
// so no level file makes one (the level reader rejects the type); Game still
// lets active beams move entities each frame.
#include <vector>

#include <osg/Group>
#include <osg/MatrixTransform>
#include <osg/Uniform>
#include <osg/Vec3f>

#include "core/Connection.h"
#include "core/Entity.h"

class ConveyorBeam : public Entity
{
public:
    // One level point: a place, and the beam's direction and speed there.
    struct Point
    {
        osg::Vec3f position;
        osg::Vec3f direction;  // unit
        float speed = 0.0f;
    };

    // One piece of the curve between two level points, kept as samples.
    class ConveyorBeamCurve
    {
    public:
        struct Sample
        {
            osg::Vec3f position;
            osg::Vec3f velocity;
            osg::Vec3f direction;
            float speed;
        };

        static const int kNumSamples = 33;

        // Samples a Hermite curve from a to b whose ends leave and arrive
        // along the points' directions; the speed runs linearly from one
        // point's to the other's.
        void computeCurve(const Point& a, const Point& b);
        osg::Vec3f getPosition(float t) const;
        osg::Vec3f getDirection(float t) const;
        osg::Vec3f getVelocityOnCurve(float t) const;
        float getSpeed(float t) const;
        // The parameter of the curve point nearest to p and its squared
        // distance from p.
        void findNearestT(const osg::Vec3f& p, float& t, float& distance2) const;
        void getNearestPositionDirectionAndSpeed(const osg::Vec3f& p, osg::Vec3f& position, osg::Vec3f& direction,
                                                 float& speed, float& distance2) const;
        float getLength() const { return mLength; }

    private:
        // The two samples around t and the weight of the second.
        void locate(float t, int& i, float& f) const;

        std::vector<Sample> mSamples;
        float mLength = 0.0f;
    };

    // A ring of light around the beam, turned to face along it.
    class ConveyorBeamRing : public osg::MatrixTransform
    {
    public:
        ConveyorBeamRing();
        // Turns the ring from -y to the direction.
        void setDirection(const osg::Vec3f& direction);
        void orient(const osg::Vec3f& position, const osg::Vec3f& direction);

        osg::ref_ptr<osg::Uniform> mBrightness;
        osg::Matrixf mRotation;
        float mPhase = 0.0f;  // along the beam, 0..1 of its piece
        unsigned int mCurve = 0;
    };

    // A bright streak that runs along the beam with a light and a hum.
    class ConveyorBeamStreamer : public osg::MatrixTransform
    {
    public:
        ConveyorBeamStreamer();
        void updateEffects(const osg::Vec3f& position, const osg::Vec3f& velocity, float strength);
        void removeEffects();

        Connection mLightLink;
        Connection mSoundLink;
        float mT = 0.0f;
        unsigned int mCurve = 0;
        float mStrength = 1.0f;
    };

    ConveyorBeam();

    // --- Entity slots
    Asset::Id getType() override { return Asset::CONVEYORBEAM; }
    bool writeSpecific(std::ofstream& out) override;
    bool readSpecific(std::stringstream& in) override;
    void reset() override;
    bool activate() override;
    bool deactivate() override;
    void on() override;
    void off() override;
    void toggle() override;
    void update() override;

    void buildGeometry();
    // Moves the movable active entities inside the beam; called by Game
    // before the entity updates.
    void influenceEntities();
    // The nearest point of the whole beam to p; false when it has no curve.
    bool findNearest(const osg::Vec3f& p, unsigned int& curve, float& t, float& distance2) const;

    bool mClosed;
    std::vector<Point> mPoints;
    std::vector<ConveyorBeamCurve> mCurves;
    osg::ref_ptr<osg::Group> mRings;
    osg::ref_ptr<osg::Group> mStreamers;
    bool mSwitchedOff;
    float mFade;  // 1 on, falling to 0 once switched off

protected:
    ~ConveyorBeam() override;
};
