// An animated energy sheet in the barrier's material colour: faint in the
// scene, strong in the glow whatever the glow switch says, because the field
// is meant to be seen through its glow. Premultiplied, no depth writes.
uniform vec4 timer;

varying vec2 texCoord;

void main()
{
    vec4 c = gl_FrontMaterial.diffuse;
    // Whole sine periods per clock period keep the motion seamless.
    float phase = 6.2831853 * timer.x;
    float bands = 0.5 + 0.5 * sin(texCoord.t * 40.0 - 2.0 * phase);
    float ripple = sin(texCoord.s * 23.0 + 3.0 * phase) * sin(texCoord.t * 17.0 - phase);
    vec2 edge = min(texCoord, 1.0 - texCoord);
    float rim = 1.0 - smoothstep(0.0, 0.08, min(edge.x, edge.y));
    float energy = clamp(0.35 + 0.4 * bands * bands + 0.25 * ripple + 0.8 * rim, 0.0, 1.6);
    float alpha = 0.2 * c.a * energy;
#ifdef USE_MRT
    gl_FragData[0] = vec4(c.rgb * alpha, alpha);
    gl_FragData[1] = vec4(c.rgb * energy * c.a, 0.0);
#else
    gl_FragColor = vec4(c.rgb * alpha, alpha);
#endif
}
