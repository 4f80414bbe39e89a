#pragma once
// The scene's one buffer of receiver faces: the faces a receiver's mesh
// shows inside one caster's shadow prism, gathered on the processor and
// drawn in one call per caster with the caster's texture projected on them.
// New faces go after the ones already in the buffer, locked with
// no-overwrite (discard when it is empty).
#include "platform/gfx/Gfx.h"
#include "world/shadows/ShadowFaceGather.h"

class ShadowReceiverBatch {
public:
    ShadowReceiverBatch() = default;
    ~ShadowReceiverBatch();
    ShadowReceiverBatch(const ShadowReceiverBatch&) = delete;
    ShadowReceiverBatch& operator=(const ShadowReceiverBatch&) = delete;

    // The dynamic, write-only, position-only vertex buffer of
    // ShadowFaceGather::kMaxVertices vertices; false without a device.
    bool create(GfxDevice* device);
    void free();
    bool created() const { return buffer_ != nullptr; }

    // Nothing without a buffer (and for meshes of too many faces).
    void addFaces(const ShadowFaceQuery& query);
    static bool anyFace(const ShadowFaceQuery& query) { return ShadowFaceGather::anyFace(query); }
    bool gathered() const { return gather_.gathered(); }
    int vertexCount() const { return gather_.vertexCount(); }
    // One triangle list of everything gathered, then empty again.
    void draw(GfxDevice& device);

private:
    GfxVertexBuffer* buffer_ = nullptr;
    ShadowFaceGather gather_;
};
