// A band of the flare image times the quad colour (which may exceed 1);
// drawn additively, into the glow as well.
uniform sampler2D diffusetex;

varying vec2 texCoord;

void main()
{
    vec4 c = texture2D(diffusetex, texCoord) * gl_Color;
#ifdef USE_MRT
    gl_FragData[0] = c;
    gl_FragData[1] = c;
#else
    gl_FragColor = c;
#endif
}
