// Invisible in the scene colour; in the glow buffer a rim of the material
// colour, strongest where the surface turns away from the eye.
varying vec3 vsNormal;
varying vec3 vsPos;

void main()
{
    vec3 n = normalize(vsNormal);
    float rim = 1.0 - abs(dot(n, normalize(-vsPos)));
    vec3 glow = gl_FrontMaterial.diffuse.rgb * (0.25 + 0.75 * rim * rim);
#ifdef USE_MRT
    gl_FragData[0] = vec4(0.0);
    gl_FragData[1] = vec4(glow, 0.0);
#else
    gl_FragColor = vec4(0.0);
#endif
}
