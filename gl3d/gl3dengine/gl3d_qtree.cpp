/*
 * Files the scene's objects, by slot number, in the nodes of a quadtree over the x-z plane, and
 * walks that tree to make the opaque and transparent draw lists. Build creates the nodes and files
 * the objects; Insert, Remove and Update keep the filing in step afterwards, and CollectVisible
 * links the visible objects through their next pointers. Each object also has a list of its own
 * entries that mirrors the node arrays, so Store and Clear change both together. Update skips its
 * walk while the object's edges stay in the same gaps between node edges.
 */
#include "gl3d_qtree.h"

#include "gl3d_object.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <functional>

GL3DQTreeNode::GL3DQTreeNode(double nodeX0, double nodeX1, double nodeZ0, double nodeZ1)
    : x0(nodeX0), x1(nodeX1), z0(nodeZ0), z1(nodeZ1)
{
}

int32_t GL3DQTreeNode::FirstEntry(const GL3DQTreeEntries& of, bool t) const
{
    // Looks through the object's few entries instead of the node's array. Clear shuffles that
    // list, so the lowest index has to be searched for; -1 means the node does not hold the
    // object.
    int32_t first = -1;
    for (const GL3DQTreeEntry& e : of)
        if (e.node == this && e.transparent == t && (first == -1 || e.index < first))
            first = e.index;
    return first;
}

bool GL3DQTreeNode::HasIndex(const GL3DQTreeEntries& of, bool t) const
{
    return FirstEntry(of, t) != -1;
}

int32_t GL3DQTreeNode::Store(int32_t object, bool t, GL3DQTreeEntries& of)
{
    std::vector<int32_t>& array = Array(t);
    std::vector<int32_t>& heap = FreeHeap(t);
    int32_t index;
    if (!heap.empty()) {
        // The heap is ordered by std::greater, so its front is the lowest empty index: with 5, 2
        // and 9 free, the object goes into 2. pop_heap moves that index to the back, where it is
        // taken off.
        std::pop_heap(heap.begin(), heap.end(), std::greater<>());
        index = heap.back();
        heap.pop_back();
        array[static_cast<size_t>(index)] = object;
    } else {
        // A full array grows: the object takes the first new entry.
        index = static_cast<int32_t>(array.size());
        array.push_back(object);
    }
    // The mirror of the array entry; without it the node could no longer find or remove the
    // object.
    of.push_back({this, index, t});
    // Counts entries of both arrays, so an object listed twice counts twice.
    ++objectCount;
    return index;
}

void GL3DQTreeNode::Clear(int32_t index, bool t, GL3DQTreeEntries& of)
{
    // -1 marks an empty entry. The index must be a filled one: clearing it twice would put it in
    // the heap twice and later hand it to two objects.
    Array(t)[static_cast<size_t>(index)] = -1;
    std::vector<int32_t>& heap = FreeHeap(t);
    heap.push_back(index);
    std::push_heap(heap.begin(), heap.end(), std::greater<>());
    for (size_t i = 0; i < of.size(); ++i) {
        if (of[i].node == this && of[i].transparent == t && of[i].index == index) {
            // The last entry fills the hole, so the order of the list changes and a loop over it
            // must look at position i again.
            of[i] = of.back();
            of.pop_back();
            break;
        }
    }
    --objectCount;
}

void GL3DQTreeNode::AddIndex(int32_t object, bool t, GL3DQTreeEntries& of)
{
    // The array is read from its start: an entry of the object ahead of the
    // first empty one means it is listed already.
    const int32_t listed = FirstEntry(of, t);
    const std::vector<int32_t>& heap = FreeHeap(t);
    const int32_t firstEmpty = heap.empty() ? -1 : heap.front();
    // With the object at 0 and the first empty entry at 1, nothing happens. With the object at 3
    // and entry 1 empty, it is stored at 1 as well; an opaque array then empties 3, while a
    // transparent one keeps both.
    if (listed != -1 && (firstEmpty == -1 || listed < firstEmpty))
        return;
    const int32_t stored = Store(object, t, of);
    if (t)
        return;
    // An opaque array keeps one entry per object: later copies are emptied.
    for (size_t i = 0; i < of.size();) {
        // A copy, because Clear overwrites this position in the list.
        const GL3DQTreeEntry e = of[i];
        if (e.node == this && !e.transparent && e.index != stored)
            Clear(e.index, false, of); // swaps another entry into position i
        else
            ++i;
    }
}

bool GL3DQTreeNode::RemoveIndex(int32_t object, bool t, GL3DQTreeEntries& of)
{
    (void)object; // the object's own entry list says where it is
    const int32_t first = FirstEntry(of, t);
    if (first == -1)
        return false;
    // Takes away one entry, the lowest; a transparent object listed twice is still held by the
    // other.
    Clear(first, t, of);
    return true;
}

void GL3DDrawList::Append(GL3DObject* object)
{
    // The list runs through the object itself, so an object can be in one list at a time;
    // appending it to a second one would cut the first.
    object->next = nullptr;
    if (tail == nullptr)
        head = object;
    else
        tail->next = object;
    tail = object;
}

void GL3DDrawList::Prepend(GL3DObject* object)
{
    object->next = head;
    head = object;
    if (tail == nullptr)
        tail = object;
}

void GL3DDrawList::Concatenate(const GL3DDrawList& other)
{
    if (other.head == nullptr)
        return;
    if (tail == nullptr)
        head = other.head;
    else
        tail->next = other.head;
    // No object is copied: both lists now share the same links, so the other list must not be
    // extended afterwards.
    tail = other.tail;
}

// The per-slot arrays take their length from the scene's capacity at this moment, and ResizeFlags
// has to follow when that changes. The later arrays read collected_.size(), so collected_ must be
// declared before them. The leaf size is read just once, here.
GL3DQTree::GL3DQTree(GL3DQTreeScene& scene)
    : scene_(scene),
      collected_(static_cast<size_t>(std::max(scene.ObjectCapacity(), 0)), 0),
      entries_(collected_.size()),
      filings_(collected_.size()),
      leafSize_(scene.MinNodeSize())
{
}

GL3DQTree::~GL3DQTree()
{
    DeleteNodes();
}

bool GL3DQTree::Overlaps(double ox0, double ox1, double oz0, double oz1, double x0, double x1,
                         double z0, double z1)
{
    // True when an object edge lies strictly inside the node on both axes, or a node edge strictly
    // inside the object on both. Touching does not count: an object over x 0 to 10 is not in a
    // node over x 10 to 20. The answer depends only on how the edges compare, which is what lets
    // Update work with gaps.
    const bool a = (x0 < ox1 && ox1 < x1) || (x0 < ox0 && ox0 < x1);
    const bool b = (z0 < oz1 && oz1 < z1) || (z0 < oz0 && oz0 < z1);
    const bool c = (ox0 < x1 && x1 < ox1) || (ox0 < x0 && x0 < ox1);
    const bool d = (oz0 < z1 && z1 < oz1) || (oz0 < z0 && z0 < oz1);
    return (a && b) || (c && d);
}

bool GL3DQTree::Overlaps(const GL3DObject& o, const GL3DQTreeNode& node)
{
    // Uses position plus box and leaves rotation and height out. GapsAt must form the same sums,
    // or rounding could make the two disagree.
    return Overlaps(o.position[0] + o.boundingBox[0], o.position[0] + o.boundingBox[1],
                    o.position[2] + o.boundingBox[4], o.position[2] + o.boundingBox[5], node.x0,
                    node.x1, node.z0, node.z1);
}

GL3DQTreeEntries& GL3DQTree::EntriesOf(int32_t object)
{
    // No range check: callers test Valid first.
    return entries_[static_cast<size_t>(object)];
}

bool GL3DQTree::Valid(int32_t object) const
{
    return object >= 0 && static_cast<size_t>(object) < entries_.size();
}

std::unique_ptr<GL3DQTreeNode> GL3DQTree::BuildNode(double x0, double x1, double z0, double z1,
                                                    int depth)
{
    // Entries keep raw pointers to their node, so a node must stay at its address; allocating it
    // on the heap ensures that.
    auto node = std::make_unique<GL3DQTreeNode>(x0, x1, z0, z1);
    // The scene may hold more slots than the arrays here were sized for; the extra ones are passed
    // over.
    const int capacity = std::min(scene_.ObjectCapacity(), static_cast<int>(entries_.size()));
    for (int slot = 0; slot < capacity; ++slot) {
        const GL3DObject* o = scene_.ObjectAt(slot);
        if (o != nullptr && Overlaps(*o, *node))
            node->AddIndex(slot, o->alphaTexture != 0, EntriesOf(slot));
    }
    // A node splits while both sides reach the leaf size: with a leaf size of 100, sides of 400,
    // 200 and 100 split and 50 is a leaf, unless the depth limit stops it sooner. The negated test
    // also makes a leaf of a node whose limits are not numbers.
    const bool leaf = !(x1 - x0 >= leafSize_ && z1 - z0 >= leafSize_) || depth + 1 >= kMaxDepth;
    if (!leaf) {
        const double xm = (x0 + x1) / 2;
        const double zm = (z0 + z1) / 2;
        // Children 0 and 1 take the high z half, 2 and 3 the low one; even numbers take the low x
        // half. Collect's table of corners depends on this order.
        node->children[0] = BuildNode(x0, xm, zm, z1, depth + 1);
        node->children[1] = BuildNode(xm, x1, zm, z1, depth + 1);
        node->children[2] = BuildNode(x0, xm, z0, zm, depth + 1);
        node->children[3] = BuildNode(xm, x1, z0, zm, depth + 1);
    }
    return node;
}

void GL3DQTree::Build()
{
    // Must come first: it also empties the entry lists, which would otherwise point to nodes of
    // the old tree.
    DeleteNodes();
    const double* limits = scene_.GetSceneLimits();
    root_ = BuildNode(limits[0], limits[1], limits[4], limits[5], 0);
    CollectEdges(*root_);
    for (std::vector<double>* edges : {&xEdges_, &zEdges_}) {
        // GapOf searches by halves and numbers the gaps by position, so the edges must be sorted
        // and free of duplicates.
        std::sort(edges->begin(), edges->end());
        edges->erase(std::unique(edges->begin(), edges->end()), edges->end());
    }
}

void GL3DQTree::CollectEdges(const GL3DQTreeNode& node)
{
    xEdges_.insert(xEdges_.end(), {node.x0, node.x1});
    zEdges_.insert(zEdges_.end(), {node.z0, node.z1});
    for (const auto& child : node.children)
        if (child)
            CollectEdges(*child);
}

namespace {

int32_t GapOf(double v, const std::vector<double>& edges)
{
    // Even results lie on an edge, odd ones between two. With edges 0, 50 and 100, the value 50
    // gives 2, 70 gives 3, -5 gives -1 and 120 gives 5.
    const auto at = std::lower_bound(edges.begin(), edges.end(), v);
    const auto k = static_cast<int32_t>(at - edges.begin());
    return at != edges.end() && *at == v ? 2 * k : 2 * k - 1;
}

// Doubles in their order as whole numbers (both zeros alike), for bisecting
// over every double.
int64_t OrderKey(double d)
{
    int64_t bits = 0;
    std::memcpy(&bits, &d, sizeof bits);
    // The bits of negative doubles grow as the value falls, so they are mirrored below zero:
    // negative zero gets key 0 and the next double below it -1. Neighbouring doubles thus have
    // neighbouring keys.
    return bits >= 0 ? bits : INT64_MIN - bits;
}

double FromOrderKey(int64_t key)
{
    // Undoes OrderKey with the same mirroring; key 0 comes back as positive zero.
    const int64_t bits = key >= 0 ? key : INT64_MIN - key;
    double d = 0;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

// The least double (or infinity) at which a test that turns from false to
// true once turns true; not a number when it never does. The search starts
// at a guess near the turn and widens its steps from there.
template <typename Test>
double FirstWhere(Test test, double guess)
{
    const int64_t lowest = OrderKey(-HUGE_VAL), highest = OrderKey(HUGE_VAL);
    // A guess that is not a number starts the search at zero.
    const int64_t start = std::isnan(guess) ? 0 : std::clamp(OrderKey(guess), lowest, highest);
    // The test fails at lo (or lo is below every double) and holds at hi
    // (or hi is above every double).
    int64_t lo = start, hi = start;
    if (test(FromOrderKey(start))) {
        // Doubling the step brackets the turn in few tests when the guess is close, and in some 64
        // steps at worst.
        for (uint64_t step = 1;; step *= 2) {
            if (hi == lowest) {
                // The test holds even at minus infinity; one key below it stands for a place where
                // it fails.
                lo = lowest - 1;
                break;
            }
            // The distance between two keys can exceed what int64_t holds, so it is computed
            // unsigned; the minimum keeps lo from passing the lowest key.
            lo = hi - static_cast<int64_t>(std::min(step, static_cast<uint64_t>(hi) - static_cast<uint64_t>(lowest)));
            if (!test(FromOrderKey(lo)))
                break;
            hi = lo;
        }
    } else {
        for (uint64_t step = 1;; step *= 2) {
            if (lo == highest) {
                // The test never held, not even at infinity. If hi is still past the highest key
                // at the end, the answer is not a number.
                hi = highest + 1;
                break;
            }
            hi = lo + static_cast<int64_t>(std::min(step, static_cast<uint64_t>(highest) - static_cast<uint64_t>(lo)));
            if (test(FromOrderKey(hi)))
                break;
            lo = hi;
        }
    }
    // Halves the bracket until the two keys are neighbours; hi is then the first double that
    // passes.
    while (static_cast<uint64_t>(hi) - static_cast<uint64_t>(lo) > 1) {
        const int64_t mid = lo + static_cast<int64_t>((static_cast<uint64_t>(hi) - static_cast<uint64_t>(lo)) / 2);
        if (test(FromOrderKey(mid)))
            hi = mid;
        else
            lo = mid;
    }
    return hi > highest ? NAN : FromOrderKey(hi);
}

// The greatest double at which a test that turns from true to false once is
// still true; not a number when it never is.
template <typename Test>
double LastWhere(Test test, double guess)
{
    // Finds the first double that fails and steps back by one. If none fails, the answer is
    // infinity; if even minus infinity fails, it is not a number.
    const double after = FirstWhere([&test](double p) { return !test(p); }, guess);
    if (std::isnan(after))
        return HUGE_VAL;
    return after == -HUGE_VAL ? NAN : std::nextafter(after, -HUGE_VAL);
}

} // namespace

bool GL3DQTree::GapsAt(double x, double z, const double box[4], EdgeGaps& gaps) const
{
    // The sums the overlap test makes.
    const double x0 = x + box[0], x1 = x + box[1];
    const double z0 = z + box[2], z1 = z + box[3];
    // Such a sum fits in no gap; the false answer keeps Update from settling the object.
    if (std::isnan(x0) || std::isnan(x1) || std::isnan(z0) || std::isnan(z1))
        return false;
    gaps = {GapOf(x0, xEdges_), GapOf(x1, xEdges_), GapOf(z0, zEdges_), GapOf(z1, zEdges_)};
    return true;
}

void GL3DQTree::InsertAt(GL3DQTreeNode& node, int32_t object, const GL3DObject& o, bool t)
{
    // A node that fails the test ends the walk down this branch.
    if (!Overlaps(o, node))
        return;
    node.AddIndex(object, t, EntriesOf(object));
    for (auto& child : node.children)
        if (child)
            InsertAt(*child, object, o, t);
}

void GL3DQTree::Insert(int32_t object)
{
    const GL3DObject* o = scene_.ObjectAt(object);
    if (root_ && o != nullptr && Valid(object)) {
        // The entries change outside Update, so its shortcut no longer applies.
        filings_[static_cast<size_t>(object)].settled = false;
        InsertAt(*root_, object, *o, o->alphaTexture != 0);
    }
}

void GL3DQTree::RemoveAt(GL3DQTreeNode& node, int32_t object, bool t)
{
    // A node that does not list the object ends the walk down this branch.
    if (!node.RemoveIndex(object, t, EntriesOf(object)))
        return;
    for (auto& child : node.children)
        if (child)
            RemoveAt(*child, object, t);
}

void GL3DQTree::Remove(int32_t object)
{
    const GL3DObject* o = scene_.ObjectAt(object);
    if (root_ && o != nullptr && Valid(object)) {
        filings_[static_cast<size_t>(object)].settled = false;
        // Looks in the array that alphaTexture selects now. Change that field only between Remove
        // and Insert, or the old entries are not found.
        RemoveAt(*root_, object, o->alphaTexture != 0);
    }
}

void GL3DQTree::UpdateAt(GL3DQTreeNode& node, int32_t object, const GL3DObject& o, bool t)
{
    GL3DQTreeEntries& of = EntriesOf(object);
    // Four cases: neither filed nor overlapping stops here; newly overlapping is added; no longer
    // overlapping is removed; filed and still overlapping stays. The last three go on to the
    // children, so a node that was left also drops the object further down.
    if (!node.HasIndex(of, t)) {
        if (!Overlaps(o, node))
            return;
        node.AddIndex(object, t, of);
        ++filingChanges_;
    } else if (!Overlaps(o, node)) {
        node.RemoveIndex(object, t, of);
        ++filingChanges_;
    }
    for (auto& child : node.children)
        if (child)
            UpdateAt(*child, object, o, t);
}

void GL3DQTree::Update(int32_t object)
{
    const GL3DObject* o = scene_.ObjectAt(object);
    if (!root_ || o == nullptr || !Valid(object))
        return;
    // Only this object's own filing decides which way the walk goes, so the
    // same answers on the same entries make the same (empty) walk.
    Filing& filing = filings_[static_cast<size_t>(object)];
    const double box[4] = {o->boundingBox[0], o->boundingBox[1], o->boundingBox[4], o->boundingBox[5]};
    EdgeGaps gaps{};
    const bool known = GapsAt(o->position[0], o->position[2], box, gaps);
    // Same gaps mean the same overlap answers, and settled means the last walk with those answers
    // changed nothing.
    if (known && filing.settled && filing.gaps == gaps)
        return;
    filingChanges_ = 0;
    UpdateAt(*root_, object, *o, o->alphaTexture != 0);
    // A walk that changed an entry does not settle the object. One that enters a new node is filed
    // by the first Update, settled by the second if it stays in the same gaps, and skipped from
    // the third.
    filing = {gaps, {box[0], box[1], box[2], box[3]}, known && filingChanges_ == 0};
}

void GL3DQTree::GapPositions(double offset, int32_t gap, const std::vector<double>& edges, double& lo,
                             double& hi) const
{
    // The sum the overlap test makes grows with p, so each bound is where
    // one comparison with an edge turns.
    const auto n = static_cast<int32_t>(edges.size());
    if (gap % 2 == 0) {
        // An even gap means the sum equals the edge exactly. Several positions can round to that
        // sum, so both ends are searched for, and e - offset, itself rounded, is only the starting
        // guess.
        const double e = edges[static_cast<size_t>(gap / 2)];
        lo = FirstWhere([&](double p) { return p + offset >= e; }, e - offset);
        hi = LastWhere([&](double p) { return p + offset <= e; }, e - offset);
        return;
    }
    // Gap 3 lies between edges 1 and 2. With edges 0, 50 and 100 and an offset of -10, the
    // position runs from just above 60 to just below 110.
    const int32_t below = (gap - 1) / 2; // -1: below the first edge
    if (below < 0) {
        lo = -HUGE_VAL;
    } else {
        const double e = edges[static_cast<size_t>(below)];
        lo = FirstWhere([&](double p) { return p + offset > e; }, e - offset);
    }
    if (below + 1 >= n) {
        hi = HUGE_VAL;
    } else {
        const double e = edges[static_cast<size_t>(below + 1)];
        hi = LastWhere([&](double p) { return p + offset < e; }, e - offset);
    }
}

GL3DSettledBox GL3DQTree::SettledBox(int32_t object) const
{
    GL3DSettledBox box;
    if (!root_ || !Valid(object) || !filings_[static_cast<size_t>(object)].settled)
        return box;
    const Filing& f = filings_[static_cast<size_t>(object)];
    // The box is where all four ranges meet, so Update would return early anywhere inside it. With
    // edges 0, 50 and 100 and an object reaching from -10 to 10 about x = 70, the lower side
    // allows 60 to 110 and the upper 40 to 90, which leaves 60 to 90 without the ends.
    double lo[4], hi[4];
    GapPositions(f.box[0], f.gaps.x0, xEdges_, lo[0], hi[0]);
    GapPositions(f.box[1], f.gaps.x1, xEdges_, lo[1], hi[1]);
    GapPositions(f.box[2], f.gaps.z0, zEdges_, lo[2], hi[2]);
    GapPositions(f.box[3], f.gaps.z1, zEdges_, lo[3], hi[3]);
    // A bound that is not a number leaves the box empty.
    box.x0 = std::isnan(lo[0]) || std::isnan(lo[1]) ? NAN : std::max(lo[0], lo[1]);
    // std::min compares with <, which is false for a value that is not a number, and could return
    // the other bound; hence the separate test.
    box.x1 = std::isnan(hi[0]) || std::isnan(hi[1]) ? NAN : std::min(hi[0], hi[1]);
    box.z0 = std::isnan(lo[2]) || std::isnan(lo[3]) ? NAN : std::max(lo[2], lo[3]);
    box.z1 = std::isnan(hi[2]) || std::isnan(hi[3]) ? NAN : std::min(hi[2], hi[3]);
    return box;
}

void GL3DQTree::Unsettle(int32_t object)
{
    // Leaves the entries alone: the next Update walks the tree, and until an object settles again
    // SettledBox answers with its default box.
    if (Valid(object))
        filings_[static_cast<size_t>(object)].settled = false;
}

void GL3DQTree::Mark(int32_t slot)
{
    collected_[static_cast<size_t>(slot)] = 1;
    // Remembered so that CollectVisible resets just the flags that were set.
    collectedSlots_.push_back(slot);
}

GL3DDrawLists GL3DQTree::Gather(GL3DQTreeNode& node)
{
    GL3DDrawLists lists;
    for (size_t i = node.opaque.size(); i-- > 0;) {
        const int32_t slot = node.opaque[i];
        // Empty entries hold -1, which Valid turns away before it can be used as an index.
        GL3DObject* o = Valid(slot) ? scene_.ObjectAt(slot) : nullptr;
        // An object can be filed in several nodes; linking it twice would overwrite its next
        // pointer and damage the list.
        if (o != nullptr && collected_[static_cast<size_t>(slot)] == 0) {
            lists.opaque.Append(o);
            Mark(slot);
        }
    }
    // Nearest first, the later entry first among equal distances; each goes
    // to the head of the list, which so runs from far to near.
    candidates_.clear();
    for (size_t i = 0; i < node.transparent.size(); ++i) {
        const int32_t slot = node.transparent[i];
        const GL3DObject* o = Valid(slot) ? scene_.ObjectAt(slot) : nullptr;
        if (o != nullptr && collected_[static_cast<size_t>(slot)] == 0)
            candidates_.push_back(
                {scene_.DistanceFromCamsq(o->position[0], o->position[2]), static_cast<int32_t>(i)});
    }
    // Distances 4, 9 and 4 at entries 0, 1 and 2 sort as 2, 0, 1; prepending each in turn leaves
    // the list 1, 0, 2, from far to near.
    std::sort(candidates_.begin(), candidates_.end(), [](const Candidate& a, const Candidate& b) {
        return a.distance < b.distance || (a.distance == b.distance && a.index > b.index);
    });
    for (const Candidate& c : candidates_) {
        const int32_t slot = node.transparent[static_cast<size_t>(c.index)];
        if (collected_[static_cast<size_t>(slot)] != 0)
            continue; // a second entry of the same object
        lists.transparent.Prepend(scene_.ObjectAt(slot));
        Mark(slot);
    }
    return lists;
}

GL3DDrawLists GL3DQTree::Collect(GL3DQTreeNode* node)
{
    if (node == nullptr || node->objectCount < 1)
        return {};
    const int visibility = scene_.NodeVisibility(node->x0, node->x1, node->z0, node->z1);
    if (visibility == 0)
        return {};
    // A node lists its own objects, so for visibility 1 they are taken straight from it without
    // visiting the children. Other values but 0 go down to the leaves.
    if (visibility == 1 || node->IsLeaf())
        return Gather(*node);

    // Corner k lies in the child diagonally opposite child k: ordering the
    // corners from near to far visits the children from far to near.
    const double corners[4][2] = {
        {node->x1, node->z0}, {node->x0, node->z0}, {node->x1, node->z1}, {node->x0, node->z1}};
    int keys[4] = {0, 1, 2, 3};
    double distances[4];
    for (int k = 0; k < 4; ++k)
        distances[k] = scene_.DistanceFromCamsq(corners[k][0], corners[k][1]);
    // Sorts the four distances in ascending order and moves the child numbers with them.
    for (int i = 0; i < 4; ++i) {
        for (int j = i + 1; j < 4; ++j) {
            if (distances[i] > distances[j]) {
                std::swap(distances[i], distances[j]);
                std::swap(keys[i], keys[j]);
            }
        }
    }
    GL3DDrawLists results[4];
    // The order of the calls matters: an object filed in several children goes to the first one
    // visited, which is the farthest.
    for (int i = 0; i < 4; ++i)
        results[i] = Collect(node->children[keys[i]].get());
    GL3DDrawLists merged;
    // Blending needs far before near, so the transparent lists join in visiting order. The opaque
    // ones join in reverse, near children first, which lets the depth test reject hidden pixels
    // early.
    for (int i = 0; i < 4; ++i)
        merged.transparent.Concatenate(results[i].transparent);
    for (int i = 3; i >= 0; --i)
        merged.opaque.Concatenate(results[i].opaque);
    return merged;
}

GL3DDrawLists GL3DQTree::CollectVisible()
{
    const GL3DDrawLists lists = Collect(root_.get());
    // Without this reset the objects drawn now would be missing from the next collection.
    for (const int32_t slot : collectedSlots_)
        collected_[static_cast<size_t>(slot)] = 0;
    collectedSlots_.clear();
    return lists;
}

void GL3DQTree::DeleteNodes()
{
    // Depth first, children before their node; recursion depth is bounded by
    // kMaxDepth.
    root_.reset();
    // The entries point into the nodes just deleted, so they must go too.
    for (GL3DQTreeEntries& of : entries_)
        of.clear();
    for (Filing& filing : filings_)
        filing.settled = false;
    // Build appends to these, so edges of an old tree must not remain.
    xEdges_.clear();
    zEdges_.clear();
}

void GL3DQTree::ResizeFlags(int oldLength, int newLength)
{
    (void)oldLength;
    const size_t length = static_cast<size_t>(std::max(newLength, 0));
    // Entries of slots that no longer exist leave the nodes with them.
    for (size_t slot = length; slot < entries_.size(); ++slot) {
        GL3DQTreeEntries& of = entries_[slot];
        while (!of.empty()) {
            const GL3DQTreeEntry e = of.back();
            // Each call takes one entry off the list, so the loop ends. It has to run before the
            // arrays shrink, while the entry list still exists; otherwise the nodes would keep
            // slot numbers that are out of range.
            e.node->RemoveIndex(static_cast<int32_t>(slot), e.transparent, of);
        }
    }
    collected_.resize(length, 0);
    // Added slots start without entries and stay out of the tree until Insert, Update or Build
    // files them.
    entries_.resize(length);
    filings_.resize(length);
}
