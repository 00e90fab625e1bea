#pragma once
// The one place where image files become OpenGL texture objects. Callers name
// a texture by an id of their own choosing; each id is loaded once and gets a
// handle, the slot of the manager's tables (1..count; 0 means no texture).
// BMP pictures (optionally with a grey "_o" opacity picture beside them) and
// S3TC-compressed DDS images (2D with mip levels, or cube maps) are read.

#include "singleton.h"

#include <GL/gl.h>

#include <array>
#include <string>

class TextureMgr : public Singleton<TextureMgr> {
public:
    static constexpr int kCapacity = 300; // slot 0 unused: at most 299 textures

    TextureMgr();
    ~TextureMgr() override;

    // The handle (1..299; an id loaded before returns its handle at once), 0
    // on a load error (see GetError), -1 when an OpenGL extension it needs is
    // missing.
    int LoadTexture(const char* path, int textureId, GLenum minFilter, GLenum magFilter,
                    GLenum wrap, bool withOpacity);
    // LoadTexture with the next automatic id (299, 298, ... skipping ids in use).
    int LoadTextureAuto(const char* path, bool withOpacity, GLenum minFilter, GLenum magFilter,
                        GLenum wrap);
    // Makes the texture current on the active unit in replace mode; handles
    // outside 1..count do nothing.
    void Bind(int handle);
    // Binds n textures to units 0..n-1.
    void BindMulti(const int* handles, int n);
    GLenum GetTarget(int handle) const;
    void DeleteAll();

    const char* GetError() const { return error_.c_str(); }
    bool HasError() const { return errorFlag_; }
    int Count() const { return count_; }
    GLuint GetTextureName(int handle) const { return Valid(handle) ? names_[handle] : 0; }

private:
    bool Valid(int handle) const { return handle >= 1 && handle <= count_; }
    int Fail(const std::string& text, const char* path);
    int LoadBmpTexture(const char* path, int textureId, GLenum minFilter, GLenum magFilter,
                       GLenum wrap, bool withOpacity);
    int LoadDdsTexture(const char* path, int textureId, GLenum minFilter, GLenum magFilter,
                       GLenum wrap);
    int Store(int textureId, GLuint name, GLenum target);

    int count_ = 0;
    std::array<int, kCapacity> ids_{};
    std::array<GLuint, kCapacity> names_{};
    std::array<GLenum, kCapacity> targets_{};
    std::string error_ = "No Error";
    bool errorFlag_ = false;
    bool cubeMapReady_ = false;
    bool multitextureReady_ = false;
    int nextAutoId_ = kCapacity;
};
