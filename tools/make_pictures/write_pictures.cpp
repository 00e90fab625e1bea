/*
 * Paints each picture and writes it under the root folder, stopping at the first failure. Opaque
 * pictures go out as 24-bit images, the interface panels with their opacity, and the sky as one
 * compressed cube map.
 */
#include <utility>

#include "bmp_writer.h"
#include "dds_writer.h"
#include "pictures.h"

bool WritePictures(const std::filesystem::path& root, const std::filesystem::path& font, std::string* error) {
    std::error_code ec;
    std::filesystem::create_directories(root, ec);
    // A folder that already exists is no error, so the tool can run again over the same tree.
    if (ec) {
        if (error) *error = "cannot create " + root.string() + ": " + ec.message();
        return false;
    }
    using datakit::WriteBmp;
    using datakit::WriteBmpWithOpacity;
    std::array<datakit::Image, 6> faces;
    std::array<Canvas, 6> sky = PaintSky(512);
    for (int f = 0; f < 6; ++f) faces[f] = sky[f].Rgb24();
    Canvas startUp;
    // The && chain runs strictly left to right: a failure leaves the earlier files in place and
    // the later ones unwritten. The font is first opened after eight pictures are written, so a
    // bad font still leaves those behind.
    return WriteBmp(root / "sand1.bmp", PaintSand().Rgb24(), {}, error) &&
           WriteBmp(root / "particle.bmp", PaintParticle().Rgb24(), {}, error) &&
           datakit::WriteDdsCubeMap(root / "SkyCubemap.dds", faces, datakit::DxtFormat::Dxt1, error) &&
           WriteBmpWithOpacity(root / "Menu.bmp", PaintMenu().picture, {}, error) &&
           WriteBmpWithOpacity(root / "MapWindow.bmp", PaintMapWindow().picture, {}, error) &&
           WriteBmpWithOpacity(root / "TopOfWindow.bmp", PaintTopOfWindow().picture, {}, error) &&
           WriteBmpWithOpacity(root / "Window.bmp", PaintWindow().picture, {}, error) &&
           WriteBmp(root / "FullScreenMap.bmp", PaintFullScreenMap().Rgb24(), {}, error) &&
           PaintStartUp(font, startUp, error) &&
           // Written last: the build takes it as the sign that all are there.
           WriteBmp(root / "StartUp.bmp", startUp.Rgb24(), {}, error);
}
