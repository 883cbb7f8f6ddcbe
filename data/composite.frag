#ifdef USE_RECTANGULAR_TEXTURES
#extension GL_ARB_texture_rectangle : enable
#endif
// The scene colour plus its blurred glow. The glow is spread thin by the
// blur, so it is added a little stronger than it was drawn.
#ifdef USE_RECTANGULAR_TEXTURES
uniform sampler2DRect maintex;
#else
uniform sampler2D maintex;
#endif
uniform sampler2D glowtex;

varying vec2 glowCoord;
varying vec2 pixelCoord;

void main()
{
#ifdef USE_RECTANGULAR_TEXTURES
    vec3 scene = texture2DRect(maintex, pixelCoord).rgb;
#else
    vec3 scene = texture2D(maintex, glowCoord).rgb;
#endif
    vec3 glow = texture2D(glowtex, glowCoord).rgb;
    vec4 color = vec4(clamp(scene + 1.6 * glow, 0.0, 1.0), 1.0);
#ifdef USE_MRT
    gl_FragData[0] = color;
    gl_FragData[1] = vec4(0.0);
#else
    gl_FragColor = color;
#endif
}
