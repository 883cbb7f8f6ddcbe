// A nine-tap Gaussian along one axis (BLUR_HORIZONTAL or BLUR_VERTICAL).
uniform sampler2D tex;
uniform vec2 texel_size;

varying vec2 texCoord;

void main()
{
#ifdef BLUR_VERTICAL
    vec2 delta = vec2(0.0, texel_size.y);
#else
    vec2 delta = vec2(texel_size.x, 0.0);
#endif
    vec3 sum = 0.2270270 * texture2D(tex, texCoord).rgb;
    sum += 0.1945946 * (texture2D(tex, texCoord + delta).rgb + texture2D(tex, texCoord - delta).rgb);
    sum += 0.1216216 * (texture2D(tex, texCoord + 2.0 * delta).rgb + texture2D(tex, texCoord - 2.0 * delta).rgb);
    sum += 0.0540541 * (texture2D(tex, texCoord + 3.0 * delta).rgb + texture2D(tex, texCoord - 3.0 * delta).rgb);
    sum += 0.0162162 * (texture2D(tex, texCoord + 4.0 * delta).rgb + texture2D(tex, texCoord - 4.0 * delta).rgb);
    vec4 c = vec4(sum, 1.0);
#ifdef USE_MRT
    gl_FragData[0] = c;
    gl_FragData[1] = c;
#else
    gl_FragColor = c;
#endif
}
