// Emissive kinds (fire, plasma, sparks) draw their tinted texel as is and
// mostly add; lit kinds (smoke, goo, fireballs) are shaded by the level's
// lights as soft volumes facing the camera. Output is premultiplied.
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
varying vec3 params;
varying vec3 wsPos;

vec3 safeNormalize(vec3 v)
{
    float len = length(v);
    return len > 0.00001 ? v / len : v;
}

// A soft volume takes light from every side, most from the front.
float wrap(vec3 toLight)
{
    return 0.5 + 0.5 * dot(vec3(0.0, -1.0, 0.0), toLight);
}

vec3 pointLight(vec4 position, vec3 color)
{
    vec3 toLight = position.xyz - wsPos;
    float dist = length(toLight);
    float fade = max(0.0, 1.0 - dist / max(position.w, 0.0001));
    return color * fade * fade * wrap(toLight / max(dist, 0.0001));
}

void main()
{
    vec4 c = texture2D(diffusetex, texCoord) * gl_Color;
    float litWeight = clamp(params.x, 0.0, 1.0);
    float emissive = params.z;

    vec3 light = 2.0 * gl_LightModel.ambient.rgb;
#ifdef DIRECTIONAL_LIGHTING
    light += 2.0 * dirLight0Color * wrap(safeNormalize(wsDirLight0Vec));
    light += 2.0 * dirLight1Color * wrap(safeNormalize(wsDirLight1Vec));
#endif
#ifdef LIGHT0
    light += pointLight(wsLight0Position, light0Color);
#endif
#ifdef LIGHT1
    light += pointLight(wsLight1Position, light1Color);
#endif
#ifdef LIGHT2
    light += pointLight(wsLight2Position, light2Color);
#endif
#ifdef LIGHT3
    light += pointLight(wsLight3Position, light3Color);
#endif

    vec3 rgb = max(mix(c.rgb, c.rgb * light, litWeight), 0.0);
    float alpha = clamp(c.a, 0.0, 1.0);
    // Glowing kinds keep little coverage, so they brighten what lies behind.
    float coverage = alpha * mix(0.35, 1.0, litWeight);
#ifdef USE_MRT
    gl_FragData[0] = vec4(rgb * alpha, coverage);
    gl_FragData[1] = vec4(max(c.rgb, 0.0) * emissive * alpha, coverage);
#else
    gl_FragColor = vec4(rgb * alpha, coverage);
#endif
}
