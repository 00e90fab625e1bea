/*
 * Formats world counts and the selected element as display strings, with a negative count or age
 * standing for no value. PanelLines ends after the name for kinds that IsAnimalKind rejects.
 */
#include "overlay_text.h"

#include "general_notation.h"
#include "life_engine.h"

std::string CountText(int32_t value)
{
    return value < 0 ? "N/A" : std::to_string(value);
}

std::string AgeInDaysText(int32_t rounds)
{
    // In single precision, as the world's age is worked out for the overlay.
    return rounds < 0 ? "N/A" : GeneralNotation(static_cast<float>(rounds) / 1000.0f, 4);
}

const char* KindName(int32_t kind)
{
    // Indexed by kind, so the order has to follow LifeKind.
    static const char* const kNames[] = {"SunPlant", "Weed",  "Plant",  "Spider",       "LadyBug",
                                         "Ant",      "Block", "Corpse", "Energy Source"};
    return kind >= 0 && kind <= 8 ? kNames[kind] : "UNKNOWN";
}

std::vector<std::string> PanelLines(const LifeSelection& s)
{
    std::vector<std::string> lines{KindName(s.kind)};
    if (!IsAnimalKind(s.kind))
        return lines;
    // An age of 2500 is formatted as 2.5, and an energy of 2500 as 25.
    lines.push_back("age : " + GeneralNotation(s.age / 1000.0f, 4));
    lines.push_back("energy : " + GeneralNotation(s.energy / 100.0f, 5));
    lines.push_back("generation : " + std::to_string(s.generation));
    lines.push_back("size : " + std::to_string(s.size));
    return lines;
}
