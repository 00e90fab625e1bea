#pragma once
#include <string>
#include <vector>

#include "canvas.h"
#include "skin.h"

// The model textures: ids 1 to 15 in the registry order, each a picture cut
// into the regions the models map onto.
enum TextureId {
    kTexWeed = 1,
    kTexAlgae,
    kTexSunPlant,
    kTexHerbivor,
    kTexPredator,
    kTexOmnivor,
    kTexTree,
    kTexFeuille,
    kTexGreenWeed,
    kTexLadyBug,
    kTexSpider,
    kTexAnt,
    kTexRock,
    kTexCharred,
    kTexRock2,
};
constexpr int kTextureCount = 15;

// File name in the "textures" folder of texture id 1 .. 15.
const char* TextureFileName(int id);

// The picture of texture id 1 .. 15.
Canvas PaintTexture(int id);

// Where each part of each model lies in its texture.
namespace skins {
extern const Skin kWeedBlade, kWeedSeed, kWeedStalk;
extern const Skin kGreenWeedBlade, kGreenWeedBud, kGreenWeedStalk;
extern const Skin kAlgaeFrond;
extern const Skin kSunDisc, kSunBract, kSunStem;
extern const Skin kPetal, kLeaf;
extern const Skin kHerbivorChitin, kHerbivorEye, kHerbivorLeg;
extern const Skin kSpiderLeg;
extern const Skin kInsectLeg;
extern const Skin kBark, kFoliage;
extern const Skin kLadyBugShell, kLadyBugPronotum, kLadyBugBlack;
extern const Skin kSpiderAbdomen, kSpiderCarapace, kSpiderGloss;
extern const Skin kAntChitin, kAntEye, kAntThin;
extern const Skin kBasalt, kSandstone;
extern const Skin kGranite;
extern const Skin kCharredBody, kCharredLeg;

// The tile grids of the tiled regions (see PaintShadedTiles).
constexpr int kStoneTilesAcross = 4, kStoneTilesDown = 2;    // basalt
constexpr int kGraniteTilesAcross = 4, kGraniteTilesDown = 4;
constexpr int kFoliageTilesAcross = 2, kFoliageTilesDown = 4;
}  // namespace skins
