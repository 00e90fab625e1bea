#pragma once
// Which model shows each kind of thing the ecosystem holds. The life view
// loads 24 templates from "ALifeScene" in the order of the catalogue, so
// template slot n is scene template number n; kinds and size classes map to
// slots, and slots map back to kinds.

#include <string>
#include <vector>

// The element kinds the view is told about.
enum LifeKind : int {
    kLifeSunPlant = 0,
    kLifeWeed = 1,
    kLifePlant = 2,
    kLifeSpider = 3,
    kLifeLadyBug = 4,
    kLifeAnt = 5,
    kLifeBlock = 6,
    kLifeCorpse = 7,
    kLifeEnergySource = 8,
};

constexpr int kCatalogueSize = 24;
constexpr int kTreeTemplate = 18;
constexpr int kFirstRockTemplate = 19;
constexpr int kCorpseTemplate = 22;
constexpr int kHerbivoreTemplate = 23;

// One part of a catalogue entry: its model file at each level it has
// ("" for none), and whether its level-2 model is dropped (the legs, which
// vanish beyond the middle distance while the bodies stay).
struct CataloguePart {
    std::string levels[3];
    bool dropLevel2 = false;
};

struct CatalogueEntry {
    bool composite = false;
    bool twoSided = false; // drawn without face culling (algae and weeds)
    std::vector<CataloguePart> parts;
};

// The entry of a template slot 0..23, file names relative to "ALifeScene".
CatalogueEntry CatalogueEntryFor(int slot);

// The template slot for a kind 0..7 and size class (1..3, blocks 1..4), or
// -1 for kinds without a template (energy sources, unknown kinds) and size
// classes outside the kind's range.
int TemplateForKind(int kind, int sizeClass);

// The kind a template shows: 0-2 plants of kind 2, 3-5 weeds, 6-8 sun
// plants, 9-11 spiders, 12-14 ladybugs, 15-17 ants, 18-21 blocks, anything
// else 7.
int CategoryOfTemplate(int templateNumber);

bool IsAnimalKind(int kind);
