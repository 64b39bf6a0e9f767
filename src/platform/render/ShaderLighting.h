#pragma once

// Shared by the chunk and cube vertex shaders, so cubes are lit as the faces they came from.
// Faces are flat, so their light is the same at every corner: worked out per vertex, it leaves
// the fragments only the fog, which does vary across a face.
#define VC_LIGHTING_UNIFORMS                                                                              \
    "uniform vec3 uSunDirection;\n"                                                                       \
    "uniform vec3 uSunColor;\n"                                                                           \
    "uniform vec3 uSkyAmbient;\n"                                                                         \
    "uniform vec3 uGroundAmbient;\n"                                                                      \
    "vec3 Lit(vec3 color, vec3 normal) {\n"                                                               \
    "    vec3 n = normalize(normal);\n"                                                                   \
    "    float sun = max(dot(n, uSunDirection), 0.0);\n"                                                  \
    "    // Faces turned up take the sky's light, faces turned down the ground's, so walls read apart.\n" \
    "    vec3 ambient = mix(uGroundAmbient, uSkyAmbient, n.y * 0.5 + 0.5);\n"                             \
    "    return color * (ambient + uSunColor * sun);\n"                                                   \
    "}\n"
