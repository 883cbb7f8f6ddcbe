// Terrain front faces. Tiles are warped into world space, but the position
// is still taken through the view so that any parent transform counts.
uniform mat4 invViewMatrix;

varying vec3 wsPos;
varying vec3 vsNormal;

void main()
{
    vec4 vsPos = gl_ModelViewMatrix * gl_Vertex;
    wsPos = (invViewMatrix * vsPos).xyz;
    vsNormal = gl_NormalMatrix * gl_Normal;
    gl_Position = ftransform();
}
