// Terrain front faces. Tiles are warped into world space, but the position
// is still taken through the view so that any parent transform counts.
// The faces are flat: the ambient and directional light is the same over a
// face and is worked out here, once a vertex instead of once a pixel.
uniform mat4 invViewMatrix;
uniform vec3 dirLight0Color;
uniform vec3 dirLight1Color;
uniform vec3 vsDirLight0Vec;
uniform vec3 vsDirLight1Vec;

varying vec3 wsPos;
varying vec3 wsNormal;
varying vec3 flatLight;

vec3 safeNormalize(vec3 v)
{
    float len = length(v);
    return len > 0.00001 ? v / len : v;
}

void main()
{
    vec4 vsPos = gl_ModelViewMatrix * gl_Vertex;
    wsPos = (invViewMatrix * vsPos).xyz;
    vec3 n = safeNormalize(gl_NormalMatrix * gl_Normal);
    wsNormal = (invViewMatrix * vec4(n, 0.0)).xyz;
    flatLight = 2.0 * gl_LightModel.ambient.rgb;
    flatLight += 2.0 * dirLight0Color * max(0.0, dot(n, safeNormalize(vsDirLight0Vec)));
    flatLight += 2.0 * dirLight1Color * max(0.0, dot(n, safeNormalize(vsDirLight1Vec)));
    gl_Position = ftransform();
}
