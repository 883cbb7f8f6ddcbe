// The shield bubble around a ship.
varying vec3 vsNormal;
varying vec3 vsPos;
varying vec3 localPos;

void main()
{
    vsNormal = gl_NormalMatrix * gl_Normal;
    vsPos = (gl_ModelViewMatrix * gl_Vertex).xyz;
    localPos = gl_Vertex.xyz;
    gl_Position = ftransform();
}
