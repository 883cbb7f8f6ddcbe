// Particles arrive as camera-facing quads already placed in world
// coordinates. The texture coordinate carries the atlas cell (s, t) and the
// cos and sin that turn the quad's own frame back upright, so lit puffs are
// shaded from the side their light is on. The normal holds per-kind
// parameters: x the lit weight, y the goo parameter (for plasma: how white
// its core burns), z the glow weight. Only fireballs carry w = 1; the
// position is rebuilt with w = 1.
varying vec2 texCoord;
varying vec2 upright;
varying vec3 params;
varying vec3 wsPos;

void main()
{
    vec4 position = vec4(gl_Vertex.xyz, 1.0);
    wsPos = position.xyz;
    texCoord = gl_MultiTexCoord0.xy;
    upright = gl_MultiTexCoord0.zw;
    params = gl_Normal;
    gl_FrontColor = gl_Color;
    gl_Position = gl_ModelViewProjectionMatrix * position;
}
