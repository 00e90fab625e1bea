/*
 * Asks SDL about an extension, answering false without a current context.
 */
#include "gl_extensions.h"

#include <SDL.h>

bool PlatformHasGLExtension(const char* name)
{
    return name != nullptr && SDL_GL_GetCurrentContext() != nullptr &&
           SDL_GL_ExtensionSupported(name) == SDL_TRUE;
}
