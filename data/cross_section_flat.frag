// Rock strata on the front faces of flat levels, mapped in the play plane
// by world position so that neighbouring tiles join seamlessly.
uniform sampler2D diffusetex;
// Slots the terrain's light selection did not fill hold zero colours.
uniform vec4 wsLight0Position;
uniform vec4 wsLight1Position;
uniform vec4 wsLight2Position;
uniform vec4 wsLight3Position;
uniform vec3 light0Color;
uniform vec3 light1Color;
uniform vec3 light2Color;
uniform vec3 light3Color;

varying vec3 wsPos;
varying vec3 wsNormal;
varying vec3 flatLight;

const float kScale = 160.0;

vec3 pointLight(vec4 position, vec3 color)
{
    vec3 toLight = position.xyz - wsPos;
    float dist2 = dot(toLight, toLight);
    float invDist = inversesqrt(max(dist2, 0.00000001));
    float fade = max(0.0, 1.0 - dist2 * invDist / max(position.w, 0.0001));
    return color * (fade * fade * max(0.0, dot(wsNormal, toLight) * invDist));
}

// The haze of air.png as its formula: none at the play plane, thick 1500
// units behind it. On a software rasterizer a texture read costs several
// times these few operations.
vec4 depthHaze(float y)
{
    float s = clamp(y / 1500.0, 0.0, 1.0);
    return vec4(vec3(0.02, 0.03, 0.06) + vec3(0.02, 0.02, 0.04) * s, 0.85 * smoothstep(0.08, 1.0, s));
}

void main()
{
    vec2 uv = vec2(wsPos.x, wsPos.z) / kScale;
    vec4 base = texture2D(diffusetex, uv) * gl_FrontMaterial.diffuse;

    vec3 light = flatLight;
    light += pointLight(wsLight0Position, light0Color);
    light += pointLight(wsLight1Position, light1Color);
    light += pointLight(wsLight2Position, light2Color);
    light += pointLight(wsLight3Position, light3Color);

    vec3 rgb = max(base.rgb * light, 0.0);
    vec4 haze = depthHaze(wsPos.y);
    rgb = mix(rgb, haze.rgb, haze.a);
#ifdef USE_MRT
    gl_FragData[0] = vec4(rgb, 1.0);
    gl_FragData[1] = vec4(0.0, 0.0, 0.0, 1.0);
#else
    gl_FragColor = vec4(rgb, 1.0);
#endif
}
