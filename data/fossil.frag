// Texture times material, half-lit from the front so the relief reads.
uniform sampler2D diffusetex;

varying vec3 vsNormal;
varying vec2 texCoord;

void main()
{
    vec4 base = texture2D(diffusetex, texCoord) * gl_FrontMaterial.diffuse;
    float shade = 0.45 + 0.55 * max(0.0, dot(normalize(vsNormal), normalize(vec3(0.4, 0.6, 0.7))));
    vec3 rgb = base.rgb * shade;
#ifdef USE_MRT
    gl_FragData[0] = vec4(rgb * base.a, base.a);
    gl_FragData[1] = vec4(0.0, 0.0, 0.0, base.a);
#else
    gl_FragColor = vec4(rgb * base.a, base.a);
#endif
}
