// Glyph coverage is the texture's alpha. With an outline, the glyph is
// widened by the coverage of the four corners of a square around the pixel
// (combined as independent coverages, which gives the outline a soft, full
// edge), and the widened part takes the backdrop colour.
#pragma import_defines( BACKDROP_COLOR, SHADOW, OUTLINE)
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
    // Quads without a glyph (negative coordinates) are filled plainly.
    if (texCoord.x < 0.0 && texCoord.y < 0.0)
    {
        gl_FragColor = vertexColor;
        return;
    }
    float coverage = texture2D(glyphTexture, texCoord).a;
#ifdef OUTLINE
    float uncovered = 1.0 - coverage;
    uncovered *= 1.0 - texture2D(glyphTexture, outlineTaps0.xy).a;
    uncovered *= 1.0 - texture2D(glyphTexture, outlineTaps0.zw).a;
    uncovered *= 1.0 - texture2D(glyphTexture, outlineTaps1.xy).a;
    uncovered *= 1.0 - texture2D(glyphTexture, outlineTaps1.zw).a;
    float widened = 1.0 - uncovered;
    vec4 color = mix(BACKDROP_COLOR, vertexColor, smoothstep(0.0, 1.0, coverage));
    gl_FragColor = vec4(color.rgb, vertexColor.a * smoothstep(0.0, 1.0, widened));
#else
    gl_FragColor = vec4(vertexColor.rgb, vertexColor.a * coverage);
#endif
}
