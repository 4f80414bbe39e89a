#pragma once
// The text form of the .x mesh file: reading and writing.
//
// Read: Frame (nested, with FrameTransformMatrix), Mesh, MeshNormals,
// MeshTextureCoords, MeshMaterialList, Material and TextureFilename; every
// other data object and every template is skipped. All meshes of a file
// become one mesh: each is moved by the transforms of the frames around it,
// polygons are split into triangle fans, and a vertex used with different
// normals becomes one vertex per normal (the copies follow the file's own
// vertices). The materials of the meshes follow one another, and each face's
// attribute id is its material's place in that list. A mesh without a
// material list gets one white material; a mesh without normals gets normals
// computed from its faces.
//
// Binary and compressed files are refused, and so is anything whose counts
// or indices do not match: no partial mesh is ever handed out.
#include <string>
#include <string_view>

#include "platform/mesh/MeshTypes.h"
#include "platform/system/ResultCodes.h"

// GFXXERR_INVALIDDATA for a file that is not a well-formed text .x file,
// GFXXERR_LOADEDMESHHASNODATA for one without a mesh; `error` says why.
Result parseXText(std::string_view text, MeshArrays& out, std::string& error);
// As parseXText on the file's contents; RC_FAIL when it cannot be read.
Result loadXFile(const std::string& path, MeshArrays& out, std::string& error);

// One Mesh object with its normals, texture coordinates and material list.
// GFXXERR_INVALIDDATA when a texture name cannot be written in a quoted
// string or an attribute id names no material.
Result formatXText(const MeshArrays& mesh, std::string& text, std::string& error);
// Writes formatXText's text to a new file beside `path` and then moves it
// over `path`, so a failed save leaves an older file as it was.
Result saveXFile(const std::string& path, const MeshArrays& mesh, std::string& error);
