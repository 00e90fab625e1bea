/*
 * Holds the source of a vertex shader as one string constant, which WriteTexts saves as
 * "cg_grass.cg". Nothing is compiled here, so a mistake in the shader text shows only when a
 * program that loads the file compiles it. One text serves both single and batched drawing,
 * switched by the BATCHED define.
 */
#include "texts.h"

std::string GrassVertexProgram() {
    // The raw string ends at the first closing parenthesis followed directly by a double quote, so
    // the shader text must not contain that pair. Only comments and white space may stand before
    // the #version line, so a define for BATCHED has to be put in after it.
    return R"(// cg_grass.cg: the vertex program of the swaying plants (shading language 1.20,
// vertex stage only; the fragment stage stays the fixed-function one).
//
// Each vertex leans sideways, downwind, by an angle that grows with its height
// above the plant's foot (model y) and shrinks with the plant's stiffness:
//   push = intensity * sin(phase + waveNumber * d) * height / (stiffness * bendLength)
//   lean = push / (1 + |push| / maxLean)
// where d is the vertex's distance (model x, z) from a fixed point upwind, so
// a gust runs across the plant as a wave; the lean grows ever more slowly
// with the push and never reaches maxLean. The vertex turns by that angle about
// the point on the ground straight below it: it moves height * sin(lean)
// downwind and comes down to height * cos(lean). Vertices at one height and
// place move alike, so the surface bends and never tears.
//
// Compiled with BATCHED defined, the program draws many plants in one go:
// their vertices come already placed in the world, and each carries its
// point in its own plant's coordinates and the plant's stiffness in the
// second texture coordinates (x, y, z, w). Plants are never turned, so the
// lean found in the plant's coordinates moves the world point alike.
#version 120

uniform vec4 Constants;     // x wind phase (radians), y stiffness, z intensity, w unused
uniform mat4 ModelViewProj; // model to clip space
uniform mat4 ModelViewIT;   // inverse transpose of the model-view matrix: the plants are
                            // drawn unlit, so no normal needs it
uniform mat4 ModelView;     // model to eye space

const vec2 windOrigin = vec2(-600.0, -450.0); // model x, z far upwind
const vec2 windDirection = vec2(0.8, 0.6);    // downwind, unit length, model x, z
const float waveNumber = 0.005;               // radians of wave per unit of distance
const float bendLength = 50.0;                // height pushed one radian at unit intensity and stiffness
const float maxLean = 1.0;                    // radians: no plant is blown flat

// How far the wind moves a point of a plant, from the point in the plant's
// own coordinates and the plant's stiffness.
vec3 Lean(vec3 own, float stiffness)
{
    float height = max(own.y, 0.0);
    float wave = sin(Constants.x + waveNumber * distance(own.xz, windOrigin));
    float push = Constants.z * wave * height / (max(stiffness, 0.001) * bendLength);
    float lean = push / (1.0 + abs(push) / maxLean);
    if (lean == 0.0)
        return vec3(0.0);
    vec2 along = windDirection * (height * sin(lean));
    return vec3(along.x, height * (cos(lean) - 1.0), along.y);
}

void main()
{
#ifdef BATCHED
    vec4 position = gl_Vertex + vec4(Lean(gl_MultiTexCoord1.xyz, gl_MultiTexCoord1.w), 0.0);
#else
    vec4 position = gl_Vertex + vec4(Lean(gl_Vertex.xyz, Constants.y), 0.0);
#endif

    gl_Position = ModelViewProj * position;
    // What the fixed-function stage would have done with the vertex:
    // eye-space clipping and fog depth, the texture matrix, the colour.
    vec4 eye = ModelView * position;
    gl_ClipVertex = eye;
    gl_FogFragCoord = abs(eye.z);
    gl_TexCoord[0] = gl_TextureMatrix[0] * gl_MultiTexCoord0;
    gl_FrontColor = gl_Color;
    gl_BackColor = gl_Color;
}
)";
}
