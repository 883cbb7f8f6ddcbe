// Menu panels: the quad has no texture coordinates, so the dust is mapped
// by the menu-plane position.
varying vec2 menuPos;

void main()
{
    menuPos = gl_Vertex.xz;
    gl_FrontColor = gl_Color;
    gl_Position = ftransform();
}
