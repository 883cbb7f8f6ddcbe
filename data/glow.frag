// The alpha test drops pixels without glow; the additive blend adds the rest.
uniform sampler2D tex;

varying vec2 texCoord;

void main()
{
    vec3 glow = texture2D(tex, texCoord).rgb;
    float strength = clamp(8.0 * max(glow.r, max(glow.g, glow.b)), 0.0, 1.0);
    vec4 c = vec4(glow, strength);
#ifdef USE_MRT
    gl_FragData[0] = c;
    gl_FragData[1] = c;
#else
    gl_FragColor = c;
#endif
}
