// The bolt texture times the material emission, drawn additively.
uniform sampler2D diffusetex;

varying vec2 texCoord;

void main()
{
    vec4 t = texture2D(diffusetex, texCoord);
    vec4 c = vec4(t.rgb * gl_FrontMaterial.emission.rgb, t.a);
#ifdef USE_MRT
    gl_FragData[0] = c;
    gl_FragData[1] = c;
#else
    gl_FragColor = c;
#endif
}
