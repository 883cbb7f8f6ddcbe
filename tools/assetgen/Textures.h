#pragma once
// The pictures of the data set. Each function writes its files through the
// output; the seeds are fixed so every run writes the same bytes.
#include "Output.h"

class TextRaster;

// Keys 2-4, 6-10 and 15-20: haze, dust, galaxy sprites, lens flare, flames,
// lightning, beams, particles, lights, flashlight.
void makeEffectTextures(Output& out);
// Key 5 (slider knob), 22 (exit band), 11-14 (hull paint per player) with the
// hull's normal map, the menu backdrop and the title logo.
void makeSurfaceTextures(Output& out, const TextRaster& font);
// Key 21: the 5 by 5 atlas of token and weapon icons.
void makeTokenAtlas(Output& out, const TextRaster& font);
// Surface pictures of the models: the obstacle block's plating.
void makeModelTextures(Output& out);

// Helpers shared by the picture makers.
// A normal map (RG = tangent-space xy, A = 0) from a tileable height field.
Canvas normalMapFromHeight(const Canvas& height, float strength);
