// The trees of a recorded run: ancestry and species splits from hand-made
// lineage.csv and species.csv files, read back as Newick and compared with
// the trees worked out by hand; damaged files refused with file and line.
#include "headless_process.h"
#include "lineage_tree.h"
#include "record_fixture.h"
#include "run_record.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace fs = std::filesystem;

namespace {

// A Newick tree read back, in a form that does not depend on the order of
// children: "(child,child)label:length" with the children sorted.
class NewickReader {
public:
    explicit NewickReader(std::string text) : text_(std::move(text)) {}

    // The canonical text of the whole tree; fails the test on bad syntax.
    std::string Canonical()
    {
        // Subtree() has to run first: it moves at_ past the root's label and length, so the check
        // after it sees what follows the tree. That must be exactly ";\n"; a second tree or a
        // missing line end fails.
        std::string tree = Subtree();
        EXPECT_EQ(text_.substr(at_), ";\n") << "after the tree in " << text_;
        return tree;
    }

private:
    // Recursive descent: reads one node from at_ on, its bracketed children first, then label and
    // length, and leaves at_ on the character after it. "(7:0,10:200)7:400" comes back as
    // "(10:200,7:0)7:400", since the children are sorted as text and '1' comes before '7'. The
    // call depth equals the nesting of the tree, so the 300 000 deep tree below is compared as
    // plain text instead.
    std::string Subtree()
    {
        std::vector<std::string> children;
        if (Peek() == '(') {
            do {
                // Steps over the '(' on the first pass and over a ',' on later ones, which is why
                // the loop condition looks for ',' alone.
                ++at_;
                children.push_back(Subtree());
            } while (Peek() == ',');
            EXPECT_EQ(Peek(), ')') << "at " << at_ << " of " << text_;
            ++at_;
        }
        // The label may be empty, as at a root that joins several founder lines.
        std::string label = Token();
        std::string length;
        if (Peek() == ':') {
            ++at_;
            length = Token();
            EXPECT_FALSE(length.empty()) << "a ':' without a length in " << text_;
            EXPECT_EQ(length.find('-'), std::string::npos) << "a negative length in " << text_;
        }
        // The children are in canonical form already, so sorting here makes two trees equal that
        // differ just in the order of siblings, at whatever depth.
        std::sort(children.begin(), children.end());
        std::string canonical;
        if (!children.empty()) {
            canonical = "(";
            for (const std::string& child : children)
                canonical += child + ",";
            // Turns the comma after the last child into the closing bracket.
            canonical.back() = ')';
        }
        // A length of 0 is kept as ":0", so "7:0" and "7" compare as different: a node with a zero
        // length is not the same as one without a length. Lengths are compared as text, not as
        // numbers.
        return canonical + label + (length.empty() ? "" : ":" + length);
    }
    // Gives '\0' at the end of the text, so callers can compare the next character without a
    // bounds check.
    char Peek() const { return at_ < text_.size() ? text_[at_] : '\0'; }
    // Reads up to the next bracket, comma, colon, semicolon or line end, and may return an empty
    // string. Spaces are not skipped and quotes have no meaning.
    std::string Token()
    {
        const size_t start = at_;
        while (at_ < text_.size() && std::string("(),:;\n").find(text_[at_]) == std::string::npos)
            ++at_;
        return text_.substr(start, at_ - start);
    }

    std::string text_;
    size_t at_ = 0;
};

// Both the tree under test and the expected one go through this, so an expected tree may list its
// children in whatever order reads best.
std::string Canonical(const std::string& newick)
{
    return NewickReader(newick).Canonical();
}

// The labels of a Newick tree's leaves (a label after '(' or ',').
std::set<std::string> LeafLabels(const std::string& newick)
{
    std::set<std::string> labels;
    for (size_t at = 0; at < newick.size(); ++at) {
        // A label after ')' belongs to an inner node and is passed over: "(7:0,10:200)7:400" gives
        // 7 and 10 from inside the brackets. Position 0 is let through for a tree that is a single
        // leaf, such as "10;\n".
        if (at > 0 && newick[at - 1] != '(' && newick[at - 1] != ',')
            continue;
        const size_t end = newick.find_first_of(":,();", at);
        // Where another '(' follows directly, as in "((5:200", end equals at and there is no label
        // to take.
        if (end > at)
            labels.insert(newick.substr(at, end - at));
    }
    return labels;
}

// An empty message from ParseLineage means success. A failure is recorded by EXPECT_EQ without
// stopping the test, so the caller still gets a Lineage to go on with.
Lineage Parsed(const std::vector<FixtureAnimal>& animals)
{
    Lineage lineage;
    EXPECT_EQ(ParseLineage(LineageCsv(animals), "lineage.csv", lineage), "");
    return lineage;
}

// AncestryTree works on rows of the lineage, not on ids, so the ids are translated first.
std::string AncestryOf(const Lineage& lineage, const std::vector<int64_t>& ids)
{
    std::vector<int32_t> rows;
    EXPECT_EQ(RowsOfIds(lineage, ids, rows), "");
    return FormatNewick(AncestryTree(lineage, rows));
}

TEST(LineageTree, TheLivingsAncestryIsPrunedToBranchingPoints)
{
    const Lineage lineage = Parsed(SmallLineage());
    // Two founder lines under a root at round 0; 4 and 6 had one child on
    // the way and are gone; 7 lives and is 10's parent: a leaf of length 0
    // under its own node.
    const std::string tree = FormatNewick(AncestryTree(lineage, AliveRows(lineage)));
    // Lengths are differences of birth rounds, taken across the animals left out: 3 is born at 100
    // and 7 at 500, so 7 hangs 400 below 3 although 4 or 6 may stand between. The root has no
    // label because it joins founder lines and is no animal.
    EXPECT_EQ(Canonical(tree), Canonical("(((5:200,(7:0,10:200)7:400)3:100,8:600)0:0,2:0);\n")) << tree;
}

TEST(LineageTree, ChosenAnimalsGiveTheirOwnTree)
{
    const Lineage lineage = Parsed(SmallLineage());
    struct Case {
        std::vector<int64_t> ids;
        const char* tree;
    };
    // What counts as a branching point depends on the choice. With 5 and 8 chosen, 3 no longer
    // branches, so 5 hangs 300 below 0 instead of 200 below 3. A root that is an animal carries
    // its id and no length; with several founder lines the root is unnamed and lengths count from
    // round 0.
    const Case cases[] = {
        {{5, 8}, "(5:300,8:600)0;\n"},       // one founder line: its branching point is the root
        {{10}, "10;\n"},                     // one animal
        {{7, 10}, "(7:0,10:200)7;\n"},       // an ancestor and its descendant
        {{9, 2, 5}, "(9:200,2:0,5:300);\n"}, // three founder lines, 1 and 0 unbranched
        {{0, 3}, "(0:0,3:100)0;\n"},         // a founder chosen beside its child
    };
    for (const Case& c : cases) {
        const std::string tree = AncestryOf(lineage, c.ids);
        EXPECT_EQ(Canonical(tree), Canonical(c.tree)) << tree;
    }
    std::vector<int32_t> rows;
    EXPECT_EQ(RowsOfIds(lineage, {5, 77}, rows), "no animal with id 77 in the lineage");
}

TEST(LineageTree, SpeciesSplitsFormATree)
{
    std::vector<SpeciesSpan> species;
    ASSERT_EQ(ParseSpecies(SpeciesCsv(SmallSpecies()), "species.csv", species), "");
    // ASSERT rather than EXPECT, because the lines below index up to species[4].
    ASSERT_EQ(species.size(), 5u);
    EXPECT_EQ(species[2].parent, 0);
    EXPECT_EQ(species[4].parent, 2);
    EXPECT_EQ(species[2].first, 1000);
    EXPECT_EQ(species[2].last, 3000);
    // 0 splits off 2 at 1000 and 3 at 2000 and is last seen at 2000; 2
    // splits off 4 at 3000; 1 stands apart from round 0 to 1000.
    const std::string tree = FormatNewick(SpeciesTree(species));
    // Traced from the root at round 0: 0 runs 1000 rounds to its first split and 1000 more to its
    // second, where its own leaf ends with length 0, while 3 goes on for 1000 to round 3000.
    // Species 2 runs from 1000 to 3000, and splits there into itself and 4, both of length 0.
    // Split points carry no label.
    EXPECT_EQ(Canonical(tree), Canonical("(((4:0,2:0):2000,(3:1000,0:0):1000):1000,1:1000);\n")) << tree;

    // One species alone.
    ASSERT_EQ(ParseSpecies(SpeciesCsv({{0, 0, -1, 5, 0}, {1000, 0, -1, 6, 1}}), "species.csv", species), "");
    EXPECT_EQ(FormatNewick(SpeciesTree(species)), "0;\n");
}

TEST(LineageTree, LineagesThroughTimeCountTheDistinctAncestors)
{
    const Lineage lineage = Parsed(SmallLineage());
    // 0 and 2 from the start; 0's child 3 at 100 makes three lines; 3's
    // child 5 at 300 four; 7's child 10 at 700 five. Births on an unbranched
    // line (4 at 150, 6 at 400, ...) change nothing.
    const std::vector<std::pair<int64_t, int64_t>> expected = {{0, 2}, {100, 3}, {300, 4}, {700, 5}};
    // Each pair is a run round and the number of lines from then on, listed where the number
    // changes. The last count, 5, equals the number of living animals: 2, 5, 7, 8 and 10.
    EXPECT_EQ(LineagesThroughTime(lineage, AliveRows(lineage)), expected);
}

TEST(LineageTree, ALongLineIsWalkedWithoutDeepRecursion)
{
    // 300 000 generations, every one alive: the tree nests as deep.
    constexpr int kAnimals = 300000;
    // Animal i is the child of i - 1 and is born at round i; the founder's parent is left blank.
    // The rows are written here directly with just four columns.
    std::string csv = "id,parent,birth_run_round,death\n0,,0,alive\n";
    for (int i = 1; i < kAnimals; ++i)
        csv += std::to_string(i) + "," + std::to_string(i - 1) + "," + std::to_string(i) + ",alive\n";
    Lineage lineage;
    ASSERT_EQ(ParseLineage(csv, "lineage.csv", lineage), "");
    const std::string tree = FormatNewick(AncestryTree(lineage, AliveRows(lineage)));
    // The last animal has no child, so it is the one that opens no bracket.
    EXPECT_EQ(std::count(tree.begin(), tree.end(), '('), kAnimals - 1);
    // Each is a leaf of length 0 under its own node, its child 1 round on.
    EXPECT_EQ(tree.substr(0, 10), "(0:0,(1:0,");
    EXPECT_NE(tree.find("(299998:0,299999:1)299998:1)299997:1"), std::string::npos);
    EXPECT_EQ(tree.substr(tree.size() - 12), ")2:1)1:1)0;\n");
    // One line at round 0 and one more at each of the 299 999 later births, as the parent lives on
    // beside its child.
    EXPECT_EQ(LineagesThroughTime(lineage, AliveRows(lineage)).back(),
              (std::pair<int64_t, int64_t>{kAnimals - 1, kAnimals}));
}

using LineageProgramTest = TempDirTest;

// The arguments are pasted into the command line as they stand, so one string can hold several of
// them, separated by spaces.
ProcessResult RunLineage(const std::string& arguments)
{
    return RunCommand(std::string(ZOE_LINEAGE) + " " + arguments);
}

TEST_F(LineageProgramTest, WritesBothTreesIntoTheRunFolderOrElsewhere)
{
    fs::create_directories("run");
    WriteFileBytes("run/lineage.csv", LineageCsv(SmallLineage()));
    WriteFileBytes("run/species.csv", SpeciesCsv(SmallSpecies()));
    ProcessResult run = RunLineage("run");
    ASSERT_EQ(run.status, 0) << run.output;
    // The whole output is compared, so the order of the two lines and the absence of further
    // messages are part of the check.
    EXPECT_EQ(run.output, "wrote run/tree.nwk\nwrote run/species-tree.nwk\n");
    EXPECT_EQ(Canonical(ReadFileBytes("run/tree.nwk")),
              Canonical("(((5:200,(7:0,10:200)7:400)3:100,8:600)0:0,2:0);\n"));
    EXPECT_EQ(Canonical(ReadFileBytes("run/species-tree.nwk")),
              Canonical("(((4:0,2:0):2000,(3:1000,0:0):1000):1000,1:1000);\n"));

    // The test does not create the folder "trees", so the program has to. The ids change the
    // animals' tree; the species tree is still written beside it.
    run = RunLineage("run -o trees --ids 5,8");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(Canonical(ReadFileBytes("trees/tree.nwk")), Canonical("(5:300,8:600)0;\n"));
    EXPECT_TRUE(fs::exists("trees/species-tree.nwk"));
    EXPECT_EQ(RunLineage("--help").status, 0);
}

TEST_F(LineageProgramTest, DamagedRecordsAreRefusedWithFileAndLine)
{
    const std::string good = LineageCsv(SmallLineage());
    // The header keeps its line end, so the cases can append rows to it directly.
    const std::string header = good.substr(0, good.find('\n') + 1);
    const std::string species = SpeciesCsv(SmallSpecies());
    const std::string speciesHeader = species.substr(0, species.find('\n') + 1);
    struct Case {
        const char* what;
        std::string lineage;
        std::string species;
        const char* says;
    };
    const Case cases[] = {
        {"no parent column", "id,birth_run_round,death\n0,0,alive\n", species,
         "run/lineage.csv:1: no column 'parent'"},
        {"a short row", header + "0,1000,,,random\n", species, "run/lineage.csv:2: 5 values under 25 columns"},
        {"a bad number", LineageCsv({{0, -1, 0, "alive"}, {1, 0, 5, "alive"}}).replace(header.size() + 1, 0, "x"),
         species, "run/lineage.csv:2: id '0x' is not a whole number"},
        {"a parent that is not a row", LineageCsv({{0, -1, 0, "alive"}, {1, 99, 5, "alive"}}), species,
         "run/lineage.csv:3: parent 99 is not an id of the file"},
        {"an id twice", LineageCsv({{0, -1, 0, "alive"}, {0, -1, 5, "alive"}}), species,
         "run/lineage.csv:3: id 0 is on line 2 too"},
        {"born before its parent", LineageCsv({{0, -1, 50, "alive"}, {1, 0, 5, "alive"}}), species,
         "run/lineage.csv:3: born at run round 5, before its parent 0 (line 2, run round 50)"},
        {"a cycle", LineageCsv({{0, 2, 0, "alive"}, {1, 0, 0, "alive"}, {2, 1, 0, "alive"}}), species,
         "comes back to itself"},
        {"nobody alive", LineageCsv({{0, -1, 0, "starved"}}), species,
         "no animal of run/lineage.csv was alive at the end; choose some with --ids"},
        {"an empty lineage", "", species, "run/lineage.csv: empty, not even a header"},
        {"no species counted", good, speciesHeader, "run/species.csv counts no species"},
        {"a parent species that is not a species", good, speciesHeader + "0,0,0,0,7,5,5,0,0,1,3\n",
         "run/species.csv:2: parent_species 7 is not a species of the file"},
        {"a species whose parent changes", good,
         speciesHeader + "0,0,0,0,,5,5,0,0,1,3\n0,0,0,1,,5,5,0,0,1,3\n0,0,0,2,0,5,5,0,0,1,3\n"
                         "0,1000,1000,2,1,5,5,0,0,1,3\n",
         "run/species.csv:5: species 2 has parent_species 1 here and 0 before"},
        {"a daughter species before its parent", good,
         speciesHeader + "0,0,0,1,0,5,5,0,0,1,3\n0,1000,1000,0,,5,5,0,0,1,3\n",
         "run/species.csv:2: species 1 is counted from run round 0, before its parent species 0 "
         "(from run round 1000)"},
        {"a bad round", good, speciesHeader + "0,0,-5,0,,5,5,0,0,1,3\n",
         "run/species.csv:2: run_round '-5' is not a whole number"},
    };
    for (const Case& c : cases) {
        // A fresh folder for each case: a tree.nwk left by an earlier case would make the last
        // check below meaningless.
        fs::remove_all("run");
        fs::create_directories("run");
        WriteFileBytes("run/lineage.csv", c.lineage);
        WriteFileBytes("run/species.csv", c.species);
        const ProcessResult run = RunLineage("run");
        EXPECT_EQ(run.status, 2) << c.what;
        EXPECT_NE(run.output.find(c.says), std::string::npos) << c.what << ": " << run.output;
        // This holds for the cases with a good lineage and a damaged species file too, so both
        // files must be checked before the first tree is written.
        EXPECT_FALSE(fs::exists("run/tree.nwk")) << c.what;
    }
    // The last case left a good lineage.csv behind, so the missing species file is the one thing
    // wrong here.
    fs::remove("run/species.csv");
    EXPECT_NE(RunLineage("run").output.find("cannot read run/species.csv"), std::string::npos);
    struct Usage { const char* arguments; const char* says; };
    // run/species.csv is still missing at this point, yet the message must be about the arguments.
    const Usage usages[] = {
        {"", "give a run folder"},
        {"run run", "give one run folder"},
        {"run --ids 3,,4", "--ids needs lineage ids"},
        {"run --frobnicate", "unknown option '--frobnicate'"},
    };
    for (const Usage& u : usages) {
        const ProcessResult run = RunLineage(u.arguments);
        EXPECT_EQ(run.status, 2) << u.arguments;
        EXPECT_NE(run.output.find(u.says), std::string::npos) << run.output;
    }
    // Both files are put back whole, so the unknown id is what gets reported.
    WriteFileBytes("run/species.csv", SpeciesCsv(SmallSpecies()));
    WriteFileBytes("run/lineage.csv", LineageCsv(SmallLineage()));
    EXPECT_NE(RunLineage("run --ids 5,77").output.find("no animal with id 77"), std::string::npos);
}

TEST_F(LineageProgramTest, ARecordedRunGivesTheTreesOfItsLivingAndItsSpecies)
{
    fs::create_directories("DataDir"); // the run's working data
    const ProcessResult run =
        RunHeadless("--new --no-pond " + SmallWorldSettings() + " --rounds 6000 --seed 4 --out run");
    ASSERT_EQ(run.status, 0) << run.output;
    const ProcessResult trees = RunLineage("run");
    ASSERT_EQ(trees.status, 0) << trees.output;
    // The leaves are the animals alive at the end, and the species ever
    // counted.
    std::set<std::string> living, species;
    const std::vector<std::string> lineage = Lines(ReadFileBytes("run/lineage.csv"));
    // Starts at 1 to skip the header. The commas on both sides make ",alive," match a whole value
    // that has another column after it.
    for (size_t i = 1; i < lineage.size(); ++i)
        if (lineage[i].find(",alive,") != std::string::npos)
            living.insert(lineage[i].substr(0, lineage[i].find(',')));
    const std::vector<std::string> census = Lines(ReadFileBytes("run/species.csv"));
    // The fourth value is the species; the set folds its repeated counts into one entry.
    for (size_t i = 1; i < census.size(); ++i)
        species.insert(SplitCsvLine(census[i])[3]);
    // Without this, a world that died out would let two empty sets compare as equal.
    ASSERT_FALSE(living.empty());
    const std::string tree = ReadFileBytes("run/tree.nwk");
    const std::string speciesTree = ReadFileBytes("run/species-tree.nwk");
    // The sets can match exactly because a living animal with living descendants still has a leaf
    // of its own, of length 0, beside its inner node.
    EXPECT_EQ(LeafLabels(tree), living);
    EXPECT_EQ(LeafLabels(speciesTree), species);
    // The returned text is dropped; the checks run while it is being read.
    Canonical(tree); // well formed, no negative lengths
    Canonical(speciesTree);

    const ProcessResult pictures = RunPlot("-o pictures run");
    ASSERT_EQ(pictures.status, 0) << pictures.output;
    for (const char* picture : {"species.png", "species-abundance.png", "lineages.png"})
        EXPECT_GT(fs::file_size(fs::path("pictures") / picture), 10000u) << picture;
}

} // namespace
