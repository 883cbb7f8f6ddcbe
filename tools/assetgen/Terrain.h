#pragma once
// The terrain of the data set: the tile models that levels warp onto their
// triangles, and the terrain materials with their cross-section strata.
#include "Output.h"

// "tile_rock", "tile_ice" and "tile_metal": a thin top band along local x
// -20..20 at z = 0 reaching back in depth, and a front face down to the apex.
void makeTerrainTiles(Output& out);
// The materials "rock", "ice" and "metal" (diffuse and normal map each) and
// the cross-section strata "tex/cross_section_<material>.png".
void makeTerrainMaterials(Output& out);
