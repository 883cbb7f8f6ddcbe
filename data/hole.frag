// Black in the middle, fading out towards the rim.
varying vec2 texCoord;

void main()
{
    float r = length(texCoord * 2.0 - 1.0);
    float alpha = 1.0 - smoothstep(0.6, 1.0, r);
#ifdef USE_MRT
    gl_FragData[0] = vec4(0.0, 0.0, 0.0, alpha);
    gl_FragData[1] = vec4(0.0, 0.0, 0.0, alpha);
#else
    gl_FragColor = vec4(0.0, 0.0, 0.0, alpha);
#endif
}
