#include "gl2d_object.h"

#include <GL/gl.h>

GL2DObject::~GL2DObject() = default;

GL2DViewport ReadViewport()
{
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    return {viewport[0], viewport[1], viewport[2], viewport[3]};
}
