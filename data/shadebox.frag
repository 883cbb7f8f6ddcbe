// A dark translucent panel with faint dust drifting slowly through it.
// Premultiplied output.
uniform sampler2D tex;
uniform vec4 timer;

varying vec2 menuPos;

void main()
{
    // Whole texture repeats per clock period keep the drift seamless.
    vec2 drift = vec2(2.0, 1.0) * timer.z;
    vec3 near = texture2D(tex, menuPos * 0.35 + drift).rgb;
    vec3 far = texture2D(tex, menuPos * 0.2 - drift + vec2(0.37, 0.11)).rgb;
    float alpha = 0.6 * gl_Color.a;
    vec3 dust = (0.12 * near + 0.07 * far) * vec3(0.45, 0.85, 0.75);
    gl_FragColor = vec4(gl_Color.rgb * alpha + dust, alpha);
}
