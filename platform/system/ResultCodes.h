#pragma once
// Result codes of the device, sound and input layers. The numbers are the ones
// the game's error texts and logic have always used (0 success, negative
// failure); the names printed for them come from resultCodeName().
#include <cstdint>

using Result = int32_t;

constexpr Result toResult(uint32_t bits) { return static_cast<Result>(bits); }

// Generic results.
inline constexpr Result RC_OK = 0;
inline constexpr Result RC_FALSE = 1;
inline constexpr Result RC_FAIL = toResult(0x80004005u);
inline constexpr Result RC_NOTIMPL = toResult(0x80004001u);
inline constexpr Result RC_NOINTERFACE = toResult(0x80004002u);
inline constexpr Result RC_POINTER = toResult(0x80004003u);
inline constexpr Result RC_UNEXPECTED = toResult(0x8000FFFFu);
inline constexpr Result RC_INVALIDARG = toResult(0x80070057u);
inline constexpr Result RC_OUTOFMEMORY = toResult(0x8007000Eu);
inline constexpr Result RC_ACCESSDENIED = toResult(0x80070005u);
inline constexpr Result RC_HANDLE = toResult(0x80070006u);

// Graphics device results (facility 0x876).
constexpr Result gfxResult(uint32_t code) { return toResult(0x88760000u | code); }
inline constexpr Result GFXERR_WRONGTEXTUREFORMAT = gfxResult(2072);
inline constexpr Result GFXERR_UNSUPPORTEDCOLOROPERATION = gfxResult(2073);
inline constexpr Result GFXERR_UNSUPPORTEDCOLORARG = gfxResult(2074);
inline constexpr Result GFXERR_UNSUPPORTEDALPHAOPERATION = gfxResult(2075);
inline constexpr Result GFXERR_UNSUPPORTEDALPHAARG = gfxResult(2076);
inline constexpr Result GFXERR_TOOMANYOPERATIONS = gfxResult(2077);
inline constexpr Result GFXERR_CONFLICTINGTEXTUREFILTER = gfxResult(2078);
inline constexpr Result GFXERR_UNSUPPORTEDFACTORVALUE = gfxResult(2079);
inline constexpr Result GFXERR_CONFLICTINGRENDERSTATE = gfxResult(2081);
inline constexpr Result GFXERR_UNSUPPORTEDTEXTUREFILTER = gfxResult(2082);
inline constexpr Result GFXERR_CONFLICTINGTEXTUREPALETTE = gfxResult(2086);
inline constexpr Result GFXERR_DRIVERINTERNALERROR = gfxResult(2087);
inline constexpr Result GFXERR_NOTFOUND = gfxResult(2150);
inline constexpr Result GFXERR_MOREDATA = gfxResult(2151);
inline constexpr Result GFXERR_DEVICELOST = gfxResult(2152);
inline constexpr Result GFXERR_DEVICENOTRESET = gfxResult(2153);
inline constexpr Result GFXERR_NOTAVAILABLE = gfxResult(2154);
inline constexpr Result GFXERR_INVALIDDEVICE = gfxResult(2155);
inline constexpr Result GFXERR_INVALIDCALL = gfxResult(2156);
inline constexpr Result GFXERR_DRIVERINVALIDCALL = gfxResult(2157);
inline constexpr Result GFXERR_OUTOFVIDEOMEMORY = gfxResult(380);
// Results of the maths, mesh and image library (same facility).
inline constexpr Result GFXXERR_CANNOTMODIFYINDEXBUFFER = gfxResult(2900);
inline constexpr Result GFXXERR_INVALIDMESH = gfxResult(2901);
inline constexpr Result GFXXERR_CANNOTATTRSORT = gfxResult(2902);
inline constexpr Result GFXXERR_SKINNINGNOTSUPPORTED = gfxResult(2903);
inline constexpr Result GFXXERR_TOOMANYINFLUENCES = gfxResult(2904);
inline constexpr Result GFXXERR_INVALIDDATA = gfxResult(2905);
inline constexpr Result GFXXERR_LOADEDMESHHASNODATA = gfxResult(2906);

// Sound device results (facility 0x878); the generic ones above stand for
// invalid parameters, out of memory, generic failure and unsupported calls.
constexpr Result sndResult(uint32_t code) { return toResult(0x88780000u | code); }
inline constexpr Result SNDERR_ALLOCATED = sndResult(10);
inline constexpr Result SNDERR_CONTROLUNAVAIL = sndResult(30);
inline constexpr Result SNDERR_INVALIDCALL = sndResult(50);
inline constexpr Result SNDERR_PRIOLEVELNEEDED = sndResult(70);
inline constexpr Result SNDERR_BADFORMAT = sndResult(100);
inline constexpr Result SNDERR_NODRIVER = sndResult(120);
inline constexpr Result SNDERR_ALREADYINITIALIZED = sndResult(130);
inline constexpr Result SNDERR_BUFFERLOST = sndResult(150);
inline constexpr Result SNDERR_OTHERAPPHASPRIO = sndResult(160);
inline constexpr Result SNDERR_UNINITIALIZED = sndResult(170);
inline constexpr Result SNDERR_BUFFERTOOSMALL = sndResult(180);
inline constexpr Result SNDERR_NOAGGREGATION = toResult(0x80040110u);

// Input device results.
inline constexpr Result INPERR_INPUTLOST = toResult(0x8007001Eu);
inline constexpr Result INPERR_NOTACQUIRED = toResult(0x8007000Cu);
inline constexpr Result INPERR_NOTINITIALIZED = toResult(0x80070015u);
inline constexpr Result INPERR_NOTFOUND = toResult(0x80070002u);
inline constexpr Result INPERR_ACQUIRED = toResult(0x800700AAu);
inline constexpr Result INPERR_DEVICENOTREG = toResult(0x80040154u);
inline constexpr Result INPERR_OLDVERSION = toResult(0x8007047Eu);
inline constexpr Result INPERR_BETAVERSION = toResult(0x80070481u);
inline constexpr Result INPERR_ALREADYINITIALIZED = toResult(0x800704DFu);
inline constexpr Result INPERR_INSUFFICIENTPRIVS = toResult(0x80040200u);
inline constexpr Result INPERR_DEVICEFULL = toResult(0x80040201u);
inline constexpr Result INPERR_MOREDATA = toResult(0x80040202u);
inline constexpr Result INPERR_NOTBUFFERED = toResult(0x80040207u);
inline constexpr Result INPERR_UNPLUGGED = toResult(0x80040209u);

constexpr bool succeeded(Result r) { return r >= 0; }
constexpr bool failed(Result r) { return r < 0; }

// The name the game's error messages print for a code, as the original tools
// spelled it ("D3DERR_NOTAVAILABLE", "E_FAIL", ...); "Unknown" when none fits.
const char* resultCodeName(Result code);
