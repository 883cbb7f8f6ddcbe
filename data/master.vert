// The scene shader of terrain and entities. Lighting is done per fragment:
// directional lights in view space, point lights in world space.
uniform mat4 invViewMatrix;

varying vec3 vsNormal;
varying vec3 vsTangent;
varying vec3 wsPos;
varying vec2 texCoord;

void main()
{
    vec4 vsPos = gl_ModelViewMatrix * gl_Vertex;
    wsPos = (invViewMatrix * vsPos).xyz;
    vsNormal = gl_NormalMatrix * gl_Normal;
    // Tangents come in texture unit 7; a model without them gets (0,0,0)
    // and is drawn with its vertex normals.
    vsTangent = gl_NormalMatrix * gl_MultiTexCoord7.xyz;
    texCoord = gl_MultiTexCoord0.xy;
    gl_Position = ftransform();
}
