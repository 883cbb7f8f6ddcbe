// Particles come as camera-facing quads in world coordinates. Only fireballs
// carry w = 1, so the position is rebuilt with w = 1. The normal holds
// per-kind parameters: x the lit weight, y the goo parameter, z the
// emissive weight.
varying vec2 texCoord;
varying vec3 params;
varying vec3 wsPos;

void main()
{
    vec4 position = vec4(gl_Vertex.xyz, 1.0);
    wsPos = position.xyz;
    texCoord = gl_MultiTexCoord0.xy;
    params = gl_Normal;
    gl_FrontColor = gl_Color;
    gl_Position = gl_ModelViewProjectionMatrix * position;
}
