// Embedded relics: textured and lit by the fixed directional key light.
varying vec3 vsNormal;
varying vec2 texCoord;

void main()
{
    vsNormal = gl_NormalMatrix * gl_Normal;
    texCoord = gl_MultiTexCoord0.xy;
    gl_Position = ftransform();
}
