// Menu galaxy sprites: billboard corners come in as vertices; tc0 holds the
// band of the sprite image (xy) and a window into the dust image (zw).
varying vec4 texCoord;

void main()
{
    texCoord = gl_MultiTexCoord0;
    gl_FrontColor = gl_Color;
    gl_Position = ftransform();
}
