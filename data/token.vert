// The icon quads: tokens in play and the HUD's weapon and power-up icons.
varying vec2 texCoord;

void main()
{
    texCoord = gl_MultiTexCoord0.xy;
    gl_Position = ftransform();
}
