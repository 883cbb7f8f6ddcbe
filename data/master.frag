// Base colour = unit-0 texture times the material diffuse; unit 1 may hold a
// normal map (alpha 0 marks a real one); the depth haze is computed. Lit
// variants add the ambient, two directional and up to four point lights,
// unclamped so that negative (shadow) lights subtract. EMIT adds the
// entity's emit colour, whose alpha scales the opacity. Output is
// premultiplied; buffer 1 is the glow.
uniform sampler2D diffusetex;
uniform sampler2D normaltex;
uniform float glowIntensity;
uniform mat4 invViewMatrix;

#ifdef EMIT
uniform vec4 emitColor;
#endif
#ifdef DIRECTIONAL_LIGHTING
uniform vec3 dirLight0Color;
uniform vec3 dirLight1Color;
uniform vec3 vsDirLight0Vec;
uniform vec3 vsDirLight1Vec;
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

varying vec3 vsNormal;
varying vec3 vsTangent;
varying vec3 wsPos;
varying vec2 texCoord;

vec3 safeNormalize(vec3 v)
{
    float len = length(v);
    return len > 0.00001 ? v / len : v;
}

// Falls off to zero at the light's range (w); a light at range 0 is off.
vec3 pointLight(vec4 position, vec3 color, vec3 wsNormal)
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
    vec4 base = texture2D(diffusetex, texCoord) * gl_FrontMaterial.diffuse;

    vec3 n = safeNormalize(vsNormal);
    vec4 bump = texture2D(normaltex, texCoord);
    vec3 tangent = vsTangent - n * dot(n, vsTangent);
    // An unbound unit reads alpha 1: keep the vertex normal then.
    if (bump.a <= 0.5 && dot(tangent, tangent) > 0.000001)
    {
        vec3 t = normalize(tangent);
        vec3 b = cross(n, t);
        vec2 xy = bump.rg * 2.0 - 1.0;
        vec3 ts = vec3(xy, sqrt(max(0.0, 1.0 - dot(xy, xy))));
        n = normalize(t * ts.x + b * ts.y + n * ts.z);
    }

    vec3 light = 2.0 * gl_LightModel.ambient.rgb;
#ifdef DIRECTIONAL_LIGHTING
    light += 2.0 * dirLight0Color * max(0.0, dot(n, safeNormalize(vsDirLight0Vec)));
    light += 2.0 * dirLight1Color * max(0.0, dot(n, safeNormalize(vsDirLight1Vec)));
#endif
#ifdef LIGHT0
    // LIGHTn always comes with LIGHT0..LIGHTn-1, so this declaration serves all.
    vec3 wsNormal = (invViewMatrix * vec4(n, 0.0)).xyz;
    light += pointLight(wsLight0Position, light0Color, wsNormal);
#endif
#ifdef LIGHT1
    light += pointLight(wsLight1Position, light1Color, wsNormal);
#endif
#ifdef LIGHT2
    light += pointLight(wsLight2Position, light2Color, wsNormal);
#endif
#ifdef LIGHT3
    light += pointLight(wsLight3Position, light3Color, wsNormal);
#endif

    vec3 lit = base.rgb * light;
    vec3 emission = gl_FrontMaterial.emission.rgb * base.rgb;
    vec3 rgb = lit + emission;
    float alpha = base.a;
    vec3 glow = emission + 0.3 * lit;
#ifdef EMIT
    rgb += emitColor.rgb;
    alpha *= emitColor.a;
    glow += max(emitColor.rgb, 0.0);
#endif

    // Far scenery fades into the haze colour of the depth it lies at.
    vec4 haze = depthHaze(wsPos.y);
    rgb = mix(max(rgb, 0.0), haze.rgb, haze.a);

#ifdef USE_MRT
    gl_FragData[0] = vec4(rgb * alpha, alpha);
    gl_FragData[1] = vec4(max(glow, 0.0) * glowIntensity * alpha, alpha);
#else
    gl_FragColor = vec4(rgb * alpha, alpha);
#endif
}
