#include "world/objects/Particle.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <new>
#include <vector>

#include "engine/render/Mesh.h"
#include "engine/render/RenderContext.h"
#include "platform/math/Maths.h"
#include "platform/system/TokenReader.h"
#include "world/scene/Scene.h"
#include "world/scene/WindModel.h"

// Free slots are poisoned under AddressSanitizer, so a particle used after
// its deletion is still caught.
#if defined(__SANITIZE_ADDRESS__)
#define SD_PARTICLE_POISON 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SD_PARTICLE_POISON 1
#endif
#endif

#if defined(SD_PARTICLE_POISON)
#include <sanitizer/asan_interface.h>
#define SD_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define SD_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define SD_POISON(p, n) ((void)(p), (void)(n))
#define SD_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace {

struct alignas(Particle) ParticleSlot {
    unsigned char bytes[sizeof(Particle)];
};

// Blocks of slots that are never given back, and the free slots among them.
// The free list holds room for every slot, so returning one never allocates.
class ParticleStorage {
public:
    static constexpr size_t kBlockSlots = 64;

    void* take() {
        std::lock_guard<std::mutex> lock(mutex_);
        if (free_.empty()) grow();
        ParticleSlot* slot = free_.back();
        free_.pop_back();
        SD_UNPOISON(slot, sizeof(ParticleSlot));
        return slot;
    }

    void give(void* memory) {
        std::lock_guard<std::mutex> lock(mutex_);
        SD_POISON(memory, sizeof(ParticleSlot));
        free_.push_back(static_cast<ParticleSlot*>(memory));
    }

    int slots() {
        std::lock_guard<std::mutex> lock(mutex_);
        return static_cast<int>(blocks_.size() * kBlockSlots);
    }

private:
    void grow() {
        blocks_.push_back(std::make_unique<ParticleSlot[]>(kBlockSlots));
        free_.reserve(blocks_.size() * kBlockSlots);
        ParticleSlot* block = blocks_.back().get();
        // Taken from the back: the block's first slot goes first.
        for (size_t i = kBlockSlots; i-- > 0;) {
            SD_POISON(block + i, sizeof(ParticleSlot));
            free_.push_back(block + i);
        }
    }

    std::mutex mutex_;
    std::vector<std::unique_ptr<ParticleSlot[]>> blocks_;
    std::vector<ParticleSlot*> free_;
};

ParticleStorage& particleStorage() {
    // Never destroyed: particles of scenes that outlive static destruction
    // still return their slots.
    static ParticleStorage* storage = new ParticleStorage;
    return *storage;
}

}  // namespace

void* Particle::operator new(std::size_t size) {
    if (size != sizeof(Particle)) return ::operator new(size);
    return particleStorage().take();
}

void Particle::operator delete(void* memory, std::size_t size) noexcept {
    if (!memory) return;
    if (size != sizeof(Particle)) {
        ::operator delete(memory);
        return;
    }
    particleStorage().give(memory);
}

int Particle::storageSlots() { return particleStorage().slots(); }

Particle::Particle() {
    type_ = ObjectType::PART;
    dynamic_ = true;
    alphaBlend_ = true;
    collidable_ = false;
    castsShadows_ = false;
    receivesShadows_ = false;
    progressiveDetail_ = false;
    savedToFile_ = false;
}

Particle::~Particle() = default;

void Particle::setQuad(std::shared_ptr<Mesh> quad) {
    quad_ = std::move(quad);
    mesh_ = quad_.get();
}

void Particle::advance(float dt) {
    age_ += dt;
    if (age_ > life_) {
        expired_ = true;
        // The scene may delete this object at once when no loop runs:
        // nothing is touched after the hand-over.
        if (scene_ && objectIndex_ >= 0) scene_->deleteObject(*this);
        return;
    }
    size_ = startSize_ + (endSize_ - startSize_) * (life_ > 0 ? age_ / life_ : 1.0f);
    // Sizes may be negative (the quad turned by half a turn); the sphere is not.
    setRadius(std::fabs(size_));
    velocity_ += gravity_ * dt;
    if (windAffected_ && wind_) velocity_ += wind_->windDirection() * (kWindDrift * wind_->windSpeed() * dt);
    velocity_ -= velocity_ * drag_;
    centre_ += velocity_ * dt;
}

void Particle::update(float) {
    if (!scene_) return;
    const Vec3& eye = scene_->eye();
    Vec3 look = centre_ - eye;
    // Looking straight up or down the up axis has no heading: take z as up.
    Vec3 up{0, 1, 0};
    if (std::fabs(look.x) < 1e-6f && std::fabs(look.z) < 1e-6f) up = Vec3{0, 0, 1};
    Matrix facing = matrixIdentity();
    if (vec3LengthSq(look) > 0) {
        Matrix view = matrixLookAtLH(eye, centre_, up);
        Matrix inverse;
        if (matrixInverse(inverse, nullptr, view)) facing = inverse;
    }
    facing.m[3][0] = facing.m[3][1] = facing.m[3][2] = 0;
    world_ = matrixScaling(size_, size_, 1) * matrixRotationZ(roll_) * facing;
    world_.m[3][0] += centre_.x;
    world_.m[3][1] += centre_.y;
    world_.m[3][2] += centre_.z;
    if (mesh_) setRadius(mesh_->getBoundingRadius() * std::fabs(size_));
}

float Particle::alpha() const {
    if (age_ <= fadeTime_) return 1.0f;
    float span = life_ - fadeTime_;
    if (!(span > 0)) return 0.0f;
    return std::clamp(1 - (age_ - fadeTime_) / span, 0.0f, 1.0f);
}

void Particle::drawWith(RenderContext& context, const Matrix& world) {
    GfxDevice* device = context.getDevice();
    if (!device || !mesh_) return;
    context.setZWriteEnable(0);
    context.disableLight(0);
    uint32_t ambient = 0;
    device->getRenderState(GFXRS_AMBIENT, &ambient);
    context.setAmbientLight(0xffffffff);
    context.enableAlphaBlend();
    context.setWorldTransform(world);
    // The fade goes into the diffuse and ambient alpha of the quad's material.
    context.drawMeshTranslucent(*mesh_, alpha());
    context.disableAlphaBlend();
    context.setZWriteEnable(1);
    context.setAmbientLight(ambient);
    context.enableLight(0);
}

void Particle::draw(RenderContext& context) { drawWith(context, world_); }

void Particle::drawReflected(RenderContext& context, const Plane& plane) {
    drawWith(context, world_ * matrixReflect(plane));
}

bool Particle::canCollideWith(SceneObject&) { return false; }

void Particle::writeSceneLine(std::ostream&) const {}

bool Particle::readSceneLine(TokenReader& reader, Scene&) {
    return reader.fail("a particle (PART) cannot be read from a scene file; emitters make them");
}
