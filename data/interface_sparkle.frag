// Coverage from unit 0 (white for the untextured bars, the glyph alpha for
// texts) times the colour, with a bright glint sweeping across once a
// second (it rests when no clock is bound). Premultiplied.
uniform sampler2D diffusetex;
uniform vec4 timer;

varying vec2 texCoord;
varying vec2 hudPos;

void main()
{
    float coverage = texture2D(diffusetex, texCoord).a;
    vec4 c = gl_Color;
    float sweep = fract(hudPos.x * 0.8 - timer.x);
    float glint = pow(max(0.0, 1.0 - abs(sweep - 0.5) * 12.0), 2.0);
    vec3 rgb = c.rgb + glint * 0.6 * vec3(1.0);
    float alpha = c.a * coverage;
#ifdef USE_MRT
    gl_FragData[0] = vec4(rgb * alpha, alpha);
    gl_FragData[1] = vec4(rgb * 0.3 * alpha, alpha);
#else
    gl_FragColor = vec4(rgb * alpha, alpha);
#endif
}
