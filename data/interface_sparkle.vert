// HUD energy bars and the falling multiplier text.
varying vec2 texCoord;
varying vec2 hudPos;

void main()
{
    texCoord = gl_MultiTexCoord0.xy;
    hudPos = gl_Vertex.xz;
    gl_FrontColor = gl_Color;
    gl_Position = ftransform();
}
