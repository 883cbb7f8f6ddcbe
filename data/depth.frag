// Colour writes are masked off in this pass; only depth matters.
void main()
{
#ifdef USE_MRT
    gl_FragData[0] = vec4(0.0);
    gl_FragData[1] = vec4(0.0);
#else
    gl_FragColor = vec4(0.0);
#endif
}
