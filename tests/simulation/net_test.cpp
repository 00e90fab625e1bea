/*
 * Checks the small neural nets, from the activation curve of one neuron up to whole populations
 * bred over thousands of rounds. Many tests build a NetRecord by hand with MakeNeuron and call the
 * record-level functions on it directly. Others insert it into the shared table and work through
 * its id, and some do both and compare the two. Source ids below 22 name inputs, 22 and 23 the two
 * outputs, and 24 onwards the hidden neurons. The table and the random generator are global state,
 * so NetTest sets both before each of its tests, and expected ids and drawn values depend on that.
 */
#include "net.h"
#include "net_internal.h"
#include "random.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <cmath>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstring>
#include <functional>
#include <limits>
#include <thread>
#include <set>
#include <string>
#include <vector>

using namespace net_internal;

namespace {

// Fixture for tests that use the net table or the random generator. A fixed seed makes the drawn
// values repeatable, and NET_Init empties the table, so a test may count on the first net getting
// id 0.
struct NetTest : TempDirTest {
    void SetUp() override
    {
        TempDirTest::SetUp();
        SetRandomSeed(12345);
        NET_Init();
    }
};

// A neuron reading (id, weight) pairs, recomputing every evaluation.
Neuron MakeNeuron(std::vector<Connection> connections, int8_t initialOutput = 0, float bias = 0)
{
    // Value-initialisation leaves period, phase and counter at 0, which is what makes the neuron
    // recompute each time. It also zeroes the slots past connectionCount, so whole neurons can be
    // compared. The caller must not pass more pairs than a neuron has slots, as nothing here
    // checks it.
    Neuron n{};
    n.connectionCount = static_cast<uint32_t>(connections.size());
    for (size_t k = 0; k < connections.size(); ++k)
        n.connections[k] = connections[k];
    n.bias = bias;
    // With scale 1 the weighted sum enters the curve undivided, so a weight of 1000 on an input of
    // 100 is far into saturation and gives exactly 127.
    n.scale = 1;
    // Output starts equal to initialOutput, as it would after a reset, so a hand-made net can be
    // evaluated without calling ResetNet first.
    n.initialOutput = n.output = initialOutput;
    return n;
}

std::vector<uint32_t> SourceIds(const Neuron& n)
{
    // Slot order is kept, because the removal tests check which connection ends up in which slot.
    std::vector<uint32_t> ids;
    for (uint32_t k = 0; k < n.connectionCount; ++k)
        ids.push_back(n.connections[k].sourceId);
    return ids;
}

// Every live neuron: hidden ones in position order, then output 0 and 1.
std::vector<const Neuron*> LiveNeurons(const NetRecord& net)
{
    // The pointers lead into the caller's record, so they are good only as long as that record
    // lives and keeps its place. Output 0 is at index hiddenCount and output 1 right after it.
    std::vector<const Neuron*> live;
    for (uint32_t i = 0; i < net.hiddenCount; ++i)
        live.push_back(&net.hiddenNeurons[i]);
    live.push_back(&net.outputNeurons[0]);
    live.push_back(&net.outputNeurons[1]);
    return live;
}

TEST(NetActivation, IsALogisticCurveOnTheSignedByte)
{
    struct Case { uint32_t scale; int32_t sum; float bias; int8_t expected; };
    // Hand computation: trunc(255 / (1 + exp(bias - sum / scale)) - 127).
    const Case cases[] = {
        {1, 0, 0.0f, 0},              // 127.5 - 127
        {1, 1, 0.0f, 59},             // 255 / 1.3679 = 186.42
        {0, 1, 0.0f, 59},             // scale 0 is used as 1
        {1, -1, 0.0f, -58},           // 68.58
        {2, 1, 0.0f, 31},             // q = 0.5: 158.73
        {1, 0, 1.0f, -58},            // the bias moves the curve
        {2, 3, 0.25f, 71},            // exp(-1.25): 198.21
        {3, -7, -0.5f, -91},          // q = -2.333 in float: 35.15
        {100000, 250000, 0.3f, 102},  // 229.56
        {1, 5, 0.0f, 126},            // 253.29
        {1, 20, 0.0f, 127},           // 1 + e is 1 in float: 255 is taken as 254
        {1, INT32_MAX, 0.0f, 127},
        {1, -6, 0.0f, -126},          // 0.63 truncates toward zero
        {1, -100, 0.0f, -127},        // e overflows the float
        {1, INT32_MIN, 0.0f, -127},
    };
    // Traced for scale 2, sum 3, bias 0.25: the exponent is 0.25 - 1.5 = -1.25, exp of it is
    // 0.2865, 255 / 1.2865 is 198.21, and taking off 127 leaves 71.21, cut to 71.
    for (const Case& c : cases)
        EXPECT_EQ(Activation(c.scale, c.sum, c.bias), c.expected)
            << c.scale << " " << c.sum << " " << c.bias;
}

TEST(NetActivation, SaturatedEndsAgreeWithTheFullFormula)
{
    // The full formula, exponential and all, across both saturation bounds.
    const auto full = [](float x) {
        // The exponential is taken in double and then rounded to float. The rounding matters at
        // the low end, where 1 + e becomes exactly 1.
        const float e = static_cast<float>(std::exp(static_cast<double>(x)));
        float v = 255.0f / (1.0f + e);
        // A quotient of 255 would give 128, which does not fit in int8_t, so 254 is used and the
        // result is 127. The negated comparison takes a NaN the same way.
        if (!(v < 255.0f))
            v = 254.0f;
        return static_cast<int8_t>(static_cast<int32_t>(v - 127.0f));
    };
    // With sum 0 the exponent is the bias itself, so the loop walks it from -30.00 to 88.00 in
    // hundredths. The upper end stays just below about 88.7, where exp no longer fits in a float.
    for (int i = -3000; i <= 8800; ++i) {
        const float bias = static_cast<float>(i) / 100.0f;
        ASSERT_EQ(Activation(1, 0, bias), full(bias)) << bias;
        // The next float below is tried too, so a saturation bound that falls on a hundredth is
        // checked on both sides.
        ASSERT_EQ(Activation(1, 0, std::nextafter(bias, -100.0f)),
                  full(std::nextafter(bias, -100.0f)))
            << bias;
    }
}

TEST(NetActivation, TheTableAgreesWithTheFormulaOnEveryFloatThatIsNotSaturated)
{
    // Every float from 2^-26 to 64 in magnitude, on all cores: the output
    // steps from 127 down to -127 between about -6 and 18. Nearer to 0, exp
    // rounds to exactly 1 in float and every output is 0; beyond 64 it is
    // 127 or -127 throughout. Both are sampled, NaNs and infinities too.
    const auto mismatches = [](uint32_t fromBits, uint32_t toBits, uint32_t stride) {
        uint64_t wrong = 0;
        // The counter has 64 bits so that adding the stride cannot wrap round below toBits, which
        // would keep the loop going for ever when toBits is near the top of the 32-bit range.
        for (uint64_t bits = fromBits; bits <= toBits; bits += stride) {
            // Within one sign, neighbouring bit patterns are neighbouring floats, so a stride of 1
            // meets each float in the range once.
            const float x = std::bit_cast<float>(static_cast<uint32_t>(bits));
            wrong += ActivationAt(x) != ActivationByFormula(x);
        }
        return wrong;
    };
    struct Range { float from, to; uint32_t stride; };
    const Range ranges[] = {
        {0x1p-26f, 64.0f, 1},                                // exhaustive
        {0.0f, 0x1p-26f, 4099},                              // 0 everywhere
        {64.0f, std::numeric_limits<float>::infinity(), 4099}, // saturated
    };
    // Pieces of key ranges, shared out to every core.
    std::vector<Range> pieces;
    for (const Range& r : ranges)
        for (const uint32_t sign : {0u, 0x80000000u}) {
            // Setting the top bit mirrors the range to negative numbers. The patterns still rise
            // with the magnitude, so from stays below to.
            const uint32_t from = std::bit_cast<uint32_t>(r.from) | sign;
            const uint32_t to = std::bit_cast<uint32_t>(r.to) | sign;
            // Only the exhaustive range is worth splitting. From 2^-26 to 64 there are 32 powers
            // of two with 2^23 floats each, about 268 million per sign, which makes roughly 4.2
            // million per piece.
            const uint32_t parts = r.stride == 1 ? 64 : 1;
            const uint32_t size = (to - from) / parts;
            // Each piece stops one pattern short of the next one's start, and the last takes the
            // range's own end. The remainder of the division therefore falls to the last piece,
            // and no float is skipped or counted twice.
            for (uint32_t p = 0; p < parts; ++p)
                pieces.push_back({std::bit_cast<float>(from + size * p),
                                  std::bit_cast<float>(p + 1 == parts ? to : from + size * (p + 1) - 1),
                                  r.stride});
        }
    std::atomic<size_t> nextPiece{0};
    std::atomic<uint64_t> wrong{0};
    std::vector<std::thread> workers;
    // hardware_concurrency may return 0 when the number is unknown, and then one worker must still
    // run or nothing would be checked.
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    for (unsigned t = 0; t < cores; ++t)
        workers.emplace_back([&] {
            // The atomic increment hands each index to one worker only. Near the end every worker
            // draws one index past the last piece, which simply ends its loop.
            for (size_t i; (i = nextPiece++) < pieces.size();)
                wrong += mismatches(std::bit_cast<uint32_t>(pieces[i].from),
                                    std::bit_cast<uint32_t>(pieces[i].to), pieces[i].stride);
        });
    // The workers use these locals by reference, and destroying a thread that was not joined ends
    // the program. The total is also final only after the last join.
    for (std::thread& w : workers)
        w.join();
    EXPECT_EQ(wrong.load(), 0u);
    // NaN payloads and the infinities beside them.
    const uint32_t specials[] = {0x7f800000u, 0xff800000u, 0x7f800001u, 0x7fc00000u,
                                 0x7fffffffu, 0xff800001u, 0xffc00000u, 0xffffffffu,
                                 0x00000000u, 0x80000000u, 0x00000001u, 0x80000001u};
    // Besides NaNs and infinities the list has both zeros and the smallest subnormals. A failure
    // prints the bit pattern, because NaNs with different payloads would look alike when printed
    // as floats.
    for (const uint32_t bits : specials) {
        const float x = std::bit_cast<float>(bits);
        EXPECT_EQ(ActivationAt(x), ActivationByFormula(x)) << std::hex << bits;
    }
}

TEST_F(NetTest, ANeuronRecomputesEveryPeriodPlusOneEvaluationsFromItsPhase)
{
    // The first recomputation comes at evaluation period - phase + 1. Period 4 with phase 1 gives
    // 4, and a phase equal to the period gives 1.
    struct Case { uint32_t period; uint32_t phase; int firstRecompute; };
    const Case cases[] = {{0, 0, 1}, {2, 0, 3}, {2, 1, 2}, {2, 2, 1}, {4, 1, 4}};
    for (const Case& c : cases) {
        NetRecord net{};
        // Output 0 follows the sign of input 0.
        net.outputNeurons[0] = MakeNeuron({{0, 1000}});
        net.outputNeurons[0].period = c.period;
        net.outputNeurons[0].phase = c.phase;
        net.outputNeurons[1] = MakeNeuron({});
        // ResetNet loads the counter from the phase. MakeNeuron left it at 0, so without this call
        // the phases set above would have no effect on the first wait.
        ResetNet(net);
        net.inputs[0] = 100;
        // Until the first recomputation the output must stay at its initial 0, although the input
        // is already 100.
        for (int e = 1; e < c.firstRecompute; ++e) {
            ThinkRecord(net);
            EXPECT_EQ(net.outputNeurons[0].output, 0) << c.period << "/" << c.phase << " at " << e;
        }
        ThinkRecord(net);
        EXPECT_EQ(net.outputNeurons[0].output, 127) << c.period << "/" << c.phase;
        // From then on every (period + 1)-th evaluation.
        net.inputs[0] = -100;
        // The input has changed sign, but the neuron must hold its old 127 for as many evaluations
        // as its period. With period 0 the loop does not run and the next evaluation shows the
        // change at once.
        for (uint32_t e = 0; e < c.period; ++e) {
            ThinkRecord(net);
            EXPECT_EQ(net.outputNeurons[0].output, 127);
        }
        ThinkRecord(net);
        EXPECT_EQ(net.outputNeurons[0].output, -127) << c.period << "/" << c.phase;
    }
}

TEST_F(NetTest, LaterNeuronsReadTheNewOutputsOfEarlierOnesInTheSameEvaluation)
{
    NetRecord net{};
    net.hiddenCount = 1;
    net.hiddenNeurons[0] = MakeNeuron({{23, 1000}});       // reads output 1's old value
    net.outputNeurons[0] = MakeNeuron({{24, 1000}});       // reads hidden 0's new value
    net.outputNeurons[1] = MakeNeuron({{22, -1000}}, 50);  // reads output 0's new value
    const int id = NET_Insert(net);
    ASSERT_GE(id, 0);
    // First evaluation: hidden 0 sees 50 and gives 127, output 0 follows with 127, and output 1
    // inverts it to -127. That -127 reaches hidden 0 in the second evaluation, so all signs flip
    // each time. If output 0 read hidden 0's old value it would start with 0.
    const int8_t expected[][2] = {{127, -127}, {-127, 127}, {127, -127}};
    for (const auto& e : expected) {
        NET_Think(id);
        int8_t out[2] = {};
        NET_GetOutputs(id, out);
        EXPECT_EQ(out[0], e[0]);
        EXPECT_EQ(out[1], e[1]);
    }
}

TEST_F(NetTest, WildWeightsWrapTheSumInsteadOfOverflowing)
{
    NetRecord net{};
    // A single product such as 127 * INT32_MAX is already about 2.7e11, so neither the products
    // nor the sum fit in 32 signed bits.
    net.outputNeurons[0] = MakeNeuron({{0, INT32_MAX}, {1, INT32_MAX}, {2, INT32_MIN}});
    for (int8_t& v : net.inputs)
        v = 127;
    ThinkRecord(net);
    // 127 * (2^31 - 2) taken modulo 2^32 is 2^31 - 254: positive.
    EXPECT_EQ(net.outputNeurons[0].output, 127);
}

TEST_F(NetTest, ANewRandomNetDrawsItsPartsInOrder)
{
    // Worked out by hand from the generator's sequence from seed 1: the
    // hidden count (1), then output 0, output 1 and the hidden neuron, each
    // drawing its number of tries, ids and weights (output 0 draws id 17
    // twice: the second is skipped without a weight), bias, scale, initial
    // output, period and phase; last the hidden neuron's reader (output 0).
    SetRandomSeed(1);
    const int id = NET_NewRnd();
    ASSERT_EQ(id, 0);
    const NetRecord& net = *NET_Record(id);
    ASSERT_EQ(net.hiddenCount, 1u);
    // The neurons are held by reference and read in place in the table. The expected rows follow
    // the order of the draws, with the outputs ahead of the hidden neuron.
    struct Expected {
        const Neuron& neuron;
        std::vector<Connection> connections;
        float bias;
        uint32_t scale;
        int8_t initialOutput;
        uint32_t period;
        uint32_t phase;
    };
    const Expected expected[] = {
        {net.outputNeurons[0], {{22, -3501}, {17, 5724}, {6, -643}, {10, -5537}, {24, -6190}},
         -0.766f, 387110, -111, 1, 1},
        {net.outputNeurons[1], {{3, -4564}, {15, 4604}}, 0.798f, 213780, 15, 1, 0},
        {net.hiddenNeurons[0], {{23, -4553}, {6, 4771}}, 0.054f, 63100, 40, 4, 0},
    };
    for (const Expected& e : expected) {
        const Neuron& n = e.neuron;
        ASSERT_EQ(n.connectionCount, e.connections.size());
        for (size_t k = 0; k < e.connections.size(); ++k)
            EXPECT_EQ(n.connections[k], e.connections[k]) << k;
        // The expected biases are decimal literals, which need not round to the very float that
        // was drawn, so a few units in the last place are allowed.
        EXPECT_FLOAT_EQ(n.bias, e.bias);
        EXPECT_EQ(n.scale, e.scale);
        EXPECT_EQ(n.initialOutput, e.initialOutput);
        // A new net must come out already reset: output equals initialOutput, and the counter
        // below equals the phase.
        EXPECT_EQ(n.output, e.initialOutput);
        EXPECT_EQ(n.period, e.period);
        EXPECT_EQ(n.phase, e.phase);
        EXPECT_EQ(n.counter, e.phase);
    }
    for (int8_t input : net.inputs)
        EXPECT_EQ(input, 0);
}

TEST_F(NetTest, RandomNetsHaveTwoToSixNodesAndCountOnlyLiveConnections)
{
    std::set<int32_t> nodeCounts;
    for (int i = 0; i < 200; ++i) {
        const int id = NET_NewRnd();
        ASSERT_GE(id, 0);
        const NetRecord& net = *NET_Record(id);
        nodeCounts.insert(NET_NumNodes(id));
        ASSERT_TRUE(NET_IsSoundRecord(net));
        int32_t cons = 0;
        for (const Neuron* n : LiveNeurons(net))
            cons += static_cast<int32_t>(n->connectionCount);
        EXPECT_EQ(NET_NumCons(id), cons);
    }
    // Nodes are the hidden neurons plus the two outputs, so this set means that new nets had from
    // 0 to 4 hidden neurons and that each of these counts came up.
    EXPECT_EQ(nodeCounts, (std::set<int32_t>{2, 3, 4, 5, 6}));

    // A stale hidden position does not count.
    NetRecord net{};
    net.hiddenCount = 1;
    net.hiddenNeurons[0] = MakeNeuron({{0, 1}, {1, 1}});
    net.hiddenNeurons[1] = MakeNeuron({{0, 1}, {1, 1}, {2, 1}});
    net.outputNeurons[0] = MakeNeuron({{24, 1}});
    const int id = NET_Insert(net);
    // One hidden neuron and two outputs make 3 nodes. The connections are 2 + 1 + 0 = 3; counting
    // the stale position as well would give 6.
    EXPECT_EQ(NET_NumNodes(id), 3);
    EXPECT_EQ(NET_NumCons(id), 3);
}

TEST_F(NetTest, FreeAndOutOfRangeIdsAreIgnored)
{
    const int id = NET_NewRnd();
    NET_Free(id);
    // The four ids are one that was valid and then freed, one below the table, the first one past
    // its end, and one far beyond it.
    for (int32_t bad : {id, -1, kMaxNets, 1 << 30}) {
        EXPECT_FALSE(NET_IsInUse(bad));
        EXPECT_EQ(NET_NumNodes(bad), -1);
        EXPECT_EQ(NET_NumCons(bad), -1);
        EXPECT_EQ(NET_Copy(bad), -1);
        EXPECT_EQ(NET_Cross(bad, bad), -1);
        EXPECT_EQ(NET_Record(bad), nullptr);
        // The next calls return nothing, so for them the check is that they come back and leave
        // the program running.
        const int8_t inputs[kNetInputs] = {};
        NET_SetInputs(bad, inputs);
        NET_Think(bad);
        NET_Mutate(bad, 1, 1, 1);
        NET_Free(bad);
        // The 7 and 8 are markers: NET_GetOutputs must leave the caller's buffer as it was when
        // the id names no net. Callers therefore have to fill the buffer first if they may hold
        // such an id.
        int8_t out[2] = {7, 8};
        NET_GetOutputs(bad, out);
        EXPECT_EQ(out[0], 7);
        EXPECT_EQ(out[1], 8);
    }
}

TEST_F(NetTest, TheTableHoldsExactlyItsCapacityAndReusesTheLowestFreeId)
{
    // An empty table hands out its ids in rising order from 0, so the loop fills it without gaps
    // and the next request has to fail.
    for (int32_t expected = 0; expected < kMaxNets; ++expected)
        ASSERT_EQ(NET_NewRnd(), expected);
    EXPECT_EQ(NET_NewRnd(), -1);
    EXPECT_EQ(NET_Copy(5), -1);
    EXPECT_EQ(NET_Cross(5, 6), -1);
    EXPECT_EQ(NET_Insert(*NET_Record(5)), -1);
    // The higher id is freed first, so reuse in the order of freeing would give 1234 before 17.
    NET_Free(1234);
    NET_Free(17);
    EXPECT_EQ(NET_Copy(5), 17);
    EXPECT_EQ(NET_NewRnd(), 1234);
    // A new run of worlds frees the whole table.
    NET_Init();
    EXPECT_EQ(NET_NewRnd(), 0);
}

TEST_F(NetTest, AConnectionIsNeverDuplicatedNorAddedBeyondThirty)
{
    Neuron n = MakeNeuron({});
    // Fills 29 of the 30 slots with ids 0 to 28, which leaves room for exactly one more.
    for (uint32_t id = 0; id < 29; ++id)
        n.connections[n.connectionCount++] = Connection{id, 5};
    struct Step { uint32_t id; uint32_t expectedCount; bool draws; };
    const Step steps[] = {
        {3, 29, false},  // already read
        {40, 30, true},  // appended with a random weight
        {40, 30, false},
        {41, 30, false}, // full
    };
    for (const Step& s : steps) {
        // The generator's state shows whether a weight was drawn. A refused connection must not
        // draw, or the later random sequence would depend on attempts that changed nothing.
        const uint32_t before = RandomState();
        AddConnection(n, s.id);
        EXPECT_EQ(n.connectionCount, s.expectedCount) << s.id;
        EXPECT_EQ(RandomState() != before, s.draws) << s.id;
    }
    EXPECT_EQ(n.connections[29].sourceId, 40u);
    EXPECT_LE(std::abs(n.connections[29].weight), kMaxWeight);
}

TEST_F(NetTest, AddingANeuronToAFullNetChangesNothing)
{
    NetRecord net{};
    net.hiddenCount = kMaxHiddenNeurons;
    const NetRecord before = net;
    // Comparing the state as well as the record shows that the refusal happens before any number
    // is drawn.
    const uint32_t state = RandomState();
    AddNeuron(net, true);
    EXPECT_EQ(net, before);
    EXPECT_EQ(RandomState(), state);
}

TEST_F(NetTest, AnAddedNeuronReadsOnlyOlderIdsAndFeedsNeuronsOtherThanOutputOne)
{
    for (uint32_t hidden = 0; hidden < kMaxHiddenNeurons; ++hidden) {
        NetRecord net{};
        net.hiddenCount = hidden;
        AddNeuron(net, true);
        ASSERT_EQ(net.hiddenCount, hidden + 1);
        // The new neuron takes the next free position, so its id is 24 plus the number of hidden
        // neurons before it.
        const uint32_t newId = kFirstHiddenId + hidden;
        // Its own draws read older ids; the wiring may make it read itself.
        const std::vector<uint32_t> own = SourceIds(net.hiddenNeurons[hidden]);
        for (uint32_t id : own)
            EXPECT_LE(id, newId);
        // Reading itself is allowed, but only through one connection, since a source id may not
        // appear twice in a neuron.
        EXPECT_LE(std::count(own.begin(), own.end(), newId), 1);
        int readers = 0;
        for (const Neuron* n : LiveNeurons(net))
            for (uint32_t id : SourceIds(*n))
                readers += id == newId;
        // A neuron that nobody reads could not affect the net, so the wiring must leave at least
        // one reader; the neuron itself counts as one here.
        EXPECT_GE(readers, 1);
        EXPECT_EQ(SourceIds(net.outputNeurons[1]), std::vector<uint32_t>{});
    }
}

TEST_F(NetTest, RemovingTheOnlyHiddenNeuronCutsEveryReaderOfIt)
{
    NetRecord net{};
    net.hiddenCount = 1;
    net.hiddenNeurons[0] = MakeNeuron({{24, 1}, {3, 2}});
    net.outputNeurons[0] = MakeNeuron({{24, 3}, {5, 4}});
    net.outputNeurons[1] = MakeNeuron({{22, 5}, {24, 6}, {7, 8}});
    // With a single hidden neuron the random choice has only one candidate, so the result is the
    // same whatever is drawn.
    RemoveNeuron(net);
    EXPECT_EQ(net.hiddenCount, 0u);
    EXPECT_EQ(SourceIds(net.outputNeurons[0]), std::vector<uint32_t>{5});
    // The last connection takes the removed one's slot.
    EXPECT_EQ(SourceIds(net.outputNeurons[1]), (std::vector<uint32_t>{22, 7}));
    // Weight 8 belonged to id 7, so id and weight have moved together into the freed slot.
    EXPECT_EQ(net.outputNeurons[1].connections[1].weight, 8);
}

TEST_F(NetTest, RemovingAHiddenNeuronKeepsTheReadersOfTheOneThatMoves)
{
    // Hidden neuron j has bias j + 1 and is read by both outputs and by
    // itself through a weight of j + 1, so every connection still names the
    // neuron it was made for after the positions change.
    for (uint32_t seed = 1; seed <= 12; ++seed) {
        // RemoveNeuron is told no position, so the seed decides which neuron goes. Several seeds
        // are used to try different choices.
        SetRandomSeed(seed);
        NetRecord net{};
        net.hiddenCount = 4;
        std::vector<Connection> all;
        for (int32_t j = 0; j < 4; ++j) {
            const Connection toSelf{kFirstHiddenId + static_cast<uint32_t>(j), j + 1};
            all.push_back(toSelf);
            net.hiddenNeurons[j] = MakeNeuron({toSelf, {0, 100}}, 0, static_cast<float>(j + 1));
        }
        net.outputNeurons[0] = MakeNeuron(all);
        net.outputNeurons[1] = MakeNeuron(all);
        RemoveNeuron(net);
        ASSERT_EQ(net.hiddenCount, 3u);
        // Three different biases show that the three survivors are distinct, with none copied over
        // another.
        std::set<float> biases;
        for (uint32_t i = 0; i < 3; ++i)
            biases.insert(net.hiddenNeurons[i].bias);
        ASSERT_EQ(biases.size(), 3u) << seed;
        for (const Neuron* n : LiveNeurons(net)) {
            const bool isOutput = n == &net.outputNeurons[0] || n == &net.outputNeurons[1];
            // Each output read all four neurons and loses one connection. A surviving hidden
            // neuron read only itself and input 0, so it keeps both.
            EXPECT_EQ(n->connectionCount, isOutput ? 3u : 2u);
            for (uint32_t k = 0; k < n->connectionCount; ++k) {
                const Connection& c = n->connections[k];
                if (c.sourceId < kFirstHiddenId)
                    continue;
                ASSERT_LT(c.sourceId, kFirstHiddenId + 3) << seed;
                // If, say, the last neuron moved into position 1, the connection of weight 4 would
                // have to name id 25, because the neuron with bias 4 now stands there.
                const Neuron& source = net.hiddenNeurons[c.sourceId - kFirstHiddenId];
                EXPECT_EQ(source.bias, static_cast<float>(c.weight)) << seed;
            }
        }
    }
}

TEST_F(NetTest, SwappingExchangesTwoWholeNeuronsAndLeavesTheReadersAlone)
{
    for (uint32_t hidden : {0u, 1u, 3u}) {
        NetRecord net{};
        net.hiddenCount = hidden;
        // Positions tell the neurons apart by bias.
        for (uint32_t p = 0; p < hidden; ++p)
            net.hiddenNeurons[p] = MakeNeuron({{0, 1}}, 0, static_cast<float>(p));
        // The outputs carry on the bias numbering, so no two live neurons are equal and a swap is
        // sure to show as a difference.
        net.outputNeurons[0] = MakeNeuron({{1, 1}}, 0, static_cast<float>(hidden));
        net.outputNeurons[1] = MakeNeuron({{2, 1}}, 0, static_cast<float>(hidden + 1));
        for (int round = 0; round < 20; ++round) {
            const NetRecord before = net;
            SwapNeurons(net);
            std::vector<const Neuron*> was = LiveNeurons(before), now = LiveNeurons(net);
            std::vector<size_t> moved;
            for (size_t p = 0; p < was.size(); ++p)
                if (!(*was[p] == *now[p]))
                    moved.push_back(p);
            // With two outputs only, a position may be drawn twice.
            if (hidden == 0 && moved.empty())
                continue;
            // A swap changes exactly two positions. Whole neurons are then compared crosswise, so
            // their connections must have travelled along without being renumbered.
            ASSERT_EQ(moved.size(), 2u) << hidden;
            EXPECT_EQ(*now[moved[0]], *was[moved[1]]);
            EXPECT_EQ(*now[moved[1]], *was[moved[0]]);
        }
    }
}

TEST(NetMutateWeight, StepsByFifteenPercentPlusOneHundredWithinTheRange)
{
    // Traced for -1000: 100 - 150 is -50, so k is 50 and the step lies in -50 .. 49, which gives
    // -1050 to -951. For 10000, k is 1600 and the upper part is cut off at 10000.
    struct Case { int32_t weight; int32_t low; int32_t high; };
    // k = |100 + 0.15 w| truncated; the step is -k .. k - 1, then clamped.
    const Case cases[] = {
        {0, -100, 99},
        {10000, 8400, 10000},
        {-10000, -10000, -8601},
        {-1000, -1050, -951},
        {-667, -667, -666}, // k = 0: RandomUpTo(-1) gives 0 or 1
        {INT32_MAX, 10000, 10000}, // wild weights (a damaged record) stay defined
        {INT32_MIN, -10000, -10000},
    };
    SetRandomSeed(99);
    for (const Case& c : cases) {
        int32_t low = INT32_MAX, high = INT32_MIN;
        // Both ends of each range have to be hit. The rarest is 8400 from 10000, one step in 3200,
        // which 20000 tries should meet about six times.
        for (int i = 0; i < 20000; ++i) {
            // A fresh connection for each try keeps the steps from adding up.
            Connection connection{0, c.weight};
            MutateWeight(connection);
            low = std::min(low, connection.weight);
            high = std::max(high, connection.weight);
        }
        EXPECT_EQ(low, c.low) << c.weight;
        EXPECT_EQ(high, c.high) << c.weight;
    }
}

TEST(NetMutateNeuron, KeepsEveryParameterInItsRange)
{
    SetRandomSeed(5);
    NetRecord net{};
    // With 25 hidden neurons the ids that may be read run up to 48, the widest range a net allows.
    net.hiddenCount = 25;
    Neuron n = MakeNeuron({{0, 1}, {1, 1}, {2, 1}}, 127, 0.5f);
    n.scale = 0; // used as 1, and mutated to 1 at least
    bool scaleMutated = false;
    // Starting from 127, small steps soon cross the edge: 120 + 19 is 139, stored in 8 bits as
    // -117. A step of 19 cannot otherwise get from above 100 to below -100.
    bool wrapped = false;
    for (int i = 0; i < 50000; ++i) {
        const int8_t before = n.initialOutput;
        MutateNeuron(net, n);
        // 8-bit wrap-around: a step of at most 19 either way.
        wrapped |= (before > 100 && n.initialOutput < -100) ||
                   (before < -100 && n.initialOutput > 100);
        scaleMutated |= n.scale != 0;
        // The scale may stay at its starting 0 until its first mutation, but from then on it must
        // never be 0 again.
        ASSERT_TRUE(n.scale >= 1 || !scaleMutated);
        ASSERT_LE(n.period, kMaxPeriod);
        ASSERT_LE(n.phase, n.period);
        ASSERT_GE(n.connectionCount, 2u);
        ASSERT_LE(n.connectionCount, kMaxConnections);
        for (uint32_t id : SourceIds(n))
            ASSERT_LT(id, kFirstHiddenId + net.hiddenCount);
    }
    EXPECT_TRUE(wrapped);
    EXPECT_TRUE(scaleMutated);
}

TEST_F(NetTest, MutatingWithRatesZeroOnlyResets)
{
    for (int i = 0; i < 20; ++i) {
        const int id = NET_NewRnd();
        // The copy is made before any evaluation and serves as the reference for what a reset net
        // looks like.
        const int reset = NET_Copy(id);
        int8_t inputs[kNetInputs];
        for (int8_t& v : inputs)
            v = static_cast<int8_t>(RandomUpTo(255) - 128);
        NET_SetInputs(id, inputs);
        // Inputs are part of the record and a reset leaves them alone, so both nets need the same
        // ones to compare equal.
        NET_SetInputs(reset, inputs);
        for (int t = 0; t < 7; ++t)
            NET_Think(id);
        NET_Mutate(id, 0, 0, 0);
        EXPECT_EQ(*NET_Record(id), *NET_Record(reset)) << i;
    }
}

TEST_F(NetTest, ACopyIsTheWholeRecordReset)
{
    NetRecord net{};
    net.hiddenCount = 1;
    net.hiddenNeurons[0] = MakeNeuron({{0, 9}}, -5);
    // Output 77 differs from the initial -5, and the counter of 0 differs from the phase of 2, so
    // the copy shows whether both were reset.
    net.hiddenNeurons[0].output = 77;
    net.hiddenNeurons[0].period = 3;
    net.hiddenNeurons[0].phase = 2;
    net.hiddenNeurons[7] = MakeNeuron({{40, 1}}, 3); // stale, copied as it stands
    // Output 11 next to an initial 3 would reveal a reset that went past the live neurons.
    net.hiddenNeurons[7].output = 11;
    net.inputs[4] = 42;
    const int id = NET_Insert(net);
    const int copy = NET_Copy(id);
    ASSERT_GE(copy, 0);
    NetRecord expected = net;
    expected.inUse = 1;
    expected.hiddenNeurons[0].output = -5;
    expected.hiddenNeurons[0].counter = 2;
    EXPECT_EQ(*NET_Record(copy), expected);
}

TEST_F(NetTest, CrossingTakesBiasAndValidIdsFromTheMateAndKeepsTheChildsWeights)
{
    NetRecord a{};
    a.hiddenCount = 1;
    a.hiddenNeurons[0] = MakeNeuron({{0, 10}, {1, 11}, {2, 12}}, 1, 0.1f);
    a.hiddenNeurons[0].scale = 500;
    a.outputNeurons[0] = MakeNeuron({{3, 20}, {24, 21}}, 2, 0.2f);
    a.outputNeurons[1] = MakeNeuron({{4, 30}}, 3, 0.3f);
    NetRecord b{};
    b.hiddenCount = 3;
    b.hiddenNeurons[0] = MakeNeuron({{26, 1}, {5, 2}, {25, 3}, {24, 4}}, 0, 0.7f);
    b.outputNeurons[0] = MakeNeuron({{6, 5}}, 0, 0.8f);
    b.outputNeurons[1] = MakeNeuron({{25, 6}, {7, 7}, {8, 8}}, 0, 0.9f);
    const int ia = NET_Insert(a), ib = NET_Insert(b);

    // What a crossed neuron of the child looks like at each position.
    std::vector<Neuron> crossed = {a.hiddenNeurons[0], a.outputNeurons[0], a.outputNeurons[1]};
    // The mate's ids 26, 5, 25 and 24 shrink to 5 and 24, packed into slots 0 and 1. The child's
    // weights 10 and 11 stay in those slots, so weights go by slot and not by source id.
    crossed[0].bias = 0.7f;
    crossed[0].connectionCount = 2; // ids 25 and 26 are not in the child
    crossed[0].connections[0].sourceId = 5;
    crossed[0].connections[1].sourceId = 24;
    crossed[1].bias = 0.8f;
    crossed[1].connectionCount = 1;
    crossed[1].connections[0].sourceId = 6;
    crossed[2].bias = 0.9f;
    // The mate reads 25, 7 and 8, and 25 is dropped. Id 7 lands on the child's weight 30, and id 8
    // on a slot that was still blank.
    crossed[2].connectionCount = 2;
    crossed[2].connections[0].sourceId = 7;
    crossed[2].connections[1] = {8, 0}; // a slot the child never used keeps its old weight
    const std::vector<Neuron> kept = {a.hiddenNeurons[0], a.outputNeurons[0], a.outputNeurons[1]};

    // Bit p of a pattern says that position p was crossed. All 8 patterns must turn up, which
    // shows that the choice is made for each neuron separately.
    std::set<int> patterns;
    for (int i = 0; i < 80; ++i) {
        const int c = NET_Cross(ia, ib);
        ASSERT_GE(c, 0);
        const NetRecord& child = *NET_Record(c);
        EXPECT_EQ(child.hiddenCount, 1u);
        const std::vector<const Neuron*> live = LiveNeurons(child);
        int pattern = 0;
        for (size_t p = 0; p < 3; ++p) {
            const bool isCrossed = *live[p] == crossed[p];
            EXPECT_TRUE(isCrossed || *live[p] == kept[p]) << p;
            pattern |= isCrossed << p;
        }
        patterns.insert(pattern);
        NET_Free(c);
    }
    EXPECT_EQ(patterns.size(), 8u);
    // A free mate leaves a plain copy.
    NET_Free(ib);
    const int c = NET_Cross(ia, ib);
    const std::vector<const Neuron*> live = LiveNeurons(*NET_Record(c));
    for (size_t p = 0; p < 3; ++p)
        EXPECT_EQ(*live[p], kept[p]);
}

// Nets made from one seed through every operation, with high mutation rates.
std::vector<NetRecord> EvolveNets(uint32_t seed, int rounds)
{
    // Seed and table are both set afresh, so the result depends on the arguments alone and not on
    // what ran before.
    SetRandomSeed(seed);
    NET_Init();
    std::vector<int32_t> ids;
    for (int i = 0; i < 40; ++i)
        ids.push_back(NET_NewRnd());
    for (int r = 0; r < rounds; ++r) {
        // RandomUpTo includes its upper bound, so 39 reaches the last of the 40 ids. Two separate
        // statements fix the order of the draws, which the evaluation order of function arguments
        // would not.
        const size_t p = static_cast<size_t>(RandomUpTo(39));
        const size_t q = static_cast<size_t>(RandomUpTo(39));
        const int32_t child = RandomUpTo(1) == 0 ? NET_Cross(ids[p], ids[q]) : NET_Copy(ids[p]);
        NET_Mutate(child, 0.5f, 0.3f, 0.2f);
        int8_t inputs[kNetInputs];
        for (int8_t& v : inputs)
            v = static_cast<int8_t>(RandomUpTo(255) - 128);
        NET_SetInputs(child, inputs);
        NET_Think(child);
        // The old net goes only after the child exists, because it may be one of the parents, so
        // the table holds up to 41 nets here.
        NET_Free(ids[q]);
        ids[q] = child;
    }
    // The records are copied out by value, so they outlast a later NET_Init and two runs can be
    // compared.
    std::vector<NetRecord> records;
    for (int32_t id : ids)
        records.push_back(*NET_Record(id));
    return records;
}

TEST_F(NetTest, TheRoundsEvaluationGivesWhatTheRecordWouldWhateverTheNet)
{
    std::vector<NetRecord> nets = EvolveNets(4242, 400);
    // Nets too large, or with weights too wide, for the compact working form.
    NetRecord full{};
    full.hiddenCount = kMaxHiddenNeurons;
    for (uint32_t n = 0; n < kMaxHiddenNeurons + 2; ++n) {
        // Thirty consecutive ids modulo 49 are all different, so no source is read twice. The
        // weights rise from -10000 in steps of 331 up to -401.
        std::vector<Connection> connections;
        for (uint32_t k = 0; k < kMaxConnections; ++k)
            connections.push_back({(k + n) % 49, static_cast<int32_t>(k * 331 % 20001) - 10000});
        Neuron& neuron = n < kMaxHiddenNeurons ? full.hiddenNeurons[n]
                                                : full.outputNeurons[n - kMaxHiddenNeurons];
        neuron = MakeNeuron(connections, static_cast<int8_t>(n * 9));
        neuron.scale = 20000 + n;
        // Periods 0, 1 and 2 are mixed so that only some of the neurons recompute in any one
        // evaluation.
        neuron.period = n % 3;
    }
    nets.push_back(full);
    // 40000 does not fit in 16 signed bits, -(1 << 23) is the lowest 24-bit value, 1 << 24 is
    // beyond that width, and INT32_MIN is the extreme of the field itself.
    for (const int32_t weight : {40000, -(1 << 23), 1 << 24, INT32_MIN}) {
        NetRecord wide = nets[0];
        wide.outputNeurons[0] = MakeNeuron({{0, weight}, {1, weight}, {23, -1}});
        nets.push_back(wide);
    }

    SetRandomSeed(99);
    for (size_t i = 0; i < nets.size(); ++i) {
        const int32_t id = NET_Insert(nets[i]);
        ASSERT_GE(id, 0);
        // This must be a copy: it is advanced by ThinkRecord while the table's net is advanced by
        // NET_Think, and the two must never drift apart.
        NetRecord expected = *NET_Record(id);
        for (int e = 0; e < 40; ++e) {
            int8_t inputs[kNetInputs];
            for (int8_t& v : inputs)
                v = static_cast<int8_t>(RandomUpTo(255) - 128);
            NET_SetInputs(id, inputs);
            std::memcpy(expected.inputs, inputs, kNetInputs);
            NET_Think(id);
            ThinkRecord(expected);
            int8_t out[2] = {};
            NET_GetOutputs(id, out);
            // Outputs are compared after each evaluation so that a failure names the first one
            // that differs. The whole record is compared only midway and at the end.
            ASSERT_EQ(out[0], expected.outputNeurons[0].output) << i << " at " << e;
            ASSERT_EQ(out[1], expected.outputNeurons[1].output) << i << " at " << e;
            // Reading the record midway shows the state so far and changes nothing.
            if (e == 20) {
                ASSERT_TRUE(*NET_Record(id) == expected) << i;
            }
        }
        ASSERT_TRUE(*NET_Record(id) == expected) << i;
        // A copy starts from the whole record, inputs included.
        NetRecord reset = expected;
        ResetNet(reset);
        const int32_t copy = NET_Copy(id);
        ASSERT_TRUE(*NET_Record(copy) == reset) << i;
        // A freed record keeps its last state for the net that takes it next.
        NET_Free(copy);
        // The net got the lowest free id when it was inserted and its copy a higher one, so with
        // both free the next new net must take this id.
        NET_Free(id);
        const int32_t next = NET_NewRnd();
        ASSERT_EQ(next, id);
        const NetRecord& taken = *NET_Record(next);
        // A new net writes only the positions it uses. The ones above its hidden count must still
        // hold what the previous owner left there.
        for (uint32_t h = taken.hiddenCount; h < kMaxHiddenNeurons; ++h)
            ASSERT_TRUE(taken.hiddenNeurons[h] == expected.hiddenNeurons[h]) << i << " " << h;
        NET_Free(next);
    }
}

TEST_F(NetTest, ANewRunBlanksEveryRecordAnEarlierOneUsed)
{
    EvolveNets(555, 300);
    NET_Init();
    // EvolveNets keeps at most 41 nets at a time, so 60 new ones take in all the records it
    // touched and some beyond them.
    for (int i = 0; i < 60; ++i) {
        const NetRecord& net = *NET_Record(NET_NewRnd());
        for (uint32_t h = net.hiddenCount; h < kMaxHiddenNeurons; ++h)
            ASSERT_TRUE(net.hiddenNeurons[h] == Neuron{}) << i << " " << h;
    }
}

TEST_F(NetTest, TheSameSeedGivesTheSameNets)
{
    const std::vector<NetRecord> first = EvolveNets(777, 2000);
    // Compared whole; a failure would print thousands of bytes per record.
    EXPECT_TRUE(EvolveNets(777, 2000) == first);
    // A different seed must give different nets, or the equality above would also hold for a
    // generator that ignored its seed.
    EXPECT_FALSE(EvolveNets(778, 2000) == first);
}

TEST_F(NetTest, NetsStaySoundThroughThousandsOfMutations)
{
    std::set<uint32_t> hiddenCounts;
    for (const NetRecord& net : EvolveNets(31337, 6000)) {
        EXPECT_TRUE(NET_IsSoundRecord(net));
        hiddenCounts.insert(net.hiddenCount);
        for (const Neuron* n : LiveNeurons(net)) {
            EXPECT_LE(n->period, kMaxPeriod);
            EXPECT_LE(n->phase, n->period);
            EXPECT_LE(n->counter, n->period);
            for (uint32_t k = 0; k < n->connectionCount; ++k)
                EXPECT_LE(std::abs(n->connections[k].weight), kMaxWeight);
        }
    }
    // The structural mutations really did grow and shrink the nets.
    EXPECT_GT(hiddenCounts.size(), 3u);
}

TEST_F(NetTest, SoundnessRejectsWhatWouldBreakTheNetCode)
{
    NetRecord base{};
    // Two hidden neurons make 25 the highest valid id, so the 25 in the next line is just allowed
    // and the 26 among the cases is the first one beyond.
    base.hiddenCount = 2;
    base.hiddenNeurons[0] = MakeNeuron({{25, 1}, {3, 1}});
    base.hiddenNeurons[5] = MakeNeuron({{60, 1}}); // stale: any id is fine
    base.outputNeurons[0] = MakeNeuron({{24, 1}});
    // The undamaged record has to pass first; otherwise the rejections below would say nothing
    // about the damage itself.
    ASSERT_TRUE(NET_IsSoundRecord(base));
    // Each case breaks one rule, mostly by the smallest step: 26 hidden neurons where 25 fit, 31
    // connections where 30 fit. A stale position may name any id, but its count and repeated ids
    // are still checked.
    struct Case { const char* what; std::function<void(NetRecord&)> damage; };
    const Case cases[] = {
        {"too many hidden", [](NetRecord& r) { r.hiddenCount = 26; }},
        {"too many connections", [](NetRecord& r) { r.outputNeurons[1].connectionCount = 31; }},
        {"stale count", [](NetRecord& r) { r.hiddenNeurons[24].connectionCount = 1000; }},
        {"id beyond the net", [](NetRecord& r) { r.hiddenNeurons[1] = MakeNeuron({{26, 1}}); }},
        {"id read twice", [](NetRecord& r) { r.outputNeurons[1] = MakeNeuron({{4, 1}, {4, 2}}); }},
        {"stale id read twice",
         [](NetRecord& r) { r.hiddenNeurons[9] = MakeNeuron({{70, 1}, {70, 2}}); }},
    };
    for (const Case& c : cases) {
        NetRecord damaged = base;
        c.damage(damaged);
        EXPECT_FALSE(NET_IsSoundRecord(damaged)) << c.what;
    }
}

TEST_F(NetTest, FatalFaultsEndTheProgramWithTheirMessage)
{
    struct Case { const char* message; std::function<void()> call; };
    const Case cases[] = {
        // The log is a text file: its line feeds are CR LF.
        {"NET: Out of range input id\r\n",
         [] {
             // Without hidden neurons the valid ids end at 23, so reading 24 is out of range by
             // one.
             NetRecord net{};
             net.outputNeurons[1] = MakeNeuron({{24, 1}});
             ThinkRecord(net);
         }},
        {"NET: Damaged net record",
         [] {
             NetRecord net{};
             net.hiddenCount = 200;
             ThinkRecord(net);
         }},
        {"NET: Damaged net record",
         [] {
             NetRecord net{};
             net.outputNeurons[0].connectionCount = 31;
             NET_Insert(net);
         }},
    };
    for (const Case& c : cases) {
        // The call runs in a child process, so its exit does not stop the tests, while the log
        // file it writes can still be read here.
        EXPECT_EXIT(c.call(), ::testing::ExitedWithCode(1), "");
        const std::string log = ReadFileBytes("ErrorLog.txt");
        const std::string message = c.message;
        // Without this check a shorter log would make the unsigned subtraction below wrap, and
        // substr would throw. Only the end is compared, as the log may hold earlier text.
        ASSERT_GE(log.size(), message.size());
        EXPECT_EQ(log.substr(log.size() - message.size()), message);
    }
}

} // namespace
