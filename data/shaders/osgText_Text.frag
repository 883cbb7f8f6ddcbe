// Glyph coverage is the texture's alpha. With an outline, the glyph is
// widened by the coverage of the four corners of a square around the pixel
// (combined as independent coverages, which gives the outline a soft, full
// edge), and the widened part takes the backdrop colour. Texts in the scene
// pass (USE_MRT) also write the glow target, with only a trace of their
// colour: otherwise the driver copies the full colour into it and the text
// washes out in a wide halo.
//
// A glyph's quad reaches over its neighbours, so an outline drawn with its
// own glyph would cover the strokes of the glyph before it. Outlined texts
// are therefore drawn twice: first every glyph's outline (OUTLINE_LAYER),
// then every glyph's body over them (GLYPH_LAYER). The two layers blend to
// what one pass would draw where no quads overlap. PREMULTIPLIED_ALPHA says
// the text is blended with (1, 1 - source alpha): its colour is then given
// already scaled by its coverage, as one pass gives it.
#pragma import_defines( BACKDROP_COLOR, SHADOW, OUTLINE, USE_MRT)
#pragma import_defines( OUTLINE_LAYER, GLYPH_LAYER, PREMULTIPLIED_ALPHA)
#pragma import_defines( SIGNED_DISTANCE_FIELD, TEXTURE_DIMENSION, GLYPH_DIMENSION)

uniform sampler2D glyphTexture;
#ifdef OUTLINE_LAYER
// The backdrop colour, set for each text: as a define it would make a
// program of every colour, and a fading backdrop one every frame.
uniform vec4 backdropColor;
#endif

varying vec2 texCoord;
varying vec4 vertexColor;
#if defined(OUTLINE) && !defined(GLYPH_LAYER)
varying vec4 outlineTaps0;
varying vec4 outlineTaps1;
#endif

void main()
{
    vec4 color;
    // Quads without a glyph (negative coordinates) are filled plainly, once:
    // with the glyphs when the text is drawn in layers.
    if (texCoord.x < 0.0 && texCoord.y < 0.0)
    {
#ifdef OUTLINE_LAYER
        color = vec4(0.0);
#else
        color = vertexColor;
#endif
    }
    else
    {
        float coverage = texture2D(glyphTexture, texCoord).a;
#if defined(OUTLINE) && defined(GLYPH_LAYER)
        // The body alone; the outline under it was drawn before.
        float body = smoothstep(0.0, 1.0, coverage);
#ifdef PREMULTIPLIED_ALPHA
        color = vec4(vertexColor.rgb * body, vertexColor.a * body);
#else
        color = vec4(vertexColor.rgb, vertexColor.a * body);
#endif
#elif defined(OUTLINE)
        float uncovered = 1.0 - coverage;
        uncovered *= 1.0 - texture2D(glyphTexture, outlineTaps0.xy).a;
        uncovered *= 1.0 - texture2D(glyphTexture, outlineTaps0.zw).a;
        uncovered *= 1.0 - texture2D(glyphTexture, outlineTaps1.xy).a;
        uncovered *= 1.0 - texture2D(glyphTexture, outlineTaps1.zw).a;
        float widened = smoothstep(0.0, 1.0, 1.0 - uncovered);
        float body = smoothstep(0.0, 1.0, coverage);
#ifdef OUTLINE_LAYER
        // The outline's share: body (alpha a x body) over outline covers
        // as much as one pass does (a x widened) and shows as much of the
        // backdrop colour.
        float share = (widened - body) / max(1.0 - vertexColor.a * body, 1.0e-4);
#ifdef PREMULTIPLIED_ALPHA
        color = vec4(backdropColor.rgb * share, vertexColor.a * share);
#else
        color = vec4(backdropColor.rgb, vertexColor.a * share);
#endif
#else
        vec4 mixed = mix(BACKDROP_COLOR, vertexColor, body);
        color = vec4(mixed.rgb, vertexColor.a * widened);
#endif
#else
        color = vec4(vertexColor.rgb, vertexColor.a * coverage);
#endif
    }
#ifdef USE_MRT
    // Blended like the colour, this leaves 0.15 x the colour drawn.
    gl_FragData[0] = color;
    gl_FragData[1] = vec4(color.rgb * 0.15, color.a);
#else
    gl_FragColor = color;
#endif
}
