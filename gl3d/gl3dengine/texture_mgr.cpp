/*
 * Loads pictures into OpenGL textures and binds them by handle. A handle is an index shared by
 * ids_, names_ and targets_; Store fills the next one, and 0 stands for failure. LoadTexture
 * answers a known id at once, otherwise picks the reader by file ending, and both readers end in
 * Store; LoadTextureAuto first finds a free id. Load errors pass through Fail, which keeps the
 * message, while a missing extension gives -1 instead. A context must be current from loading to
 * DeleteAll.
 */
#include "texture_mgr.h"

#include "bmp_reader.h"
#include "data_files.h"
#include "dds_reader.h"
#include "extensions.h"
#include "message_box.h"

#include <GL/glext.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <vector>

namespace {

constexpr size_t kMaxErrorText = 255;
constexpr size_t kMaxPath = 255;

// Only the text is lowered, so the ending must be given in lower case: "TREE.BMP" matches ".bmp",
// while nothing could match ".BMP".
bool EndsWithIgnoringCase(const std::string& text, const char* ending)
{
    const size_t n = std::strlen(ending);
    if (text.size() < n)
        return false;
    for (size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(text[text.size() - n + i])) != ending[i])
            return false;
    return true;
}

// "dir/tree.bmp" -> "dir/tree_o.bmp"
std::string OpacityPath(const std::string& path)
{
    // Needs a path of at least four characters; LoadTexture has already seen the ".bmp" ending by
    // the time this runs.
    std::string result = path;
    result.insert(result.size() - 4, "_o");
    return result;
}

// The upload reads tightly packed rows, whatever the width.
void UploadUnpacked(GLenum target, GLint components, GLenum format, int width, int height,
                    const uint8_t* pixels)
{
    GLint alignment = 4;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    // Rows of 3-byte pixels need not end on a multiple of 4: at width 5 a row takes 15 bytes, and
    // an alignment of 4 would make OpenGL step 16 and shear the picture. The old value is put back
    // afterwards for other uploads.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (target == GL_TEXTURE_1D)
        glTexImage1D(GL_TEXTURE_1D, 0, components, width, 0, format, GL_UNSIGNED_BYTE, pixels);
    else
        glTexImage2D(GL_TEXTURE_2D, 0, components, width, height, 0, format, GL_UNSIGNED_BYTE,
                     pixels);
    glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
}

} // namespace

TextureMgr::TextureMgr() = default;

TextureMgr::~TextureMgr()
{
    DeleteAll();
}

int TextureMgr::Fail(const std::string& text, const char* path)
{
    errorFlag_ = true;
    error_ = text;
    if (path != nullptr && text.size() + std::strlen(path) < kMaxErrorText)
        error_ += path;
    return 0;
}

int TextureMgr::LoadTexture(const char* path, int textureId, GLenum minFilter, GLenum magFilter,
                            GLenum wrap, bool withOpacity)
{
    // The id alone decides: a second load under a known id returns the first texture, even with
    // another path or other filters.
    for (int slot = 0; slot < kCapacity; ++slot)
        if (ids_[static_cast<size_t>(slot)] == textureId)
            return slot;
    if (path == nullptr || std::strlen(path) >= kMaxPath)
        return Fail("ERROR in TextureMgr: Not Enough space to store path and file name", nullptr);
    // Slots are counted from 1, so kCapacity - 1 textures fill the table; this check keeps the
    // ++count_ in Store inside the arrays.
    if (count_ >= kCapacity - 1)
        return Fail("ERROR in TextureMgr: No room for another texture (at most 299): ", path);
    const std::string name(path);
    if (EndsWithIgnoringCase(name, ".bmp"))
        return LoadBmpTexture(path, textureId, minFilter, magFilter, wrap, withOpacity);
    if (EndsWithIgnoringCase(name, ".dds"))
        return LoadDdsTexture(path, textureId, minFilter, magFilter, wrap);
    return Fail("ERROR in TextureMgr: File format not supported: ", path);
}

// Ids are handed out downwards, and one is used up even if its load then fails. Paths are not
// compared, so loading one file twice makes two textures.
int TextureMgr::LoadTextureAuto(const char* path, bool withOpacity, GLenum minFilter,
                                GLenum magFilter, GLenum wrap)
{
    // Skip an id a caller chose for itself; running out is a full table.
    do
        --nextAutoId_;
    while (nextAutoId_ > 0 &&
           std::find(ids_.begin() + 1, ids_.end(), nextAutoId_) != ids_.end());
    if (nextAutoId_ <= 0) {
        nextAutoId_ = 0;
        return Fail("ERROR in TextureMgr: No room for another texture (at most 299): ", path);
    }
    return LoadTexture(path, nextAutoId_, minFilter, magFilter, wrap, withOpacity);
}

int TextureMgr::Store(int textureId, GLuint name, GLenum target)
{
    // Counting up first leaves slot 0 unused, which keeps 0 free as the failure value. The caller
    // must have checked for room.
    const int slot = ++count_;
    ids_[static_cast<size_t>(slot)] = textureId;
    names_[static_cast<size_t>(slot)] = name;
    targets_[static_cast<size_t>(slot)] = target;
    return slot;
}

int TextureMgr::LoadBmpTexture(const char* path, int textureId, GLenum minFilter,
                               GLenum magFilter, GLenum wrap, bool withOpacity)
{
    BmpImage image;
    // A missing file fails quietly; one that fails inside shows the reader's message.
    if (FindFileCaseInsensitive(path).empty() || !LoadBmp(path, image))
        return Fail("ERROR in TextureMgr: Could not load the Bmp ", path);
    // A picture one row high becomes a 1D texture; the target is stored with it because Bind has
    // to enable the same one.
    const GLenum target = image.height == 1 ? GL_TEXTURE_1D : GL_TEXTURE_2D;

    std::vector<uint8_t> rgba;
    if (withOpacity) {
        BmpImage opacity;
        const bool haveOpacity = ReadBmpFile(OpacityPath(path), opacity) == BmpStatus::Ok;
        // A larger opacity picture will do: it is not scaled, and just its first rows and columns
        // are used.
        const bool fits = haveOpacity && opacity.width >= image.width && opacity.height >= image.height;
        if (haveOpacity && !fits) {
            // Refused rather than read past its end: the picture's own channels serve.
            error_ = "ERROR in TextureMgr: Opacity picture smaller than the picture: ";
            if (error_.size() + std::strlen(path) < kMaxErrorText)
                error_ += path;
        }
        // Without a usable opacity picture the picture's own brightness becomes its alpha, and the
        // load goes on: errorFlag_ is left alone even when error_ was set above.
        const BmpImage& source = fits ? opacity : image;
        const size_t pixels = static_cast<size_t>(image.width) * static_cast<size_t>(image.height);
        rgba.resize(pixels * 4);
        for (size_t y = 0; y < static_cast<size_t>(image.height); ++y)
            for (size_t x = 0; x < static_cast<size_t>(image.width); ++x) {
                const uint8_t* c = &image.rgb[(y * static_cast<size_t>(image.width) + x) * 3];
                // Each picture is stepped by its own width: with widths 4 and 8, pixel x = 1, y =
                // 2 is number 9 in the one and 17 in the other.
                const uint8_t* a = &source.rgb[(y * static_cast<size_t>(source.width) + x) * 3];
                uint8_t* out = &rgba[(y * static_cast<size_t>(image.width) + x) * 4];
                out[0] = c[0];
                out[1] = c[1];
                out[2] = c[2];
                // Summed as int, so three bytes cannot overflow; (255 + 128 + 0) / 3 gives an
                // alpha of 127.
                out[3] = static_cast<uint8_t>((a[0] + a[1] + a[2]) / 3);
            }
    }

    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(target, name);
    glTexParameteri(target, GL_TEXTURE_MAG_FILTER, static_cast<GLint>(magFilter));
    glTexParameteri(target, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(minFilter));
    glTexParameteri(target, GL_TEXTURE_WRAP_S, static_cast<GLint>(wrap));
    glTexParameteri(target, GL_TEXTURE_WRAP_T, static_cast<GLint>(wrap));
    if (withOpacity)
        UploadUnpacked(target, 4, GL_RGBA, image.width, image.height, rgba.data());
    else
        UploadUnpacked(target, 3, GL_RGB, image.width, image.height, image.rgb.data());
    return Store(textureId, name, target);
}

int TextureMgr::LoadDdsTexture(const char* path, int textureId, GLenum minFilter,
                               GLenum magFilter, GLenum wrap)
{
    // Compressed uploads need both extensions, so they are checked before the file is read. The
    // result is -1, not 0, and error_ stays as it was: a caller testing for success needs handle >
    // 0.
    if (!LoadExtension("GL_ARB_texture_compression")) {
        PlatformMessageBox("", "GL_ARB_texture_compression could be initialized");
        return -1;
    }
    if (!LoadExtension("GL_EXT_texture_compression_s3tc")) {
        PlatformMessageBox("", "GL_ARB_texture_compression_s3tc could be initialized");
        return -1;
    }
    DdsImage dds;
    const DdsStatus status = ReadDdsFile(path, dds);
    if (status == DdsStatus::CubeMapWithMips)
        return Fail("ERROR in TextureMgr: Cube maps with mip levels are not supported: ", path);
    if (status != DdsStatus::Ok)
        return Fail("ERROR in TextureMgr: Could not load the dds file ", path);

    GLuint name = 0;
    if (!dds.cubeMap) {
        const int levels = std::max(dds.mipCount, 1);
        // A plain filter would read level 0 alone, so with several levels it is exchanged for one
        // that uses them.
        if (levels > 1)
            minFilter = minFilter == GL_LINEAR ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_NEAREST;
        glGenTextures(1, &name);
        glBindTexture(GL_TEXTURE_2D, name);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, static_cast<GLint>(magFilter));
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(minFilter));
        size_t offset = 0;
        int width = dds.width, height = dds.height, level = 0;
        // Stops at the announced level count or once both sides have reached 0. An 8 x 2 picture
        // gives 8 x 2, 4 x 1, 2 x 1 and 1 x 1: a side at 0 is raised to 1 until the other gets
        // there too.
        for (; level < levels && (width != 0 || height != 0); ++level) {
            const int w = std::max(width, 1), h = std::max(height, 1);
            const size_t size = static_cast<size_t>(DxtLevelSize(w, h, dds.format));
            ExtCompressedTexImage2D(GL_TEXTURE_2D, level, dds.format, w, h, 0,
                                    static_cast<GLsizei>(size), dds.data.data() + offset);
            offset += size;
            width /= 2;
            height /= 2;
        }
        // A shorter chain than down to 1 x 1 is still complete.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, level - 1);
        return Store(textureId, name, GL_TEXTURE_2D);
    }

    if (!cubeMapReady_) {
        if (!LoadExtension("GL_ARB_texture_cube_map")) {
            PlatformMessageBox("", "GL_ARB_texture_cube_map could be initialized");
            return -1;
        }
        cubeMapReady_ = true;
    }
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_CUBE_MAP, name);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, static_cast<GLint>(magFilter));
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(minFilter));
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_S, static_cast<GLint>(wrap));
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_T, static_cast<GLint>(wrap));
    // Cube maps with mip levels were turned away above, so each face is one level and face 2, say,
    // begins at 2 * faceSize. The six face targets are consecutive values from
    // GL_TEXTURE_CUBE_MAP_POSITIVE_X.
    const size_t faceSize = static_cast<size_t>(DxtLevelSize(dds.width, dds.height, dds.format));
    for (int face = 0; face < 6; ++face)
        ExtCompressedTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + static_cast<GLenum>(face), 0,
                                dds.format, dds.width, dds.height, 0,
                                static_cast<GLsizei>(faceSize),
                                dds.data.data() + static_cast<size_t>(face) * faceSize);
    // "sky_r.dds": reflection-map coordinates; anything else: normal-map ones.
    const std::string stem = std::string(path).substr(0, std::strlen(path) - 4);
    const bool reflection = EndsWithIgnoringCase(stem, "_r");
    const GLint mode = reflection ? GL_REFLECTION_MAP : GL_NORMAL_MAP;
    glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, mode);
    glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, mode);
    glTexGeni(GL_R, GL_TEXTURE_GEN_MODE, mode);
    return Store(textureId, name, GL_TEXTURE_CUBE_MAP);
}

void TextureMgr::Bind(int handle)
{
    if (!Valid(handle))
        return;
    const GLenum target = targets_[static_cast<size_t>(handle)];
    // In fixed-function OpenGL an enabled cube map takes precedence over 2D and 1D, so it must be
    // switched off here, along with the coordinate generation that would replace the caller's own
    // texture coordinates.
    if (target != GL_TEXTURE_CUBE_MAP) {
        glDisable(GL_TEXTURE_CUBE_MAP);
        glDisable(GL_TEXTURE_GEN_S);
        glDisable(GL_TEXTURE_GEN_T);
        glDisable(GL_TEXTURE_GEN_R);
        glDisable(GL_NORMALIZE);
        glEnable(target);
    } else {
        glEnable(GL_TEXTURE_CUBE_MAP);
        glEnable(GL_TEXTURE_GEN_S);
        glEnable(GL_TEXTURE_GEN_T);
        glEnable(GL_TEXTURE_GEN_R);
        glEnable(GL_NORMALIZE);
    }
    glBindTexture(target, names_[static_cast<size_t>(handle)]);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
}

void TextureMgr::BindMulti(const int* handles, int n)
{
    if (handles == nullptr || n < 1)
        return;
    // A 0 among the later handles calls the whole binding off before any OpenGL state is changed;
    // the first handle is not tested here.
    for (int i = 1; i < n; ++i)
        if (handles[i] == 0)
            return;
    if (!multitextureReady_) {
        if (!LoadExtension("GL_ARB_multitexture")) {
            PlatformMessageBox("", "GL_ARB_multitexture could be initialized");
            return;
        }
        multitextureReady_ = true;
    }
    auto enableTarget = [this](int handle) {
        if (Valid(handle))
            glEnable(GetTarget(handle));
    };
    ExtActiveTexture(GL_TEXTURE0_ARB);
    enableTarget(handles[0]);
    Bind(handles[0]);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    for (int i = 1; i < n; ++i) {
        ExtActiveTexture(GL_TEXTURE0_ARB + static_cast<GLenum>(i));
        enableTarget(handles[i]);
        Bind(handles[i]);
        // Must follow Bind, which sets GL_REPLACE on the active unit.
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    }
    for (int i = 1; i < n; ++i) {
        ExtActiveTexture(GL_TEXTURE0_ARB + static_cast<GLenum>(i));
        if (Valid(handles[i]))
            glDisable(GetTarget(handles[i]));
    }
    glEnable(GL_TEXTURE_2D);
}

GLenum TextureMgr::GetTarget(int handle) const
{
    // 0 is not a texture target, so BindMulti tests the handle before passing the result to
    // glEnable or glDisable.
    return Valid(handle) ? targets_[static_cast<size_t>(handle)] : 0;
}

void TextureMgr::DeleteAll()
{
    for (int slot = 1; slot <= count_; ++slot) {
        GLuint& name = names_[static_cast<size_t>(slot)];
        if (name != 0)
            glDeleteTextures(1, &name);
        // Cleared so that a second run, such as the destructor's after an explicit call, does not
        // delete a name OpenGL may have given out again; clearing the id as well stops LoadTexture
        // from finding the dead slot under its old id.
        name = 0;
        ids_[static_cast<size_t>(slot)] = 0;
    }
}
