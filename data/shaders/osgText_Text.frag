// Glyph coverage is the texture's alpha. With an outline, the glyph is
// widened by the coverage of the four corners of a square around the pixel
// (combined as independent coverages, which gives the outline a soft, full
// edge), and the widened part takes the backdrop colour. Texts in the scene
// pass (USE_MRT) also write the glow target, with only a trace of their
// colour: otherwise the driver copies the full colour into it and the text
// washes out in a wide halo.
#pragma import_defines( BACKDROP_COLOR, SHADOW, OUTLINE, USE_MRT)
#pragma import_defines( SIGNED_DISTANCE_FIELD, TEXTURE_DIMENSION, GLYPH_DIMENSION)

uniform sampler2D glyphTexture;

varying vec2 texCoord;
varying vec4 vertexColor;
#ifdef OUTLINE
varying vec4 outlineTaps0;
varying vec4 outlineTaps1;
#endif

void main()
{
    vec4 color;
    // Quads without a glyph (negative coordinates) are filled plainly.
    if (texCoord.x < 0.0 && texCoord.y < 0.0)
    {
        color = vertexColor;
    }
    else
    {
        float coverage = texture2D(glyphTexture, texCoord).a;
#ifdef OUTLINE
        float uncovered = 1.0 - coverage;
        uncovered *= 1.0 - texture2D(glyphTexture, outlineTaps0.xy).a;
        uncovered *= 1.0 - texture2D(glyphTexture, outlineTaps0.zw).a;
        uncovered *= 1.0 - texture2D(glyphTexture, outlineTaps1.xy).a;
        uncovered *= 1.0 - texture2D(glyphTexture, outlineTaps1.zw).a;
        float widened = 1.0 - uncovered;
        vec4 mixed = mix(BACKDROP_COLOR, vertexColor, smoothstep(0.0, 1.0, coverage));
        color = vec4(mixed.rgb, vertexColor.a * smoothstep(0.0, 1.0, widened));
#else
        color = vec4(vertexColor.rgb, vertexColor.a * coverage);
#endif
    }
#ifdef USE_MRT
    // Blended by alpha like the colour, this leaves 0.15 x colour x alpha.
    gl_FragData[0] = color;
    gl_FragData[1] = vec4(color.rgb * 0.15, color.a);
#else
    gl_FragColor = color;
#endif
}
