/*
 * Turns a kind, and for blocks a size, into a map dot colour, scaling 0..255 components to 0..1.
 */
#include "life_info.h"

#include "model_catalogue.h"

void GL3DLifeInfo::SetMapColourFor(int kind, int objectSize)
{
    struct Rgb {
        int r, g, b;
    };
    // Stays for a kind without a case below: 100 / 255, about 0.39 grey.
    Rgb c{100, 100, 100};
    switch (kind) {
    case kLifeSunPlant: c = {50, 50, 0}; break;
    case kLifeWeed: c = {0, 250, 0}; break;
    case kLifePlant: c = {0, 150, 0}; break;
    case kLifeSpider: c = {150, 150, 0}; break;
    case kLifeLadyBug: c = {250, 10, 10}; break;
    case kLifeAnt: c = {10, 10, 150}; break;
    case kLifeBlock: {
        static const Rgb kBlocks[] = {{0, 75, 0}, {10, 5, 5}, {180, 170, 170}, {100, 75, 75}};
        // Sizes 0..3 index the table; others, say 4, take the fallback colour instead of reading
        // past its end.
        c = objectSize >= 0 && objectSize < 4 ? kBlocks[objectSize] : Rgb{250, 100, 100};
        break;
    }
    case kLifeCorpse: c = {150, 150, 150}; break;
    default: break;
    }
    mapColour[0] = static_cast<float>(c.r) / 255.0f;
    mapColour[1] = static_cast<float>(c.g) / 255.0f;
    mapColour[2] = static_cast<float>(c.b) / 255.0f;
}
