#pragma once
// Whether the current OpenGL context advertises an extension. The by-name
// entry point lookup of this platform hands out a dispatch stub for any name,
// so a found entry point alone does not mean the driver has the function.

bool PlatformHasGLExtension(const char* name);
