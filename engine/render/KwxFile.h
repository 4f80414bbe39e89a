#pragma once
// The game's own binary mesh file, .kwx (little-endian):
//   0   u32  0 (ignored on reading)
//   4   u32  vertex count V (1 .. 65536)
//   8   u32  face count F (at least 1)
//   12  u32  material count M (at least 1)
//   16  32V  per vertex eight scrambled floats: u, ny, nx, y, nz, v, z, x
//   ..  6F   per face three u16 vertex indices, each below V
//   ..  F    per face its attribute (material) id, below M and at most 127
//   ..  1    byte 10
//   ..       per material its texture file name, or "NULL", then byte 10
//             (names of at most 510 bytes)
//   ..  68M  per material 17 plain floats: ambient rgba, diffuse rgba,
//             specular rgba, emissive rgba, power
// Only the vertex floats are scrambled. The reader refuses a file whose
// counts, indices or ids do not fit, or that ends early; the writer refuses a
// mesh it could not write so that it reads back.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/mesh/MeshTypes.h"
#include "platform/system/ResultCodes.h"

// Exact inverses: four bytes reordered, two of them complemented.
void writeScrambledFloat(float value, uint8_t out[4]);
float readScrambledFloat(const uint8_t in[4]);

// RC_FAIL with a reason for a malformed file; `out` is untouched then. A
// "NULL" line gives the name "NULL" and an empty line no name.
Result decodeKwx(std::span<const uint8_t> bytes, MeshArrays& out, std::string& error);
Result encodeKwx(const MeshArrays& mesh, std::vector<uint8_t>& bytes, std::string& error);

Result loadKwxFile(const std::string& path, MeshArrays& out, std::string& error);
// Replaces the file only once the whole new one is written.
Result saveKwxFile(const std::string& path, const MeshArrays& mesh, std::string& error);
