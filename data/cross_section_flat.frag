// Rock strata on the front faces of flat levels, mapped in the play plane
// by world position so that neighbouring tiles join seamlessly.
uniform sampler2D diffusetex;
uniform sampler2D airtex;
uniform mat4 invViewMatrix;
uniform vec3 dirLight0Color;
uniform vec3 dirLight1Color;
uniform vec3 vsDirLight0Vec;
uniform vec3 vsDirLight1Vec;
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
varying vec3 vsNormal;

const float kScale = 160.0;

vec3 safeNormalize(vec3 v)
{
    float len = length(v);
    return len > 0.00001 ? v / len : v;
}

vec3 pointLight(vec4 position, vec3 color, vec3 wsNormal)
{
    vec3 toLight = position.xyz - wsPos;
    float dist = length(toLight);
    float fade = max(0.0, 1.0 - dist / max(position.w, 0.0001));
    return color * fade * fade * max(0.0, dot(wsNormal, toLight / max(dist, 0.0001)));
}

void main()
{
    vec2 uv = vec2(wsPos.x, wsPos.z) / kScale;
    vec4 base = texture2D(diffusetex, uv) * gl_FrontMaterial.diffuse;
    vec3 n = safeNormalize(vsNormal);
    vec3 wsNormal = (invViewMatrix * vec4(n, 0.0)).xyz;

    vec3 light = 2.0 * gl_LightModel.ambient.rgb;
    light += 2.0 * dirLight0Color * max(0.0, dot(n, safeNormalize(vsDirLight0Vec)));
    light += 2.0 * dirLight1Color * max(0.0, dot(n, safeNormalize(vsDirLight1Vec)));
    light += pointLight(wsLight0Position, light0Color, wsNormal);
    light += pointLight(wsLight1Position, light1Color, wsNormal);
    light += pointLight(wsLight2Position, light2Color, wsNormal);
    light += pointLight(wsLight3Position, light3Color, wsNormal);

    vec3 rgb = max(base.rgb * light, 0.0);
    vec4 haze = texture2D(airtex, vec2(clamp(wsPos.y / 1500.0, 0.002, 0.998), 0.5));
    rgb = mix(rgb, haze.rgb, haze.a);
#ifdef USE_MRT
    gl_FragData[0] = vec4(rgb, 1.0);
    gl_FragData[1] = vec4(0.0, 0.0, 0.0, 1.0);
#else
    gl_FragColor = vec4(rgb, 1.0);
#endif
}
