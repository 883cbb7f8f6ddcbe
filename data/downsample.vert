// Glow downsample quad: tc0 normalised, tc1 in pixels.
varying vec2 texCoord;
varying vec2 pixelCoord;

void main()
{
    texCoord = gl_MultiTexCoord0.xy;
    pixelCoord = gl_MultiTexCoord1.xy;
    gl_Position = ftransform();
}
