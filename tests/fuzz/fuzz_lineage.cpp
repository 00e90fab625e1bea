// The lineage tool's readers (a run's lineage.csv and species.csv): whatever
// the text holds, each refuses it or gives what its trees need (every parent
// a row of the file born no later, no cycle; every parent species among the
// spans), and the trees drawn from what they accept are whole.
#include "fuzz_support.h"
#include "lineage_tree.h"

#include <string>

namespace {

void CheckLineage(const std::string& text)
{
    Lineage lineage;
    if (!ParseLineage(text, "lineage.csv", lineage).empty())
        return;
    const size_t size = lineage.Size();
    for (size_t i = 0; i < size; ++i) {
        const int32_t parent = lineage.parent[i];
        if (parent < -1 || parent >= static_cast<int32_t>(size))
            FuzzFailure("a parent that is no row of the lineage");
        if (parent >= 0 && lineage.birth[static_cast<size_t>(parent)] > lineage.birth[i])
            FuzzFailure("a parent born after its child");
    }
    std::vector<int32_t> chosen = AliveRows(lineage);
    if (chosen.empty() && size > 0)
        chosen.push_back(static_cast<int32_t>(size - 1));
    if (chosen.empty())
        return;
    const TimedTree tree = AncestryTree(lineage, chosen);
    if (tree.root < 0 || tree.root >= static_cast<int32_t>(tree.nodes.size()))
        FuzzFailure("an ancestry tree without its root");
    const std::string newick = FormatNewick(tree);
    if (newick.empty() || newick.back() != '\n')
        FuzzFailure("a tree's text that does not end its line");
    LineagesThroughTime(lineage, chosen);
}

void CheckSpecies(const std::string& text)
{
    std::vector<SpeciesSpan> species;
    std::vector<SpeciesCount> counts;
    if (!ParseSpecies(text, "species.csv", species, &counts).empty() || species.empty())
        return;
    for (size_t i = 0; i < species.size(); ++i) {
        if (i > 0 && species[i - 1].species >= species[i].species)
            FuzzFailure("species out of the order of their ids");
        if (species[i].first > species[i].last)
            FuzzFailure("a species last counted before it was first");
    }
    const TimedTree tree = SpeciesTree(species);
    if (tree.root < 0 || tree.root >= static_cast<int32_t>(tree.nodes.size()))
        FuzzFailure("a species tree without its root");
    FormatNewick(tree);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    CheckLineage(text);
    CheckSpecies(text);
    return 0;
}
