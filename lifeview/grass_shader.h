#pragma once
// The swaying plants' vertex program. The life view sets it up once; every
// plant that sways keeps a copy of its handles and brackets its own draw call
// with BeginSwayingDraw / EndSwayingDraw, which feed the program the wind,
// the plant's stiffness and the current matrices. Without vertex programs (or
// with a program file that cannot be used) nothing sways and the plants are
// drawn as ordinary models.

#include "gl3d_batch.h"
#include "vertex_program.h"

// What each swaying plant keeps a copy of.
struct GrassShaderHandles {
    VPProgram* program = nullptr;
    VPProfile profile = VPProfile::ArbVertex;
    VPParameter* constants = nullptr;     // "Constants": phase, stiffness, intensity, 0
    VPParameter* modelViewProj = nullptr; // "ModelViewProj"
    VPParameter* modelViewIT = nullptr;   // "ModelViewIT"
    VPParameter* modelView = nullptr;     // "ModelView"
    // The variant that sways many plants in one batched draw; none where it
    // cannot be had (the plants then draw themselves one by one).
    GL3DBatchProgram* batch = nullptr;
};

// The wind, one for the whole program. It advances once per swaying draw,
// not per frame: the more swaying plants are drawn, the faster it moves.
struct GrassWind {
    float phase = 0.0f;         // radians, 0 .. 6.28318
    float gustPhase = 0.0f;     // of the current gust; stands still between gusts
    float gustPeriod = 1.0f;    // the gust phase advances by 0.0001 / gust period per draw
    float gustWait = 1.0f;      // counts down while no gust is under way
    float gustAmplitude = 2.4f; // strength of the current gust
    float intensity = 0.0f;     // the value sent to the program
};

// The program's one wind.
GrassWind& TheGrassWind();

// One swaying draw's step of the wind: the phase, the gust (a new one drawn
// from the simulation's random generator when the current one ends) and the
// intensity that results.
void AdvanceGrassWind(GrassWind& wind);

// The program and its handles, owned by the life view.
class GrassShader {
public:
    GrassShader() = default;
    ~GrassShader();
    GrassShader(const GrassShader&) = delete;
    GrassShader& operator=(const GrassShader&) = delete;

    // Sets the program up from the file in the working directory. False, and
    // nothing sways, when the driver lacks "GL_ARB_vertex_program" or the file
    // cannot be used; the latter is written once to the error log.
    bool Init(const char* file = "cg_grass.cg");

    bool Available() const { return available_; }
    const GrassShaderHandles& Handles() const { return handles_; }

private:
    // The batched variant's draw: the wind as it stands, the stiffness
    // coming with each vertex.
    class Batched : public GL3DBatchProgram {
    public:
        void Begin() override;
        void End() override;
        GrassShaderHandles handles;
    };

    // The context, the compiled and loaded program and its four parameters.
    bool Create(const char* path);
    // The same for the batched variant; false leaves plants unbatched.
    bool CreateBatched(const char* path);
    void Release();

    bool available_ = false;
    VPContext* context_ = nullptr;
    GrassShaderHandles handles_;
    Batched batched_;
};

// Just before a swaying plant's triangles are drawn (with its matrix already
// applied): binds the program, advances the wind, sets the colour to white and
// the four parameters. Handles without a program do nothing.
void BeginSwayingDraw(const GrassShaderHandles& handles, float stiffness);
// After the plant's drawing is finished: fixed-function drawing again.
void EndSwayingDraw(const GrassShaderHandles& handles);
