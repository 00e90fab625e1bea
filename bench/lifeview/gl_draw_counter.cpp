/*
 * Stands between the program and the OpenGL library: each drawing function here passes its call on
 * to the library's own and, while counting, encloses it in BeginDraw and EndDraw. BeginDraw adds
 * the call and opens a query; EndDraw closes it and adds the result to points, lines or triangles.
 * All draws share one query object, so each result is read before the next draw begins. Start and
 * stop outside a glBegin ... glEnd pair, as both halves test the flag.
 */
#include "gl_draw_counter.h"

#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>

#include <dlfcn.h>

#include <cstring>

namespace {

bool counting = false;
GLDrawCounts counts;
// Made at the first start and kept; it belongs to the context current then, so later counts need
// that context too.
GLuint query = 0;
GLenum immediateMode = 0;

// The library's entry point of that name.
template <typename Function>
Function Next(const char* name)
{
    // RTLD_NEXT skips this program's own definition; an ordinary lookup would find that one again
    // and recurse without end.
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

void BeginDraw()
{
    if (!counting)
        return;
    ++counts.draws;
    glBeginQuery(GL_PRIMITIVES_GENERATED, query);
}

// Files what the draw generated under its kind of primitive; a display
// list's mode is not known here, and the engine's lists draw surfaces.
void EndDraw(GLenum mode)
{
    if (!counting)
        return;
    glEndQuery(GL_PRIMITIVES_GENERATED);
    GLuint generated = 0;
    glGetQueryObjectuiv(query, GL_QUERY_RESULT, &generated);
    switch (mode) {
    case GL_POINTS:
        counts.points += generated;
        break;
    case GL_LINES:
    case GL_LINE_LOOP:
    case GL_LINE_STRIP:
        counts.lines += generated;
        break;
    default:
        // A strip of 10 vertices adds 8 here: its triangles, not its vertices.
        counts.triangles += generated;
        break;
    }
}

} // namespace

void StartCountingDraws()
{
    if (query == 0)
        glGenQueries(1, &query);
    counts = {};
    counting = true;
}

GLDrawCounts StopCountingDraws()
{
    counting = false;
    return counts;
}

extern "C" {

void GLAPIENTRY glDrawArrays(GLenum mode, GLint first, GLsizei count)
{
    static const auto next = Next<void (*)(GLenum, GLint, GLsizei)>("glDrawArrays");
    BeginDraw();
    next(mode, first, count);
    EndDraw(mode);
}

void GLAPIENTRY glDrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices)
{
    static const auto next = Next<void (*)(GLenum, GLsizei, GLenum, const void*)>("glDrawElements");
    BeginDraw();
    next(mode, count, type, indices);
    EndDraw(mode);
}

using MultiDrawArraysFn = void (*)(GLenum, const GLint*, const GLsizei*, GLsizei);
MultiDrawArraysFn nextMultiDrawArrays = nullptr;

void GLAPIENTRY glMultiDrawArrays(GLenum mode, const GLint* first, const GLsizei* count, GLsizei drawcount)
{
    // Still null if the program never fetched the function by name; otherwise the pointer SDL gave
    // is used.
    if (nextMultiDrawArrays == nullptr)
        nextMultiDrawArrays = Next<MultiDrawArraysFn>("glMultiDrawArrays");
    BeginDraw();
    nextMultiDrawArrays(mode, first, count, drawcount);
    EndDraw(mode);
}

// Entry points the program fetches by name come through SDL: the draws
// among them are handed out counted.
void* SDL_GL_GetProcAddress(const char* name)
{
    static const auto next = Next<void* (*)(const char*)>("SDL_GL_GetProcAddress");
    void* found = next(name);
    // A null answer is passed on, so that the program still sees the function is absent.
    if (found != nullptr && (std::strcmp(name, "glMultiDrawArraysEXT") == 0 || std::strcmp(name, "glMultiDrawArrays") == 0)) {
        nextMultiDrawArrays = reinterpret_cast<MultiDrawArraysFn>(found);
        return reinterpret_cast<void*>(&glMultiDrawArrays);
    }
    return found;
}

void GLAPIENTRY glBegin(GLenum mode)
{
    static const auto next = Next<void (*)(GLenum)>("glBegin");
    // The query opens before glBegin and closes after glEnd, because OpenGL refuses query calls
    // between the two.
    BeginDraw();
    immediateMode = mode;
    next(mode);
}

void GLAPIENTRY glEnd()
{
    static const auto next = Next<void (*)()>("glEnd");
    next();
    EndDraw(immediateMode);
}

void GLAPIENTRY glCallList(GLuint list)
{
    static const auto next = Next<void (*)(GLuint)>("glCallList");
    BeginDraw();
    next(list);
    EndDraw(GL_TRIANGLES);
}

void GLAPIENTRY glCallLists(GLsizei n, GLenum type, const void* lists)
{
    static const auto next = Next<void (*)(GLsizei, GLenum, const void*)>("glCallLists");
    // BeginDraw adds the remaining one: 5 lists give 4 + 1 draws.
    if (counting)
        counts.draws += n - 1; // one list per character
    BeginDraw();
    next(n, type, lists);
    EndDraw(GL_TRIANGLES);
}

} // extern "C"
