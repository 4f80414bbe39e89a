#pragma once
// The process-wide ODE objects: one world, one simple space that nothing
// uses (the program's own shape tests find the contacts), and the joint group
// that holds every contact joint of one step. There is one set per program:
// while one exists a second cannot be made, because ODE's global state (its
// initialisation, its random seed) cannot serve two scenes at once.
#include <memory>
#include <string>

#include "flight/physics/Ode.h"

class OdeWorld {
public:
    // Initialises ODE and makes the world with the game's settings: gravity
    // (0, -9.81, 0), ERP 0.5, CFM 0.009, automatic disabling (linear 0.2,
    // angular 0.5, 20 steps), contact correcting velocity 4.2, surface layer
    // 0.002; ODE's random seed 1. Null with `error` set when a world already
    // exists or the ODE library is not the double-precision build.
    static std::unique_ptr<OdeWorld> create(std::string& error);
    // The world of the program, or null when none exists.
    static OdeWorld* current();
    // Each world gets a new generation; objects that outlive their world
    // (parts deleted by the scene after the world) leave their bodies alone.
    static bool isAlive(unsigned long generation);
    unsigned long generation() const { return generation_; }

    ~OdeWorld();
    OdeWorld(const OdeWorld&) = delete;
    OdeWorld& operator=(const OdeWorld&) = delete;

    dWorldID world() const { return world_; }
    dSpaceID space() const { return space_; }
    dJointGroupID contactGroup() const { return contactGroup_; }

private:
    OdeWorld() = default;

    dWorldID world_ = nullptr;
    dSpaceID space_ = nullptr;
    dJointGroupID contactGroup_ = nullptr;
    unsigned long generation_ = 0;
};
