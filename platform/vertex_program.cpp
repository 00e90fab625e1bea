/*
 * Compiles GLSL vertex programs from files, links them and feeds them uniforms, behind contexts,
 * programs, parameters and a profile that is switched on and off. A program must be created and
 * then loaded before its parameters can be looked up or it can be bound. While the profile is off
 * a binding is only remembered; enabling the profile passes it to OpenGL. A context owns its
 * programs and a program its parameters, so pointers handed out die with their owner. Entry
 * points, binding, last error and call count are shared by all contexts.
 */
#include "vertex_program.h"

#include "window.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Points back at its program because a uniform location means something only together with the
// program object it came from.
struct VPParameter {
    VPProgram* program = nullptr;
    GLint location = -1; // -1: declared, but the compiler found it unused
};

// The source is kept after compiling, with any definition already inserted, because
// VPGetNamedParameter searches it for uniforms the compiler dropped. No destructor frees the
// OpenGL objects: ReleaseProgramObjects must run first.
struct VPProgram {
    VPContext* context = nullptr;
    std::string file;
    std::string source;
    GLuint shader = 0;
    GLuint linked = 0; // the program object, once loaded
    // Held by unique_ptr so that a handed-out VPParameter keeps its address when the vector grows.
    std::vector<std::pair<std::string, std::unique_ptr<VPParameter>>> parameters;
};

struct VPContext {
    std::vector<std::unique_ptr<VPProgram>> programs;
};

namespace {

// A vertex program is a few kilobytes; anything far larger is not one.
constexpr long kMaxSourceBytes = 1L << 20;

struct ShaderFunctions {
    PFNGLCREATESHADERPROC createShader = nullptr;
    PFNGLSHADERSOURCEPROC shaderSource = nullptr;
    PFNGLCOMPILESHADERPROC compileShader = nullptr;
    PFNGLGETSHADERIVPROC getShaderiv = nullptr;
    PFNGLGETSHADERINFOLOGPROC getShaderInfoLog = nullptr;
    PFNGLDELETESHADERPROC deleteShader = nullptr;
    PFNGLCREATEPROGRAMPROC createProgram = nullptr;
    PFNGLATTACHSHADERPROC attachShader = nullptr;
    PFNGLLINKPROGRAMPROC linkProgram = nullptr;
    PFNGLGETPROGRAMIVPROC getProgramiv = nullptr;
    PFNGLGETPROGRAMINFOLOGPROC getProgramInfoLog = nullptr;
    PFNGLDELETEPROGRAMPROC deleteProgram = nullptr;
    PFNGLUSEPROGRAMPROC useProgram = nullptr;
    PFNGLGETUNIFORMLOCATIONPROC getUniformLocation = nullptr;
    PFNGLUNIFORM4FPROC uniform4f = nullptr;
    PFNGLUNIFORMMATRIX4FVPROC uniformMatrix4fv = nullptr;
    bool resolved = false;
};

ShaderFunctions gl;

// The profile's state: which program runs while it is enabled.
struct ProfileState {
    // The OpenGL name, not the VPProgram, so ReleaseProgramObjects must clear it when that object
    // is deleted; 0 stands for the fixed-function pipeline.
    GLuint bound = 0;
    bool enabled = false;
};
ProfileState profileState;

// Holds the latest failure and is not cleared by a later success, so it means something only right
// after a call has failed.
std::string lastError;
unsigned long callCount = 0;

// Returns false so that a bool function can record the reason and fail in one statement; callers
// that return a pointer ignore the result.
bool Fail(std::string reason)
{
    lastError = std::move(reason);
    return false;
}

template <typename Fn>
bool Resolve(Fn& slot, const char* name)
{
    slot = reinterpret_cast<Fn>(PlatformGetProcAddress(name));
    return slot != nullptr;
}

bool ResolveShaderFunctions()
{
    if (gl.resolved)
        return true;
    // The by-name lookup answers for any name, so the version decides whether
    // the functions are really there: the shading language came with 2.0.
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    if (version == nullptr)
        return Fail("no current OpenGL context");
    // atoi stops at the dot: "2.1 ..." gives 2 and passes, "1.4" gives 1 and fails. A string that
    // starts with letters, as OpenGL ES has, gives 0 and fails too.
    if (std::atoi(version) < 2)
        return Fail(std::string("OpenGL ") + version + " has no shading-language vertex programs");
    // Filled in a local copy first, so a missing entry point leaves gl untouched and unresolved,
    // and the next VPCreateContext tries again.
    ShaderFunctions f;
    const bool all =
        Resolve(f.createShader, "glCreateShader") && Resolve(f.shaderSource, "glShaderSource") &&
        Resolve(f.compileShader, "glCompileShader") && Resolve(f.getShaderiv, "glGetShaderiv") &&
        Resolve(f.getShaderInfoLog, "glGetShaderInfoLog") &&
        Resolve(f.deleteShader, "glDeleteShader") && Resolve(f.createProgram, "glCreateProgram") &&
        Resolve(f.attachShader, "glAttachShader") && Resolve(f.linkProgram, "glLinkProgram") &&
        Resolve(f.getProgramiv, "glGetProgramiv") &&
        Resolve(f.getProgramInfoLog, "glGetProgramInfoLog") &&
        Resolve(f.deleteProgram, "glDeleteProgram") && Resolve(f.useProgram, "glUseProgram") &&
        Resolve(f.getUniformLocation, "glGetUniformLocation") &&
        Resolve(f.uniform4f, "glUniform4f") && Resolve(f.uniformMatrix4fv, "glUniformMatrix4fv");
    if (!all)
        return Fail("the shading-language entry points are missing");
    f.resolved = true;
    gl = f;
    return true;
}

bool ReadSource(const char* file, std::string& out)
{
    std::FILE* stream = std::fopen(file, "rb");
    if (stream == nullptr)
        return Fail(std::string("cannot open ") + file + ": " + std::strerror(errno));
    std::string text;
    char buffer[4096];
    size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, stream)) > 0) {
        text.append(buffer, got);
        // Checked after each block, so an oversized file is given up at most 4096 bytes past the
        // limit instead of being read whole. Exactly 1048576 bytes still pass.
        if (static_cast<long>(text.size()) > kMaxSourceBytes) {
            std::fclose(stream);
            return Fail(std::string(file) + " is too large for a vertex program");
        }
    }
    // fread returns 0 at the end of the file and on an error alike; ferror tells them apart, and
    // must be asked before the stream is closed.
    const bool readError = std::ferror(stream) != 0;
    std::fclose(stream);
    if (readError)
        return Fail(std::string("cannot read ") + file);
    out = std::move(text);
    return true;
}

// The compiler's or linker's log of a shader or program object.
template <typename GetIv, typename GetLog>
std::string InfoLog(GLuint object, GetIv getiv, GetLog getLog)
{
    GLint length = 0;
    getiv(object, GL_INFO_LOG_LENGTH, &length);
    // The reported length includes the closing null and is 0 when there is no log. At least one
    // byte is kept so that the result is a valid empty string then.
    std::string log(static_cast<size_t>(std::max(length, 1)), '\0');
    getLog(object, static_cast<GLsizei>(log.size()), nullptr, log.data());
    // Cuts the string at the first null, dropping the terminator and whatever the driver left
    // unused.
    log.resize(std::strlen(log.c_str()));
    return log;
}

// Uniforms are set on the program in use; another program that happens to be
// in use stays so afterwards.
template <typename SetFn>
void WithProgramInUse(GLuint program, SetFn set)
{
    GLint current = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    // Skips both switches when the program is already in use, the usual case for one that is bound
    // and enabled.
    const bool swap = static_cast<GLuint>(current) != program;
    if (swap)
        gl.useProgram(program);
    set();
    if (swap)
        gl.useProgram(static_cast<GLuint>(current));
}

// Frees the OpenGL objects and zeroes their names, so a second call does nothing. The VPProgram
// itself stays in its context's list.
void ReleaseProgramObjects(VPProgram& program)
{
    if (program.linked != 0) {
        // OpenGL keeps a deleted program alive while it is in use, so it is taken out of use
        // first. With the profile off, only the remembered binding needs clearing.
        if (profileState.bound == program.linked) {
            profileState.bound = 0;
            if (profileState.enabled)
                gl.useProgram(0);
        }
        gl.deleteProgram(program.linked);
    }
    if (program.shader != 0)
        gl.deleteShader(program.shader);
    program.linked = 0;
    program.shader = 0;
}

// The source with "#define name" after its #version line (which must come
// first), or at its start when it has none.
std::string WithDefinition(const std::string& source, const char* name)
{
    const std::string line = std::string("#define ") + name + "\n";
    const size_t version = source.find("#version");
    if (version == std::string::npos)
        return line + source;
    // Splits just after the #version line: "#version 120\nvoid main..." with FOG becomes "#version
    // 120\n#define FOG\nvoid main...".
    const size_t end = source.find('\n', version);
    if (end == std::string::npos)
        return source + "\n" + line;
    return source.substr(0, end + 1) + line + source.substr(end + 1);
}

bool IsIdentifierChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
}

// Column-major 4 x 4 inverse by Gauss-Jordan elimination with partial
// pivoting; false when the matrix has none.
bool Invert(const float in[16], float out[16])
{
    double a[4][8];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            // The left half is the matrix by rows and the right half the identity; in[12], the x
            // translation, lands in a[0][3]. Doubles keep rounding small during the elimination.
            a[r][c] = in[c * 4 + r];
            a[r][c + 4] = r == c ? 1.0 : 0.0;
        }
    for (int col = 0; col < 4; ++col) {
        // The largest remaining entry of the column becomes the pivot, which avoids dividing by a
        // zero or tiny diagonal entry when a row further down has a better one.
        int pivot = col;
        for (int r = col + 1; r < 4; ++r)
            if (std::fabs(a[r][col]) > std::fabs(a[pivot][col]))
                pivot = r;
        if (std::fabs(a[pivot][col]) < 1e-12)
            return false;
        std::swap(a[col], a[pivot]);
        // Taken before the loop, which overwrites a[col][col] itself. A pivot of 2 gives 0.5,
        // leaving 1 on the diagonal.
        const double scale = 1.0 / a[col][col];
        for (double& v : a[col])
            v *= scale;
        for (int r = 0; r < 4; ++r) {
            if (r == col)
                continue;
            // Copied first because the loop turns a[r][col] into 0 on its way. Rows above the
            // pivot are cleared as well, so no back substitution is needed.
            const double factor = a[r][col];
            for (int c = 0; c < 8; ++c)
                a[r][c] -= factor * a[col][c];
        }
    }
    // The left half is now the identity and the right half the inverse, written back column by
    // column.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            out[c * 4 + r] = static_cast<float>(a[r][c + 4]);
    return true;
}

void Transpose(const float in[16], float out[16])
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            out[c * 4 + r] = in[r * 4 + c];
}

} // namespace

VPContext* VPCreateContext()
{
    ++callCount;
    if (!ResolveShaderFunctions())
        return nullptr;
    // A context therefore exists only once the entry points are resolved, which is why the
    // functions that take a program call gl without checking.
    return new VPContext;
}

void VPDestroyContext(VPContext* context)
{
    ++callCount;
    if (context == nullptr)
        return;
    // Must come before the delete, which frees memory only. It needs the OpenGL context that holds
    // the objects to be current.
    for (auto& program : context->programs)
        ReleaseProgramObjects(*program);
    delete context;
}

VPProgram* VPCreateProgramFromFile(VPContext* context, const char* file, VPProfile profile,
                                   const char* definition)
{
    ++callCount;
    if (context == nullptr || file == nullptr) {
        Fail("no context or no file name");
        return nullptr;
    }
    if (profile != VPProfile::ArbVertex) {
        Fail("unknown vertex-program profile");
        return nullptr;
    }
    auto program = std::make_unique<VPProgram>();
    program->context = context;
    program->file = file;
    if (!ReadSource(file, program->source))
        return nullptr;
    if (definition != nullptr)
        program->source = WithDefinition(program->source, definition);

    const GLuint shader = gl.createShader(GL_VERTEX_SHADER);
    if (shader == 0) {
        Fail("the driver made no vertex shader");
        return nullptr;
    }
    const GLchar* text = program->source.data();
    const auto length = static_cast<GLint>(program->source.size());
    // The length is passed explicitly, so the driver does not look for a closing null.
    gl.shaderSource(shader, 1, &text, &length);
    gl.compileShader(shader);
    GLint compiled = GL_FALSE;
    gl.getShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (compiled != GL_TRUE) {
        // The log belongs to the shader object, so it is read before the shader is deleted.
        Fail(std::string(file) + " does not compile: " +
             InfoLog(shader, gl.getShaderiv, gl.getShaderInfoLog));
        gl.deleteShader(shader);
        return nullptr;
    }
    program->shader = shader;
    // Only a program that compiled joins the context; on the earlier returns the unique_ptr frees
    // it. The local pointer is empty after the move, hence the result is taken from the list.
    context->programs.push_back(std::move(program));
    return context->programs.back().get();
}

bool VPLoadProgram(VPProgram* program)
{
    ++callCount;
    if (program == nullptr)
        return Fail("no program");
    // Loading twice is harmless and keeps the uniform locations already handed out valid.
    if (program->linked != 0)
        return true;
    const GLuint linked = gl.createProgram();
    if (linked == 0)
        return Fail("the driver made no program object");
    gl.attachShader(linked, program->shader);
    gl.linkProgram(linked);
    GLint ok = GL_FALSE;
    gl.getProgramiv(linked, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        Fail(program->file + " does not link: " +
             InfoLog(linked, gl.getProgramiv, gl.getProgramInfoLog));
        gl.deleteProgram(linked);
        return false;
    }
    // Set only after a successful link, so a program that failed still counts as not loaded.
    program->linked = linked;
    return true;
}

void VPDestroyProgram(VPProgram* program)
{
    ++callCount;
    if (program == nullptr)
        return;
    ReleaseProgramObjects(*program);
    auto& programs = program->context->programs;
    // Erasing the entry deletes the VPProgram along with its parameters, so the OpenGL objects
    // have to be released above. Parameter pointers taken from it are invalid from here on.
    programs.erase(std::find_if(programs.begin(), programs.end(),
                                [&](const auto& held) { return held.get() == program; }));
}

VPParameter* VPGetNamedParameter(VPProgram* program, const char* name)
{
    ++callCount;
    if (program == nullptr || name == nullptr)
        return nullptr;
    if (program->linked == 0) {
        Fail("the program is not loaded");
        return nullptr;
    }
    // Asking again for a name returns the same pointer, without another query to the driver.
    for (auto& [known, parameter] : program->parameters)
        if (known == name)
            return parameter.get();
    const GLint location = gl.getUniformLocation(program->linked, name);
    // OpenGL answers -1 both for an unknown name and for a uniform the compiler removed. The
    // source decides: a declared one gets a parameter whose setters do nothing, an undeclared one
    // is an error.
    if (location == -1 && !VPSourceDeclaresUniform(program->source.c_str(), name)) {
        Fail(program->file + " has no parameter \"" + name + "\"");
        return nullptr;
    }
    auto parameter = std::make_unique<VPParameter>();
    parameter->program = program;
    parameter->location = location;
    program->parameters.emplace_back(name, std::move(parameter));
    return program->parameters.back().second.get();
}

void VPBindProgram(VPProgram* program)
{
    ++callCount;
    if (program == nullptr || program->linked == 0)
        return;
    profileState.bound = program->linked;
    if (profileState.enabled)
        gl.useProgram(program->linked);
}

void VPEnableProfile(VPProfile profile)
{
    ++callCount;
    if (profile != VPProfile::ArbVertex || !gl.resolved)
        return;
    profileState.enabled = true;
    // Takes up whatever was bound while the profile was off; with nothing bound this is program 0.
    gl.useProgram(profileState.bound);
}

void VPDisableProfile(VPProfile profile)
{
    ++callCount;
    if (profile != VPProfile::ArbVertex || !gl.resolved)
        return;
    profileState.enabled = false;
    // The binding itself is kept, so enabling the profile again brings the same program back.
    gl.useProgram(0);
}

void VPSetParameter4f(VPParameter* parameter, float x, float y, float z, float w)
{
    ++callCount;
    if (parameter == nullptr || parameter->location == -1)
        return;
    WithProgramInUse(parameter->program->linked,
                     [&] { gl.uniform4f(parameter->location, x, y, z, w); });
}

void VPSetStateMatrixParameter(VPParameter* parameter, VPMatrix matrix, VPTransform transform)
{
    ++callCount;
    if (parameter == nullptr || parameter->location == -1)
        return;
    float modelView[16];
    float projection[16];
    // The matrices are read at the time of the call. Later changes to the OpenGL stacks do not
    // reach the uniform until this is called again.
    glGetFloatv(GL_MODELVIEW_MATRIX, modelView);
    glGetFloatv(GL_PROJECTION_MATRIX, projection);
    float value[16];
    VPComposeStateMatrix(matrix, transform, modelView, projection, value);
    // GL_FALSE means no transposing on upload, as the value is already in OpenGL's column-major
    // order.
    WithProgramInUse(parameter->program->linked,
                     [&] { gl.uniformMatrix4fv(parameter->location, 1, GL_FALSE, value); });
}

const char* VPLastError()
{
    return lastError.c_str();
}

unsigned long VPCallCount()
{
    return callCount;
}

void VPComposeStateMatrix(VPMatrix matrix, VPTransform transform, const float modelView[16],
                          const float projection[16], float out[16])
{
    float m[16];
    switch (matrix) {
    case VPMatrix::ModelView:
        std::copy(modelView, modelView + 16, m);
        break;
    case VPMatrix::Projection:
        std::copy(projection, projection + 16, m);
        break;
    case VPMatrix::ModelViewProjection:
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r) {
                // Projection times model-view, so a vertex passes through model-view first. Entry
                // c = 3, r = 0 sums projection[0], [4], [8] and [12] times modelView[12] to [15].
                float sum = 0;
                for (int k = 0; k < 4; ++k)
                    sum += projection[k * 4 + r] * modelView[c * 4 + k];
                m[c * 4 + r] = sum;
            }
        break;
    }
    float inverse[16];
    // Invert runs only when an inverse is asked for. If the matrix has none, m is used as it is,
    // and InverseTranspose then yields the plain transpose.
    const bool inverted = (transform == VPTransform::Inverse ||
                           transform == VPTransform::InverseTranspose) &&
                          Invert(m, inverse);
    const float* base = inverted ? inverse : m;
    if (transform == VPTransform::Transpose || transform == VPTransform::InverseTranspose)
        Transpose(base, out);
    else
        std::copy(base, base + 16, out);
}

// A small scanner rather than a text search, so names in comments or inside longer words do not
// count. In "uniform vec4 a, b;" the flag stays set past the comma, so b is found as well as a.
bool VPSourceDeclaresUniform(const char* source, const char* name)
{
    if (source == nullptr || name == nullptr || *name == '\0')
        return false;
    const std::string_view text(source);
    bool inUniform = false; // between the word "uniform" and the end of its declaration
    size_t i = 0;
    while (i < text.size()) {
        if (text.compare(i, 2, "//") == 0) {
            // Stops on the line break, which the main loop then steps over. Without one, i becomes
            // npos, which is beyond the text and ends the loop.
            i = text.find('\n', i);
            continue;
        }
        if (text.compare(i, 2, "/*") == 0) {
            i = text.find("*/", i + 2);
            if (i != std::string_view::npos)
                i += 2;
            continue;
        }
        if (IsIdentifierChar(text[i])) {
            const size_t start = i;
            // Reads the whole word, so looking for "fog" does not match "fogColor".
            while (i < text.size() && IsIdentifierChar(text[i]))
                ++i;
            const std::string_view word = text.substr(start, i - start);
            if (word == "uniform")
                inUniform = true;
            else if (inUniform && word == name)
                return true;
            continue;
        }
        if (text[i] == ';')
            inUniform = false;
        ++i;
    }
    return false;
}
