// The aiming laser: a strip with a colour per vertex.
void main()
{
    gl_FrontColor = gl_Color;
    gl_Position = ftransform();
}
