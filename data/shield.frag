// A fresnel rim in the material colour (set every frame by the shield) that
// shimmers over time; faint in the middle so the ship shows through.
// Premultiplied.
uniform vec4 timer;

varying vec3 vsNormal;
varying vec3 vsPos;
varying vec3 localPos;

void main()
{
    vec4 c = gl_FrontMaterial.diffuse;
    vec3 n = normalize(vsNormal);
    float rim = 1.0 - abs(dot(n, normalize(-vsPos)));
    rim = rim * rim;
    float phase = 6.2831853 * timer.x;
    float shimmer = 0.85 + 0.15 * sin(localPos.x * 9.0 + localPos.z * 7.0 + 3.0 * phase)
                              * sin(localPos.y * 8.0 - localPos.z * 5.0 - 2.0 * phase);
    rim *= shimmer;
    float alpha = c.a * (0.1 + 0.5 * rim);
#ifdef USE_MRT
    gl_FragData[0] = vec4(c.rgb * (0.15 + rim) * alpha, alpha);
    gl_FragData[1] = vec4(c.rgb * rim * c.a, alpha);
#else
    gl_FragColor = vec4(c.rgb * (0.15 + rim) * alpha, alpha);
#endif
}
