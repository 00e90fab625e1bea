// The scene's plain logic without a window: the configuration reader, the
// visibility circle, the level rule and the quadtree, whose draw lists are
// compared with a plain reference written straight from the filing and
// collecting rules.
#include "gl3d_object.h"
#include "gl3d_qtree.h"
#include "scene_config.h"
#include "scene_visibility.h"
#include "temp_dir.h"
#include "texts.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <map>
#include <random>

namespace {

// ---------------------------------------------------------------- Init.txt

class SceneConfigTest : public TempDirTest {
protected:
    // Puts the text through a real file, so the tests cover the opening and word splitting as well
    // as the number parsing. A failed read is recorded but doesn't stop the test.
    SceneConfig Read(const std::string& text)
    {
        WriteFileBytes("Init.txt", text);
        SceneConfig config;
        EXPECT_TRUE(ReadSceneConfiguration("Init.txt", config));
        return config;
    }
};

TEST_F(SceneConfigTest, TheShippedFileGivesItsValues)
{
    const SceneConfig c = Read(SceneConfiguration());
    EXPECT_EQ(c.viewportWidth, 1100);
    EXPECT_EQ(c.viewportHeight, 800);
    EXPECT_EQ(c.fieldOfView, 45);
    EXPECT_EQ(c.nearDistance, 5);
    EXPECT_EQ(c.farDistance, 15000);
    EXPECT_FLOAT_EQ(c.clearColour[3], 0.5f);
    EXPECT_EQ(c.clearColour[0], 0.0f);
    const double limits[6] = {0, 20000, 0, 20000, 0, 20000};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(c.limits[i], limits[i]) << i;
    EXPECT_EQ(c.objectCapacity, 800);
    EXPECT_EQ(c.movingObjects, 10);
    EXPECT_EQ(c.minNodeSize, 2000);
}

TEST_F(SceneConfigTest, WithoutAFileTheDefaultsStand)
{
    SceneConfig c;
    // A value that isn't the default is planted first. Finding 5000 afterwards shows that a failed
    // read resets the whole structure and doesn't leave the caller's values in place.
    c.farDistance = 1;
    EXPECT_FALSE(ReadSceneConfiguration("Init.txt", c));
    EXPECT_EQ(c.objectCapacity, 500);
    EXPECT_EQ(c.limits[0], -20000);
    EXPECT_EQ(c.limits[5], 20000);
    EXPECT_EQ(c.farDistance, 5000);
    EXPECT_EQ(c.nearDistance, 0.1);
    EXPECT_EQ(c.viewportWidth, 600);
    EXPECT_EQ(c.viewportHeight, 500);
}

struct ConfigCase {
    const char* name;
    const char* text;
    // The expected results. A 5000 here or a 500 in objects means that the text left the default
    // untouched.
    double farDistance;
    int objects;
};

// Joins the fixture that has Read with the parameter interface, so each case gets its own test and
// its own Init.txt.
class SceneConfigCases : public SceneConfigTest, public ::testing::WithParamInterface<ConfigCase> {};

TEST_P(SceneConfigCases, ReadsTheValue)
{
    const SceneConfig c = Read(GetParam().text);
    EXPECT_EQ(c.farDistance, GetParam().farDistance);
    EXPECT_EQ(c.objectCapacity, GetParam().objects);
}

// A known key always takes the word after it: without a leading number that word counts as 0,
// while an unknown key leaves the default. So "zFar: far" gives 0 but "zfar: 7" gives 5000. A word
// ended by the end of the file and not by white space isn't taken, so "zFar: 8" gives 0 too. Of a
// long number the first 29 digits count.
INSTANTIATE_TEST_SUITE_P(
    Words, SceneConfigCases,
    ::testing::Values(
        ConfigCase{"Misspelt", "zfar: 7\nnumber_of_object: 9\n", 5000, 500},
        // An unknown key's value word is skipped as a word of its own.
        ConfigCase{"UnknownKeyValue", "height_map: zFar: 7\n", 7, 500},
        ConfigCase{"Repeated", "zFar: 7\nzFar: 9\nnumber_of_objects: 3 number_of_objects: 4\n", 9, 4},
        ConfigCase{"NotANumber", "zFar: far\nnumber_of_objects: x12\n", 0, 0},
        ConfigCase{"LeadingNumber", "zFar: 12.5e1units\nnumber_of_objects: 42abc\n", 125, 42},
        ConfigCase{"NoDigitsAroundThePoint", "zFar: .\nnumber_of_objects: -\n", 0, 0},
        ConfigCase{"InfinityIsNoNumber", "zFar: inf\nnumber_of_objects: 0x10\n", 0, 0},
        ConfigCase{"KeyOnLinesOfItsOwn", "\n\n  zFar:\n\t\t 33\n", 33, 500},
        ConfigCase{"ValueMissingAtTheEnd", "zFar:\n", 0, 500},
        ConfigCase{"LastWordWithoutLineEnd", "zFar: 8", 0, 500},
        // A word longer than 29 characters is cut, never written past the
        // buffer: the cut key is unknown, its value is read as a word.
        ConfigCase{"LongWordCut", "zFar:aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa 3\n", 5000, 500},
        ConfigCase{"LongNumberCut", "zFar: 12345678901234567890123456789012345\n", 12345678901234567890123456789.0, 500},
        ConfigCase{"HugeObjectCountBounded", "number_of_objects: 99999999999\n", 5000, kMaxConfiguredObjects},
        ConfigCase{"NegativeObjectCount", "number_of_objects: -5\n", 5000, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SceneConfigTest, ColourComponentsStayWithinZeroToOne)
{
    // 4e43 is beyond a float's range.
    const SceneConfig c = Read("Color: 4e43 -1 .5 2\n");
    // Values are held to the range after reading: 4e43 and 2 become 1, -1 becomes 0, and .5 passes
    // unchanged.
    EXPECT_EQ(c.clearColour[0], 1.0f);
    EXPECT_EQ(c.clearColour[1], 0.0f);
    EXPECT_EQ(c.clearColour[2], 0.5f);
    EXPECT_EQ(c.clearColour[3], 1.0f);
}

TEST(SceneConfigValues, LeadingNumbers)
{
    EXPECT_EQ(ConfigInteger("+17"), 17);
    // Reading an integer stops at the point, so the fraction is dropped and not rounded: -3.9
    // gives -3.
    EXPECT_EQ(ConfigInteger("-3.9"), -3);
    // Numbers too large for the type stop at its largest value instead of wrapping round. The real
    // number 1e999 below is treated likewise and doesn't become infinity.
    EXPECT_EQ(ConfigInteger("99999999999"), INT32_MAX);
    EXPECT_EQ(ConfigReal("-.5"), -0.5);
    EXPECT_EQ(ConfigReal("5."), 5.0);
    // An exponent sign without digits after it isn't part of the number, so just the 2 counts.
    EXPECT_EQ(ConfigReal("2e"), 2.0);
    EXPECT_EQ(ConfigReal("1e999"), DBL_MAX);
    EXPECT_EQ(ConfigReal("nan"), 0.0);
}

// ------------------------------------------------------ visibility, levels

TEST(VisibilityCircle, LiesAheadOfTheCamera)
{
    // Yaw 0 looks along -z: the circle spans z 0 .. -1000 in front.
    const VisibilityCircle ahead = VisibilityCircle::Ahead(100, 0, 0, 1000);
    // The centre lies half the depth range ahead of the camera. From (100, 0) with a range of 1000
    // that is (100, -500), so the camera itself sits on the edge of the circle.
    EXPECT_NEAR(ahead.midX, 100, 1e-9);
    EXPECT_NEAR(ahead.midZ, -500, 1e-9);
    const VisibilityCircle right = VisibilityCircle::Ahead(0, 0, 90, 1000);
    // A yaw of 90 turns the view towards +x, which fixes the sign of the rotation: with the
    // opposite sign the centre would be at -500.
    EXPECT_NEAR(right.midX, 500, 1e-9);
    EXPECT_NEAR(right.midZ, 0, 1e-9);
}

TEST(VisibilityCircle, APointOnTheCircleIsOutside)
{
    const VisibilityCircle c{0, 0, 200}; // radius 100
    // The comparison is strict. At a distance of exactly 100 the point is out, and at 99.999 it is
    // in.
    EXPECT_FALSE(c.Contains(100, 0));
    EXPECT_FALSE(c.Contains(0, -100));
    EXPECT_TRUE(c.Contains(99.999, 0));
}

// A node's rectangle on the ground and the answer expected for it: 1 for wholly visible, -1 for
// partly and 0 for not at all. The tree's walk depends on the difference, since a node answered
// with 1 is taken whole without asking its children.
struct RectCase {
    const char* name;
    double x0, x1, z0, z1;
    int expected;
};

class RectangleVisibility : public ::testing::TestWithParam<RectCase> {};

TEST_P(RectangleVisibility, ByCornersAndExtent)
{
    const VisibilityCircle c{0, 0, 200}; // centre (0, 0), radius 100
    const RectCase& r = GetParam();
    EXPECT_EQ(c.RectangleVisibility(r.x0, r.x1, r.z0, r.z1), r.expected);
}

// Corners alone can't decide. A node from -1000 to 1000 has its four corners outside the circle
// and still contains it, so the circle's bounding box is tested as well. That test is coarse: the
// corner (80, 80) is about 113 from the centre, outside the radius of 100, but within 100 on each
// axis, so the node counts as partly visible. The error costs some extra walking and loses no
// object.
INSTANTIATE_TEST_SUITE_P(
    Cases, RectangleVisibility,
    ::testing::Values(RectCase{"AllCornersIn", -10, 10, -10, 10, 1},
                      RectCase{"SomeCornersIn", 0, 500, 0, 500, -1},
                      RectCase{"CircleInsideTheNode", -1000, 1000, -1000, 1000, -1},
                      RectCase{"CircleCrossesOneEdge", 50, 1000, -1000, 1000, -1},
                      RectCase{"TouchingTheCircleFromOutside", 100, 200, -50, 50, 0},
                      RectCase{"FarAway", 5000, 6000, 5000, 6000, 0},
                      // Beside the circle's box corner: not excluded by the
                      // box test, so counted as partly visible.
                      RectCase{"NearTheBoxCorner", 80, 200, 80, 200, -1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LevelRule, ByDistanceAndPass)
{
    // The three distances at which the next coarser level begins. A distance equal to a limit
    // already belongs to the coarser side, which is why the cases sit on 99 and 100, 199 and 200,
    // 399 and 400.
    const LevelDistances t{100, 200, 400};
    struct Case {
        double d;
        // The switches lead to three rules. With levels, the choice goes 0, 1, 2 and then the
        // billboard. Without them, an opaque object keeps level 0 up to the last limit, 400, but a
        // transparent one just up to the first, 100. With byDistance off the answer is level 0,
        // however far away the object is.
        bool levels, byDistance, transparent;
        int expected;
    } cases[] = {
        {99, true, true, false, 0},     {100, true, true, false, 1},   {199, true, true, true, 1},
        {200, true, true, false, 2},    {400, true, true, false, kBillboardLevel},
        {399, false, true, false, 0},   {400, false, true, false, kBillboardLevel},
        {99, false, true, true, 0},     {100, false, true, true, kBillboardLevel},
        {1e9, false, false, true, 0},   {1e9, true, false, false, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChooseLevel(c.d, c.levels, c.byDistance, c.transparent, t), c.expected)
            << c.d << " " << c.levels << c.byDistance << c.transparent;
}

TEST(LevelRule, TheShippedDepthRangeGivesTheShippedDistances)
{
    const double range = 15000 - 5;
    // Squared distances are divided, so a divisor of 32 shortens the distance by its root, about
    // 5.66: 14995 / 5.66 is about 2651. Dividing by 16 and by 8 gives 3749 and 5301 in the same
    // way.
    const double squared = range * range;
    EXPECT_NEAR(std::sqrt(squared / 32), 2651, 1);
    EXPECT_NEAR(std::sqrt(squared / 16), 3749, 1);
    EXPECT_NEAR(std::sqrt(squared / 8), 5301, 1);
}

// ---------------------------------------------------------------- quadtree

struct OverlapCase {
    const char* name;
    // The object's extent in x and z. The node it is tried against is fixed in the test at 0 to
    // 100 on both axes.
    double ox0, ox1, oz0, oz1;
    bool expected;
};

class Overlap : public ::testing::TestWithParam<OverlapCase> {};

TEST_P(Overlap, StrictComparisons)
{
    const OverlapCase& c = GetParam();
    EXPECT_EQ(GL3DQTree::Overlaps(c.ox0, c.ox1, c.oz0, c.oz1, 0, 100, 0, 100), c.expected);
}

// Equal edges don't count as crossing, so even an object that covers exactly the node's own area
// isn't filed in it. An object that sticks out on both sides along one axis but lies inside on the
// other isn't filed either, whereas one that sticks out on both axes is. The reference tree uses
// the same function, so these cases are what pins the rule down.
INSTANTIATE_TEST_SUITE_P(
    Cases, Overlap,
    ::testing::Values(OverlapCase{"Inside", 10, 20, 10, 20, true},
                      OverlapCase{"AcrossOneCorner", -10, 10, -10, 10, true},
                      OverlapCase{"TouchingTheRightEdge", 100, 110, 10, 20, false},
                      OverlapCase{"TouchingTheLeftEdge", -10, 0, 10, 20, false},
                      OverlapCase{"ExactlyTheNode", 0, 100, 0, 100, false},
                      OverlapCase{"SpansXInsideZ", -10, 110, 10, 20, false},
                      OverlapCase{"SpansZInsideX", 10, 20, -10, 110, false},
                      OverlapCase{"CoversTheNode", -10, 110, -10, 110, true},
                      OverlapCase{"Outside", 200, 210, 10, 20, false}),
    [](const auto& info) { return std::string(info.param.name); });

// A scene of plain objects with a camera position and a visibility circle.
class FakeScene : public GL3DQTreeScene {
public:
    // The ground runs from 0 to extent in both x and z. The slots start out empty, as null
    // pointers.
    explicit FakeScene(int capacity, double extent) : objects(static_cast<size_t>(capacity))
    {
        limits[1] = limits[5] = extent;
        limits[3] = 20000;
    }
    int ObjectCapacity() const override { return static_cast<int>(objects.size()); }
    // An index outside the table gives null and not an error. The reference tree relies on this
    // when it looks up an empty entry, -1.
    GL3DObject* ObjectAt(int slot) const override
    {
        return slot >= 0 && static_cast<size_t>(slot) < objects.size() ? objects[static_cast<size_t>(slot)].get()
                                                                        : nullptr;
    }
    const double* GetSceneLimits() const override { return limits; }
    double MinNodeSize() const override { return leaf; }
    int NodeVisibility(double x0, double x1, double z0, double z1) override
    {
        return circle.RectangleVisibility(x0, x1, z0, z1);
    }
    // Squared, since the distances are just compared with each other and the root would change no
    // order.
    double DistanceFromCamsq(double x, double z) override
    {
        return (x - camX) * (x - camX) + (z - camZ) * (z - camZ);
    }

    GL3DObject& Put(int slot, double x, double z, double halfWidth, bool transparent)
    {
        return Put(slot, x, z, halfWidth, halfWidth, transparent);
    }
    // The box is relative to the position and reaches half the size to each side. Its height
    // entries aren't set here, as filing looks at x and z alone.
    GL3DObject& Put(int slot, double x, double z, double halfX, double halfZ, bool transparent)
    {
        auto object = std::make_unique<GL3DObject>();
        object->position[0] = x;
        object->position[2] = z;
        object->boundingBox[0] = -halfX;
        object->boundingBox[1] = halfX;
        object->boundingBox[4] = -halfZ;
        object->boundingBox[5] = halfZ;
        object->alphaTexture = transparent ? 1 : 0;
        // The id must be the slot, because Slots turns the draw lists back into slot numbers
        // through it.
        object->id = slot;
        // Whatever stood in the slot is destroyed here, so pointers and references to the earlier
        // object end with this call. The tree isn't told: a test has to file, update or unsettle
        // the slot itself.
        objects[static_cast<size_t>(slot)] = std::move(object);
        return *objects[static_cast<size_t>(slot)];
    }
    // Sets the camera and its circle together, because the position sorts the objects and child
    // nodes while the circle decides which nodes are seen. Set apart, the two would describe
    // different views.
    void Look(double x, double z, double yaw, double depthRange)
    {
        camX = x;
        camZ = z;
        circle = VisibilityCircle::Ahead(x, z, yaw, depthRange);
    }

    std::vector<std::unique_ptr<GL3DObject>> objects;
    double limits[6] = {0, 0, 0, 0, 0, 0};
    // A node is split until one side is shorter than this, so leaves are between half of it and
    // the whole: sides of 5000 are halved to 2500 and then to 1250.
    double leaf = 2000;
    double camX = 0, camZ = 0;
    VisibilityCircle circle;
};

// The filing and collecting rules as plainly as they read: arrays of 3
// entries growing by 5, every look-up a scan.
class ReferenceTree {
public:
    explicit ReferenceTree(FakeScene& s) : scene(s) {}

    struct Node {
        // The number of entries in use, opaque and transparent together. Collect skips a node
        // where it is below 1, so it must follow each change to the two arrays.
        int count = 0;
        // An entry of -1 is free. The place of an entry matters, because the draw order is read
        // from these arrays.
        std::vector<int> opaque = std::vector<int>(3, -1);
        std::vector<int> transparent = std::vector<int>(3, -1);
        double x0, x1, z0, z1;
        // Either four children or none, so a test of the first one tells whether the node is a
        // leaf.
        std::unique_ptr<Node> child[4];
    };

    // The geometric test is the engine's own and isn't written out again. A mistake in it would
    // pass the comparison of the two trees unseen, which makes the separate Overlap cases
    // necessary.
    static bool Overlaps(const GL3DObject& o, const Node& n)
    {
        return GL3DQTree::Overlaps(o.position[0] + o.boundingBox[0], o.position[0] + o.boundingBox[1],
                                   o.position[2] + o.boundingBox[4], o.position[2] + o.boundingBox[5],
                                   n.x0, n.x1, n.z0, n.z1);
    }
    // Puts the object into the first free entry and leaves the node alone if it is met before one.
    // The two kinds differ in what follows an insertion: the opaque scan goes on to the end, the
    // transparent one stops at once.
    static void AddIndex(Node& n, int object, bool t)
    {
        std::vector<int>& a = t ? n.transparent : n.opaque;
        bool inserted = false;
        for (size_t i = 0; i < a.size(); ++i) {
            if (!t) {
                if (a[i] == object && !inserted)
                    return;
                if (a[i] == -1 && !inserted) {
                    a[i] = object;
                    ++n.count;
                    inserted = true;
                } else if (a[i] == object && inserted) {
                    // The object stood further back than the free entry it has just taken, so the
                    // old entry is cleared and the object has moved forward. Adding 7 to {-1, 7,
                    // -1} gives {7, -1, -1}, with the count raised once and lowered once.
                    a[i] = -1;
                    --n.count;
                }
            } else {
                if (a[i] == object)
                    return;
                if (a[i] == -1) {
                    a[i] = object;
                    ++n.count;
                    return;
                }
            }
        }
        if (inserted)
            return;
        const size_t old = a.size();
        // No free entry was found. The array grows from 3 to 8, then to 13, and the object takes
        // the first of the new entries.
        a.resize(old + 5, -1);
        a[old] = object;
        ++n.count;
    }
    // Leaves a gap instead of closing up, so the other entries keep their places and their order,
    // and the next AddIndex can reuse the gap. The result says whether the object was listed,
    // which tells Remove whether to go deeper.
    static bool RemoveIndex(Node& n, int object, bool t)
    {
        std::vector<int>& a = t ? n.transparent : n.opaque;
        for (int& e : a)
            if (e == object) {
                e = -1;
                --n.count;
                return true;
            }
        return false;
    }
    static bool HasIndex(const Node& n, int object, bool t)
    {
        const std::vector<int>& a = t ? n.transparent : n.opaque;
        return std::find(a.begin(), a.end(), object) != a.end();
    }

    // Each node scans the whole table for itself instead of taking over its parent's list. Objects
    // are therefore listed in the order of their slots straight after building.
    std::unique_ptr<Node> BuildNode(double x0, double x1, double z0, double z1)
    {
        auto n = std::make_unique<Node>();
        n->x0 = x0, n->x1 = x1, n->z0 = z0, n->z1 = z1;
        for (int s = 0; s < scene.ObjectCapacity(); ++s)
            if (const GL3DObject* o = scene.ObjectAt(s); o && Overlaps(*o, *n))
                AddIndex(*n, s, o->alphaTexture != 0);
        // A node 2500 wide is still split, as 2500 isn't below 2000, and its children at 1250 are
        // leaves.
        if (!(x1 - x0 < scene.leaf || z1 - z0 < scene.leaf)) {
            const double xm = (x0 + x1) / 2, zm = (z0 + z1) / 2;
            // The order of the children is low x with high z, high x with high z, low x with low
            // z, high x with low z. The corner tables in Collect are written for this order and
            // have to change with it.
            n->child[0] = BuildNode(x0, xm, zm, z1);
            n->child[1] = BuildNode(xm, x1, zm, z1);
            n->child[2] = BuildNode(x0, xm, z0, zm);
            n->child[3] = BuildNode(xm, x1, z0, zm);
        }
        return n;
    }
    void Build() { root = BuildNode(scene.limits[0], scene.limits[1], scene.limits[4], scene.limits[5]); }

    void Insert(Node& n, int object, const GL3DObject& o)
    {
        // A node that doesn't overlap ends the descent, so its children aren't tried on their own.
        if (!Overlaps(o, n))
            return;
        AddIndex(n, object, o.alphaTexture != 0);
        for (auto& c : n.child)
            if (c)
                Insert(*c, object, o);
    }
    void Remove(Node& n, int object, bool t)
    {
        // The descent ends where the object isn't listed. The flag has to be the one under which
        // the object was filed, as the other array is never searched.
        if (!RemoveIndex(n, object, t))
            return;
        for (auto& c : n.child)
            if (c)
                Remove(*c, object, t);
    }
    // Re-files after a move by comparing the old listing with the new place, node by node. Entries
    // that are still right keep their position in the array, and with it their place in the draw
    // order, which removing and inserting again wouldn't ensure.
    void Update(Node& n, int object, const GL3DObject& o)
    {
        const bool t = o.alphaTexture != 0;
        if (!HasIndex(n, object, t)) {
            if (!Overlaps(o, n))
                return;
            AddIndex(n, object, t);
        } else if (!Overlaps(o, n)) {
            // The object has left this node, but the walk still goes on to the children, as they
            // may list it too and have to drop it in the same way.
            RemoveIndex(n, object, t);
        }
        for (auto& c : n.child)
            if (c)
                Update(*c, object, o);
    }

    using Lists = std::pair<std::vector<int>, std::vector<int>>; // transparent, opaque
    // Takes what one node lists and hasn't been drawn yet: opaque objects from the last entry to
    // the first, transparent ones from far to near so that they blend properly.
    Lists Gather(Node& n)
    {
        Lists r;
        for (size_t i = n.opaque.size(); i-- > 0;) {
            const int s = n.opaque[i];
            if (s >= 0 && scene.ObjectAt(s) && !collected[s]) {
                r.second.push_back(s);
                collected[s] = true;
            }
        }
        // Free entries keep the largest distance there is, so they are chosen after the real
        // objects.
        std::vector<double> d(n.transparent.size(), DBL_MAX);
        for (size_t i = 0; i < d.size(); ++i)
            if (const GL3DObject* o = scene.ObjectAt(n.transparent[i]))
                d[i] = scene.DistanceFromCamsq(o->position[0], o->position[2]);
        double previous = -DBL_MAX;
        // Each round picks the nearest entry that is still open and not nearer than the one
        // before. Among equals the last entry wins because of the <=. Two objects at one distance
        // in entries 0 and 1 are therefore picked as 1, then 0, and come out as 0, 1 once each has
        // been put at the front.
        for (size_t round = 0; round < d.size(); ++round) {
            int best = -1;
            for (size_t i = 0; i < d.size(); ++i) {
                const int s = n.transparent[i];
                // An entry without an object stays open, since there is nothing to mark as
                // collected. It is closed through its distance instead, further down.
                const bool open = s < 0 || !scene.ObjectAt(s) || !collected[s];
                if (open && d[i] >= previous && (best == -1 || d[i] <= d[static_cast<size_t>(best)]))
                    best = static_cast<int>(i);
            }
            if (best == -1)
                break;
            previous = d[static_cast<size_t>(best)];
            const int s = n.transparent[static_cast<size_t>(best)];
            if (s >= 0 && scene.ObjectAt(s)) {
                // Putting each nearer object in front of the ones before would leave the nearest
                // first, if the rounds ran from far to near; they run from near to far, so the
                // farthest ends up first.
                r.first.insert(r.first.begin(), s);
                collected[s] = true;
            } else {
                d[static_cast<size_t>(best)] = -DBL_MAX; // an empty entry, taken
            }
        }
        return r;
    }
    Lists Collect(Node* n)
    {
        // A count below 1 means that nothing is listed here, so the visibility question and the
        // subtree are saved.
        if (!n || n->count < 1)
            return {};
        const int v = scene.NodeVisibility(n->x0, n->x1, n->z0, n->z1);
        if (v == 0)
            return {};
        // A node wholly in view, or a leaf, answers from its own list. Going deeper into a wholly
        // visible node would find the same objects in another order, so this shortcut is part of
        // the expected order.
        if (v == 1 || !n->child[0])
            return Gather(*n);
        // For each child this is the parent's corner opposite to it: child 0, at low x and high z,
        // gets high x and low z. The farther the camera is from that corner, the nearer it is to
        // the child, so sorting by rising distance puts the far children first.
        const double cx[4] = {n->x1, n->x0, n->x1, n->x0};
        const double cz[4] = {n->z0, n->z0, n->z1, n->z1};
        int key[4] = {0, 1, 2, 3};
        double dist[4];
        for (int k = 0; k < 4; ++k)
            dist[k] = scene.DistanceFromCamsq(cx[k], cz[k]);
        for (int i = 0; i < 4; ++i)
            for (int j = i + 1; j < 4; ++j)
                if (dist[i] > dist[j]) {
                    std::swap(dist[i], dist[j]);
                    std::swap(key[i], key[j]);
                }
        Lists r[4];
        // The order of these calls matters as well as the order of joining. An object that
        // straddles several children goes to the first one visited, the farthest, and the others
        // then skip it.
        for (int i = 0; i < 4; ++i)
            r[i] = Collect(n->child[key[i]].get());
        Lists m;
        // Transparent lists are joined far to near for blending. The opaque lists below go the
        // other way, near to far.
        for (int i = 0; i < 4; ++i)
            m.first.insert(m.first.end(), r[i].first.begin(), r[i].first.end());
        for (int i = 3; i >= 0; --i)
            m.second.insert(m.second.end(), r[i].second.begin(), r[i].second.end());
        return m;
    }
    Lists CollectVisible()
    {
        // The marks hold for one collection. Kept any longer, they would hide each object drawn in
        // the previous frame.
        collected.clear();
        return Collect(root.get());
    }

    FakeScene& scene;
    std::unique_ptr<Node> root;
    // Looked up by slot. A slot that isn't in the map yet counts as not collected.
    std::map<int, bool> collected;
};

std::vector<int> Slots(const GL3DDrawList& list)
{
    std::vector<int> slots;
    // The chain runs through the objects' own next pointers, so an object can stand in just one
    // list at a time. The walk ends at the tail, whatever the tail's pointer holds.
    for (GL3DObject* o = list.head; o != nullptr; o = o->next) {
        slots.push_back(o->id);
        if (o == list.tail)
            break;
    }
    return slots;
}

class QuadTreeTest : public ::testing::Test {
protected:
    void TearDown() override { ReleaseEngineManagers(); }
};

TEST_F(QuadTreeTest, BuildsToFullDepth)
{
    // Halving 20000 gives 10000, 5000, 2500 and 1250, which is five levels and 1 + 4 + 16 + 64 +
    // 256 = 341 nodes. From 5000 there are three levels and 1 + 4 + 16 = 21 nodes.
    struct Case {
        double extent;
        int levels, nodes;
        double leafWidth;
    } cases[] = {{20000, 5, 341, 1250}, {5000, 3, 21, 1250}};
    for (const Case& c : cases) {
        FakeScene scene(4, c.extent);
        GL3DQTree tree(scene);
        tree.Build();
        int nodes = 0, depth = 0;
        double leafWidth = 0;
        // A std::function is used because the lambda has to call itself by name.
        std::function<void(const GL3DQTreeNode&, int)> walk = [&](const GL3DQTreeNode& n, int d) {
            ++nodes;
            depth = std::max(depth, d);
            if (n.IsLeaf())
                leafWidth = n.x1 - n.x0;
            for (const auto& child : n.children)
                if (child)
                    walk(*child, d + 1);
        };
        walk(*tree.Root(), 1);
        EXPECT_EQ(depth, c.levels) << c.extent;
        EXPECT_EQ(nodes, c.nodes) << c.extent;
        EXPECT_EQ(leafWidth, c.leafWidth) << c.extent;
    }
}

TEST_F(QuadTreeTest, ALeafSizeOfZeroStopsAtTheDepthBound)
{
    FakeScene scene(1, 5000);
    // No width is below zero, so the size rule never ends the splitting and the depth bound has
    // to.
    scene.leaf = 0;
    GL3DQTree tree(scene);
    tree.Build();
    int depth = 0;
    for (const GL3DQTreeNode* n = tree.Root(); n != nullptr; n = n->children[0].get())
        ++depth;
    EXPECT_EQ(depth, GL3DQTree::kMaxDepth);
}

TEST_F(QuadTreeTest, StraddlingObjectsAreDrawnOnceAndMovesRefileThem)
{
    FakeScene scene(3, 5000); // leaves 1250 wide
    scene.Put(0, 1250, 600, 10, false); // on the border of two leaves
    scene.Put(1, 9000, 9000, 10, false); // outside the limits
    GL3DQTree tree(scene);
    tree.Build();
    scene.Look(1250, 3000, 0, 15000); // everything ahead, wholly visible
    std::vector<int> opaque = Slots(tree.CollectVisible().opaque);
    // The object is listed in two leaves but must come out once. The other one lies outside the
    // limits, so no node lists it.
    EXPECT_EQ(opaque, std::vector<int>{0});

    // Into another leaf: listed there and no longer in the old ones.
    scene.objects[0]->position[0] = 4000;
    scene.objects[0]->position[2] = 4000;
    // Moving an object changes nothing in the tree by itself, so it must be told after the
    // position has been set.
    tree.Update(0);
    int listings = 0;
    std::function<void(const GL3DQTreeNode&)> count = [&](const GL3DQTreeNode& n) {
        for (int e : n.opaque)
            listings += e == 0;
        for (const auto& child : n.children)
            if (child)
                count(*child);
    };
    count(*tree.Root());
    // At (4000, 4000) the object lies inside the root, the quarter from 2500 to 5000 and the leaf
    // from 3750 to 5000, and touches no edge. A higher number would mean that an old leaf still
    // lists it.
    EXPECT_EQ(listings, 3); // the root, a quarter and one of its leaves

    tree.Remove(0);
    // The counting lambda adds to this variable, so it has to start again from zero.
    listings = 0;
    count(*tree.Root());
    EXPECT_EQ(listings, 0);
}

// After a re-filing that changed nothing, the settled box reaches to the
// last places whose edges stay between the same leaf edges (1250 apart):
// exactly, with the edge's double itself outside, and sitting on an edge
// holds the object to it. Filing it anew or unsettling it empties the box.
TEST_F(QuadTreeTest, TheSettledBoxEndsWhereAnEdgeWouldCrossALeafEdge)
{
    FakeScene scene(2, 5000);
    scene.Put(0, 1200, 600, 10, false); // x edges 1190 and 1210, inside 0 .. 1250
    scene.Put(1, 1240, 2500, 10, false);
    GL3DQTree tree(scene);
    tree.Build();
    // Building files the object but doesn't settle it. It takes an Update that finds nothing to
    // change.
    EXPECT_FALSE(tree.SettledBox(0).Contains(1200, 600)); // only filed
    tree.Update(0);
    tree.Update(1);
    const GL3DSettledBox box = tree.SettledBox(0);
    EXPECT_EQ(box.x0, std::nextafter(10.0, 100.0)); // x - 10 > 0
    EXPECT_EQ(box.x1, std::nextafter(1240.0, 0.0)); // x + 10 < 1250
    EXPECT_EQ(box.z0, std::nextafter(10.0, 100.0));
    EXPECT_EQ(box.z1, std::nextafter(1240.0, 0.0));
    // Both ends belong to the box, so the last double before a leaf edge still counts as settled.
    EXPECT_TRUE(box.Contains(box.x0, box.z1));
    EXPECT_FALSE(box.Contains(1240, 600));
    // The other's right edge lies on the leaf edge at 1250: held there. It
    // straddles 2500 in z: from 2490 to 2510, both left out.
    const GL3DSettledBox held = tree.SettledBox(1);
    EXPECT_EQ(held.x0, 1240);
    EXPECT_EQ(held.x1, 1240);
    // In z the lower edge has to stay below 2500, so z is under 2510, and the upper edge has to
    // stay above 2500, so z is over 2490. The outer leaf edges at 1250 and 3750 would allow more
    // and don't come into play.
    EXPECT_EQ(held.z0, std::nextafter(2490.0, 3000.0));
    EXPECT_EQ(held.z1, std::nextafter(2510.0, 0.0));
    // The object now reaches from 1235 to 1255 and crosses the leaf edge at 1250, so it is listed
    // in a further leaf. A re-filing that changed something leaves the box empty until the next
    // one that doesn't.
    scene.objects[0]->position[0] = 1245; // across: re-filed with a change
    tree.Update(0);
    EXPECT_FALSE(tree.SettledBox(0).Contains(1245, 600));
    tree.Unsettle(1);
    EXPECT_FALSE(tree.SettledBox(1).Contains(1240, 2500));
}

TEST_F(QuadTreeTest, TwoTransparentObjectsAtOneDistanceAreBothDrawn)
{
    FakeScene scene(2, 5000);
    scene.Put(0, 100, 100, 5, true);
    scene.Put(1, 100, 100, 5, true);
    GL3DQTree tree(scene);
    tree.Build();
    scene.Look(100, 2000, 0, 15000);
    // Both are 1900 away from the camera, so the distance can't separate them. A sort that only
    // accepted greater distances in each round would lose one of the two.
    EXPECT_EQ(Slots(tree.CollectVisible().transparent), (std::vector<int>{0, 1}));
}

TEST_F(QuadTreeTest, NodesBehindTheCameraAreSkipped)
{
    FakeScene scene(1, 20000);
    scene.Put(0, 10000, 10100, 10, false); // right behind a camera looking along -z
    GL3DQTree tree(scene);
    tree.Build();
    // The circle reaches from z = 7000 to 10000. The object lies in nodes that begin at z = 10000
    // and so just touch it, which counts as outside. Turned by 180 degrees, the circle reaches
    // from 10000 to 13000 and takes them in.
    scene.Look(10000, 10000, 0, 3000);
    EXPECT_TRUE(Slots(tree.CollectVisible().opaque).empty());
    scene.Look(10000, 10000, 180, 3000); // turned round
    EXPECT_EQ(Slots(tree.CollectVisible().opaque), std::vector<int>{0});
}

// The draw lists equal the reference's, in order, on random scenes with
// moves (re-filed, or left unfiled where the tree calls them settled),
// removals, objects re-made in their slots and slots taken again, objects of
// every size (some wide enough to span whole nodes) and cameras all over the
// ground.
TEST_F(QuadTreeTest, DrawListsEqualThePlainReference)
{
    for (const double extent : {5000.0, 20000.0}) {
        constexpr int kSlots = 300;
        FakeScene scene(kSlots, extent);
        // A fixed seed for each extent lets a failing step come up again on the next run.
        std::mt19937 random(static_cast<unsigned>(extent));
        auto uniform = [&](double lo, double hi) { return std::uniform_real_distribution<>(lo, hi)(random); };
        auto size = [&]() {
            const int kind = static_cast<int>(random() % 10);
            // Half of the objects are small, a fifth are medium and three tenths reach at least
            // 1500 to each side, wider in full than a leaf of 1250.
            return kind < 5 ? uniform(2, 60) : kind < 7 ? uniform(60, 1500) : uniform(1500, 6000);
        };
        // Positions on the leaves' grid now and then, so that edges touch,
        // objects span whole nodes exactly and transparent objects tie in
        // distance.
        auto coordinate = [&]() {
            // The range goes 500 beyond the ground on each side, so some objects lie wholly or
            // partly outside the root.
            return random() % 3 == 0 ? 1250.0 * static_cast<double>(random() % 5)
                                     : uniform(-500, extent + 500);
        };
        // Only the even slots are filled. The odd ones are free for objects that come in later
        // through Insert.
        for (int s = 0; s < kSlots; s += 2)
            scene.Put(s, coordinate(), coordinate(), size(), size(), random() % 3 == 0);

        GL3DQTree tree(scene);
        ReferenceTree reference(scene);
        tree.Build();
        reference.Build();

        for (int step = 0; step < 400; ++step) {
            for (int change = 0; change < 20; ++change) {
                const int s = static_cast<int>(random() % kSlots);
                GL3DObject* o = scene.ObjectAt(s);
                const int what = static_cast<int>(random() % 10);
                // An empty slot gets a new object, which is how slots emptied by an earlier
                // removal are taken again.
                if (o == nullptr) {
                    GL3DObject& fresh = scene.Put(s, coordinate(), coordinate(), size(), size(), random() % 3 == 0);
                    tree.Insert(s);
                    reference.Insert(*reference.root, s, fresh);
                } else if (what < 2) {
                    // Both trees drop their entries while the object still exists, since its
                    // transparency flag is needed to find the right array. Only then may the slot
                    // be emptied.
                    tree.Remove(s);
                    reference.Remove(*reference.root, s, o->alphaTexture != 0);
                    scene.objects[static_cast<size_t>(s)].reset();
                } else if (what == 2) {
                    // Re-made in its slot at another size, the tree's entries
                    // kept (as a replacement does).
                    scene.Put(s, o->position[0], o->position[2], size(), size(), o->alphaTexture != 0);
                    // The settled box was worked out from the old size and no longer holds. The
                    // reference keeps no such boxes and leaves its entries as they are, so it
                    // needs no call here.
                    tree.Unsettle(s);
                } else {
                    // Small steps, now and then none, and jumps; a step the
                    // tree calls settled is not filed at all (as the life
                    // view leaves it), and must have changed nothing.
                    const double jump = what < 5 ? 0 : what < 8 ? 40 : extent;
                    const double x = o->position[0] + uniform(-jump, jump);
                    const double z = o->position[2] + uniform(-jump, jump);
                    // Asked before the position changes, as the life view would: may the object go
                    // to this place without being filed again?
                    const bool settled = tree.SettledBox(s).Contains(x, z);
                    o->position[0] = x;
                    o->position[2] = z;
                    // A settled step is still filed when the number drawn is even, so both ways
                    // are tried. The reference files each step, so a box that reached too far
                    // would soon show up as a difference between the lists.
                    if (!settled || what % 2 == 0)
                        tree.Update(s);
                    reference.Update(*reference.root, s, *o);
                }
            }
            // The camera may stand up to 1000 outside the ground and look in any direction, so
            // views with few nodes or none are covered too.
            scene.Look(uniform(-1000, extent + 1000), uniform(-1000, extent + 1000), uniform(0, 360),
                       uniform(500, 20000));
            const GL3DDrawLists lists = tree.CollectVisible();
            const ReferenceTree::Lists expected = reference.CollectVisible();
            // The order is compared as well as the contents, since blending depends on it. The
            // test stops at the first difference, because later steps build on the same trees.
            ASSERT_EQ(Slots(lists.transparent), expected.first) << "extent " << extent << " step " << step;
            ASSERT_EQ(Slots(lists.opaque), expected.second) << "extent " << extent << " step " << step;
        }
    }
}

} // namespace
