// Additive: zero alpha under the premultiplied blend.
uniform sampler2D diffusetex;

varying vec2 texCoord;

void main()
{
    vec4 t = texture2D(diffusetex, texCoord);
    vec3 rgb = t.rgb * t.a * gl_Color.rgb * gl_Color.a;
#ifdef USE_MRT
    gl_FragData[0] = vec4(rgb, 0.0);
    gl_FragData[1] = vec4(rgb, 0.0);
#else
    gl_FragColor = vec4(rgb, 0.0);
#endif
}
