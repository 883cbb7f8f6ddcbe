// Texture times material diffuse, straight alpha. In the game the texture
// times the material emission glows (exit bands, engine flames).
uniform sampler2D diffusetex;
uniform float glowIntensity;

varying vec2 texCoord;

void main()
{
    vec4 t = texture2D(diffusetex, texCoord);
    vec4 c = t * gl_FrontMaterial.diffuse;
#ifdef USE_MRT
    gl_FragData[0] = c;
    gl_FragData[1] = vec4(t.rgb * gl_FrontMaterial.emission.rgb * glowIntensity, c.a);
#else
    gl_FragColor = c;
#endif
}
