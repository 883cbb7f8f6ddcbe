#ifdef USE_RECTANGULAR_TEXTURES
#extension GL_ARB_texture_rectangle : enable
#endif
// Averages four taps. From a rectangle texture the taps sit texel_offset
// pixels apart; "texel_offset" means nothing for a normalised lookup, so a
// square texture is read with a fixed small box.
#ifdef USE_RECTANGULAR_TEXTURES
uniform sampler2DRect tex;
#else
uniform sampler2D tex;
#endif
uniform vec2 texel_offset;

varying vec2 texCoord;
varying vec2 pixelCoord;

void main()
{
#ifdef USE_RECTANGULAR_TEXTURES
    vec2 d = texel_offset;
    vec4 sum = texture2DRect(tex, pixelCoord + vec2(-d.x, -d.y)) + texture2DRect(tex, pixelCoord + vec2(d.x, -d.y))
             + texture2DRect(tex, pixelCoord + vec2(-d.x, d.y)) + texture2DRect(tex, pixelCoord + vec2(d.x, d.y));
#else
    vec2 d = vec2(0.001);
    vec4 sum = texture2D(tex, texCoord + vec2(-d.x, -d.y)) + texture2D(tex, texCoord + vec2(d.x, -d.y))
             + texture2D(tex, texCoord + vec2(-d.x, d.y)) + texture2D(tex, texCoord + vec2(d.x, d.y));
#endif
    vec4 c = vec4(0.25 * sum.rgb, 1.0);
#ifdef USE_MRT
    gl_FragData[0] = c;
    gl_FragData[1] = c;
#else
    gl_FragColor = c;
#endif
}
