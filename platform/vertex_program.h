#pragma once
// The vertex-program runtime of the swaying plants: a context, programs
// compiled from a source file, named uniform parameters, and a profile that is
// switched on around the draw calls that use the bound program.
//
// Programs are OpenGL Shading Language vertex shaders (version 1.20, vertex
// stage only): the fragment stage stays fixed-function, as in the
// compatibility profile every other draw of the engine uses. Entry points are
// fetched by name from the current context when a context is created.
//
// Every call takes null handles quietly and then does nothing, so a caller
// that never got a program can still make the calls. Failures (no shading
// language, a missing file, a program that does not compile or link, a name
// the program does not declare) return null or false and leave the reason in
// VPLastError().

// The one profile: vertex programs through the shading language.
enum class VPProfile : int { ArbVertex = 6150 };

// Matrices of the fixed-function state a parameter can be set from.
enum class VPMatrix : int { ModelView = 4, Projection = 5, ModelViewProjection = 7 };

// What is done to the state matrix before it is set.
enum class VPTransform : int { Identity = 0, Transpose = 1, Inverse = 2, InverseTranspose = 3 };

struct VPContext;
struct VPProgram;
struct VPParameter;

// Null when this OpenGL has no shading-language vertex shaders.
VPContext* VPCreateContext();
// Destroys the context and every program still in it.
void VPDestroyContext(VPContext* context);

// Reads the source file and compiles it for the profile; null when the file
// cannot be read or the source does not compile. With a definition, the
// source is compiled with that name defined (#define), as a variant.
VPProgram* VPCreateProgramFromFile(VPContext* context, const char* file, VPProfile profile,
                                   const char* definition = nullptr);
// Links the compiled program so that it can be bound; false when linking fails.
bool VPLoadProgram(VPProgram* program);
void VPDestroyProgram(VPProgram* program);

// The uniform parameter of that name of a loaded program (the same handle on
// every call); null when the program does not declare it. A declared
// parameter that the compiler found unused takes values and ignores them.
VPParameter* VPGetNamedParameter(VPProgram* program, const char* name);

// The program the profile runs while it is enabled.
void VPBindProgram(VPProgram* program);
// Enabled, the bound program replaces fixed-function vertex processing;
// disabled, drawing is fixed-function again.
void VPEnableProfile(VPProfile profile);
void VPDisableProfile(VPProfile profile);

void VPSetParameter4f(VPParameter* parameter, float x, float y, float z, float w);
// Sets a 4 x 4 matrix parameter from the current OpenGL state matrices, read
// at the moment of the call.
void VPSetStateMatrixParameter(VPParameter* parameter, VPMatrix matrix, VPTransform transform);

// Why the last failing call failed (empty when none has failed).
const char* VPLastError();

// How many runtime calls were made in this run, null handles included: a
// program without vertex programs can show that it leaves the runtime alone.
unsigned long VPCallCount();

// Plain helpers of the runtime, exposed for tests.
//
// The state matrix (column-major, as OpenGL keeps it) made from the current
// model-view and projection matrices. A matrix without an inverse is used as
// it stands where an inverse is asked for.
void VPComposeStateMatrix(VPMatrix matrix, VPTransform transform, const float modelView[16],
                          const float projection[16], float out[16]);
// Whether the source declares a uniform of that name (comments skipped).
bool VPSourceDeclaresUniform(const char* source, const char* name);
