// One axis of a wide Gaussian (BLUR_HORIZONTAL or BLUR_VERTICAL). Each tap
// but the middle one sits between two texels, so the linear filter averages
// both: eleven taps reach ten texels to either side.
uniform sampler2D tex;
uniform vec2 texel_size;

varying vec2 texCoord;

void main()
{
#ifdef BLUR_VERTICAL
    vec2 step = vec2(0.0, texel_size.y);
#else
    vec2 step = vec2(texel_size.x, 0.0);
#endif
    // Weights of a Gaussian with a deviation of five texels, normalised.
    vec3 sum = 0.1527 * texture2D(tex, texCoord).rgb;
    sum += 0.1460 * (texture2D(tex, texCoord + 1.5 * step).rgb + texture2D(tex, texCoord - 1.5 * step).rgb);
    sum += 0.1195 * (texture2D(tex, texCoord + 3.5 * step).rgb + texture2D(tex, texCoord - 3.5 * step).rgb);
    sum += 0.0834 * (texture2D(tex, texCoord + 5.5 * step).rgb + texture2D(tex, texCoord - 5.5 * step).rgb);
    sum += 0.0496 * (texture2D(tex, texCoord + 7.5 * step).rgb + texture2D(tex, texCoord - 7.5 * step).rgb);
    sum += 0.0251 * (texture2D(tex, texCoord + 9.5 * step).rgb + texture2D(tex, texCoord - 9.5 * step).rgb);
    vec4 c = vec4(sum, 1.0);
#ifdef USE_MRT
    gl_FragData[0] = c;
    gl_FragData[1] = c;
#else
    gl_FragColor = c;
#endif
}
