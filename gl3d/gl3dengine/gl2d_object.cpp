/*
 * Sets up OpenGL for drawing in window pixels and undoes it again, through a scope whose
 * constructor and destructor mirror each other.
 */
#include "gl2d_object.h"

#include <GL/gl.h>
#include <GL/glu.h>

GL2DObject::~GL2DObject() = default;

GL2DViewport ReadViewport()
{
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    return {viewport[0], viewport[1], viewport[2], viewport[3]};
}

GL2DPass::GL2DPass(unsigned alsoKeep) : viewport_(ReadViewport())
{
    glPushAttrib(GL_LIGHTING_BIT | GL_DEPTH_BUFFER_BIT | GL_TRANSFORM_BIT | alsoKeep);
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    gluOrtho2D(viewport_.x, viewport_.width, viewport_.y, viewport_.height);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
}

GL2DPass::~GL2DPass()
{
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    // Popped last, since the transform group also brings back the matrix mode that the lines above
    // change.
    glPopAttrib();
}
