/*
 * Loads vertex-array models into templates and objects, and draws them directly or through a
 * batch. LoadModelLevel does the reading for both classes: a ModelTarget refers to the fields of
 * whichever is being loaded, so one routine fills either. Geometry is kept by the structure
 * manager under the model's structure id and shared from there by plain pointer; textures are
 * shared as handles of the texture manager. Instantiate copies those handles and pointers from a
 * loaded template into an object. The object is then drawn by ShowObj, or handed to a batch by
 * AddToBatch when CanBatch allows it.
 */
#include "gl3d_va_object.h"

#include "data_files.h"
#include "extensions.h"
#include "gl3d_batch.h"
#include "message_box.h"
#include "model_file.h"
#include "structure_mgr.h"
#include "texture_mgr.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cstring>

namespace {

// Where one model load puts what it reads.
struct ModelTarget {
    // References into the model being loaded, so what is written before a failure stays written.
    VAModelFields& model;
    std::vector<int>& textureHandles;
    char (&name)[GL3DObject::kNameSize];
    int& alphaTexture;
    float (&colour)[3];
    double (&boundingBox)[6];
    bool& hasLevels;
    // Null also tells ParseModelHeader to expect the variant without a placement.
    double* placement;  // position and rotation, for the placement variant
    bool headerFields;  // false: keep only the triangle count and the geometry
};

// Works in the order header, textures, geometry, so a refused header leaves the model's name,
// textures and geometry as they were.
bool LoadModelLevel(const char* fileName, int level, ModelTarget& t)
{
    if (level < 0 || level >= 3)
        return false;
    std::vector<uint8_t> bytes;
    if (fileName == nullptr || !ReadDataFile(fileName, bytes)) {
        t.model.loaded = false;
        PlatformMessageBox("", "couldn't load the object");
        return false;
    }
    ByteSpan in(bytes.data(), bytes.size());
    ModelFileHeader header;
    switch (ParseModelHeader(in, t.placement != nullptr, header)) {
    case ModelStatus::Ok:
        break;
    // These two are refused without a message and, like a name that is too long, leave the loaded
    // flag as it was.
    case ModelStatus::BadVersion:
    case ModelStatus::NonZeroField:
        return false;
    case ModelStatus::NameTooLong:
        PlatformMessageBox("", "ERROR: Name of the object is too long");
        return false;
    case ModelStatus::BadStructureId:
        t.model.loaded = false;
        PlatformMessageBox("", "ERROR: Structure id of the object is out of range (0..199)");
        return false;
    case ModelStatus::CannotOpen:
    case ModelStatus::Corrupt:
        t.model.loaded = false;
        PlatformMessageBox("", "couldn't load the object");
        return false;
    }
    StructureMgr& structures = StructureMgr::GetSingleton();
    // The structure id decides whether the geometry in these bytes is read at all: two model files
    // with the same id draw the same shape, that of the first one registered.
    const bool shared = structures.Exists(static_cast<unsigned>(header.structureId));
    const size_t textures = header.textures.size();

    if (t.headerFields) {
        std::memset(t.name, 0, sizeof t.name);
        std::memcpy(t.name, header.name.data(), header.name.size());
        t.alphaTexture = header.alphaTexture;
        std::copy(header.colour, header.colour + 3, t.colour);
        if (t.placement != nullptr)
            std::copy(header.placement, header.placement + 6, t.placement);
        // Without textures the earlier handles stay, but textureCount becomes 0 below, and ShowObj
        // and BatchTexture test that count as well as the handles.
        if (textures >= 1) {
            t.textureHandles.assign(textures, 0);
            t.model.textureUnused.assign(textures, 0.0);
            t.model.textureUOffsets.assign(textures, 0.0);
            t.model.textureVOffsets.assign(textures, 0.0);
        }
        for (size_t i = 0; i < textures; ++i) {
            const ModelTextureRecord& record = header.textures[i];
            t.model.textureUnused[i] = record.unused;
            t.model.textureUOffsets[i] = record.uOffset;
            t.model.textureVOffsets[i] = record.vOffset;
            const std::string path =
                BuildModelPath(fileName, "\\Textures\\", record.fileName.c_str());
            t.textureHandles[i] = TextureMgr::GetSingleton().LoadTexture(
                path.c_str(), record.id, GL_LINEAR, GL_LINEAR, GL_REPEAT, header.alphaTexture != 0);
            // A texture that fails keeps handle 0 in its slot and the load goes on, so the other
            // textures keep their index.
            if (t.textureHandles[i] == 0)
                PlatformMessageBox("", "Error in GL3DVAObject: Texture could not be loaded");
        }
        t.model.textureCount = static_cast<int>(textures);
        std::copy(header.reserved, header.reserved + 3, t.model.reserved);
    }

    // The box starts afresh with each level, so after several successful loads it encloses the
    // level read last.
    ResetModelBoundingBox(t.boundingBox);
    VA* va = nullptr;
    if (shared) {
        va = static_cast<VA*>(structures.Get(header.structureId, STRUCTURE::kTypeVA));
        if (va == nullptr) {
            t.model.loaded = false;
            return false;
        }
        GrowModelBoundingBox(t.boundingBox, va->positions);
    } else {
        std::unique_ptr<VA> read;
        if (ReadModelGeometry(in, header, read, t.boundingBox) != ModelStatus::Ok) {
            // a half-read geometry is never registered
            t.model.loaded = false;
            PlatformMessageBox("", "couldn't load the object");
            return false;
        }
        // Ownership leaves the unique_ptr only once the geometry is whole; the model itself keeps
        // a plain pointer.
        va = read.release();
        structures.Register(header.structureId, va);
    }
    t.model.geometry[level] = va;
    // Shared geometry is drawn as it is held, whatever this file's count says.
    t.model.triangleCount[level] = va->triangleCount;

    // Levels 1 and 2 stand in for each other until both are read. With level 1 loaded alone, level
    // 2 points to the same geometry; a later load of level 2 replaces that pointer and leaves
    // level 1 as it is.
    if (level == 1 && t.model.geometry[2] == nullptr) {
        t.model.geometry[2] = t.model.geometry[1];
        t.model.triangleCount[2] = t.model.triangleCount[1];
    } else if (level == 2 && t.model.geometry[1] == nullptr) {
        t.model.geometry[1] = t.model.geometry[2];
        t.model.triangleCount[1] = t.model.triangleCount[2];
    }
    if (level >= 1)
        t.hasLevels = true;
    t.model.loaded = true;
    return true;
}

} // namespace

// Uses the same parser as a load, but the geometry lands in a local unique_ptr and goes when the
// function returns. Textures are only looked up by path, not decoded. The first problem found is
// the one reported.
std::string ModelFileProblem(const char* fileName)
{
    const std::string shown = HostPath(fileName).lexically_normal().string();
    std::vector<uint8_t> bytes;
    if (!ReadDataFile(fileName, bytes))
        return shown + " is missing or cannot be read";
    ByteSpan in(bytes.data(), bytes.size());
    ModelFileHeader header;
    std::unique_ptr<VA> geometry;
    double boundingBox[6];
    if (ParseModelHeader(in, false, header) != ModelStatus::Ok ||
        ReadModelGeometry(in, header, geometry, boundingBox) != ModelStatus::Ok)
        return shown + " is damaged (not a whole model file)";
    for (const ModelTextureRecord& record : header.textures) {
        const std::string texture = BuildModelPath(fileName, "\\Textures\\", record.fileName.c_str());
        if (FindFileCaseInsensitive(texture).empty())
            return HostPath(texture).lexically_normal().string() + ", a texture of " + shown + ", is missing";
    }
    return {};
}

// The result of the load is not passed on here; the loaded flag, false from the start, tells
// whether it worked.
GL3DVAObjectTemplate::GL3DVAObjectTemplate(const char* fileName)
{
    kind = kKindVertexArray;
    Load(fileName, 0);
}

GL3DVAObjectTemplate::~GL3DVAObjectTemplate() = default;

// Header fields are taken at every level, so the name, colour and alpha flag come from the model
// file loaded last.
bool GL3DVAObjectTemplate::Load(const char* fileName, int level)
{
    ModelTarget target{*this,       textureHandles, name,    alphaTexture, colour,
                       boundingBox, hasLevels,      nullptr, true};
    return LoadModelLevel(fileName, level, target);
}

// Vectors and flags are copied and geometry is shared by pointer, so a later Load or SetCullFaces
// on the template does not reach objects already made. A target of another class gets only the
// base class's treatment.
int GL3DVAObjectTemplate::Instantiate(GL3DObject* target)
{
    auto* object = dynamic_cast<GL3DVAObject*>(target);
    if (object == nullptr)
        return GL3DObjectTemplate::Instantiate(target);
    FillInstance(*object);
    object->cullFaces = cullFaces;
    object->textureCount = textureCount;
    object->textureHandles = textureHandles;
    object->textureUnused = textureUnused;
    object->textureUOffsets = textureUOffsets;
    object->textureVOffsets = textureVOffsets;
    for (int level = 0; level < 3; ++level) {
        object->geometry[level] = geometry[level];
        object->triangleCount[level] = triangleCount[level];
        object->reserved[level] = reserved[level];
    }
    object->loaded = loaded;
    return 1;
}

GL3DVAObject::GL3DVAObject()
{
    // The answer, once asked, stands for the process: asked again, its name
    // was made into a string and looked up at every object made.
    static const bool multitexture = LoadExtension("GL_ARB_multitexture");
    (void)multitexture;
}

// The geometry is not deleted here, since other objects and the template may hold the same
// pointers.
GL3DVAObject::~GL3DVAObject()
{
    loaded = false;
}

// The placement goes to a local array first and reaches position and rotation only after success,
// so a failed load leaves the object where it stood.
bool GL3DVAObject::Load(const char* fileName, int level)
{
    double placement[6] = {0, 0, 0, 0, 0, 0};
    ModelTarget target{*this,       textureHandles, name,
                       alphaTexture, colour,        boundingBox,
                       hasLevels,   level == 0 ? placement : nullptr,
                       level == 0};
    const bool ok = LoadModelLevel(fileName, level, target);
    if (ok && level == 0) {
        std::copy(placement, placement + 3, position);
        std::copy(placement + 3, placement + 6, rotation);
    }
    return ok;
}

// The early returns come before the first push, which keeps the name, matrix and attribute stacks
// balanced. A return added further down would have to undo what was pushed by then.
int GL3DVAObject::ShowObj(float frameTime, int level)
{
    if (level < 0 || level >= 3 || geometry[level] == nullptr)
        return 0;
    if (geometry[0] == nullptr) {
        PlatformMessageBox("", "In VAObject::ShowObj(): problem with array");
        return 1;
    }
    // Motion comes before the visibility test, so a hidden object goes on moving.
    if (moving == 1)
        Update(frameTime);
    if (!visible)
        return 1;
    // OpenGL ignores the name stack outside selection mode, so the same code serves drawing and
    // picking.
    if (id != -1)
        glPushName(static_cast<GLuint>(id));
    glPushMatrix();
    ApplyPlacement();

    VA& va = *geometry[level];
    const int textures = static_cast<int>(textureHandles.size());
    const bool withTextures = textureCount > 0 && textures > 0;
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    if (!withTextures || va.texCoordLayers.empty())
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);

    TextureMgr& textureMgr = TextureMgr::GetSingleton();
    if (withTextures && textures == 1) {
        textureMgr.Bind(textureHandles[0]);
    } else if (withTextures) {
        textureMgr.BindMulti(textureHandles.data(), textures);
    } else {
        // No texture: the flat colour, with texturing off so that no texture
        // bound by an earlier object shows through.
        glPushAttrib(GL_ENABLE_BIT);
        glDisable(GL_TEXTURE_1D);
        glDisable(GL_TEXTURE_2D);
        glDisable(GL_TEXTURE_CUBE_MAP);
        // Only the enable bits were pushed, so this colour stays current after glPopAttrib.
        glColor3fv(colour);
    }
    const bool cubeMap = withTextures && textureMgr.GetTarget(textureHandles[0]) == GL_TEXTURE_CUBE_MAP;
    // One texture layer at most: drawn from the geometry's float buffer.
    const unsigned buffer = textures <= 1 && !cubeMap ? va.DrawBuffer() : 0;
    int clientUnits = 0;
    // With no buffer (0) the arrays of doubles in memory are used instead.
    if (buffer != 0) {
        const auto offset = [](size_t bytes) { return reinterpret_cast<const void*>(bytes); };
        // While a buffer is bound, OpenGL takes the pointers below as byte offsets into it: three
        // floats of position at 0, three of normal at 12, two texture coordinates at 24.
        ExtBindBuffer(GL_ARRAY_BUFFER_ARB, buffer);
        glVertexPointer(3, GL_FLOAT, VA::kDrawStride, offset(0));
        glNormalPointer(GL_FLOAT, VA::kDrawStride, offset(12));
        if (withTextures && !va.texCoordLayers.empty())
            glTexCoordPointer(2, GL_FLOAT, VA::kDrawStride, offset(24));
    } else {
        glVertexPointer(3, GL_DOUBLE, 0, va.positions.data());
        glNormalPointer(GL_DOUBLE, 0, va.normals.data());
        if (withTextures && !cubeMap && !va.texCoordLayers.empty()) {
            if (textures == 1) {
                glTexCoordPointer(2, GL_DOUBLE, 0, va.texCoordLayers[0].data());
            } else {
                // One coordinate layer per unit, as far as the geometry has layers.
                clientUnits = std::min(textures, static_cast<int>(va.texCoordLayers.size()));
                // With three textures and two layers, units 0 and 1 get coordinates and unit 2
                // gets none.
                for (int i = 0; i < clientUnits; ++i) {
                    ExtClientActiveTexture(GL_TEXTURE0_ARB + static_cast<GLenum>(i));
                    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
                    glTexCoordPointer(2, GL_DOUBLE, 0, va.texCoordLayers[static_cast<size_t>(i)].data());
                }
            }
        }
    }
    // A model with an alpha texture leaves the culling state alone, even when cullFaces is false.
    const bool twoSided = alphaTexture == 0 && !cullFaces;
    if (twoSided)
        glDisable(GL_CULL_FACE);
    DrawArrays(level);
    if (twoSided)
        glEnable(GL_CULL_FACE);
    // Left bound, the buffer would make OpenGL read the next object's memory pointers as offsets.
    if (buffer != 0)
        ExtBindBuffer(GL_ARRAY_BUFFER_ARB, 0);
    // Runs down to unit 1 only; the next ShowObj sets unit 0's array state for itself, which is
    // why unit 0 has to be the active one again afterwards.
    for (int i = clientUnits - 1; i >= 1; --i) {
        ExtClientActiveTexture(GL_TEXTURE0_ARB + static_cast<GLenum>(i));
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    }
    if (clientUnits > 1)
        ExtClientActiveTexture(GL_TEXTURE0_ARB);
    if (!withTextures)
        glPopAttrib();
    glPopMatrix();
    if (id != -1)
        glPopName();
    return 1;
}

// The arrays hold three vertices for each triangle and there is no index list, so 12 triangles
// draw 36 vertices.
void GL3DVAObject::DrawArrays(int level)
{
    glDrawArrays(GL_TRIANGLES, 0, 3 * triangleCount[level]);
}

int GL3DVAObject::BatchTexture() const
{
    return textureCount > 0 && !textureHandles.empty() ? textureHandles[0] : 0;
}

// A batch entry carries one texture and one colour, so anything needing more goes through ShowObj,
// as does a cube map. Level 0 must be present even when a coarser level is wanted.
bool GL3DVAObject::CanBatch() const
{
    if (textureHandles.size() > 1 || alphaTexture != 0 || moving == 1 || geometry[0] == nullptr)
        return false;
    const int texture = BatchTexture();
    return texture == 0 || TextureMgr::GetSingleton().GetTarget(texture) == GL_TEXTURE_2D;
}

// A hidden model or a level without geometry adds nothing, yet AddToBatch still answers true for
// it.
void GL3DVAObject::AddPlacedToBatch(GL3DBatch& batch, int level, const GL3DPlacement& placement)
{
    if (level < 0 || level >= 3 || geometry[level] == nullptr || !visible)
        return;
    batch.AddModel(*geometry[level], triangleCount[level], placement, BatchTexture(), colour,
                   alphaTexture == 0 && !cullFaces);
}

bool GL3DVAObject::AddToBatch(GL3DBatch& batch, float, int level, double viewYaw)
{
    if (!CanBatch())
        return false;
    // Handled apart because a billboard is built from the bounding box and the view's yaw, not
    // from a level's geometry.
    if (level == kBillboardLevel) {
        const int texture = textureHandles.empty() ? 0 : textureHandles[0];
        // Tested again because this handle is used whatever textureCount says, while CanBatch
        // asked about BatchTexture.
        if (texture != 0 && TextureMgr::GetSingleton().GetTarget(texture) != GL_TEXTURE_2D)
            return false;
        batch.AddBillboard(BillboardPlacement(viewYaw, boundingBox), texture, colour);
        return true;
    }
    AddPlacedToBatch(batch, level, GL3DPlacement::Of(position, rotation));
    return true;
}
