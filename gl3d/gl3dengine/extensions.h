#pragma once
// OpenGL extensions whose entry points are fetched at run time. LoadExtension
// knows a fixed list of extensions by exact name and fetches every entry point
// of the one asked for; true means the extension can be used. An extension
// without entry points is always reported available.
//
// The engine calls the entry points only through the checked wrappers below:
// one that was never resolved does nothing and answers false.

#include <GL/gl.h>

#include <cstddef>

bool LoadExtension(const char* name);

// The resolved entry point of that name, or nullptr (never loaded, or missing).
void* ExtensionEntryPoint(const char* name);

bool ExtActiveTexture(GLenum unit);
bool ExtClientActiveTexture(GLenum unit);
bool ExtMultiTexCoord2f(GLenum unit, GLfloat s, GLfloat t);
bool ExtCompressedTexImage2D(GLenum target, GLint level, GLenum format, GLsizei width,
                             GLsizei height, GLint border, GLsizei size, const void* data);

// Buffer objects: a new buffer filled with the bytes (0 when the extension
// was not loaded; no bytes leave it unset), binding one (0 unbinds),
// replacing part of the bound one and deleting one.
GLuint ExtNewBuffer(GLenum target, size_t bytes, const void* data);
bool ExtBindBuffer(GLenum target, GLuint buffer);
bool ExtBufferSubData(GLenum target, size_t offset, size_t bytes, const void* data);
void ExtDeleteBuffer(GLuint buffer);

// Several runs of one array drawn in one call.
bool ExtMultiDrawArrays(GLenum mode, const GLint* first, const GLsizei* count, GLsizei drawCount);

// How entry points are found and whether the context has an extension; the
// platform's services unless a test replaces them (nullptr restores them).
struct ExtensionLookup {
    void* (*procAddress)(const char* name) = nullptr;
    bool (*advertised)(const char* name) = nullptr;
};
void SetExtensionLookup(const ExtensionLookup* lookup);

// Clears every fetched entry point (a new context, or a test).
void ForgetExtensions();
