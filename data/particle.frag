// Emissive kinds (fire, plasma, sparks) draw their tinted texel as is and
// keep little coverage, so they brighten what lies behind them; lit kinds
// (smoke, goo, fireballs) are shaded by the level's lights as soft round
// volumes facing the camera. Output is premultiplied; the second target
// takes the glowing part, weighted per kind.
uniform sampler2D diffusetex;

#ifdef DIRECTIONAL_LIGHTING
uniform vec3 dirLight0Color;
uniform vec3 dirLight1Color;
uniform vec3 wsDirLight0Vec;
uniform vec3 wsDirLight1Vec;
#endif
#ifdef LIGHT0
uniform vec4 wsLight0Position;
uniform vec3 light0Color;
#endif
#ifdef LIGHT1
uniform vec4 wsLight1Position;
uniform vec3 light1Color;
#endif
#ifdef LIGHT2
uniform vec4 wsLight2Position;
uniform vec3 light2Color;
#endif
#ifdef LIGHT3
uniform vec4 wsLight3Position;
uniform vec3 light3Color;
#endif

varying vec2 texCoord;
varying vec2 upright;
varying vec3 params;
varying vec3 wsPos;

vec3 safeNormalize(vec3 v)
{
    float len = length(v);
    return len > 0.00001 ? v / len : v;
}

// A soft volume takes light from every side, most from where it faces.
float wrap(vec3 normal, vec3 toLight)
{
    return 0.35 + 0.65 * max(dot(normal, toLight), 0.0);
}

#if defined(LIGHT0) || defined(LIGHT1) || defined(LIGHT2) || defined(LIGHT3)
vec3 pointLight(vec3 normal, vec4 position, vec3 color)
{
    vec3 toLight = position.xyz - wsPos;
    float dist = length(toLight);
    float fade = max(0.0, 1.0 - dist / max(position.w, 0.0001));
    return color * fade * fade * wrap(normal, toLight / max(dist, 0.0001));
}
#endif

void main()
{
    vec4 texel = texture2D(diffusetex, texCoord);
    vec4 c = texel * gl_Color;
    float litWeight = clamp(params.x, 0.0, 1.0);
    float hotCore = clamp(params.y, 0.0, 1.0);
    float glowWeight = params.z;

    // The puff's surface normal: the point within its atlas cell, turned
    // upright into the play plane (x across, z up), bulging toward the
    // camera, which looks along +y.
    vec2 local = fract(texCoord * 4.0) * 2.0 - 1.0;
    vec2 turned = vec2(upright.x * local.x + upright.y * local.y, -upright.y * local.x + upright.x * local.y);
    float bulge = sqrt(max(1.0 - dot(local, local), 0.0));
    vec3 normal = normalize(vec3(0.8 * turned.x, -0.6 - bulge, 0.8 * turned.y));

#ifdef DIRECTIONAL_LIGHTING
    vec3 light = 2.0 * gl_LightModel.ambient.rgb;
    light += 2.0 * dirLight0Color * wrap(normal, safeNormalize(wsDirLight0Vec));
    light += 2.0 * dirLight1Color * wrap(normal, safeNormalize(wsDirLight1Vec));
#else
    vec3 light = vec3(1.0);
#endif
#ifdef LIGHT0
    light += pointLight(normal, wsLight0Position, light0Color);
#endif
#ifdef LIGHT1
    light += pointLight(normal, wsLight1Position, light1Color);
#endif
#ifdef LIGHT2
    light += pointLight(normal, wsLight2Position, light2Color);
#endif
#ifdef LIGHT3
    light += pointLight(normal, wsLight3Position, light3Color);
#endif

    // Blue and green fire carry negative red: what stays positive burns.
    vec3 emissive = max(c.rgb, 0.0);
    // The densest part of an unlit puff burns toward white.
    float peak = max(max(emissive.r, emissive.g), emissive.b);
    emissive = mix(emissive, vec3(peak), hotCore * (1.0 - litWeight) * texel.a * texel.a);

    vec3 rgb = mix(emissive, max(c.rgb * light, 0.0), litWeight);
    float alpha = clamp(c.a, 0.0, 1.0);
    float coverage = alpha * mix(0.35, 1.0, litWeight);
#ifdef USE_MRT
    gl_FragData[0] = vec4(rgb * alpha, coverage);
    gl_FragData[1] = vec4(emissive * glowWeight * alpha, coverage);
#else
    gl_FragColor = vec4(rgb * alpha, coverage);
#endif
}
