// Samples the streak band (the lowest quarter) of the lens-flare image.
uniform sampler2D tex;

varying vec2 texCoord;

void main()
{
    vec4 t = texture2D(tex, vec2(texCoord.s, texCoord.t * 0.25));
    gl_FragColor = t * gl_Color;
}
