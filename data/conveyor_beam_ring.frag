// A metal ring lit from the front whose material emission pulses with the
// beam's brightness.
uniform float brightness;

varying vec3 vsNormal;
varying vec3 vsPos;

void main()
{
    vec3 n = normalize(vsNormal);
    float facing = abs(dot(n, normalize(-vsPos)));
    vec4 base = gl_FrontMaterial.diffuse;
    vec3 emission = gl_FrontMaterial.emission.rgb * brightness;
    vec3 rgb = base.rgb * (0.3 + 0.7 * facing) + emission;
#ifdef USE_MRT
    gl_FragData[0] = vec4(rgb * base.a, base.a);
    gl_FragData[1] = vec4(emission * base.a, base.a);
#else
    gl_FragColor = vec4(rgb * base.a, base.a);
#endif
}
