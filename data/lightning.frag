// The bolt's core image (unit 0) and its wider glow image (unit 1), both
// scaled by the material emission, which flickers with the bolt's
// intensity. Drawn additively (source alpha, one): black adds nothing.
uniform sampler2D diffusetex;
uniform sampler2D glowtex;

varying vec2 texCoord;

void main()
{
    vec3 emission = gl_FrontMaterial.emission.rgb;
    vec4 core = texture2D(diffusetex, texCoord);
    vec4 halo = texture2D(glowtex, texCoord);
#ifdef USE_MRT
    gl_FragData[0] = vec4(core.rgb * emission, core.a);
    gl_FragData[1] = vec4((core.rgb + halo.rgb) * emission, max(core.a, halo.a));
#else
    gl_FragColor = vec4((core.rgb + 0.5 * halo.rgb) * emission, max(core.a, 0.5 * halo.a));
#endif
}
