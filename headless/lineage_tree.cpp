/*
 * Reads the lineage and species tables of a run and turns them into trees with a time at each
 * node. ParseLineage and ParseSpecies check the rows, resolve the parents and refuse ancestry that
 * runs in a circle; the tree builders depend on that, since they climb or descend parent links
 * without testing for loops. AncestryTree and SpeciesTree build a TimedTree whose nodes refer to
 * each other by index, and FormatNewick writes it with the time differences as branch lengths.
 * LineagesThroughTime works from the same parent links but yields counts over time instead of a
 * tree. The readers return an empty text on success, and their output is to be used only then.
 */
#include "lineage_tree.h"

#include "run_folder.h"
#include "run_record.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <map>
#include <string_view>
#include <unordered_map>

namespace {

// A CSV text cut into lines and cells, the header's columns found by name.
class CsvCursor {
public:
    // Both strings are held by reference and the cells are views into `text`, so both must outlive
    // the cursor.
    CsvCursor(const std::string& text, const std::string& fileName) : text_(text), file_(fileName) {}

    // Reads the header; "" or which wanted column is missing.
    std::string Header(const std::vector<const char*>& wanted, std::vector<size_t>& at)
    {
        std::string_view line;
        if (!NextLine(line))
            return file_ + ": empty, not even a header";
        const std::vector<std::string> columns = SplitCsvLine(std::string(line));
        // Later rows are measured against this width, so Header has to be called before NextRow.
        columnCount_ = columns.size();
        at.clear();
        for (const char* name : wanted) {
            const auto found = std::find(columns.begin(), columns.end(), name);
            if (found == columns.end())
                return Where() + "no column '" + name + "'";
            // at[i] is the position of wanted[i], whatever the order in the file: for the header
            // "parent,id" and the wanted names id, parent it becomes {1, 0}. Columns that were not
            // asked for are allowed.
            at.push_back(static_cast<size_t>(found - columns.begin()));
        }
        return {};
    }

    // The next non-blank row's cells; false at the end. `problem` is set
    // when the row has another number of cells than the header.
    bool NextRow(std::string& problem)
    {
        std::string_view line;
        // Blank lines are passed over but still counted, so the line numbers in messages match the
        // file.
        do {
            if (!NextLine(line))
                return false;
        } while (line.empty());
        cells_.clear();
        size_t start = 0;
        // Cuts at each comma; quotes have no special meaning. "7,,120,alive" gives four cells with
        // the second empty, and a comma at the end gives a last empty cell.
        for (size_t comma = line.find(','); comma != std::string_view::npos;
             comma = line.find(',', start)) {
            cells_.push_back(line.substr(start, comma - start));
            start = comma + 1;
        }
        cells_.push_back(line.substr(start));
        // The result is still true for a row of the wrong width, so callers must test `problem`
        // before they touch a cell, which might not exist.
        if (cells_.size() != columnCount_)
            problem = Where() + std::to_string(cells_.size()) + " values under " +
                      std::to_string(columnCount_) + " columns";
        return true;
    }

    std::string_view Cell(size_t column) const { return cells_[column]; }

    // A whole number of at least 0 in the cell (or empty, when allowed:
    // then -1); "" or why not.
    std::string Number(size_t column, const char* name, bool emptyAllowed, int64_t& value) const
    {
        // Since negative numbers are refused, -1 can stand for an empty cell without being
        // confused with a value.
        const std::string_view cell = cells_[column];
        if (cell.empty() && emptyAllowed) {
            value = -1;
            return {};
        }
        const auto result = std::from_chars(cell.data(), cell.data() + cell.size(), value);
        if (cell.empty() || result.ec != std::errc() || result.ptr != cell.data() + cell.size() ||
            value < 0)
            return Where() + name + " '" + std::string(cell) + "' is not a whole number of at least 0";
        return {};
    }

    // A number of at least 0 in the cell, or NaN for an empty one; "" or
    // why not.
    std::string Decimal(size_t column, const char* name, double& value) const
    {
        const std::string_view cell = cells_[column];
        if (cell.empty()) {
            value = std::numeric_limits<double>::quiet_NaN();
            return {};
        }
        // from_chars also accepts "nan". Writing the test as !(value >= 0) refuses it, as a
        // comparison with NaN is false, so a NaN result means an empty cell and nothing else.
        const auto result = std::from_chars(cell.data(), cell.data() + cell.size(), value);
        if (result.ec != std::errc() || result.ptr != cell.data() + cell.size() || !(value >= 0))
            return Where() + name + " '" + std::string(cell) + "' is not a number of at least 0";
        return {};
    }

    int LineNumber() const { return line_; }
    std::string Where() const { return At(line_); }
    std::string At(int line) const { return file_ + ":" + std::to_string(line) + ": "; }

private:
    bool NextLine(std::string_view& line)
    {
        // A text that ends in a newline yields no extra empty line, because the offset then equals
        // the size. A last line without a newline is still returned.
        if (offset_ >= text_.size())
            return false;
        size_t end = text_.find('\n', offset_);
        if (end == std::string::npos)
            end = text_.size();
        line = std::string_view(text_).substr(offset_, end - offset_);
        // Strips the carriage return of CRLF files, which would otherwise stick to the last cell
        // and make "alive" fail its comparison.
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        offset_ = end + 1;
        ++line_;
        return true;
    }

    const std::string& text_;
    const std::string& file_;
    size_t offset_ = 0;
    int line_ = 0;
    size_t columnCount_ = 0;
    std::vector<std::string_view> cells_;
};

// Ancestry that comes back to where it started: the first row on such a
// loop, or -1. parent[i] is an index into the same arrays or -1.
template <typename Index>
int64_t RowOnACycle(const std::vector<Index>& parent)
{
    // 0 not seen, 1 on the walk being made, 2 known to end at a root.
    std::vector<uint8_t> state(parent.size(), 0);
    // The rows of the current climb, kept so that they can be marked as settled afterwards.
    std::vector<Index> walk;
    for (size_t start = 0; start < parent.size(); ++start) {
        walk.clear();
        Index at = static_cast<Index>(start);
        // Stops at a root or at a row seen before, so each row is stepped on once and the search
        // takes time linear in the row count. For parents {1, 2, 1} the climb from row 0 goes 0,
        // 1, 2 and meets row 1 again.
        while (at != -1 && state[static_cast<size_t>(at)] == 0) {
            state[static_cast<size_t>(at)] = 1;
            walk.push_back(at);
            at = parent[static_cast<size_t>(at)];
        }
        // State 1 can only come from this climb, as earlier ones were raised to 2, so meeting it
        // means a loop. The row returned lies on the loop itself: in the example above 1, not 0,
        // which merely leads to it.
        if (at != -1 && state[static_cast<size_t>(at)] == 1)
            return at;
        for (const Index row : walk)
            state[static_cast<size_t>(row)] = 2;
    }
    return -1;
}

// ReadFileWhole's text is worded to follow "it", so the file name is put in front of it here.
std::string ReadWhole(const std::filesystem::path& path, std::string& text)
{
    const std::string unread = ReadFileWhole(path, kRecordFileLimit, text);
    if (!unread.empty())
        return "cannot read " + path.string() + ": it " + unread;
    return {};
}

} // namespace

// Works in two passes: the first collects the rows and an index from id to row, the second turns
// parent ids into row indices. On an error `lineage` may be left partly filled.
std::string ParseLineage(const std::string& text, const std::string& fileName, Lineage& lineage)
{
    lineage = Lineage{};
    CsvCursor csv(text, fileName);
    std::vector<size_t> at;
    std::string problem = csv.Header({"id", "parent", "birth_run_round", "death"}, at);
    if (!problem.empty())
        return problem;

    std::vector<int64_t> parentIds;
    std::vector<int> lines;
    std::unordered_map<int64_t, int32_t> rowOfId;
    // Only a sizing hint of one row per 64 characters; a poor guess costs some rehashing or
    // memory, not correctness.
    rowOfId.reserve(text.size() / 64);
    while (csv.NextRow(problem)) {
        if (!problem.empty())
            return problem;
        // Rows are stored as int32_t, with -1 for no parent, so the count is checked before the
        // cast below.
        if (lineage.Size() >= static_cast<size_t>(std::numeric_limits<int32_t>::max()))
            return csv.Where() + "more animals than this reader holds";
        int64_t id = 0, parent = 0, birth = 0;
        problem = csv.Number(at[0], "id", false, id);
        if (problem.empty())
            problem = csv.Number(at[1], "parent", true, parent);
        if (problem.empty())
            problem = csv.Number(at[2], "birth_run_round", false, birth);
        if (!problem.empty())
            return problem;
        // emplace leaves an existing entry alone, so `entry` still names the earlier row and its
        // line can be reported.
        const auto [entry, fresh] = rowOfId.emplace(id, static_cast<int32_t>(lineage.Size()));
        if (!fresh)
            return csv.Where() + "id " + std::to_string(id) + " is on line " +
                   std::to_string(lines[static_cast<size_t>(entry->second)]) + " too";
        lineage.id.push_back(id);
        parentIds.push_back(parent);
        lineage.birth.push_back(birth);
        // Anything but the exact word "alive" counts as dead, an empty cell included.
        lineage.alive.push_back(csv.Cell(at[3]) == "alive");
        lines.push_back(csv.LineNumber());
    }

    lineage.parent.resize(lineage.Size(), -1);
    // Left until the rows are all known, because a child may stand above its parent in the file.
    for (size_t i = 0; i < lineage.Size(); ++i) {
        if (parentIds[i] < 0)
            continue;
        const auto found = rowOfId.find(parentIds[i]);
        if (found == rowOfId.end())
            return csv.At(lines[i]) + "parent " + std::to_string(parentIds[i]) +
                   " is not an id of the file";
        const size_t p = static_cast<size_t>(found->second);
        // The same round is allowed for parent and child; only a parent born later is refused.
        if (lineage.birth[p] > lineage.birth[i])
            return csv.At(lines[i]) + "born at run round " + std::to_string(lineage.birth[i]) +
                   ", before its parent " + std::to_string(parentIds[i]) + " (line " +
                   std::to_string(lines[p]) + ", run round " + std::to_string(lineage.birth[p]) + ")";
        lineage.parent[i] = found->second;
    }
    // Because equal birth rounds pass the test above, animals born in one round could still name
    // each other as parents, or one could name itself. Such a loop would keep the upward walks in
    // AncestryTree from ending.
    const int64_t looped = RowOnACycle(lineage.parent);
    if (looped >= 0)
        return csv.At(lines[static_cast<size_t>(looped)]) + "the ancestry of " +
               std::to_string(lineage.id[static_cast<size_t>(looped)]) + " comes back to itself";
    return {};
}

std::string ReadLineage(const std::filesystem::path& path, Lineage& lineage)
{
    std::string text;
    const std::string problem = ReadWhole(path, text);
    return problem.empty() ? ParseLineage(text, path.string(), lineage) : problem;
}

// The rows come out in the order of `ids`, with duplicates kept. At the first unknown id it stops,
// leaving the rows found so far.
std::string RowsOfIds(const Lineage& lineage, const std::vector<int64_t>& ids,
                      std::vector<int32_t>& rows)
{
    std::unordered_map<int64_t, int32_t> rowOfId;
    rowOfId.reserve(lineage.Size());
    for (size_t i = 0; i < lineage.Size(); ++i)
        rowOfId.emplace(lineage.id[i], static_cast<int32_t>(i));
    rows.clear();
    for (const int64_t id : ids) {
        const auto found = rowOfId.find(id);
        if (found == rowOfId.end())
            return "no animal with id " + std::to_string(id) + " in the lineage";
        rows.push_back(found->second);
    }
    return {};
}

// Row indices in file order, thus ascending and without duplicates.
std::vector<int32_t> AliveRows(const Lineage& lineage)
{
    std::vector<int32_t> rows;
    for (size_t i = 0; i < lineage.Size(); ++i)
        if (lineage.alive[i])
            rows.push_back(static_cast<int32_t>(i));
    return rows;
}

// Folds the census rows into one span per species, from its first to its last census. The map
// orders the result by species id, whereas `counts`, when wanted, gets one entry per data row in
// file order.
std::string ParseSpecies(const std::string& text, const std::string& fileName,
                         std::vector<SpeciesSpan>& species, std::vector<SpeciesCount>* counts)
{
    species.clear();
    if (counts != nullptr)
        counts->clear();
    CsvCursor csv(text, fileName);
    std::vector<size_t> at;
    std::string problem =
        csv.Header({"run_round", "species", "parent_species", "size", "mean_generation"}, at);
    if (!problem.empty())
        return problem;
    std::map<int64_t, SpeciesSpan> spans;
    std::map<int64_t, int> firstLine, parentLine; // where a species is first seen, its parent first named
    while (csv.NextRow(problem)) {
        if (!problem.empty())
            return problem;
        int64_t round = 0, id = 0, parent = 0;
        problem = csv.Number(at[0], "run_round", false, round);
        if (problem.empty())
            problem = csv.Number(at[1], "species", false, id);
        if (problem.empty())
            problem = csv.Number(at[2], "parent_species", true, parent);
        int64_t size = 0;
        if (problem.empty())
            problem = csv.Number(at[3], "size", false, size);
        double meanGeneration = std::numeric_limits<double>::quiet_NaN();
        if (problem.empty())
            problem = csv.Decimal(at[4], "mean_generation", meanGeneration);
        if (!problem.empty())
            return problem;
        if (counts != nullptr)
            counts->push_back({round, id, size, meanGeneration});
        // Only the first line that names a parent is kept, for the messages of the checks after
        // the loop.
        if (parent >= 0 && parentLine.count(id) == 0)
            parentLine[id] = csv.LineNumber();
        // A new species starts with first and last both at this round; for a known one emplace
        // changes nothing, and the entry is widened below.
        const auto [entry, fresh] = spans.emplace(id, SpeciesSpan{id, parent, round, round});
        if (fresh) {
            firstLine[id] = csv.LineNumber();
            continue;
        }
        // The parent stands on the census the species split off at, later
        // rows may leave it empty; two different ones are a fault.
        SpeciesSpan& span = entry->second;
        if (parent >= 0 && span.parent >= 0 && span.parent != parent)
            return csv.Where() + "species " + std::to_string(id) + " has parent_species " +
                   std::to_string(parent) + " here and " + std::to_string(span.parent) + " before";
        if (parent >= 0)
            span.parent = parent;
        // The rows need not be in order of time: rounds 200, 100 and 300 give a span from 100 to
        // 300.
        span.first = std::min(span.first, round);
        span.last = std::max(span.last, round);
    }

    // Done after the loop, when the spans are final: a parent species may be listed further down,
    // and its first round may still have moved earlier.
    for (const auto& [id, span] : spans) {
        if (span.parent < 0)
            continue;
        const auto parent = spans.find(span.parent);
        if (parent == spans.end())
            return csv.At(parentLine[id]) + "parent_species " + std::to_string(span.parent) +
                   " is not a species of the file";
        if (parent->second.first > span.first)
            return csv.At(parentLine[id]) + "species " + std::to_string(id) + " is counted from run round " +
                   std::to_string(span.first) + ", before its parent species " +
                   std::to_string(span.parent) + " (from run round " +
                   std::to_string(parent->second.first) + ")";
    }
    // RowOnACycle needs indices, but species ids may have gaps: ids 4 and 9 become 0 and 1.
    std::map<int64_t, int64_t> indexOf;
    for (const auto& [id, span] : spans) {
        indexOf[id] = static_cast<int64_t>(species.size());
        species.push_back(span);
    }
    std::vector<int64_t> parentIndex(species.size(), -1);
    for (size_t i = 0; i < species.size(); ++i)
        if (species[i].parent >= 0)
            parentIndex[i] = indexOf[species[i].parent];
    // Species first counted at the same round pass the check above, so a circle among them, or a
    // species naming itself, is found only here. SpeciesTree would leave its members out.
    const int64_t looped = RowOnACycle(parentIndex);
    if (looped >= 0) {
        const int64_t id = species[static_cast<size_t>(looped)].species;
        return csv.At(firstLine[id]) + "the splits of species " + std::to_string(id) +
               " come back to itself";
    }
    return {};
}

std::string ReadSpecies(const std::filesystem::path& path, std::vector<SpeciesSpan>& species,
                        std::vector<SpeciesCount>* counts)
{
    std::string text;
    const std::string problem = ReadWhole(path, text);
    return problem.empty() ? ParseSpecies(text, path.string(), species, counts) : problem;
}

namespace {

// Returns an index instead of a reference, because adding further nodes can move the vector's
// contents.
int32_t AddNode(TimedTree& tree, std::string label, int64_t time)
{
    tree.nodes.push_back(TimedTree::Node{std::move(label), time, {}});
    return static_cast<int32_t>(tree.nodes.size() - 1);
}

// 1 for the chosen and their ancestors, each climbed once.
std::vector<uint8_t> OnTheLine(const Lineage& lineage, const std::vector<int32_t>& chosen)
{
    // The climb stops at the first marked row, since its ancestors were marked when it was. So
    // shared ancestry is crossed once, however many animals were chosen.
    std::vector<uint8_t> onLine(lineage.Size(), 0);
    for (const int32_t row : chosen)
        for (int32_t at = row; at != -1 && !onLine[static_cast<size_t>(at)];
             at = lineage.parent[static_cast<size_t>(at)])
            onLine[static_cast<size_t>(at)] = 1;
    return onLine;
}

// One tree of several tops: an unlabelled root at run round 0 when there
// are more than one.
void SetRoot(TimedTree& tree, const std::vector<int32_t>& tops)
{
    // A single top becomes the root itself, so nothing is drawn from round 0 down to it.
    if (tops.size() == 1) {
        tree.root = tops[0];
        return;
    }
    tree.root = AddNode(tree, "", 0);
    tree.nodes[static_cast<size_t>(tree.root)].children = tops;
}

} // namespace

// Keeps the chosen animals and the ancestors where lines part, and joins each kept row to the
// nearest kept one above. Say 1 (born 0) has the child 2 (born 10), which has the children 3 (born
// 20) and 4 (born 30), and 3 and 4 are chosen. Animal 1 has one child on the line and is dropped,
// 2 has two and becomes the root, and FormatNewick gives "(3:10,4:20)2;". The parent links must be
// free of loops.
TimedTree AncestryTree(const Lineage& lineage, const std::vector<int32_t>& chosen)
{
    const size_t n = lineage.Size();
    std::vector<uint8_t> isChosen(n, 0);
    for (const int32_t row : chosen)
        isChosen[static_cast<size_t>(row)] = 1;
    const std::vector<uint8_t> onLine = OnTheLine(lineage, chosen);
    // Counts only children that lead to a chosen animal; other offspring do not make a branching
    // point.
    std::vector<int32_t> childrenOnLine(n, 0);
    for (size_t i = 0; i < n; ++i)
        if (onLine[i] && lineage.parent[i] != -1)
            ++childrenOnLine[static_cast<size_t>(lineage.parent[i])];
    const auto kept = [&](int32_t row) {
        const size_t r = static_cast<size_t>(row);
        return onLine[r] && (isChosen[r] || childrenOnLine[r] >= 2);
    };

    TimedTree tree;
    // Also serves as the record of which rows were kept: -1 means no node.
    std::vector<int32_t> nodeOf(n, -1);
    for (size_t i = 0; i < n; ++i)
        if (kept(static_cast<int32_t>(i)))
            nodeOf[i] = AddNode(tree, std::to_string(lineage.id[i]), lineage.birth[i]);
    // Rows in id order, so children come out in the order they appeared.
    std::vector<int32_t> keptRows;
    for (size_t i = 0; i < n; ++i)
        if (nodeOf[i] != -1)
            keptRows.push_back(static_cast<int32_t>(i));
    std::sort(keptRows.begin(), keptRows.end(), [&](int32_t a, int32_t b) {
        return lineage.id[static_cast<size_t>(a)] < lineage.id[static_cast<size_t>(b)];
    });
    std::vector<int32_t> tops;
    for (const int32_t row : keptRows) {
        const size_t r = static_cast<size_t>(row);
        // A chosen animal with chosen descendants is an inner node, so it gets a second node as a
        // leaf. Both carry its birth round, which makes that branch 0 long.
        if (isChosen[r] && childrenOnLine[r] > 0) {
            const int32_t leaf = AddNode(tree, std::to_string(lineage.id[r]), lineage.birth[r]);
            tree.nodes[static_cast<size_t>(nodeOf[r])].children.push_back(leaf);
        }
        // Up through the unbranched ancestors, which only this walk crosses.
        int32_t above = lineage.parent[r];
        while (above != -1 && nodeOf[static_cast<size_t>(above)] == -1)
            above = lineage.parent[static_cast<size_t>(above)];
        // No kept ancestor remains, so this node begins a separate line and SetRoot decides how to
        // join it.
        if (above == -1)
            tops.push_back(nodeOf[r]);
        else
            tree.nodes[static_cast<size_t>(nodeOf[static_cast<size_t>(above)])].children.push_back(nodeOf[r]);
    }
    SetRoot(tree, tops);
    return tree;
}

// Draws each species as a line from which its daughters split off. Parents named in `species` must
// be in the list, since indexOf.at throws otherwise, and must not form a loop; ParseSpecies
// ensures both.
TimedTree SpeciesTree(const std::vector<SpeciesSpan>& species)
{
    std::map<int64_t, size_t> indexOf;
    for (size_t i = 0; i < species.size(); ++i)
        indexOf[species[i].species] = i;
    std::vector<std::vector<size_t>> daughters(species.size());
    std::vector<size_t> order; // parents before their daughters
    for (size_t i = 0; i < species.size(); ++i) {
        if (species[i].parent < 0)
            order.push_back(i);
        else
            daughters[indexOf.at(species[i].parent)].push_back(i);
    }
    // So far `order` holds just the species without a parent; the count marks them off before
    // daughters are appended.
    const size_t firstSpecies = order.size();
    // The list grows while it is walked, so it is indexed and its size read anew on each turn;
    // iterators would be invalidated by push_back.
    for (size_t next = 0; next < order.size(); ++next)
        for (const size_t d : daughters[order[next]])
            order.push_back(d);
    // Earliest first, with ties settled by list position so that the same input gives the same
    // tree.
    for (std::vector<size_t>& list : daughters)
        std::sort(list.begin(), list.end(), [&](size_t a, size_t b) {
            return species[a].first != species[b].first ? species[a].first < species[b].first : a < b;
        });

    // Each species' subtree from the bottom up: its leaf, then a split for
    // each daughter, the latest lowest.
    TimedTree tree;
    // The uppermost node of each finished subtree, by which its mother species takes it up.
    std::vector<int32_t> top(species.size(), -1);
    // Backwards through parents-first order, so top[] of a daughter is set before her mother needs
    // it.
    for (auto at = order.rbegin(); at != order.rend(); ++at) {
        const SpeciesSpan& span = species[*at];
        const std::vector<size_t>& list = daughters[*at];
        // A daughter may first be counted after her mother's last census. With a mother last seen
        // at 300 and a daughter from 400 the leaf is put at 400; at 300 it would lie above the
        // split and get a negative length.
        const int64_t end = list.empty() ? span.last : std::max(span.last, species[list.back()].first);
        int32_t below = AddNode(tree, std::to_string(span.species), end);
        // Built from the leaf upwards, latest daughter first. Take species 1 last counted at 500,
        // with daughters 2 (100 to 500) and 3 (300 to 400): the split at 300 joins 3 and 1, then
        // the split at 100 joins 2 and that one, giving "(2:400,(3:100,1:200):200);".
        for (auto d = list.rbegin(); d != list.rend(); ++d) {
            const int32_t split = AddNode(tree, "", species[*d].first);
            tree.nodes[static_cast<size_t>(split)].children = {top[*d], below};
            below = split;
        }
        top[*at] = below;
    }
    std::vector<int32_t> tops;
    for (size_t i = 0; i < firstSpecies; ++i)
        tops.push_back(top[order[i]]);
    SetRoot(tree, tops);
    return tree;
}

// Walks the tree depth first with its own stack, so a long chain of splits does not deepen the
// call stack. Needs a valid root index.
std::string FormatNewick(const TimedTree& tree)
{
    std::string text;
    struct Step {
        int32_t node;
        size_t nextChild;
    };
    std::vector<Step> stack = {{tree.root, 0}};
    while (!stack.empty()) {
        Step& step = stack.back();
        const TimedTree::Node& node = tree.nodes[static_cast<size_t>(step.node)];
        if (step.nextChild < node.children.size()) {
            text += step.nextChild == 0 ? '(' : ',';
            // The child is read and the counter advanced before push_back, which may move the
            // stack and leave `step` dangling; the continue then fetches it afresh. `node` refers
            // to the tree and is not affected.
            const int32_t child = node.children[step.nextChild++];
            stack.push_back({child, 0});
            continue;
        }
        if (!node.children.empty())
            text += ')';
        text += node.label;
        stack.pop_back();
        // After the pop the back of the stack is the parent, so the branch length is the
        // difference of the two times. The root has no parent and gets no length.
        if (!stack.empty())
            text += ":" + std::to_string(node.time -
                                         tree.nodes[static_cast<size_t>(stack.back().node)].time);
    }
    return text + ";\n";
}

// Turns each lineage into a span of rounds and sums their starts and ends in order of time. With
// animal 1 born at 0, its child 2 at 10, the children 3 at 20 and 4 at 30 of animal 2, and 3 and 4
// chosen, the steps are (0, 1) and (20, 2). With nothing chosen the result is empty.
std::vector<std::pair<int64_t, int64_t>> LineagesThroughTime(const Lineage& lineage,
                                                              const std::vector<int32_t>& chosen)
{
    const size_t n = lineage.Size();
    constexpr int64_t kForever = std::numeric_limits<int64_t>::max();
    const std::vector<uint8_t> onLine = OnTheLine(lineage, chosen);
    // Each ancestor lives on as a lineage until its last child on the line is
    // born; a chosen animal to the end.
    std::vector<int64_t> until(n, -1);
    // Set before the pass over the children, which must not shorten a chosen animal's span to its
    // last child's birth.
    for (const int32_t row : chosen)
        until[static_cast<size_t>(row)] = kForever;
    // The -1 does not survive for a row on the line: one that is not chosen was reached from a
    // child on the line, whose birth is entered here.
    for (size_t i = 0; i < n; ++i) {
        const int32_t p = lineage.parent[i];
        if (onLine[i] && p != -1 && until[static_cast<size_t>(p)] != kForever)
            until[static_cast<size_t>(p)] = std::max(until[static_cast<size_t>(p)], lineage.birth[i]);
    }
    // The net change at each round, ordered by the map. In the example above animal 2 begins at 10
    // just as 1 ends, so the two cancel out.
    std::map<int64_t, int64_t> change;
    for (size_t i = 0; i < n; ++i) {
        if (!onLine[i])
            continue;
        change[lineage.birth[i]] += 1;
        if (until[i] != kForever)
            change[until[i]] -= 1;
    }
    std::vector<std::pair<int64_t, int64_t>> steps;
    int64_t count = 0;
    for (const auto& [time, delta] : change) {
        count += delta;
        // Rounds where starts and ends balance leave the count as it was and add no step.
        if (delta != 0 || steps.empty())
            steps.emplace_back(time, count);
    }
    return steps;
}
