/*
 * Turns living animals or a pond file into genome JSON, and genome JSON back into placed animals.
 * Both exports gather copies of animals and nets in a GenomeFile before formatting it. The import
 * parses the whole text first and then places one animal at a time, so malformed text places none.
 */
#include "genome_file.h"

#include "animals.h"
#include "genome_json.h"
#include "geometry.h"
#include "net_file.h"
#include "pond_file.h"
#include "safe_file.h"
#include "world_params.h"

std::string LivingGenomesJson(std::string_view source, const EvolutionRecord* record)
{
    GenomeFile file;
    file.source = source;
    file.session = World_Header().SessionNumber;
    file.round = World_Header().Timestep;
    const List& list = AnimalList();
    for (int32_t slot = 0; slot < list.capacity; ++slot) {
        const Animal* animal = GetAnimal(slot);
        if (animal == nullptr)
            continue;
        const NetRecord* net = NET_Record(animal->netId);
        if (net == nullptr)
            continue; // every listed animal has its net
        // Without a record, or for an animal it does not know, the lineage id is -1.
        file.animals.push_back(
            GenomeAnimal{record != nullptr ? record->LineageId(slot) : -1, StoredAnimal{*animal, *net}});
    }
    return FormatGenomeJson(file);
}

std::string PondGenomesJson(const std::filesystem::path& pond, std::string& json)
{
    std::vector<uint8_t> bytes;
    const std::string unread = ReadWholeFile(pond, LargestPondFileBytes(), bytes);
    if (!unread.empty())
        return "the file " + unread;
    GenomeFile file;
    file.source = pond.string();
    std::vector<StoredAnimal> animals;
    const std::string problem = DecodePondAnimals(bytes, animals);
    if (!problem.empty())
        return problem;
    for (const StoredAnimal& stored : animals)
        file.animals.push_back(GenomeAnimal{-1, stored});
    // Assigned only after reading and decoding succeeded; on a returned message the caller's text
    // is unchanged.
    json = FormatGenomeJson(file);
    return {};
}

// One animal without room does not stop the rest: after a successful parse, placed and noRoom add
// up to the animals in the text. An empty return means the text was parsed, not that all were
// placed.
std::string ImportGenomes(std::string_view text, GenomeImport& result)
{
    result = GenomeImport{};
    GenomeFile file;
    const std::string problem = ParseGenomeJson(text, file);
    if (!problem.empty())
        return problem;
    int32_t width = 0, height = 0;
    GetWorldSize(width, height);
    for (const GenomeAnimal& g : file.animals) {
        const Animal& a = g.stored.animal;
        // Outside the world the placement would not even be tried.
        if (a.x < 0 || a.y < 0 || a.x >= width || a.y >= height) {
            result.noRoom += 1;
            continue;
        }
        // The net comes first because the placement takes its id. A net that cannot be made counts
        // as no room too.
        const int32_t netId = NET_ReadFromFile(g.stored.net);
        if (netId == -1) {
            result.noRoom += 1;
            continue;
        }
        if (AddStoredAnimal(a, netId, a.x, a.y, AnimalOrigin::Genomes) == 0) {
            // The refused animal leaves its new net without an owner, so it is released here to
            // keep it from occupying a place.
            NET_Free(netId);
            result.noRoom += 1;
            continue;
        }
        result.placed += 1;
    }
    return {};
}
