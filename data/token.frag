// The atlas cell times the material (the token's blink or the HUD's have
// and empty colours); the icons carry no colour array. Straight alpha, with
// a soft glow of the icon's own colours.
uniform sampler2D tex;

varying vec2 texCoord;

void main()
{
    vec4 c = texture2D(tex, texCoord) * gl_FrontMaterial.diffuse;
#ifdef USE_MRT
    gl_FragData[0] = c;
    gl_FragData[1] = vec4(c.rgb * 0.5, c.a);
#else
    gl_FragColor = c;
#endif
}
