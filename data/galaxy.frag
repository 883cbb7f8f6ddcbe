// The colour array weighs the sprite kinds: disc sprites (red, blue) are
// nebula tinted by the dust, arm sprites (green) blue-white star clusters,
// the core and foreground stars (alpha) warm white glows. Premultiplied.
uniform sampler2D tex0;
uniform sampler2D tex1;

varying vec4 texCoord;

void main()
{
    vec4 sprite = texture2D(tex0, texCoord.xy);
    vec3 dust = texture2D(tex1, texCoord.zw).rgb;
    vec4 w = gl_Color;
    vec3 nebula = (w.r * vec3(0.9, 0.35, 0.6) + w.b * vec3(0.25, 0.4, 1.0)) * (0.3 + 1.4 * dust);
    vec3 arm = w.g * vec3(0.7, 0.82, 1.0) * (0.7 + 0.6 * dust.b);
    vec3 star = w.a * vec3(1.0, 0.9, 0.72);
    float cover = sprite.a;
    vec3 rgb = (0.5 * nebula + arm + star) * sprite.rgb * cover;
    float alpha = cover * clamp(0.3 * (w.r + w.b) + 0.1 * w.g + 0.15 * w.a, 0.0, 1.0);
    gl_FragColor = vec4(rgb, alpha);
}
