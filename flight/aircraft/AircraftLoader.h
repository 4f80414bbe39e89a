#pragma once
// Aircraft from their folders under the program folder's "models": the
// physics file (the folder's name with ".kwm"), "mounts.mtp", the part
// meshes and sounds, "err.dat". Paths are built from the program folder; the
// current folder never changes.
//
// A file that cannot be read whole is refused: the aircraft is taken out of
// the scene's registry and deleted, and the reason names the file and line.
#include <functional>
#include <memory>
#include <string>

class Aircraft;
class AircraftPilot;
class OdeWorld;
class PhysicsScene;
class RenderContext;
class SoundDevice;
class TokenReader;

inline constexpr const char* kPhysicsFileSignature = "Copyright_2004_Kestrelworks_Physics_File_v4";
// What the readers answer for a file they refuse.
inline constexpr int kLoadRefused = 99999;

struct AircraftFolders {
    // Holds "models" (the aircraft) and "sounds" (the gun sound).
    std::string programFolder;
    RenderContext* context = nullptr;
    // Null: the parts are silent.
    SoundDevice* soundDevice = nullptr;

    // The aircraft folders' folder when not the program folder's "models"
    // (tools reading a generated tree).
    std::string models;

    // Makes the computer pilot of every aircraft loadAircraft makes (reading
    // its parameter file from `folder`); none set: no pilot. The computer
    // pilot's library offers the maker, the aircraft library never calls it
    // by name.
    std::function<std::unique_ptr<AircraftPilot>(PhysicsScene& scene, Aircraft& aircraft, const std::string& name,
                                                 const std::string& folder)>
        makePilot;

    std::string modelsFolder() const { return models.empty() ? programFolder + "/models" : models; }
};

// The physics file's header: what the racing aircraft list needs, read with
// no scene.
struct PhysicsFileHeader {
    // 3 = helicopter.
    int kind = 0;
    int headerInt = 0;
    // Start list by category: 1 the racing planes and helicopters.
    int startCategory = 0;
};

// The header of models/NAME/NAME.kwm; false with the reason in `why`.
bool readPhysicsFileHeader(const AircraftFolders& folders, const std::string& name, PhysicsFileHeader& out,
                           std::string& why);

// The aircraft NAME into the scene: made by createAircraft, read, placed at
// the origin with its bounds, added to the scene. Null (nothing left in the
// scene) with the reason on stderr and in `why` when it cannot be loaded.
Aircraft* loadAircraft(PhysicsScene& scene, const std::string& name, const AircraftFolders& folders,
                       std::string& why);
// The same without a scene (in `world`), for previews and tools; the
// aircraft holds its parts itself.
std::unique_ptr<Aircraft> loadFreeAircraft(OdeWorld& world, const std::string& name, const AircraftFolders& folders,
                                           std::string& why);

// The physics file of the folder models/NAME into `aircraft`, with the
// "err.dat" check: 0, or kLoadRefused with the reason in `why`.
int readPhysicsFile(Aircraft& aircraft, OdeWorld& world, const std::string& name, const AircraftFolders& folders,
                    std::string& why);
// Everything after the signature: header, parts with their joints, the
// mixer block; the parts placed and their joints made. `folder` holds the
// meshes and sounds. 0, or non-zero with the reason in the reader.
int readAircraftBody(Aircraft& aircraft, OdeWorld& world, TokenReader& reader, const std::string& folder,
                     const AircraftFolders& folders);
// "mounts.mtp" of `folder`: a missing file leaves no mounts, two guns at the
// origin and the eye at the origin (0). A damaged one (a negative count,
// more than 16 mounts or 5 guns, an early end) is refused: kLoadRefused
// with the reason in `why`.
int readAircraftMounts(Aircraft& aircraft, const std::string& folder, std::string& why);
