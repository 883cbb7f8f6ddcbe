// A swirl of the material colour turning about the disc's centre. Additive.
uniform vec4 timer;

varying vec2 texCoord;

void main()
{
    vec2 p = texCoord * 2.0 - 1.0;
    float r = length(p);
    float angle = atan(p.y, p.x);
    float swirl = 0.5 + 0.5 * sin(3.0 * angle + 10.0 * r - 6.2831853 * timer.x);
    float fade = 1.0 - smoothstep(0.7, 1.0, r);
    vec3 rgb = gl_FrontMaterial.diffuse.rgb * swirl * fade;
#ifdef USE_MRT
    gl_FragData[0] = vec4(rgb, 0.0);
    gl_FragData[1] = vec4(rgb, 0.0);
#else
    gl_FragColor = vec4(rgb, 0.0);
#endif
}
