// model_viewer: draws ".3oc" models with the engine in a hidden window and
// writes the picture as PNG. One model, or every ".3oc" file of a folder in a
// grid (a contact sheet), each framed by its bounding box, with its textures.
//
//   model_viewer [--level 0|1|2] [--size WIDTHxHEIGHT] [--columns N]
//                [--font FILE.ttf] [--two-sided] -o OUT.png MODEL.3oc|FOLDER...
//
// A file whose name holds "L1" gets the files named with "L2" and "L3" in its
// place as levels 1 and 2, when they exist; --level picks the level drawn.
// --font labels each cell with its file name; --two-sided draws the back faces
// too, as the life view draws algae and weeds. Run it under a virtual X server
// (scripts/with-xvfb.sh) where there is no display.

#include "font_mgr.h"
#include "gl3d_object.h"
#include "gl3d_va_object.h"
#include "message_box.h"
#include "png_writer.h"
#include "window.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const char* const kUsage =
    "usage: model_viewer [--level 0|1|2] [--size WIDTHxHEIGHT] [--columns N] "
    "[--font FILE.ttf] [--two-sided] -o OUT.png MODEL.3oc|FOLDER...\n";

// What the command line can set, with the values used when an option is absent. The output and at
// least one input have no usable default, and ParseOptions insists on them. An empty font means no
// labels.
struct Options {
    int level = 0;
    int width = 512;
    int height = 512;
    int columns = 0; // 0: as square a grid as the count allows
    bool twoSided = false;
    std::string font;
    std::string output;
    std::vector<std::string> inputs;
};

// Accepts a whole number from 0 to 16384 and leaves out untouched otherwise. An empty text fails
// because end stays at the start, and "12x" because end stops at the x. A number too long for a
// long comes back from strtol as its limit, so the range test rejects it.
bool ParseInt(const char* text, int& out)
{
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || value < 0 || value > 16384)
        return false;
    out = static_cast<int>(value);
    return true;
}

// Reads the arguments left to right, a later option overriding an earlier one. An option that
// needs a value but stands last fails its hasValue test and falls through to the branch that
// rejects unknown options.
bool ParseOptions(int argc, char** argv, Options& o)
{
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--level" && hasValue) {
            if (!ParseInt(argv[++i], o.level) || o.level > 2)
                return false;
        } else if (arg == "--size" && hasValue) {
            const std::string size = argv[++i];
            // "640x480" splits at the first x into 640 and 480. "640x480x2" is refused, since
            // "480x2" is not a number.
            const size_t x = size.find('x');
            if (x == std::string::npos || !ParseInt(size.substr(0, x).c_str(), o.width) ||
                !ParseInt(size.substr(x + 1).c_str(), o.height) || o.width < 16 || o.height < 16)
                return false;
        } else if (arg == "--columns" && hasValue) {
            if (!ParseInt(argv[++i], o.columns) || o.columns < 1)
                return false;
        } else if (arg == "--two-sided") {
            o.twoSided = true;
        } else if (arg == "--font" && hasValue) {
            o.font = argv[++i];
        } else if (arg == "-o" && hasValue) {
            o.output = argv[++i];
        } else if (!arg.empty() && arg[0] == '-') {
            // A model whose name begins with a dash also ends here; writing it as "./-name.3oc"
            // gets it through.
            return false;
        } else {
            o.inputs.push_back(arg);
        }
    }
    return !o.output.empty() && !o.inputs.empty();
}

bool IsModelFile(const fs::path& path)
{
    std::string ext = path.extension().string();
    // tolower is undefined for negative values other than EOF, so the characters go in as unsigned
    // char.
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext == ".3oc";
}

// Expands folders, without descending into subfolders, and keeps the inputs in the order given. A
// path that is not a folder is taken as it is, whatever its extension, so a misspelt name is
// reported when it fails to load.
std::vector<fs::path> ModelFiles(const std::vector<std::string>& inputs)
{
    std::vector<fs::path> files;
    for (const std::string& input : inputs) {
        std::error_code ec;
        if (fs::is_directory(input, ec)) {
            std::vector<fs::path> found;
            for (const auto& entry : fs::directory_iterator(input, ec))
                if (entry.is_regular_file() && IsModelFile(entry.path()))
                    found.push_back(entry.path());
            // Directory order is unspecified; sorting gives the sheet the same layout on each run.
            std::sort(found.begin(), found.end());
            files.insert(files.end(), found.begin(), found.end());
        } else {
            files.emplace_back(input);
        }
    }
    // Textures are looked up beside the model, so every path names its folder.
    for (fs::path& file : files)
        if (!file.has_parent_path())
            file = fs::path(".") / file;
    return files;
}

// The file with "L1" in its name replaced by "L<n>", if there is one.
fs::path LevelSibling(const fs::path& file, int n)
{
    std::string name = file.filename().string();
    // Only the file name is searched, so an "L1" in a folder's name does no harm. The last match
    // counts: "L1_treeL1.3oc" with n = 2 gives "L1_treeL2.3oc". An empty path means there is no
    // such file.
    const size_t at = name.rfind("L1");
    if (at == std::string::npos)
        return {};
    name.replace(at, 2, "L" + std::to_string(n));
    const fs::path sibling = file.parent_path() / name;
    std::error_code ec;
    return fs::exists(sibling, ec) ? sibling : fs::path{};
}

// One place in the grid. Members are destroyed in reverse order, so the object goes before the
// model it was instantiated from.
struct Cell {
    fs::path file;
    std::unique_ptr<GL3DVAObjectTemplate> model;
    std::unique_ptr<GL3DVAObject> object;
};

// Draws one model into the rectangle given, in OpenGL's coordinates with y counted from the
// bottom. It sets projection, view, culling and blending itself, so cells do not depend on the
// order they are drawn in.
void DrawCell(Cell& cell, int level, bool twoSided, int x, int y, int w, int h)
{
    glViewport(x, y, w, h);
    glScissor(x, y, w, h);
    // The box is laid out as min x, max x, min y, max y, min z, max z. A minimum above its maximum
    // marks an empty box; such a cell, or one without geometry at this level, shows only the
    // background.
    const double* box = cell.object->boundingBox;
    if (cell.object->geometry[level] == nullptr || box[0] > box[1])
        return;
    const double centre[3] = {(box[0] + box[1]) / 2, (box[2] + box[3]) / 2, (box[4] + box[5]) / 2};
    // Half the box's diagonal, the radius of a sphere around it. The floor keeps the camera
    // distance above zero when the box is a single point.
    const double radius = std::max(
        0.5 * std::sqrt((box[1] - box[0]) * (box[1] - box[0]) + (box[3] - box[2]) * (box[3] - box[2]) +
                        (box[5] - box[4]) * (box[5] - box[4])),
        1e-3);
    const double fov = 30.0;
    // The distance at which that sphere just fills the vertical angle, plus 5 percent. A radius of
    // 10 gives 10 / sin(15 degrees) * 1.05, about 40.6; the clip planes then lie at about 2 and
    // 122, well clear of the model's 30.6 to 50.6.
    const double distance = radius / std::sin(fov / 2 * M_PI / 180.0) * 1.05;
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(fov, static_cast<double>(w) / h, distance / 20, distance * 3);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // From the front right, a little above: the way the life view's camera looks down.
    const double yaw = 35 * M_PI / 180, pitch = 25 * M_PI / 180;
    gluLookAt(centre[0] + distance * std::cos(pitch) * std::sin(yaw),
              centre[1] + distance * std::sin(pitch),
              centre[2] + distance * std::cos(pitch) * std::cos(yaw), centre[0], centre[1], centre[2],
              0, 1, 0);
    const bool transparent = cell.object->alphaTexture != 0;
    if (transparent) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    }
    // Set either way for each cell, because the state left by the previous one would otherwise
    // carry over.
    if (transparent || twoSided)
        glDisable(GL_CULL_FACE);
    else
        glEnable(GL_CULL_FACE);
    cell.object->ShowObj(0, level);
    // Blending goes off again so that an opaque model in the next cell is not drawn with it.
    glDisable(GL_BLEND);
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!ParseOptions(argc, argv, options)) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    const std::vector<fs::path> files = ModelFiles(options.inputs);
    if (files.empty()) {
        std::fprintf(stderr, "model_viewer: no .3oc files in the paths given\n");
        return 1;
    }
    // Loading problems go to the terminal: nobody is there to press OK.
    SetMessageBoxHook([](const std::string&, const std::string& text) {
        std::fprintf(stderr, "model_viewer: %s\n", text.c_str());
    });

    PlatformWindowOptions windowOptions;
    windowOptions.title = "model_viewer";
    windowOptions.width = options.width;
    windowOptions.height = options.height;
    windowOptions.hidden = true;
    PlatformWindow window;
    if (!PlatformCreateWindow(windowOptions, window)) {
        std::fprintf(stderr, "model_viewer: no OpenGL window: %s\n", PlatformLastError());
        return 1;
    }

    // A model that fails to load does not stop the run: the others are still drawn and the picture
    // written, but the exit status becomes 1.
    int status = 0;
    {
        std::vector<Cell> cells;
        for (const fs::path& file : files) {
            Cell cell;
            cell.file = file;
            cell.model = std::make_unique<GL3DVAObjectTemplate>(file.string().c_str());
            if (!cell.model->loaded) {
                std::fprintf(stderr, "model_viewer: %s did not load\n", file.string().c_str());
                status = 1;
            }
            for (int level = 1; level <= 2; ++level) {
                // File levels count from 1 and engine levels from 0, so level 1 comes from the
                // "L2" file and level 2 from "L3".
                const fs::path sibling = LevelSibling(file, level + 1);
                if (!sibling.empty())
                    cell.model->Load(sibling.string().c_str(), level);
            }
            cell.object = std::make_unique<GL3DVAObject>();
            cell.model->Instantiate(cell.object.get());
            cells.push_back(std::move(cell));
        }
        FontMgr* fonts = nullptr;
        if (!options.font.empty())
            fonts = new FontMgr(options.font.c_str());

        const int count = static_cast<int>(cells.size());
        // Seven models give ceil(2.65) = 3 columns, and the rounded-up division below gives (7 +
        // 2) / 3 = 3 rows.
        const int columns = options.columns > 0
                                ? options.columns
                                : static_cast<int>(std::ceil(std::sqrt(static_cast<double>(count))));
        const int rows = (count + columns - 1) / columns;
        // Integer division may leave a few pixels over: 512 across 3 columns gives cells of 170
        // and a strip of 2 at the right.
        const int cellW = options.width / columns, cellH = options.height / rows;

        glClearColor(0.4f, 0.4f, 0.75f, 1.0f); // the life view's sky
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glEnable(GL_TEXTURE_2D);
        // Enabled only after the clear, so the background reaches the whole picture, including
        // strips outside the cells. The cells do not overlap, so one depth clear serves them all.
        glEnable(GL_SCISSOR_TEST);
        for (int i = 0; i < count; ++i) {
            const int x = (i % columns) * cellW;
            // Row 0 belongs at the top but OpenGL counts from the bottom: with a height of 512 and
            // cells 170 high it starts at y = 342.
            const int y = options.height - (i / columns + 1) * cellH;
            DrawCell(cells[static_cast<size_t>(i)], options.level, options.twoSided, x, y, cellW, cellH);
        }
        glDisable(GL_SCISSOR_TEST);
        if (fonts != nullptr) {
            // DrawCell left the viewport on the last cell, while the label positions are in pixels
            // of the whole picture.
            glViewport(0, 0, options.width, options.height);
            glColor3f(1, 1, 1);
            for (int i = 0; i < count; ++i) {
                const float x = static_cast<float>((i % columns) * cellW + 4);
                const float y = static_cast<float>(options.height - (i / columns + 1) * cellH + 6);
                fonts->Print(0, x, y, cells[static_cast<size_t>(i)].file.filename().string().c_str());
            }
        }

        datakit::Image shot(options.width, options.height, 3);
        std::vector<uint8_t> rgb(shot.pixels.size());
        // The default alignment of 4 would pad rows whose byte count is not a multiple of 4: at
        // width 510 a row is 1530 bytes but would take 1532, and the read would run past the
        // buffer.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, options.width, options.height, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
        const size_t stride = static_cast<size_t>(options.width) * 3;
        // glReadPixels delivers the bottom row first and the image wants the top row first, so at
        // height 512 row 0 is copied from row 511.
        for (int y = 0; y < options.height; ++y)
            std::memcpy(shot.pixels.data() + static_cast<size_t>(y) * stride,
                        rgb.data() + static_cast<size_t>(options.height - 1 - y) * stride, stride);
        std::string error;
        if (!datakit::WritePng(options.output, shot, &error)) {
            std::fprintf(stderr, "model_viewer: %s\n", error.c_str());
            status = 1;
        }
        // Models and objects go first, then the engine's managers, and the window with its OpenGL
        // context last, so that releasing graphics resources still finds a context.
        cells.clear();
        ReleaseEngineManagers();
    }
    PlatformDestroyWindow(window);
    // The hook stays until after the teardown, so messages raised there still reach the terminal.
    SetMessageBoxHook(nullptr);
    return status;
}
