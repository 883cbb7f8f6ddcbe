// Texts of the menus and the HUD. The scene graph library loads this file
// in place of its own text shader. The outline's taps are placed here, per
// vertex, so that the fragment shader reads the glyph at interpolated
// coordinates: on the software rasterizer every glyph read costs as much as
// a lit scene pixel, and the library's own outline takes ten of them.
#pragma import_defines( BACKDROP_COLOR, SHADOW, OUTLINE, GLYPH_LAYER)
#pragma import_defines( SIGNED_DISTANCE_FIELD, TEXTURE_DIMENSION, GLYPH_DIMENSION)

varying vec2 texCoord;
varying vec4 vertexColor;
// The glyph layer of an outlined text reads no outline.
#if defined(OUTLINE) && !defined(GLYPH_LAYER)
varying vec4 outlineTaps0;
varying vec4 outlineTaps1;
#endif

#ifndef TEXTURE_DIMENSION
const float TEXTURE_DIMENSION = 1024.0;
#endif
#ifndef GLYPH_DIMENSION
const float GLYPH_DIMENSION = 32.0;
#endif

void main()
{
    gl_Position = gl_ModelViewProjectionMatrix * gl_Vertex;
    gl_ClipVertex = gl_ModelViewMatrix * gl_Vertex;
    texCoord = gl_MultiTexCoord0.xy;
    vertexColor = gl_Color;
#if defined(OUTLINE) && !defined(GLYPH_LAYER)
    // The outline reaches this far from the glyph's edge, in texture units:
    // the backdrop offset is a fraction of the glyph's size.
    float r = float(OUTLINE) * float(GLYPH_DIMENSION) / float(TEXTURE_DIMENSION);
    outlineTaps0 = vec4(texCoord + vec2(-r, -r), texCoord + vec2(r, -r));
    outlineTaps1 = vec4(texCoord + vec2(-r, r), texCoord + vec2(r, r));
#endif
}
