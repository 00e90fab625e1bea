/*
 * Resolves OpenGL and WGL extension functions by name and lets callers use some of them through
 * checked wrappers. LoadExtension finds the extension in a fixed table, fetches its entry points
 * through a replaceable lookup and remembers the answer; the addresses land in one process-wide
 * store. The wrappers read that store and do not fetch, so LoadExtension has to come first: until
 * then they return false or 0, or do nothing. SetExtensionLookup changes where addresses come
 * from, and ForgetExtensions empties the store.
 */
#include "extensions.h"

#include "gl_extensions.h"
#include "window.h"

#include <cstring>
#include <iterator>
#include <string>
#include <unordered_map>

namespace {

// This table and those after it list the functions fetched for one extension, in the order they
// are asked for. A single name that does not resolve makes LoadExtension refuse the whole
// extension, so adding a name here also adds a requirement.
const char* const kMultitexture[] = {
    "glActiveTextureARB",     "glClientActiveTextureARB", "glMultiTexCoord1dARB",
    "glMultiTexCoord1dvARB",  "glMultiTexCoord1fARB",     "glMultiTexCoord1fvARB",
    "glMultiTexCoord1iARB",   "glMultiTexCoord1ivARB",    "glMultiTexCoord1sARB",
    "glMultiTexCoord1svARB",  "glMultiTexCoord2dARB",     "glMultiTexCoord2dvARB",
    "glMultiTexCoord2fARB",   "glMultiTexCoord2fvARB",    "glMultiTexCoord2iARB",
    "glMultiTexCoord2ivARB",  "glMultiTexCoord2sARB",     "glMultiTexCoord2svARB",
    "glMultiTexCoord3dARB",   "glMultiTexCoord3dvARB",    "glMultiTexCoord3fARB",
    "glMultiTexCoord3fvARB",  "glMultiTexCoord3iARB",     "glMultiTexCoord3ivARB",
    "glMultiTexCoord3sARB",   "glMultiTexCoord3svARB",    "glMultiTexCoord4dARB",
    "glMultiTexCoord4dvARB",  "glMultiTexCoord4fARB",     "glMultiTexCoord4fvARB",
    "glMultiTexCoord4iARB",   "glMultiTexCoord4ivARB",    "glMultiTexCoord4sARB",
    "glMultiTexCoord4svARB"};
// Only glCompressedTexImage2DARB has a wrapper below, yet all seven must resolve before the
// extension is accepted.
const char* const kTextureCompression[] = {
    "glCompressedTexImage3DARB",    "glCompressedTexImage2DARB",    "glCompressedTexImage1DARB",
    "glCompressedTexSubImage3DARB", "glCompressedTexSubImage2DARB", "glCompressedTexSubImage1DARB",
    "glGetCompressedTexImageARB"};
const char* const kTransposeMatrix[] = {"glLoadTransposeMatrixfARB", "glLoadTransposeMatrixdARB",
                                        "glMultTransposeMatrixfARB", "glMultTransposeMatrixdARB"};
const char* const kBlendColor[] = {"glBlendColorEXT"};
const char* const kBlendMinmax[] = {"glBlendEquationEXT"};
const char* const kBlendFuncSeparate[] = {"glBlendFuncSeparateEXT"};
const char* const kCompiledVertexArray[] = {"glLockArraysEXT", "glUnlockArraysEXT"};
const char* const kFogCoord[] = {"glFogCoordfEXT", "glFogCoordfvEXT", "glFogCoorddEXT",
                                 "glFogCoorddvEXT", "glFogCoordPointerEXT"};
const char* const kPalettedTexture[] = {"glColorTableEXT", "glColorSubTableEXT",
                                        "glGetColorTableEXT", "glGetColorTableParameterivEXT",
                                        "glGetColorTableParameterfvEXT"};
const char* const kPointParameters[] = {"glPointParameterfEXT", "glPointParameterfvEXT"};
const char* const kSecondaryColor[] = {
    "glSecondaryColor3bEXT",  "glSecondaryColor3bvEXT",  "glSecondaryColor3dEXT",
    "glSecondaryColor3dvEXT", "glSecondaryColor3fEXT",   "glSecondaryColor3fvEXT",
    "glSecondaryColor3iEXT",  "glSecondaryColor3ivEXT",  "glSecondaryColor3sEXT",
    "glSecondaryColor3svEXT", "glSecondaryColor3ubEXT",  "glSecondaryColor3ubvEXT",
    "glSecondaryColor3uiEXT", "glSecondaryColor3uivEXT", "glSecondaryColor3usEXT",
    "glSecondaryColor3usvEXT", "glSecondaryColorPointerEXT"};
const char* const kTextureObject[] = {"glAreTexturesResidentEXT", "glBindTextureEXT",
                                      "glDeleteTexturesEXT",      "glGenTexturesEXT",
                                      "glIsTextureEXT",           "glPrioritizeTexturesEXT"};
// With this one name listed, other 3D texture calls such as glTexSubImage3DEXT cannot be had from
// ExtensionEntryPoint.
const char* const kTexture3D[] = {"glTexImage3DEXT"};
const char* const kVertexArray[] = {"glArrayElementEXT",  "glColorPointerEXT",
                                    "glDrawArraysEXT",    "glEdgeFlagPointerEXT",
                                    "glGetPointervEXT",   "glIndexPointerEXT",
                                    "glNormalPointerEXT", "glTexCoordPointerEXT",
                                    "glVertexPointerEXT"};
const char* const kVertexWeighting[] = {"glVertexWeightfEXT", "glVertexWeightfvEXT",
                                        "glVertexWeightPointerEXT"};
const char* const kFence[] = {"glDeleteFencesNV", "glGenFencesNV",    "glIsFenceNV",
                              "glTestFenceNV",    "glGetFenceivNV",   "glFinishFenceNV",
                              "glSetFenceNV"};
// Holds just the named-parameter calls. glBindProgramNV and glLoadProgramNV are listed under
// GL_NV_vertex_program, so code that loads fragment programs has to load that extension as well.
const char* const kFragmentProgram[] = {
    "glProgramNamedParameter4fNV",  "glProgramNamedParameter4dNV",
    "glProgramNamedParameter4fvNV", "glProgramNamedParameter4dvNV",
    "glGetProgramNamedParameterfvNV", "glGetProgramNamedParameterdvNV"};
const char* const kOcclusionQuery[] = {"glGenOcclusionQueriesNV", "glDeleteOcclusionQueriesNV",
                                       "glIsOcclusionQueryNV",    "glBeginOcclusionQueryNV",
                                       "glEndOcclusionQueryNV",   "glGetOcclusionQueryivNV",
                                       "glGetOcclusionQueryuivNV"};
const char* const kRegisterCombiners[] = {
    "glCombinerParameterfvNV",          "glCombinerParameterfNV",
    "glCombinerParameterivNV",          "glCombinerParameteriNV",
    "glCombinerInputNV",                "glCombinerOutputNV",
    "glFinalCombinerInputNV",           "glGetCombinerInputParameterfvNV",
    "glGetCombinerInputParameterivNV",  "glGetCombinerOutputParameterfvNV",
    "glGetCombinerOutputParameterivNV", "glGetFinalCombinerInputParameterfvNV",
    "glGetFinalCombinerInputParameterivNV"};
// Loading the second combiner extension does not load the first; each name passed to LoadExtension
// is fetched on its own.
const char* const kRegisterCombiners2[] = {"glCombinerStageParameterfvNV",
                                           "glGetCombinerStageParameterfvNV"};
// Mixes gl and wgl names: where the lookup has no address for wglAllocateMemoryNV or
// wglFreeMemoryNV, the extension is refused even if both gl functions exist.
const char* const kVertexArrayRange[] = {"glFlushVertexArrayRangeNV", "glVertexArrayRangeNV",
                                         "wglAllocateMemoryNV", "wglFreeMemoryNV"};
const char* const kNvVertexProgram[] = {
    "glAreProgramsResidentNV",   "glBindProgramNV",          "glDeleteProgramsNV",
    "glExecuteProgramNV",        "glGenProgramsNV",          "glGetProgramParameterdvNV",
    "glGetProgramParameterfvNV", "glGetProgramivNV",         "glGetProgramStringNV",
    "glGetTrackMatrixivNV",      "glGetVertexAttribdvNV",    "glGetVertexAttribfvNV",
    "glGetVertexAttribivNV",     "glGetVertexAttribPointervNV", "glIsProgramNV",
    "glLoadProgramNV",           "glProgramParameter4dNV",   "glProgramParameter4dvNV",
    "glProgramParameter4fNV",    "glProgramParameter4fvNV",  "glProgramParameters4dvNV",
    "glProgramParameters4fvNV",  "glRequestResidentProgramsNV", "glTrackMatrixNV",
    "glVertexAttribPointerNV",   "glVertexAttrib1dNV",       "glVertexAttrib1dvNV",
    "glVertexAttrib1fNV",        "glVertexAttrib1fvNV",      "glVertexAttrib1sNV",
    "glVertexAttrib1svNV",       "glVertexAttrib2dNV",       "glVertexAttrib2dvNV",
    "glVertexAttrib2fNV",        "glVertexAttrib2fvNV",      "glVertexAttrib2sNV",
    "glVertexAttrib2svNV",       "glVertexAttrib3dNV",       "glVertexAttrib3dvNV",
    "glVertexAttrib3fNV",        "glVertexAttrib3fvNV",      "glVertexAttrib3sNV",
    "glVertexAttrib3svNV",       "glVertexAttrib4dNV",       "glVertexAttrib4dvNV",
    "glVertexAttrib4fNV",        "glVertexAttrib4fvNV",      "glVertexAttrib4sNV",
    "glVertexAttrib4svNV",       "glVertexAttrib4ubNV",      "glVertexAttrib4ubvNV",
    "glVertexAttribs1dvNV",      "glVertexAttribs1fvNV",     "glVertexAttribs1svNV",
    "glVertexAttribs2dvNV",      "glVertexAttribs2fvNV",     "glVertexAttribs2svNV",
    "glVertexAttribs3dvNV",      "glVertexAttribs3fvNV",     "glVertexAttribs3svNV",
    "glVertexAttribs4dvNV",      "glVertexAttribs4fvNV",     "glVertexAttribs4svNV",
    "glVertexAttribs4ubvNV"};
const char* const kSwapHint[] = {"glAddSwapHintRectWIN"};
const char* const kPbuffer[] = {"wglCreatePbufferARB", "wglGetPbufferDCARB",
                                "wglReleasePbufferDCARB", "wglDestroyPbufferARB",
                                "wglQueryPbufferARB"};
const char* const kPixelFormat[] = {"wglGetPixelFormatAttribivARB", "wglGetPixelFormatAttribfvARB",
                                    "wglChoosePixelFormatARB"};
const char* const kRenderTexture[] = {"wglBindTexImageARB", "wglReleaseTexImageARB",
                                      "wglSetPbufferAttribARB"};
const char* const kPointSprite[] = {"glPointParameteriNV", "glPointParameterivNV"};
const char* const kStencilTwoSide[] = {"glActiveStencilFaceNV"};
const char* const kArbVertexProgram[] = {
    "glVertexAttrib1dARB",   "glVertexAttrib1dvARB",  "glVertexAttrib1fARB",
    "glVertexAttrib1fvARB",  "glVertexAttrib1sARB",   "glVertexAttrib1svARB",
    "glVertexAttrib2dARB",   "glVertexAttrib2dvARB",  "glVertexAttrib2fARB",
    "glVertexAttrib2fvARB",  "glVertexAttrib2sARB",   "glVertexAttrib2svARB",
    "glVertexAttrib3dARB",   "glVertexAttrib3dvARB",  "glVertexAttrib3fARB",
    "glVertexAttrib3fvARB",  "glVertexAttrib3sARB",   "glVertexAttrib3svARB",
    "glVertexAttrib4NbvARB", "glVertexAttrib4NivARB", "glVertexAttrib4NsvARB",
    "glVertexAttrib4NubARB", "glVertexAttrib4NubvARB", "glVertexAttrib4NuivARB",
    "glVertexAttrib4NusvARB", "glVertexAttrib4bvARB", "glVertexAttrib4dARB",
    "glVertexAttrib4dvARB",  "glVertexAttrib4fARB",   "glVertexAttrib4fvARB",
    "glVertexAttrib4ivARB",  "glVertexAttrib4sARB",   "glVertexAttrib4svARB",
    "glVertexAttrib4ubvARB", "glVertexAttrib4uivARB", "glVertexAttrib4usvARB",
    "glVertexAttribPointerARB", "glEnableVertexAttribArrayARB", "glDisableVertexAttribArrayARB",
    "glProgramStringARB",    "glBindProgramARB",      "glDeleteProgramsARB",
    "glGenProgramsARB",      "glProgramEnvParameter4dARB", "glProgramEnvParameter4dvARB",
    "glProgramEnvParameter4fARB", "glProgramEnvParameter4fvARB", "glProgramLocalParameter4dARB",
    "glProgramLocalParameter4dvARB", "glProgramLocalParameter4fARB",
    "glProgramLocalParameter4fvARB", "glGetProgramEnvParameterdvARB",
    "glGetProgramEnvParameterfvARB", "glGetProgramLocalParameterdvARB",
    "glGetProgramLocalParameterfvARB", "glGetProgramivARB", "glGetProgramStringARB",
    "glGetVertexAttribdvARB", "glGetVertexAttribfvARB", "glGetVertexAttribivARB",
    "glGetVertexAttribPointervARB", "glIsProgramARB"};

// glMapBufferARB is not fetched, so buffers are filled through glBufferDataARB and
// glBufferSubDataARB.
const char* const kVertexBufferObject[] = {"glBindBufferARB", "glDeleteBuffersARB",
                                           "glGenBuffersARB", "glBufferDataARB",
                                           "glBufferSubDataARB"};
// glMultiDrawElementsEXT has no typed slot and is reached through ExtensionEntryPoint, but its
// absence would still make the extension fail.
const char* const kMultiDrawArrays[] = {"glMultiDrawArraysEXT", "glMultiDrawElementsEXT"};

// One row of the table of known extensions. The pointers refer to string literals and static
// arrays, so a row owns nothing; a count of 0 goes with null entries.
struct KnownExtension {
    const char* name;
    const char* const* entries;
    size_t count;
};

// N is deduced from the array itself, so the count follows the table when names are added or
// removed.
template <size_t N>
constexpr KnownExtension With(const char* name, const char* const (&entries)[N])
{
    return {name, entries, N};
}
// For extensions that bring only new constants or behaviour. FetchExtension returns before it
// would read the null entries.
constexpr KnownExtension Without(const char* name)
{
    return {name, nullptr, 0};
}

// In the order they are compared.
const KnownExtension kKnown[] = {
    With("GL_ARB_multitexture", kMultitexture),
    Without("GL_ARB_texture_border_clamp"),
    With("GL_ARB_texture_compression", kTextureCompression),
    Without("GL_ARB_texture_cube_map"),
    With("GL_ARB_transpose_matrix", kTransposeMatrix),
    Without("GL_EXT_abgr"),
    Without("GL_EXT_bgra"),
    With("GL_EXT_blend_color", kBlendColor),
    With("GL_EXT_blend_minmax", kBlendMinmax),
    Without("GL_EXT_blend_subtract"),
    With("GL_EXT_blend_func_separate", kBlendFuncSeparate),
    Without("GL_EXT_draw_range_elements"),
    With("GL_EXT_compiled_vertex_array", kCompiledVertexArray),
    With("GL_EXT_fog_coord", kFogCoord),
    Without("GL_EXT_packed_pixels"),
    With("GL_EXT_paletted_texture", kPalettedTexture),
    With("GL_EXT_point_parameters", kPointParameters),
    Without("GL_EXT_rescale_normal"),
    With("GL_EXT_secondary_color", kSecondaryColor),
    Without("GL_EXT_separate_specular_color"),
    Without("GL_EXT_shared_texture_palette"),
    Without("GL_EXT_stencil_wrap"),
    Without("GL_EXT_texture_compression_s3tc"),
    Without("GL_EXT_texture_env_add"),
    Without("GL_EXT_texture_env_combine"),
    Without("GL_EXT_texture_filter_anisotropic"),
    Without("GL_EXT_texture_lod_bias"),
    With("GL_EXT_texture_object", kTextureObject),
    With("GL_EXT_texture3D", kTexture3D),
    With("GL_EXT_vertex_array", kVertexArray),
    With("GL_EXT_vertex_weighting", kVertexWeighting),
    Without("GL_NV_blend_square"),
    With("GL_NV_fence", kFence),
    With("GL_NV_fragment_program", kFragmentProgram),
    Without("GL_NV_fog_distance"),
    With("GL_NV_occlusion_query", kOcclusionQuery),
    Without("GL_NV_packed_depth_stencil"),
    With("GL_NV_register_combiners", kRegisterCombiners),
    With("GL_NV_register_combiners2", kRegisterCombiners2),
    Without("GL_NV_texgen_reflection"),
    Without("GL_NV_texture_env_combine4"),
    Without("GL_NV_texture_rectangle"),
    Without("GL_NV_texture_shader"),
    With("GL_NV_vertex_array_range", kVertexArrayRange),
    With("GL_NV_vertex_program", kNvVertexProgram),
    Without("GL_SGIS_generate_mipmap"),
    Without("GL_SGIS_texture_lod"),
    Without("GL_SGIX_depth_texture"),
    Without("GL_SGIX_shadow"),
    With("GL_WIN_swap_hint", kSwapHint),
    With("WGL_ARB_pbuffer", kPbuffer),
    With("WGL_ARB_pixel_format", kPixelFormat),
    With("WGL_ARB_render_texture", kRenderTexture),
    Without("GL_NV_vertex_program2"),
    Without("GL_NV_float_buffer"),
    With("GL_NV_point_sprite", kPointSprite),
    With("GL_NV_stencil_two_side", kStencilTwoSide),
    With("GL_ARB_vertex_program", kArbVertexProgram),
    With("GL_ARB_vertex_buffer_object", kVertexBufferObject),
    With("GL_EXT_multi_draw_arrays", kMultiDrawArrays),
};

using ActiveTextureFn = void (*)(GLenum);
using MultiTexCoord2fFn = void (*)(GLenum, GLfloat, GLfloat);
using BindBufferFn = void (*)(GLenum, GLuint);
using BuffersFn = void (*)(GLsizei, GLuint*);
using DeleteBuffersFn = void (*)(GLsizei, const GLuint*);
using BufferDataFn = void (*)(GLenum, ptrdiff_t, const void*, GLenum);
using BufferSubDataFn = void (*)(GLenum, ptrdiff_t, ptrdiff_t, const void*);
using MultiDrawArraysFn = void (*)(GLenum, const GLint*, const GLsizei*, GLsizei);
using CompressedTexImage2DFn = void (*)(GLenum, GLint, GLenum, GLsizei, GLsizei, GLint, GLsizei,
                                        const void*);

// Everything learned from the lookup. Assigning a fresh EntryPoints resets all of it at once, so a
// new field needs a default value to be covered by ForgetExtensions.
struct EntryPoints {
    // Holds each address that was fetched, with or without a typed slot below. Null is not stored
    // by FetchExtension, so a name that is present has a usable pointer value.
    std::unordered_map<std::string, void*> byName;
    // Each extension is looked up once: every model object asks on its
    // making, and fetching dozens of entry points each time made loading a
    // large world slow.
    std::unordered_map<std::string, bool> answers;
    // Typed copies of the addresses the wrappers call, which saves them a string hash and a cast
    // on each call. Null means not loaded.
    ActiveTextureFn activeTexture = nullptr;
    ActiveTextureFn clientActiveTexture = nullptr;
    MultiTexCoord2fFn multiTexCoord2f = nullptr;
    CompressedTexImage2DFn compressedTexImage2D = nullptr;
    BindBufferFn bindBuffer = nullptr;
    BuffersFn genBuffers = nullptr;
    DeleteBuffersFn deleteBuffers = nullptr;
    BufferDataFn bufferData = nullptr;
    BufferSubDataFn bufferSubData = nullptr;
    MultiDrawArraysFn multiDrawArrays = nullptr;
};

// Built on first use, so it is ready even for a call made while other static objects are being
// constructed. The store is not keyed by GL context; all contexts share it.
EntryPoints& Points()
{
    static EntryPoints points;
    return points;
}

// Starts with the platform's functions. The reference is writable because SetExtensionLookup
// assigns a replacement through it.
ExtensionLookup& Lookup()
{
    static ExtensionLookup lookup{PlatformGetProcAddress, PlatformHasGLExtension};
    return lookup;
}

// Fn is deduced from the slot, so the cast takes whatever signature the slot was declared with.
// Nothing checks that signature against the real function: a wrong alias above would compile and
// then fail at the call.
template <typename Fn>
void Keep(const char* wanted, const char* name, void* address, Fn& slot)
{
    if (std::strcmp(wanted, name) == 0)
        slot = reinterpret_cast<Fn>(address);
}

// Records the address by name, then offers it to each typed slot; at most one of them matches. A
// name fetched again overwrites the earlier address in both places. A new wrapper needs a slot in
// EntryPoints and a Keep line here, otherwise its slot stays null and the wrapper keeps returning
// false.
void Store(const char* name, void* address)
{
    EntryPoints& p = Points();
    p.byName[name] = address;
    Keep("glActiveTextureARB", name, address, p.activeTexture);
    Keep("glClientActiveTextureARB", name, address, p.clientActiveTexture);
    Keep("glMultiTexCoord2fARB", name, address, p.multiTexCoord2f);
    Keep("glCompressedTexImage2DARB", name, address, p.compressedTexImage2D);
    Keep("glBindBufferARB", name, address, p.bindBuffer);
    Keep("glGenBuffersARB", name, address, p.genBuffers);
    Keep("glDeleteBuffersARB", name, address, p.deleteBuffers);
    Keep("glBufferDataARB", name, address, p.bufferData);
    Keep("glBufferSubDataARB", name, address, p.bufferSubData);
    Keep("glMultiDrawArraysEXT", name, address, p.multiDrawArrays);
}

// Declared ahead because LoadExtension calls it before its definition. Both declarations are in
// the unnamed namespace and so name the same function.
bool FetchExtension(const char* name);

} // namespace

// Answers from memory when the name was asked before, otherwise fetches and remembers. The match
// is exact and case-sensitive, and a null name is refused without being remembered.
bool LoadExtension(const char* name)
{
    if (name == nullptr)
        return false;
    std::unordered_map<std::string, bool>& answers = Points().answers;
    const auto known = answers.find(name);
    if (known != answers.end())
        return known->second;
    const bool loaded = FetchExtension(name);
    // Failures are remembered too. A name refused once stays refused, even if the context would
    // now offer it, until SetExtensionLookup or ForgetExtensions clears the answers.
    answers.emplace(name, loaded);
    return loaded;
}

namespace {

// Scans the table for the name and settles the answer at the first match; a name outside the table
// gives false without asking the lookup. It does not consult the remembered answers, which are
// LoadExtension's part.
bool FetchExtension(const char* name)
{
    for (const KnownExtension& known : kKnown) {
        if (std::strcmp(known.name, name) != 0)
            continue;
        // With nothing to resolve, the lookup is not asked: true here means that the table knows
        // the name, not that the context advertises it.
        if (known.count == 0)
            return true;
        // The lookup answers for any name here, so a function counts as
        // resolved only when the context also has its extension.
        if (!Lookup().advertised(name))
            return false;
        for (size_t i = 0; i < known.count; ++i) {
            void* address = Lookup().procAddress(known.entries[i]);
            // Entries stored before the missing one stay stored. If glGenBuffersARB has no
            // address, glBindBufferARB and glDeleteBuffersARB are already kept: LoadExtension
            // gives false, ExtBindBuffer still works, and ExtNewBuffer returns 0 because its own
            // check finds genBuffers null.
            if (address == nullptr)
                return false;
            Store(known.entries[i], address);
        }
        return true;
    }
    return false;
}

} // namespace

// Gives access to fetched functions that have no wrapper, for example glFogCoordfEXT. It does not
// load anything: null comes back until LoadExtension has fetched the extension that lists the
// name. The caller must cast the result to the function's exact signature before calling it.
void* ExtensionEntryPoint(const char* name)
{
    if (name == nullptr)
        return nullptr;
    const auto it = Points().byName.find(name);
    return it == Points().byName.end() ? nullptr : it->second;
}

// As in the wrappers below, false means that no GL call was made. True means only that the call
// was issued; an error raised by GL itself has to be read with glGetError.
bool ExtActiveTexture(GLenum unit)
{
    if (Points().activeTexture == nullptr)
        return false;
    Points().activeTexture(unit);
    return true;
}

// Selects the unit for texture coordinate arrays, which GL tracks apart from the unit set by
// ExtActiveTexture. Code that changes texture and array state for one unit needs both calls.
bool ExtClientActiveTexture(GLenum unit)
{
    if (Points().clientActiveTexture == nullptr)
        return false;
    Points().clientActiveTexture(unit);
    return true;
}

bool ExtMultiTexCoord2f(GLenum unit, GLfloat s, GLfloat t)
{
    if (Points().multiTexCoord2f == nullptr)
        return false;
    Points().multiTexCoord2f(unit, s, t);
    return true;
}

// The size is in bytes and must match what the format needs for this width and height, or GL
// rejects the image. For S3TC that is the block-rounded size: a 4 x 4 DXT1 level takes 8 bytes.
// The border comes before the size, as in the GL function.
bool ExtCompressedTexImage2D(GLenum target, GLint level, GLenum format, GLsizei width,
                             GLsizei height, GLint border, GLsizei size, const void* data)
{
    if (Points().compressedTexImage2D == nullptr)
        return false;
    Points().compressedTexImage2D(target, level, format, width, height, border, size, data);
    return true;
}

// Passing 0 as the buffer unbinds the target, after which GL takes array pointers as client memory
// addresses again.
bool ExtBindBuffer(GLenum target, GLuint buffer)
{
    if (Points().bindBuffer == nullptr)
        return false;
    Points().bindBuffer(target, buffer);
    return true;
}

// Creates a buffer, fills it and returns its name, which the caller owns and gives back through
// ExtDeleteBuffer. Returns 0 when a needed function is not loaded or GL hands out no name. Null
// data still reserves the bytes and leaves their contents undefined.
GLuint ExtNewBuffer(GLenum target, size_t bytes, const void* data)
{
    EntryPoints& p = Points();
    // All three functions are checked before the first call, so a missing one cannot leave a
    // generated name behind without storage.
    if (p.genBuffers == nullptr || p.bindBuffer == nullptr || p.bufferData == nullptr)
        return 0;
    GLuint name = 0;
    p.genBuffers(1, &name);
    if (name == 0)
        return 0;
    p.bindBuffer(target, name);
    p.bufferData(target, static_cast<ptrdiff_t>(bytes), data, GL_STATIC_DRAW_ARB);
    // Unbinding keeps later array pointer calls from being read as offsets into this buffer. It
    // also means that a buffer bound to the target before the call is no longer bound afterwards.
    p.bindBuffer(target, 0);
    return name;
}

// Writes into the buffer currently bound to the target. ExtNewBuffer leaves the target unbound, so
// ExtBindBuffer must come first, and offset plus bytes must stay within the size the buffer was
// created with.
bool ExtBufferSubData(GLenum target, size_t offset, size_t bytes, const void* data)
{
    if (Points().bufferSubData == nullptr)
        return false;
    Points().bufferSubData(target, static_cast<ptrdiff_t>(offset), static_cast<ptrdiff_t>(bytes), data);
    return true;
}

// Both arrays need drawCount elements. With first {0, 4}, count {4, 3} and drawCount 2, it draws
// vertices 0 to 3 and then 4 to 6 as separate primitives. On false nothing was drawn, so a caller
// can fall back to one glDrawArrays per range.
bool ExtMultiDrawArrays(GLenum mode, const GLint* first, const GLsizei* count, GLsizei drawCount)
{
    if (Points().multiDrawArrays == nullptr)
        return false;
    Points().multiDrawArrays(mode, first, count, drawCount);
    return true;
}

// Accepts the 0 that ExtNewBuffer returns on failure, so callers can release without testing.
// Without the loaded function the call does nothing.
void ExtDeleteBuffer(GLuint buffer)
{
    if (Points().deleteBuffers != nullptr && buffer != 0)
        Points().deleteBuffers(1, &buffer);
}

// Replaces both lookup functions with a copy of the given pair, or restores the platform's when
// passed null; the caller's object need not outlive the call.
void SetExtensionLookup(const ExtensionLookup* lookup)
{
    // Old answers came from the previous lookup, and keeping them would stop LoadExtension from
    // asking the new one. Addresses already stored are left in place until a later fetch
    // overwrites them or ForgetExtensions drops them.
    Points().answers.clear();
    Lookup() = lookup != nullptr ? *lookup
                                 : ExtensionLookup{PlatformGetProcAddress, PlatformHasGLExtension};
}

// Drops the addresses as well as the answers, so wrappers return false again until LoadExtension
// is called anew. The lookup set by SetExtensionLookup stays in force. Pointers obtained earlier
// from ExtensionEntryPoint are copies held by the callers and are not reset.
void ForgetExtensions()
{
    Points() = EntryPoints{};
}
