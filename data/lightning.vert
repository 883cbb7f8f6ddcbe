// A lightning bolt: textured ribbons, one per strand, already in world
// coordinates.
varying vec2 texCoord;

void main()
{
    texCoord = gl_MultiTexCoord0.xy;
    gl_Position = ftransform();
}
