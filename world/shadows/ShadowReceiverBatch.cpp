#include "world/shadows/ShadowReceiverBatch.h"

#include <cstring>

namespace {
constexpr uint32_t kStride = 12;
}

ShadowReceiverBatch::~ShadowReceiverBatch() { free(); }

bool ShadowReceiverBatch::create(GfxDevice* device) {
    free();
    if (!device) return false;
    if (failed(device->createVertexBuffer(ShadowFaceGather::kMaxVertices * kStride,
                                          GFXUSAGE_DYNAMIC | GFXUSAGE_WRITEONLY, GFXFVF_XYZ, GFXPOOL_DEFAULT,
                                          &buffer_)))
        buffer_ = nullptr;
    return buffer_ != nullptr;
}

void ShadowReceiverBatch::free() {
    if (buffer_) buffer_->release();
    buffer_ = nullptr;
    gather_.reset();
}

void ShadowReceiverBatch::addFaces(const ShadowFaceQuery& query) {
    if (!buffer_) return;
    int first = gather_.addFaces(query);
    int added = gather_.vertexCount() - first;
    if (added <= 0) return;
    uint8_t* bytes = nullptr;
    uint32_t flags = first > 0 ? GFXLOCK_NOOVERWRITE : GFXLOCK_DISCARD;
    if (failed(buffer_->lock(static_cast<uint32_t>(first) * kStride, static_cast<uint32_t>(added) * kStride, &bytes,
                             flags)) ||
        !bytes)
        return;
    std::memcpy(bytes, gather_.positions().data() + first, static_cast<size_t>(added) * kStride);
    buffer_->unlock();
}

void ShadowReceiverBatch::draw(GfxDevice& device) {
    if (buffer_ && gather_.vertexCount() > 0) {
        device.setVertexShader(GFXFVF_XYZ);
        device.setStreamSource(0, buffer_, kStride);
        device.drawPrimitive(GFXPT_TRIANGLELIST, 0, static_cast<uint32_t>(gather_.vertexCount() / 3));
    }
    gather_.reset();
}
