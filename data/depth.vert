// Depth-only pre-pass of the glow view.
void main()
{
    gl_Position = ftransform();
}
