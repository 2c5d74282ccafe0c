#pragma once
// Baked navmesh files: the tile data NavMeshBuilder::BuildTileData made for a level, kept
// so that the level need not run Recast every time it starts.
//
// A file is keyed by what its mesh was made from: the builder's input triangles, the build
// settings, the builder's revision, Detour's data version and this file format's version
// (KeyOf, a SHA-256). A file is used only when its key is the key of the input at hand, so a
// level whose boxes, settings or builder changed never gets an old mesh. Layout (little
// endian; docs/formats.md):
//   magic "GRNAVMSH" | u32 formatVersion | u32 tile size N | 32-byte key |
//   float[3] bounds min | float[3] bounds max | N bytes of Detour tile data |
//   SHA-256 of everything before it (32 bytes)
//
// Decode and Load never hand out data they have not checked: the length, magic, version and
// checksum, then the key, then the tile's own structure, since Detour reads tile data
// unchecked: every count, index and offset within the data, coordinates finite and within
// 1e7 of the origin, convex polygons whose neighbours share their edges, and detail meshes with
// a triangle on their polygon's outline (what Detour's queries need to end and stay in bounds). They fail
// with no data and one of these reasons: "missing", "unreadable", "empty", "cut short (<n> bytes)", "<n>
// byte(s) past its end", "not a baked navmesh", "format version <v>, this build reads <formatVersion>",
// "corrupt (checksum mismatch)", "made from other geometry or settings", "bad tile data (<what>)".
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/nav/NavMeshBuilder.h"

namespace platform {

class NavMeshBake {
public:
    static constexpr std::uint32_t formatVersion = 1;
    using Key = std::array<unsigned char, 32>;

    // The key of a mesh built from the builder's current input with these settings.
    static Key KeyOf(const NavMeshBuilder& builder, const NavMeshBuildSettings& settings);
    // Lowercase hexadecimal, for messages and tools.
    static std::string KeyText(const Key& key);

    // The bytes of a file holding `tile`, made from the input with this key.
    static std::string Encode(const Key& key, const NavTileData& tile);
    // The tile of a file's bytes, checked against `key`; no data and `why` on failure.
    static NavTileData Decode(std::string_view bytes, const Key& key, std::string& why);

    // Decode of a file's content ("missing" when there is no such file).
    static NavTileData Load(const std::string& file, const Key& key, std::string& why);
    // Writes the file atomically; false and `error` when that fails.
    static bool Save(const std::string& file, const Key& key, const NavTileData& tile, std::string& error);
};

}  // namespace platform
