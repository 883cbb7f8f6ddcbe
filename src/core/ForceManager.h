#pragma once
// The pool of six force fields that owners borrow for a while. Forces act
// on particles only; the manager steps them each frame and frees expired ones.
#include <vector>

class Connection;
class Force;

class ForceManager
{
public:
    static ForceManager* instance();
    ForceManager(const ForceManager&) = delete;
    ForceManager& operator=(const ForceManager&) = delete;

    // Links the first free force to owner; false when all are busy. The owner
    // then finds the force among its peers and starts it with an init.
    bool getForce(Connection* owner);
    // The first free force without a link, or null.
    Force* getForce();
    void addForces(unsigned n);
    // Every force expired and unlinked; at each level clear.
    void reset();
    // Once per frame: steps the forces and frees the expired ones.
    void update();

    const std::vector<Force*>& getForces() const { return mForces; }

private:
    ForceManager();

    std::vector<Force*> mForces;   // owned for the life of the process
};

extern ForceManager* gForceManager;
