#ifdef USE_RECTANGULAR_TEXTURES
#extension GL_ARB_texture_rectangle : enable
#endif
// Shrinks the glow image: the average of the whole area one output texel
// covers, from a four by four grid of filtered taps, so that thin glowing
// lines are never missed. From a rectangle texture (a player view's second
// target) the taps sit texel_offset pixels apart around the pixel
// coordinates; a square texture (the menus' glow image) is read at its own
// texel spacing.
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
    vec2 centre = pixelCoord;
    vec2 d = texel_offset;
#else
    vec2 centre = texCoord;
    // One output texel spans four input texels along each axis.
    vec2 d = 0.25 * vec2(dFdx(texCoord.x), dFdy(texCoord.y));
#endif
    vec3 sum = vec3(0.0);
    for (int j = 0; j < 4; ++j)
    {
        for (int i = 0; i < 4; ++i)
        {
            vec2 at = centre + (vec2(float(i), float(j)) - 1.5) * d;
#ifdef USE_RECTANGULAR_TEXTURES
            sum += texture2DRect(tex, at).rgb;
#else
            sum += texture2D(tex, at).rgb;
#endif
        }
    }
    vec4 c = vec4(sum / 16.0, 1.0);
#ifdef USE_MRT
    gl_FragData[0] = c;
    gl_FragData[1] = c;
#else
    gl_FragColor = c;
#endif
}
