/*
 * Makes plants sway with a vertex program driven by one wind that the whole process shares. Init
 * loads the program and then its batched variant, and plants keep copies of the handles that
 * result. A single draw runs between BeginSwayingDraw, which steps the wind and sends it on with
 * the plant's stiffness and the matrices, and EndSwayingDraw. A batched draw sends the same wind
 * without stepping it. The copied handles point at what GrassShader owns, so none may be used
 * after Release.
 */
#include "grass_shader.h"

#include "data_files.h"
#include "errorlog.h"
#include "extensions.h"
#include "random.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

namespace {

constexpr float kTwoPi = 6.28318f;
// A gust ends a little before its phase completes the turn.
constexpr float kGustEnd = 6.28298f;

// The first line of a (compiler's) message, so that a failure is one line of
// the error log.
std::string FirstLine(const std::string& text)
{
    const size_t end = text.find_first_of("\r\n");
    return end == std::string::npos ? text : text.substr(0, end);
}

} // namespace

GrassWind& TheGrassWind()
{
    static GrassWind wind;
    return wind;
}

void AdvanceGrassWind(GrassWind& wind)
{
    // A full turn takes about 31,400 steps; taking the turn off, not zeroing, keeps the sine
    // continuous.
    wind.phase += 0.0002f;
    if (wind.phase > kTwoPi)
        wind.phase -= kTwoPi;
    // A wait of 100 lasts about 10,000 steps, during which the gust phase stands still.
    if (wind.gustWait >= 0.0f) {
        wind.gustWait -= 0.01f;
    } else {
        // The period divides the step: at 1 a gust takes about 62,800 steps, at 2 twice as many.
        wind.gustPhase += 0.0001f / wind.gustPeriod;
        if (wind.gustPhase > kGustEnd) {
            // A period drawn as 0 would make the gust phase infinite and the
            // intensity not-a-number for the rest of the run (every swaying
            // plant would vanish), so the shortest period is that of a 1.
            const int32_t periodDraw = std::max(ViewRandomDraw(), 1);
            wind.gustPeriod = static_cast<float>(periodDraw) * 100.0f / 32767.0f;
            wind.gustWait = static_cast<float>(ViewRandomDraw()) * 100.0f / 32767.0f;
            wind.gustAmplitude = static_cast<float>(ViewRandomDraw()) * 2.4f / 32767.0f;
            // The overshoot carries over, so 6.28300 becomes -0.00018. The sine is near zero
            // there, which is why the new amplitude can take over without a visible jump.
            wind.gustPhase -= kTwoPi;
        }
    }
    // Between gusts this stays near 0.2; with an amplitude of 2.4 a gust runs from 2.6 down to
    // -2.2.
    wind.intensity = std::sin(wind.gustPhase) * wind.gustAmplitude + 0.2f;
}

GrassShader::~GrassShader()
{
    Release();
}

// Everything is reset to its initial state, so a second call does nothing and Init can start
// afresh. The context goes last, after the programs made in it.
void GrassShader::Release()
{
    if (handles_.program != nullptr)
        VPDestroyProgram(handles_.program);
    if (batched_.handles.program != nullptr)
        VPDestroyProgram(batched_.handles.program);
    batched_.handles = GrassShaderHandles{};
    if (context_ != nullptr)
        VPDestroyContext(context_);
    context_ = nullptr;
    handles_ = GrassShaderHandles{};
    available_ = false;
}

namespace {

// Compiles, loads and fetches the four parameters of one variant.
bool MakeProgram(VPContext* context, const char* path, const char* definition,
                 GrassShaderHandles& handles)
{
    handles.profile = VPProfile::ArbVertex;
    handles.program = VPCreateProgramFromFile(context, path, handles.profile, definition);
    // A program that fails here stays in the handles, so that Release can destroy it.
    if (handles.program == nullptr || !VPLoadProgram(handles.program))
        return false;
    auto fetch = [&handles](VPParameter*& slot, const char* name) {
        slot = VPGetNamedParameter(handles.program, name);
        return slot != nullptr;
    };
    return fetch(handles.constants, "Constants") && fetch(handles.modelViewProj, "ModelViewProj") &&
           fetch(handles.modelViewIT, "ModelViewIT") && fetch(handles.modelView, "ModelView");
}

// The modelview matrix must already hold the plant's own placement when this is called.
void SetMatrices(const GrassShaderHandles& handles)
{
    VPSetStateMatrixParameter(handles.modelViewProj, VPMatrix::ModelViewProjection,
                              VPTransform::Identity);
    VPSetStateMatrixParameter(handles.modelViewIT, VPMatrix::ModelView,
                              VPTransform::InverseTranspose);
    VPSetStateMatrixParameter(handles.modelView, VPMatrix::ModelView, VPTransform::Identity);
}

} // namespace

bool GrassShader::Create(const char* path)
{
    context_ = VPCreateContext();
    return context_ != nullptr && MakeProgram(context_, path, nullptr, handles_);
}

// Needs the context that Create made.
bool GrassShader::CreateBatched(const char* path)
{
    // Its vertices bring their own coordinates on the second texture unit.
    if (!LoadExtension("GL_ARB_multitexture") || !MakeProgram(context_, path, "BATCHED", batched_.handles))
        return false;
    // Set only after success, so plants that copy the handles earlier or after a failure find no
    // batch. It points into this object.
    handles_.batch = &batched_;
    return true;
}

void GrassShader::Batched::Begin()
{
    VPBindProgram(handles.program);
    VPEnableProfile(handles.profile);
    const GrassWind& wind = TheGrassWind();
    // The stiffness slot stays 0 because each vertex brings its own.
    VPSetParameter4f(handles.constants, wind.phase, 0.0f, wind.intensity, 0.0f);
    SetMatrices(handles);
}

void GrassShader::Batched::End()
{
    VPDisableProfile(handles.profile);
}

bool GrassShader::Init(const char* file)
{
    Release();
    if (!LoadExtension("GL_ARB_vertex_program"))
        return false;

    // The file is found as every data file is, regardless of letter case.
    const std::string name = file != nullptr ? file : "";
    const std::string found = FindFileCaseInsensitive(name).string();
    // When the search finds nothing, the name is tried as given and the failure is reported below.
    const std::string path = found.empty() ? name : found;
    if (!Create(path.c_str())) {
        const std::string message =
            "Grass shader: " + FirstLine(VPLastError()) + " (the plants are drawn still)";
        ErrorLogged(message.c_str());
        Release();
        return false;
    }
    available_ = true;
    if (!CreateBatched(path.c_str())) {
        const std::string message = "Grass shader: the batched variant cannot be used: " +
                                    FirstLine(VPLastError()) + " (plants are drawn one by one)";
        ErrorLogged(message.c_str());
    }
    // True even when only the batched variant failed, since single draws still sway.
    return true;
}

void BeginSwayingDraw(const GrassShaderHandles& handles, float stiffness)
{
    if (handles.program == nullptr)
        return;
    VPBindProgram(handles.program);
    VPEnableProfile(handles.profile);
    GrassWind& wind = TheGrassWind();
    // Stepped before the parameters are set, so each draw sends the wind it has just advanced.
    AdvanceGrassWind(wind);
    glColor3f(1.0f, 1.0f, 1.0f);
    VPSetParameter4f(handles.constants, wind.phase, stiffness, wind.intensity, 0.0f);
    SetMatrices(handles);
}

void EndSwayingDraw(const GrassShaderHandles& handles)
{
    if (handles.program == nullptr)
        return;
    VPDisableProfile(handles.profile);
}
