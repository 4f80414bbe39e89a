#include "flight/physics/OdeWorld.h"

namespace {
OdeWorld* theWorld = nullptr;
unsigned long lastGeneration = 0;
}

std::unique_ptr<OdeWorld> OdeWorld::create(std::string& error) {
    if (theWorld) {
        error = "a physics scene already exists: the program has one physics world";
        return nullptr;
    }
    if (!dInitODE2(0)) {
        error = "the physics library could not be initialised";
        return nullptr;
    }
    if (!dCheckConfiguration("ODE_double_precision")) {
        dCloseODE();
        error = "the physics library is not the double-precision build";
        return nullptr;
    }
    std::unique_ptr<OdeWorld> made(new OdeWorld());
    made->world_ = dWorldCreate();
    made->space_ = dSimpleSpaceCreate(nullptr);
    made->contactGroup_ = dJointGroupCreate(0);
    dWorldID w = made->world_;
    // The settings are the flight model's single-precision constants, widened.
    dWorldSetGravity(w, 0, -9.81f, 0);
    dWorldSetERP(w, 0.5f);
    dWorldSetCFM(w, 0.009f);
    dWorldSetAutoDisableFlag(w, 1);
    dWorldSetAutoDisableLinearThreshold(w, 0.2f);
    dWorldSetAutoDisableAngularThreshold(w, 0.5f);
    dWorldSetAutoDisableSteps(w, 20);
    dWorldSetContactMaxCorrectingVel(w, 4.2f);
    dWorldSetContactSurfaceLayer(w, 0.002f);
    dRandSetSeed(1);
    made->generation_ = ++lastGeneration;
    theWorld = made.get();
    return made;
}

OdeWorld* OdeWorld::current() { return theWorld; }

bool OdeWorld::isAlive(unsigned long generation) { return theWorld && theWorld->generation_ == generation; }

OdeWorld::~OdeWorld() {
    dJointGroupDestroy(contactGroup_);
    dSpaceDestroy(space_);
    dWorldDestroy(world_);
    dCloseODE();
    theWorld = nullptr;
}
