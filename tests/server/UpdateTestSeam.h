#pragma once
// The tests' way to verify updates with a key pair of their own.
#include <memory>

#include "game/server/UpdateInstaller.h"

struct UpdateInstallerTestSeam {
    static std::unique_ptr<UpdateInstaller> make(const update::PublicKey& key) {
        return std::unique_ptr<UpdateInstaller>(new UpdateInstaller(key));
    }
};
