/*
 * Turns a template slot into the model files it needs, and converts between slots and kinds with
 * size classes. Slots 0 to 17 come in threes, one species per three growth stages, while from 18
 * on each slot is handled by its own number. CatalogueEntryFor, TemplateForKind and
 * CategoryOfTemplate each hold this layout separately, so a change of order has to be made in all
 * three.
 */
#include "model_catalogue.h"

namespace {

CataloguePart Part(const std::string& l0, const std::string& l1 = "", const std::string& l2 = "",
                   bool dropLevel2 = false)
{
    return CataloguePart{{l0, l1, l2}, dropLevel2};
}

std::string Stage(int growth)
{
    return "G" + std::to_string(growth);
}

// A leg: the same file at levels 0 and 1, nothing at level 2.
CataloguePart Leg(const std::string& name, int growth)
{
    const std::string file = name + Stage(growth) + ".3oc";
    return Part(file, file, "", true);
}

CatalogueEntry Animal(const std::string& body, const std::vector<std::string>& legs, int growth)
{
    CatalogueEntry entry;
    entry.composite = true;
    const std::string g = Stage(growth) + ".3oc";
    entry.parts.push_back(Part(body + "L1" + g, body + "L2" + g, body + "L3" + g));
    for (const std::string& leg : legs)
        entry.parts.push_back(Leg(leg, growth));
    return entry;
}

// Insect leg names carry no species, so ladybugs and ants of one stage share the same leg files.
const std::vector<std::string> kSpiderLegs = {"SpiderRight1", "SpiderRight2", "SpiderRight3",
                                              "SpiderRight4", "SpiderLeft1",  "SpiderLeft2",
                                              "SpiderLeft3",  "SpiderLeft4"};
const std::vector<std::string> kInsectLegs = {"Right1", "Right2", "Right3", "Left1", "Left2", "Left3"};

} // namespace

CatalogueEntry CatalogueEntryFor(int slot)
{
    CatalogueEntry entry;
    const int growth = slot % 3 + 1;
    const std::string g = Stage(growth) + ".3oc";
    // Slot 13 gives 13 / 3 = 4 and growth 13 % 3 + 1 = 2: a ladybug whose first body file is
    // "LadyBugL1G2.3oc".
    switch (slot / 3) {
    case 0: // algae
        entry.twoSided = true;
        entry.parts.push_back(Part("AlgaeL1" + g, "AlgaeL2" + g, "AlgaeL3" + g));
        return entry;
    case 1: // weed: its level 2 shows level 1's model
        entry.twoSided = true;
        entry.parts.push_back(Part("WeedL2" + g, "WeedL3" + g));
        return entry;
    case 2: // sun plant: centre and petals
        entry.composite = true;
        entry.parts.push_back(Part("SunPlantCenterL1" + g, "SunPlantCenterL2" + g));
        entry.parts.push_back(Part("SunPlantL1" + g, "SunPlantL2" + g));
        return entry;
    case 3:
        return Animal("Spider", kSpiderLegs, growth);
    case 4:
        return Animal("LadyBug", kInsectLegs, growth);
    case 5:
        return Animal("Ant", kInsectLegs, growth);
    default:
        break;
    }
    switch (slot) {
    case 18:
        entry.parts.push_back(Part("treeL1.3oc"));
        break;
    case 19:
    case 20:
    case 21: {
        const std::string rock = "Rock" + std::to_string(slot - 18);
        entry.parts.push_back(Part(rock + "L1.3oc", rock + "L2.3oc"));
        break;
    }
    case 22:
        entry.parts.push_back(Part("Corpse.3oc"));
        break;
    case 23:
        entry.parts.push_back(Part("Herbivor.3oc"));
        break;
    default:
        break;
    }
    // A slot of 24 or more arrives here with no parts.
    return entry;
}

int TemplateForKind(int kind, int sizeClass)
{
    const int maxSize = kind == kLifeBlock ? 4 : 3;
    // Tested before the range check, so a corpse is accepted with whatever size class it has.
    if (kind == kLifeCorpse)
        return kCorpseTemplate;
    if (kind < 0 || kind > kLifeBlock || sizeClass < 1 || sizeClass > maxSize)
        return -1;
    // Indexed by kind, whose order differs from the slots' order. A ladybug (4) of size 2 gives 12
    // + 2 - 1 = 13.
    static const int kFirstSlot[] = {6, 3, 0, 9, 12, 15, 18};
    return kFirstSlot[kind] + sizeClass - 1;
}

int CategoryOfTemplate(int templateNumber)
{
    if (templateNumber < 0 || templateNumber > 21)
        return kLifeCorpse;
    // Blocks stand twice because slots 18 to 20 divide to 6 and slot 21 to 7.
    static const int kKinds[] = {kLifePlant, kLifeWeed, kLifeSunPlant, kLifeSpider,
                                 kLifeLadyBug, kLifeAnt, kLifeBlock, kLifeBlock};
    return kKinds[templateNumber / 3];
}

bool IsAnimalKind(int kind)
{
    return kind == kLifeSpider || kind == kLifeLadyBug || kind == kLifeAnt;
}
