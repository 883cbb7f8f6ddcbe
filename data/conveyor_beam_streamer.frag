// The streamer texture scrolls along t once a second; additive.
uniform sampler2D diffusetex;
uniform vec4 timer;

varying vec2 texCoord;

void main()
{
    vec4 t = texture2D(diffusetex, vec2(texCoord.s, texCoord.t - timer.x));
    vec3 rgb = t.rgb * gl_Color.rgb * gl_FrontMaterial.emission.rgb;
    float a = t.a * gl_Color.a;
#ifdef USE_MRT
    gl_FragData[0] = vec4(rgb * a, 0.0);
    gl_FragData[1] = vec4(rgb * a, 0.0);
#else
    gl_FragColor = vec4(rgb * a, 0.0);
#endif
}
