#pragma once
// The pool of force fields that owners borrow for a while; forces act on
// particles.
class ForceManager
{
public:
    static ForceManager* instance();
    ForceManager(const ForceManager&) = delete;
    ForceManager& operator=(const ForceManager&) = delete;

    // Once per frame: steps the forces and frees the expired ones.
    void update();

private:
    ForceManager();
};

extern ForceManager* gForceManager;
