#include <algorithm>

#include "platform/gfx/GfxInternal.h"
#include "platform/window/WindowSdl.h"

GfxTestHooks& gfxTestHooks() {
    static GfxTestHooks hooks;
    return hooks;
}

namespace {

}  // namespace

GfxFormat gfxFormatOfSdl(uint32_t sdlFormat) {
    switch (SDL_BITSPERPIXEL(sdlFormat)) {
    case 15: return GFXFMT_X1R5G5B5;
    case 16: return GFXFMT_R5G6B5;
    default: return GFXFMT_X8R8G8B8;
    }
}

namespace {

bool isDisplayFormat(GfxFormat f) {
    return f == GFXFMT_X8R8G8B8 || f == GFXFMT_A8R8G8B8 || f == GFXFMT_R5G6B5 || f == GFXFMT_X1R5G5B5;
}

}  // namespace

std::unique_ptr<GfxSystem> GfxSystem::create() {
    if (!acquireSdlVideo(nullptr)) return nullptr;
    return std::unique_ptr<GfxSystem>(new GfxSystem());
}

GfxSystem::~GfxSystem() { releaseSdlVideo(); }

uint32_t GfxSystem::getAdapterCount() const { return 1; }

std::vector<GfxDisplayMode> GfxSystem::modes() const {
    const GfxTestHooks& hooks = gfxTestHooks();
    if (hooks.useModeList) return hooks.modes;
    std::vector<GfxDisplayMode> list;
    int n = SDL_GetNumDisplayModes(0);
    for (int i = 0; i < n; ++i) {
        SDL_DisplayMode m;
        if (SDL_GetDisplayMode(0, i, &m) != 0 || m.w <= 0 || m.h <= 0) continue;
        list.push_back({uint32_t(m.w), uint32_t(m.h), uint32_t(std::max(0, m.refresh_rate)), gfxFormatOfSdl(m.format)});
    }
    // A display that lists no usable mode still offers the one it shows.
    if (list.empty()) {
        GfxDisplayMode current;
        if (succeeded(getAdapterDisplayMode(0, &current))) list.push_back(current);
    }
    return list;
}

uint32_t GfxSystem::getAdapterModeCount(uint32_t adapter) const {
    if (adapter != 0) return 0;
    return uint32_t(modes().size());
}

Result GfxSystem::enumAdapterModes(uint32_t adapter, uint32_t mode, GfxDisplayMode* out) const {
    if (adapter != 0 || !out) return GFXERR_INVALIDCALL;
    auto list = modes();
    if (mode >= list.size()) return GFXERR_INVALIDCALL;
    *out = list[mode];
    return RC_OK;
}

Result GfxSystem::getAdapterDisplayMode(uint32_t adapter, GfxDisplayMode* out) const {
    if (adapter != 0 || !out) return GFXERR_INVALIDCALL;
    const GfxTestHooks& hooks = gfxTestHooks();
    if (hooks.useDesktopMode) {
        *out = hooks.desktopMode;
        return RC_OK;
    }
    SDL_DisplayMode m;
    if (SDL_GetDesktopDisplayMode(0, &m) != 0) return GFXERR_NOTAVAILABLE;
    out->width = uint32_t(m.w);
    out->height = uint32_t(m.h);
    out->refreshRate = uint32_t(std::max(0, m.refresh_rate));
    out->format = gfxFormatOfSdl(m.format);
    return RC_OK;
}

Result GfxSystem::checkDeviceFormat(uint32_t adapter, GfxDevType, GfxFormat adapterFormat, uint32_t usage,
                                    GfxResourceType resourceType, GfxFormat checkFormat) const {
    if (adapter != 0 || !isDisplayFormat(adapterFormat)) return GFXERR_INVALIDCALL;
    if (usage & GFXUSAGE_DEPTHSTENCIL) {
        if (resourceType != GFXRTYPE_SURFACE || !gfxIsDepthFormat(checkFormat)) return GFXERR_NOTAVAILABLE;
        if (checkFormat == GFXFMT_D24S8 && gfxTestHooks().refuseD24S8) return GFXERR_NOTAVAILABLE;
        return RC_OK;
    }
    bool ok = false;
    switch (resourceType) {
    case GFXRTYPE_TEXTURE:
    case GFXRTYPE_CUBETEXTURE:
        ok = gfxIsTextureFormat(checkFormat) && (!(usage & GFXUSAGE_RENDERTARGET) || gfxIsRenderTargetFormat(checkFormat));
        break;
    case GFXRTYPE_SURFACE:
        ok = (usage & GFXUSAGE_RENDERTARGET) ? gfxIsRenderTargetFormat(checkFormat) : gfxFormatBytes(checkFormat) != 0;
        break;
    default: ok = false; break;
    }
    return ok ? RC_OK : GFXERR_NOTAVAILABLE;
}

Result GfxSystem::checkDepthStencilMatch(uint32_t adapter, GfxDevType, GfxFormat adapterFormat,
                                         GfxFormat renderTargetFormat, GfxFormat depthStencilFormat) const {
    if (adapter != 0 || !isDisplayFormat(adapterFormat)) return GFXERR_INVALIDCALL;
    if (!gfxIsRenderTargetFormat(renderTargetFormat) || !gfxIsDepthFormat(depthStencilFormat))
        return GFXERR_NOTAVAILABLE;
    if (depthStencilFormat == GFXFMT_D24S8 && gfxTestHooks().refuseD24S8) return GFXERR_NOTAVAILABLE;
    return RC_OK;
}

Result GfxSystem::getDeviceCaps(uint32_t adapter, GfxDevType type, GfxCaps* caps) const {
    if (adapter != 0 || !caps) return GFXERR_INVALIDCALL;
    *caps = GfxCaps{};
    caps->deviceType = type;
    caps->textureCaps = GFXPTEXTURECAPS_PERSPECTIVE | GFXPTEXTURECAPS_ALPHA | GFXPTEXTURECAPS_PROJECTED |
                        GFXPTEXTURECAPS_CUBEMAP | GFXPTEXTURECAPS_MIPMAP | GFXPTEXTURECAPS_MIPCUBEMAP;
    caps->textureFilterCaps = GFXPTFILTERCAPS_MINFPOINT | GFXPTFILTERCAPS_MINFLINEAR | GFXPTFILTERCAPS_MIPFPOINT |
                              GFXPTFILTERCAPS_MIPFLINEAR | GFXPTFILTERCAPS_MAGFPOINT | GFXPTFILTERCAPS_MAGFLINEAR;
    caps->maxTextureWidth = caps->maxTextureHeight = 2048;
    caps->maxTextureBlendStages = caps->maxSimultaneousTextures = kGfxMaxTextureStages;
    caps->maxActiveLights = kGfxMaxLights;
    caps->maxUserClipPlanes = 1;
    return RC_OK;
}

Result GfxSystem::createDevice(uint32_t adapter, GfxDevType type, Window* focusWindow, uint32_t behaviourFlags,
                               GfxPresentParameters* parameters, GfxDevice** out) {
    if (!out) return GFXERR_INVALIDCALL;
    *out = nullptr;
    if (adapter != 0 || type != GFXDEVTYPE_HAL || !parameters) return GFXERR_INVALIDCALL;
    const GfxTestHooks& hooks = gfxTestHooks();
    if (hooks.refuseAllCreates || (behaviourFlags & hooks.refusedBehaviourFlags)) return GFXERR_NOTAVAILABLE;
    GfxPresentParameters pp = *parameters;
    Window* window = pp.deviceWindow ? pp.deviceWindow : focusWindow;
    if (!window) return GFXERR_INVALIDCALL;
    if (pp.backBufferCount > 1 || pp.multiSampleType != 0) return GFXERR_INVALIDCALL;
    if (pp.windowed) {
        GfxDisplayMode desktop;
        if (failed(getAdapterDisplayMode(0, &desktop))) return GFXERR_NOTAVAILABLE;
        if (pp.backBufferWidth == 0) pp.backBufferWidth = uint32_t(std::max(1, window->clientWidth()));
        if (pp.backBufferHeight == 0) pp.backBufferHeight = uint32_t(std::max(1, window->clientHeight()));
        if (pp.backBufferFormat == GFXFMT_UNKNOWN) pp.backBufferFormat = desktop.format;
    } else if (pp.backBufferWidth == 0 || pp.backBufferHeight == 0) {
        return GFXERR_INVALIDCALL;
    }
    if (!gfxIsRenderTargetFormat(pp.backBufferFormat)) return GFXERR_INVALIDCALL;
    if (pp.enableAutoDepthStencil) {
        if (!gfxIsDepthFormat(pp.autoDepthStencilFormat)) return GFXERR_INVALIDCALL;
        if (pp.autoDepthStencilFormat == GFXFMT_D24S8 && hooks.refuseD24S8) return GFXERR_NOTAVAILABLE;
    }
    pp.deviceWindow = window;
    GfxDevice* device = new GfxDevice();
    Result r = device->init(window, pp, behaviourFlags);
    if (failed(r)) {
        device->release();
        return r;
    }
    *parameters = pp;
    *out = device;
    return RC_OK;
}
