// The glyph texture holds the coverage in alpha; a white texture (HUD bars
// without glyphs) covers fully. Menus blend straight alpha; in the game and
// the HUD the blend is premultiplied and a little of the text glows.
uniform sampler2D diffusetex;

varying vec2 texCoord;

void main()
{
    float coverage = texture2D(diffusetex, texCoord).a;
    vec4 c = gl_Color * gl_FrontMaterial.diffuse;
    float alpha = c.a * coverage;
#ifdef USE_MRT
    gl_FragData[0] = vec4(c.rgb * alpha, alpha);
    gl_FragData[1] = vec4(c.rgb * 0.15 * alpha, alpha);
#else
    gl_FragColor = vec4(c.rgb, alpha);
#endif
}
