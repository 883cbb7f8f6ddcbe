// The ship's glow copy while a weapon power-up is on.
varying vec3 vsNormal;
varying vec3 vsPos;

void main()
{
    vsNormal = gl_NormalMatrix * gl_Normal;
    vsPos = (gl_ModelViewMatrix * gl_Vertex).xyz;
    gl_Position = ftransform();
}
