// Full-screen quad with identity matrices: tc0 is normalised (for the 2D
// glow texture), tc1 is in pixels (for the rectangle scene texture).
varying vec2 glowCoord;
varying vec2 pixelCoord;

void main()
{
    glowCoord = gl_MultiTexCoord0.xy;
    pixelCoord = gl_MultiTexCoord1.xy;
    gl_Position = gl_Vertex;
}
