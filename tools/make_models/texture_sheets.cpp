#include "texture_sheets.h"

#include <cmath>

#include "noise.h"

namespace {

constexpr int kSize = 256;

constexpr Skin At(int x0, int y0, int x1, int y1) { return Skin{kSize, kSize, Region{x0, y0, x1, y1}}; }

double Fbm(double u, double v, double frequency, uint32_t seed, int octaves = 4) {
    return Fbm2(u * frequency, v * frequency, seed, octaves);
}

// A shine on the brightest rows of a shaded region, for glossy shells.
Rgb Gloss(Rgb c, double v, double strength) {
    double s = SmoothStep(0.78, 1.0, v) * strength;
    return Mix(c, Rgb{1, 1, 1}, s);
}

// Brightness of a dome seen from above at (a, b) in -1 .. 1 (a right, b to
// the front), with a highlight: the light of a decal painted on a shell.
double DomeLight(double a, double b, double height) {
    double h2 = 1 - a * a - b * b;
    double h = h2 > 0 ? std::sqrt(h2) : 0;
    Vec3 n = Normalize({a, h * height, -b});
    return LightLevel(n);
}

}  // namespace

namespace skins {
const Skin kWeedBlade = At(0, 0, 192, 256), kWeedSeed = At(192, 0, 256, 128), kWeedStalk = At(192, 128, 256, 256);
const Skin kGreenWeedBlade = At(0, 0, 192, 256), kGreenWeedBud = At(192, 0, 256, 128),
           kGreenWeedStalk = At(192, 128, 256, 256);
const Skin kAlgaeFrond = At(0, 0, 256, 256);
const Skin kSunDisc = At(0, 0, 128, 128), kSunBract = At(0, 128, 128, 256), kSunStem = At(128, 0, 256, 256);
const Skin kPetal = At(0, 0, 128, 256), kLeaf = At(128, 0, 256, 256);
const Skin kHerbivorChitin = At(0, 0, 192, 256), kHerbivorEye = At(192, 0, 256, 64),
           kHerbivorLeg = At(192, 64, 256, 256);
const Skin kSpiderLeg = At(0, 0, 256, 256);
const Skin kInsectLeg = At(0, 0, 256, 256);
const Skin kBark = At(0, 0, 128, 256), kFoliage = At(128, 0, 256, 256);
const Skin kLadyBugShell = At(0, 0, 160, 160), kLadyBugPronotum = At(160, 0, 256, 96),
           kLadyBugBlack = At(160, 96, 256, 256);
const Skin kSpiderAbdomen = At(0, 0, 160, 192), kSpiderCarapace = At(160, 0, 256, 160),
           kSpiderGloss = At(160, 160, 256, 256);
const Skin kAntChitin = At(0, 0, 192, 256), kAntEye = At(192, 0, 256, 128), kAntThin = At(192, 128, 256, 256);
const Skin kBasalt = At(0, 0, 256, 128), kSandstone = At(0, 128, 256, 256);
const Skin kGranite = At(0, 0, 256, 256);
const Skin kCharredBody = At(0, 0, 192, 256), kCharredLeg = At(192, 0, 256, 256);
}  // namespace skins

const char* TextureFileName(int id) {
    static const char* const names[kTextureCount] = {
        "Weed.bmp",      "Algae.bmp",  "SunPlant.bmp", "Herbivor.bmp", "Predator.bmp",
        "Omnivor.bmp",   "tree.bmp",   "FEUILLE.bmp",  "GreenWeed.bmp", "LadyBug.bmp",
        "Spider.bmp",    "ant.bmp",    "Rock.bmp",     "charred.bmp",  "Rock2.bmp"};
    return id >= 1 && id <= kTextureCount ? names[id - 1] : "";
}

namespace {

// Leaf blades: u runs from the base to the tip.
void PaintBlades(Canvas& p, const Skin& blade, Rgb base, Rgb tip, uint32_t seed) {
    PaintShaded(p, blade.region, [&](double u, double v) {
        Rgb c = Mix(base, tip, SmoothStep(0.1, 1.0, u));
        double mottle = Fbm(u, v, 8, seed);
        return c * (0.85 + 0.3 * mottle);
    });
}

void PaintStalk(Canvas& p, const Skin& stalk, Rgb colour, uint32_t seed) {
    PaintShaded(p, stalk.region, [&](double u, double v) { return colour * (0.9 + 0.2 * Fbm(u, v, 6, seed)); });
}

Canvas PaintWeed() {
    Canvas p(kSize, kSize);
    PaintBlades(p, skins::kWeedBlade, Hex(0x4E6B22), Hex(0xB5B04A), 11);
    // Ripe seed heads: straw with darker grains.
    PaintShaded(p, skins::kWeedSeed.region, [](double u, double v) {
        double grain = Fbm(u, v, 24, 12, 2);
        return Mix(Hex(0xC9A55A), Hex(0x7A5A2A), SmoothStep(0.55, 0.8, grain));
    });
    PaintStalk(p, skins::kWeedStalk, Hex(0x8C8A3E), 13);
    return p;
}

Canvas PaintGreenWeed() {
    Canvas p(kSize, kSize);
    PaintBlades(p, skins::kGreenWeedBlade, Hex(0x2F6B1E), Hex(0x8CC63F), 21);
    // Young flower buds: white petals round a yellow heart (u across the bud).
    PaintShaded(p, skins::kGreenWeedBud.region, [](double u, double v) {
        double heart = SmoothStep(0.35, 0.15, std::fabs(u - 0.5));
        return Mix(Hex(0xF2F2E6), Hex(0xF2C230), heart) * (0.95 + 0.1 * Fbm(u, v, 10, 22, 2));
    });
    PaintStalk(p, skins::kGreenWeedStalk, Hex(0x4C8A2A), 23);
    return p;
}

Canvas PaintAlgae() {
    Canvas p(kSize, kSize);
    // Broad ruffled lobes: blue-green with paler veins toward the rim (u runs
    // from the heart of the clump out to the lobe's rim).
    PaintShaded(p, skins::kAlgaeFrond.region, [](double u, double v) {
        Rgb c = Mix(Hex(0x1E4F3A), Hex(0x4E9A5A), SmoothStep(0.0, 0.9, u));
        double vein = std::pow(std::fabs(std::sin((v * 9 + Fbm(u, v, 3, 31) * 2) * kPi)), 12.0);
        double spots = SmoothStep(0.62, 0.75, Fbm(u, v, 14, 32, 3));
        c = Mix(c, Hex(0x9CCB7A), 0.35 * vein * u);
        return Mix(c, Hex(0x2C6E4C), 0.5 * spots);
    });
    return p;
}

Canvas PaintSunPlant() {
    Canvas p(kSize, kSize);
    // The flower's disc, seen from the front: seeds in a golden-angle
    // spiral, dark in the middle, with the light of a shallow dome.
    const Region& d = skins::kSunDisc.region;
    int w = d.x1 - d.x0;
    Canvas disc(w, w, Hex(0x3A2410));
    constexpr int seeds = 420;
    for (int i = 0; i < seeds; ++i) {
        double r = std::sqrt((i + 0.5) / seeds) * 0.47 * w;
        double a = i * 2.399963229728653;
        double size = 1.2 + 1.6 * (r / (0.47 * w));
        Rgb c = Mix(Hex(0x2A170A), Hex(0x8A5A22), r / (0.47 * w));
        FillCircle(disc, w / 2.0 + r * std::cos(a), w / 2.0 + r * std::sin(a), size, c);
    }
    for (int y = 0; y < w; ++y)
        for (int x = 0; x < w; ++x) {
            double a = (x + 0.5) / w * 2 - 1, b = 1 - (y + 0.5) / w * 2;
            p.Set(d.x0 + x, d.y0 + y, disc.Get(x, y) * DomeLight(a * 0.9, b * 0.9, 0.8));
        }
    PaintShaded(p, skins::kSunBract.region, [](double u, double v) {
        return Mix(Hex(0x2E5A1A), Hex(0x5C8A2C), u) * (0.9 + 0.2 * Fbm(u, v, 10, 41, 3));
    });
    PaintShaded(p, skins::kSunStem.region, [](double u, double v) {
        double fibre = 0.5 + 0.5 * std::sin((u * 40 + 3 * Fbm(u, v, 4, 42)) * kPi);
        return Mix(Hex(0x4A7A22), Hex(0x6E9A34), 0.3 * fibre);
    });
    return p;
}

Canvas PaintFeuille() {
    Canvas p(kSize, kSize);
    // Petals: deep orange at the base to bright yellow at the tip, with fine
    // lengthwise lines (u from base to tip).
    PaintShaded(p, skins::kPetal.region, [](double u, double v) {
        Rgb c = Mix(Hex(0xE07A10), Hex(0xFFD21E), SmoothStep(0.0, 0.55, u));
        double line = std::pow(std::fabs(std::sin(v * 23 * kPi)), 6.0);
        return c * (0.93 + 0.07 * (1 - line)) * (0.95 + 0.1 * Fbm(u, v, 9, 51, 2));
    });
    // Leaves: mid green with a paler midrib and side veins (u along the leaf).
    PaintShaded(p, skins::kLeaf.region, [](double u, double v) {
        Rgb c = Mix(Hex(0x2F6A1F), Hex(0x4F8F2B), Fbm(u, v, 5, 52));
        double vein = std::pow(std::fabs(std::sin((u * 7 + v * 2.5) * kPi)), 16.0);
        return Mix(c, Hex(0x8DBB5A), 0.45 * vein);
    });
    return p;
}

// Hard shells: dark, slightly mottled, with a shine on the lit side.
Rgb Chitin(double u, double v, Rgb dark, Rgb light, uint32_t seed, double gloss) {
    Rgb c = Mix(dark, light, 0.35 * Fbm(u, v, 7, seed));
    return Gloss(c, v, gloss);
}

Canvas PaintHerbivor() {
    Canvas p(kSize, kSize);
    PaintShaded(p, skins::kHerbivorChitin.region,
                [](double u, double v) { return Chitin(u, v, Hex(0x3F5A1E), Hex(0x8FAF3A), 61, 0.35); });
    PaintShaded(p, skins::kHerbivorEye.region, [](double, double v) { return Gloss(Hex(0x101008), v, 0.7); });
    PaintShaded(p, skins::kHerbivorLeg.region,
                [](double u, double v) { return Chitin(u, v, Hex(0x2E3A14), Hex(0x5A6A2A), 62, 0.2); });
    return p;
}

Canvas PaintPredator() {
    Canvas p(kSize, kSize);
    // Hairy spider legs, banded at the joints (u along the leg).
    PaintShaded(p, skins::kSpiderLeg.region, [](double u, double v) {
        double band = SmoothStep(0.1, 0.0, std::fabs(std::fmod(u * 4 + 0.15, 1.0) - 0.5) - 0.38);
        Rgb c = Mix(Hex(0x3A2A1A), Hex(0xB08A5A), band);
        double hair = Fbm(u, v, 40, 71, 2);
        return c * (0.8 + 0.4 * hair);
    });
    return p;
}

Canvas PaintOmnivor() {
    Canvas p(kSize, kSize);
    PaintShaded(p, skins::kInsectLeg.region,
                [](double u, double v) { return Chitin(u, v, Hex(0x1A1410), Hex(0x4A3222), 81, 0.25); });
    return p;
}

Canvas PaintTree() {
    Canvas p(kSize, kSize);
    // Bark: deep vertical fissures (u goes round the trunk).
    PaintShaded(p, skins::kBark.region, [](double u, double v) {
        double ridge = Fbm(u * 3, v * 0.4, 9, 91, 4);
        double fissure = SmoothStep(0.42, 0.3, ridge);
        Rgb c = Mix(Hex(0x6B4E32), Hex(0x8A6A48), Fbm(u, v, 12, 92, 3));
        return Mix(c, Hex(0x2E2014), 0.8 * fissure);
    });
    // Foliage: clustered leaves with darker gaps and lighter tips.
    PaintShadedTiles(p, skins::kFoliage.region, skins::kFoliageTilesAcross, skins::kFoliageTilesDown,
                     [](double u, double v) {
        CellDistance cell = Cellular2(u * 7, v * 7, 93, 7);
        double leaf = SmoothStep(0.0, 0.9, cell.second - cell.nearest);
        double tone = (cell.cellId % 1000) / 1000.0;
        Rgb c = Mix(Hex(0x2A5A1C), Hex(0x5E9A30), tone);
        return Mix(Hex(0x163010), c, 0.4 + 0.6 * leaf);
    });
    return p;
}

Canvas PaintLadyBug() {
    Canvas p(kSize, kSize);
    // The wing cases from above (front at the top): red with seven black
    // spots and the black seam down the middle, lit as a dome.
    const Region& s = skins::kLadyBugShell.region;
    int w = s.x1 - s.x0;
    Canvas shell(w, w, Hex(0xD01E14));
    struct Spot {
        double a, b, r;
    };
    const Spot spots[] = {{0.0, 0.78, 0.16},   {-0.42, 0.42, 0.17}, {0.42, 0.42, 0.17}, {-0.55, -0.1, 0.19},
                          {0.55, -0.1, 0.19},  {-0.3, -0.55, 0.17}, {0.3, -0.55, 0.17}};
    for (const Spot& sp : spots)
        FillCircle(shell, (sp.a + 1) / 2 * w, (1 - sp.b) / 2 * w, sp.r / 2 * w, Hex(0x141010));
    for (int y = 0; y < w; ++y)
        for (int x = 0; x < w; ++x) {
            double a = (x + 0.5) / w * 2 - 1, b = 1 - (y + 0.5) / w * 2;
            Rgb c = shell.Get(x, y);
            // The seam between the wing cases, fading out where the shell
            // turns down at the back.
            double seam = SmoothStep(0.035, 0.015, std::fabs(a)) * SmoothStep(0.85, 0.75, b) * SmoothStep(-0.95, -0.8, b);
            c = Mix(c, Hex(0x140C0A), seam);
            c = c * (0.92 + 0.16 * Fbm((x + 0.5) / w, (y + 0.5) / w, 16, 101, 2));
            double light = DomeLight(a * 0.95, b * 0.95, 0.9);
            Rgb lit = c * light;
            // A soft highlight where the light glints off the lacquer.
            double glint = std::exp(-((a + 0.3) * (a + 0.3) + (b - 0.25) * (b - 0.25)) / 0.03);
            p.Set(s.x0 + x, s.y0 + y, Mix(lit, Rgb{1, 0.92, 0.9}, 0.55 * glint));
        }
    // Behind the head: black with a white patch on either side.
    const Region& n = skins::kLadyBugPronotum.region;
    int nw = n.x1 - n.x0, nh = n.y1 - n.y0;
    for (int y = 0; y < nh; ++y)
        for (int x = 0; x < nw; ++x) {
            double a = (x + 0.5) / nw * 2 - 1, b = 1 - (y + 0.5) / nh * 2;
            double patch = SmoothStep(0.32, 0.22, std::hypot(std::fabs(a) - 0.62, (b - 0.15) * 0.9));
            Rgb c = Mix(Hex(0x121010), Hex(0xF0EEE6), patch);
            p.Set(n.x0 + x, n.y0 + y, c * DomeLight(a * 0.9, b * 0.9, 0.7));
        }
    PaintShaded(p, skins::kLadyBugBlack.region, [](double u, double v) {
        return Chitin(u, v, Hex(0x120E0C), Hex(0x302824), 102, 0.3);
    });
    return p;
}

Canvas PaintSpider() {
    Canvas p(kSize, kSize);
    // The abdomen from above (front at the top): brown with a dark scalloped
    // band down the back and a pale cross, lit as a dome.
    const Region& s = skins::kSpiderAbdomen.region;
    int w = s.x1 - s.x0, h = s.y1 - s.y0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            double a = (x + 0.5) / w * 2 - 1, b = 1 - (y + 0.5) / h * 2;
            double u = (x + 0.5) / w, v = (y + 0.5) / h;
            Rgb c = Mix(Hex(0x8A6238), Hex(0xB08450), Fbm(u, v, 9, 111));
            double scallop = 0.42 + 0.08 * std::cos(b * 5.5 * kPi);
            double band = SmoothStep(scallop + 0.05, scallop - 0.02, std::fabs(a)) * SmoothStep(-0.95, -0.7, b);
            c = Mix(c, Hex(0x3E2412), 0.85 * band);
            double cross = SmoothStep(0.09, 0.04, std::fabs(a)) * SmoothStep(0.1, 0.5, b) * SmoothStep(0.75, 0.6, b);
            cross = std::max(cross, SmoothStep(0.07, 0.03, std::fabs(b - 0.4)) * SmoothStep(0.3, 0.2, std::fabs(a)));
            c = Mix(c, Hex(0xF0E6D0), 0.9 * cross);
            p.Set(s.x0 + x, s.y0 + y, c * DomeLight(a * 0.9, b * 0.9, 0.8));
        }
    PaintShaded(p, skins::kSpiderCarapace.region, [](double u, double v) {
        Rgb c = Mix(Hex(0x4A3220), Hex(0x8A6440), Fbm(u, v, 8, 112));
        return Gloss(c, v, 0.15);
    });
    PaintShaded(p, skins::kSpiderGloss.region, [](double, double v) { return Gloss(Hex(0x0E0A08), v, 0.8); });
    return p;
}

Canvas PaintAnt() {
    Canvas p(kSize, kSize);
    // Dark red-brown, almost black, with a strong shine.
    PaintShaded(p, skins::kAntChitin.region,
                [](double u, double v) { return Chitin(u, v, Hex(0x3A1A10), Hex(0x7A3A22), 121, 0.45); });
    PaintShaded(p, skins::kAntEye.region, [](double, double v) { return Gloss(Hex(0x0A0808), v, 0.8); });
    PaintShaded(p, skins::kAntThin.region,
                [](double u, double v) { return Chitin(u, v, Hex(0x2A140C), Hex(0x5A2E1A), 122, 0.2); });
    return p;
}

Canvas PaintRock() {
    Canvas p(kSize, kSize);
    // Basalt: dark grey, fine grain with a few pale flecks.
    PaintShadedTiles(p, skins::kBasalt.region, skins::kStoneTilesAcross, skins::kStoneTilesDown, [](double u, double v) {
        double grain = Fbm(u, v, 20, 131, 4);
        double fleck = SmoothStep(0.74, 0.8, Fbm(u, v, 45, 132, 2));
        Rgb c = Mix(Hex(0x2C2A2A), Hex(0x5A5654), grain);
        return Mix(c, Hex(0x9A948C), 0.6 * fleck);
    });
    // Sandstone: warm layers (u runs up the rock, so the layers lie flat).
    PaintShaded(p, skins::kSandstone.region, [](double u, double v) {
        // Beds of uneven thickness, from pale buff to rust.
        double bed = Fbm(u * 6 + 0.6 * Fbm(u, v, 3, 133), 0.5, 1, 135, 3);
        Rgb c = Mix(Hex(0x9A5232), Hex(0xD0A478), SmoothStep(0.3, 0.7, bed));
        double seam = SmoothStep(0.04, 0.0, std::fabs(std::sin((u * 9 + 0.5 * bed) * kPi)));
        c = Mix(c, Hex(0x6A3A24), 0.5 * seam);
        return c * (0.88 + 0.24 * Fbm(u, v, 18, 134, 3));
    });
    return p;
}

Canvas PaintRock2() {
    Canvas p(kSize, kSize);
    // Granite: light grey with black, white and pink crystals.
    PaintShadedTiles(p, skins::kGranite.region, skins::kGraniteTilesAcross, skins::kGraniteTilesDown,
                     [](double u, double v) {
                         CellDistance cell = Cellular2(u * 18, v * 18, 151, 18);
                         double pick = (cell.cellId % 100) / 100.0;
                         Rgb crystal = pick < 0.12   ? Hex(0x6E6A68)
                                       : pick < 0.45 ? Hex(0xC8C2BC)
                                       : pick < 0.6  ? Hex(0xC0A49C)
                                                     : Hex(0xA8A4A0);
                         return crystal * (0.9 + 0.2 * Fbm(u, v, 6, 152, 3));
                     });
    return p;
}

Canvas PaintCharred() {
    Canvas p(kSize, kSize);
    // A dried-out body: ashen grey-brown, cracked, with sooty patches.
    PaintShaded(p, skins::kCharredBody.region, [](double u, double v) {
        Rgb c = Mix(Hex(0x5A5048), Hex(0x9A9088), Fbm(u, v, 6, 142));
        return Mix(c, Hex(0x1E1A18), 0.6 * SmoothStep(0.5, 0.7, Fbm(u, v, 4, 143)));
    });
    PaintShaded(p, skins::kCharredLeg.region,
                [](double u, double v) { return Mix(Hex(0x2A2420), Hex(0x5A5048), Fbm(u, v, 8, 144)); });
    return p;
}

}  // namespace

Canvas PaintTexture(int id) {
    switch (id) {
        case kTexWeed: return PaintWeed();
        case kTexAlgae: return PaintAlgae();
        case kTexSunPlant: return PaintSunPlant();
        case kTexHerbivor: return PaintHerbivor();
        case kTexPredator: return PaintPredator();
        case kTexOmnivor: return PaintOmnivor();
        case kTexTree: return PaintTree();
        case kTexFeuille: return PaintFeuille();
        case kTexGreenWeed: return PaintGreenWeed();
        case kTexLadyBug: return PaintLadyBug();
        case kTexSpider: return PaintSpider();
        case kTexAnt: return PaintAnt();
        case kTexRock: return PaintRock();
        case kTexCharred: return PaintCharred();
        case kTexRock2: return PaintRock2();
        default: return Canvas{};
    }
}
