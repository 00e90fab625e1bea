#pragma once
// The scene quadtree: partitions the ground (x and z) over the scene limits
// and lists in every node the object slots that overlap it, opaque and
// transparent objects apart. Each frame it answers with two draw lists: the
// opaque objects, nearest nodes first, and the transparent objects from far
// to near for blending. The tree never owns objects and uses no OpenGL.
//
// Node arrays keep the order in which objects were filed, with -1 for an
// emptied entry that the next object takes (the draw order depends on it).
// So that filing, moving and removing one object costs the same however many
// objects share a node, each object keeps the list of its own entries (node,
// array, index), and each array keeps its emptied indexes in a min-heap.
//
// Most moves are small steps that change no entry. Every overlap test
// compares an object's edges with node edges, so an object whose edges stay
// in the same gaps between the tree's edge coordinates (or on the same
// ones) gets the same answers everywhere: once a re-filing changed nothing,
// the next one with the edges in the same gaps is skipped.

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

class GL3DObject;

// What the tree needs of its scene.
class GL3DQTreeScene {
public:
    virtual int ObjectCapacity() const = 0;
    // The object in a slot; nullptr for an empty slot or one out of range.
    virtual GL3DObject* ObjectAt(int slot) const = 0;
    // x min, x max, y min, y max, z min, z max.
    virtual const double* GetSceneLimits() const = 0;
    virtual double MinNodeSize() const = 0;
    virtual int NodeVisibility(double x0, double x1, double z0, double z1) = 0;
    virtual double DistanceFromCamsq(double x, double z) = 0;

protected:
    ~GL3DQTreeScene() = default;
};

class GL3DQTreeNode;

// One entry of an object in a node's array.
struct GL3DQTreeEntry {
    GL3DQTreeNode* node;
    int32_t index;
    bool transparent;
};
using GL3DQTreeEntries = std::vector<GL3DQTreeEntry>;

class GL3DQTreeNode {
public:
    GL3DQTreeNode(double x0, double x1, double z0, double z1);

    bool IsLeaf() const { return children[0] == nullptr; }
    // Files the object unless it is listed already; `of` is the object's own
    // entry list, kept in step.
    void AddIndex(int32_t object, bool transparent, GL3DQTreeEntries& of);
    // Empties the object's first entry in that array; false when it has none.
    bool RemoveIndex(int32_t object, bool transparent, GL3DQTreeEntries& of);
    bool HasIndex(const GL3DQTreeEntries& of, bool transparent) const;

    int objectCount = 0;
    std::vector<int32_t> opaque;
    std::vector<int32_t> transparent;
    double x0, x1, z0, z1;
    // Child 0 = x0..xm by zm..z1, 1 = xm..x1 by zm..z1, 2 = x0..xm by z0..zm,
    // 3 = xm..x1 by z0..zm.
    std::unique_ptr<GL3DQTreeNode> children[4];

private:
    std::vector<int32_t>& Array(bool t) { return t ? transparent : opaque; }
    std::vector<int32_t>& FreeHeap(bool t) { return t ? freeTransparent_ : freeOpaque_; }
    // The lowest index of the object in that array, or -1.
    int32_t FirstEntry(const GL3DQTreeEntries& of, bool t) const;
    int32_t Store(int32_t object, bool t, GL3DQTreeEntries& of);
    void Clear(int32_t index, bool t, GL3DQTreeEntries& of);

    std::vector<int32_t> freeOpaque_;
    std::vector<int32_t> freeTransparent_;
};

// A draw list, chained through each object's next link.
struct GL3DDrawList {
    GL3DObject* head = nullptr;
    GL3DObject* tail = nullptr;
    void Append(GL3DObject* object);
    void Prepend(GL3DObject* object);
    void Concatenate(const GL3DDrawList& other);
};

struct GL3DDrawLists {
    GL3DDrawList transparent; // far to near
    GL3DDrawList opaque;      // nearest nodes first
};

// Where an object may be placed without its filing changing: at (x, z) with
// x0 <= x <= x1 and z0 <= z <= z1. Empty (not a number) when unknown.
struct GL3DSettledBox {
    double x0 = NAN, x1 = NAN, z0 = NAN, z1 = NAN;
    bool Contains(double x, double z) const { return x0 <= x && x <= x1 && z0 <= z && z <= z1; }
};

class GL3DQTree {
public:
    // Deeper trees than this are not built, whatever the limits and leaf size
    // (a leaf size of 0 would otherwise never end).
    static constexpr int kMaxDepth = 10;

    explicit GL3DQTree(GL3DQTreeScene& scene);
    ~GL3DQTree();
    GL3DQTree(const GL3DQTree&) = delete;
    GL3DQTree& operator=(const GL3DQTree&) = delete;

    // Builds the tree to full depth over the scene limits and files every
    // object present.
    void Build();
    void Insert(int32_t object);
    void Remove(int32_t object);
    // Re-files an object after it moved.
    void Update(int32_t object);
    // The places at which re-filing the object would change nothing: its
    // last re-filing changed nothing and its edges stay in the same gaps
    // there. Right until the object is filed, re-filed with a change,
    // removed or unsettled.
    GL3DSettledBox SettledBox(int32_t object) const;
    // The slot holds another object now (its box may differ).
    void Unsettle(int32_t object);
    // The draw lists of one frame; valid until the next call.
    GL3DDrawLists CollectVisible();
    void DeleteNodes();
    // The scene's object table changed capacity.
    void ResizeFlags(int oldLength, int newLength);

    const GL3DQTreeNode* Root() const { return root_.get(); }
    double LeafSize() const { return leafSize_; }

    // The one overlap test: strict comparisons, so touching edges do not
    // overlap, nor does an object spanning a node's whole x range while lying
    // inside its z range (or the other way about).
    static bool Overlaps(double ox0, double ox1, double oz0, double oz1, double x0, double x1,
                         double z0, double z1);
    static bool Overlaps(const GL3DObject& object, const GL3DQTreeNode& node);

private:
    std::unique_ptr<GL3DQTreeNode> BuildNode(double x0, double x1, double z0, double z1,
                                             int depth);
    void InsertAt(GL3DQTreeNode& node, int32_t object, const GL3DObject& o, bool t);
    void RemoveAt(GL3DQTreeNode& node, int32_t object, bool t);
    void UpdateAt(GL3DQTreeNode& node, int32_t object, const GL3DObject& o, bool t);
    GL3DDrawLists Collect(GL3DQTreeNode* node);
    GL3DDrawLists Gather(GL3DQTreeNode& node);
    GL3DQTreeEntries& EntriesOf(int32_t object);
    bool Valid(int32_t object) const;
    void Mark(int32_t slot);

    // Where an object's edges lie among the tree's edge coordinates: 2k on
    // the k-th, 2k + 1 between it and the next, -1 below the first.
    struct EdgeGaps {
        int32_t x0, x1, z0, z1;
        bool operator==(const EdgeGaps&) const = default;
    };
    struct Filing {
        EdgeGaps gaps;
        double box[4];        // the object's x min, x max, z min, z max then
        bool settled = false; // a re-filing with these gaps changed nothing
    };
    // The gaps of a box (x min, x max, z min, z max) placed at (x, z); false
    // when an edge is not a number (no gap says how it compares).
    bool GapsAt(double x, double z, const double box[4], EdgeGaps& gaps) const;
    // The positions p at which p + offset lies in that gap: lo <= p <= hi.
    void GapPositions(double offset, int32_t gap, const std::vector<double>& edges, double& lo,
                      double& hi) const;
    void CollectEdges(const GL3DQTreeNode& node);

    GL3DQTreeScene& scene_;
    std::unique_ptr<GL3DQTreeNode> root_;
    std::vector<uint8_t> collected_;
    std::vector<int32_t> collectedSlots_; // the flags set by the running collection
    std::vector<GL3DQTreeEntries> entries_; // per object slot
    std::vector<Filing> filings_;           // per object slot
    std::vector<double> xEdges_, zEdges_;   // every node's edges, sorted, each once
    int filingChanges_ = 0;                 // entries added or emptied by the running re-filing
    double leafSize_;

    struct Candidate {
        double distance;
        int32_t index;
    };
    std::vector<Candidate> candidates_; // reused by every gathering
};
