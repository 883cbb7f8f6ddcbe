// The soft light image in the material colour (player or enemy). Low alpha
// under the premultiplied blend gives an additive look; the glow matches.
uniform sampler2D tex;

varying vec2 texCoord;

void main()
{
    vec4 t = texture2D(tex, texCoord);
    vec4 c = gl_FrontMaterial.diffuse;
    vec3 rgb = c.rgb * t.rgb * t.a * c.a;
    float alpha = 0.2 * t.a * c.a;
#ifdef USE_MRT
    gl_FragData[0] = vec4(rgb, alpha);
    gl_FragData[1] = vec4(rgb, 0.0);
#else
    gl_FragColor = vec4(rgb, alpha);
#endif
}
