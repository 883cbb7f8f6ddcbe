// Zero alpha under the premultiplied blend makes the beam purely additive.
void main()
{
#ifdef USE_MRT
    gl_FragData[0] = vec4(gl_Color.rgb, 0.0);
    gl_FragData[1] = vec4(0.5 * gl_Color.rgb, 0.0);
#else
    gl_FragColor = vec4(gl_Color.rgb, 0.0);
#endif
}
