// The wind of the swaying plants step by step, and the plain helpers of the
// vertex-program runtime (state matrices, declared parameters).
#include "grass_shader.h"
#include "random.h"
#include "vertex_program.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

namespace {

// Swaying draws until done(wind) first holds; -1 when it never does within limit.
int DrawsUntil(GrassWind wind, const std::function<bool(const GrassWind&, const GrassWind&)>& done,
               int limit)
{
    // The wind is taken by value, so stepping it here leaves the caller's copy as it was. The
    // count starts at 1: a condition that holds right after the first step gives 1, not 0.
    for (int draws = 1; draws <= limit; ++draws) {
        // The state before the step is kept because a wrap shows only as a fall: the phase after
        // is less than the phase before.
        const GrassWind before = wind;
        AdvanceGrassWind(wind);
        if (done(before, wind))
            return draws;
    }
    return -1;
}

GrassWind Gust(float phase, float period)
{
    GrassWind wind;
    wind.gustPhase = phase;
    wind.gustPeriod = period;
    // A negative wait means the gust is already under way. Exactly 0 would still count as waiting,
    // so the gust phase would not move.
    wind.gustWait = -0.5f;
    return wind;
}

} // namespace

TEST(GrassWind, CyclesTakeAsManyDrawsAsTheirStepsSay)
{
    const struct {
        const char* what;
        std::function<bool(const GrassWind&, const GrassWind&)> done;
        int draws;
        int tolerance;
    } cases[] = {
        // 6.28318 / 0.0002, give or take the rounding of 32-bit sums.
        {"the phase wraps", [](const GrassWind& b, const GrassWind& a) { return a.phase < b.phase; },
         31416, 40},
        // The initial wait of 1.0 runs out in steps of 0.01.
        {"the first gust starts", [](const GrassWind&, const GrassWind& a) { return a.gustPhase > 0.0f; },
         101, 2},
        // Then the gust phase needs 6.28298 / 0.0001 draws to end.
        {"the first gust ends", [](const GrassWind& b, const GrassWind& a) { return a.gustPhase < b.gustPhase; },
         101 + 62830, 100},
    };
    for (const auto& c : cases) {
        SetRandomSeed(7);
        // The limit lies well above the longest expected count, 101 + 62830 = 62931. A cycle that
        // never ends gives -1, which fails the tolerance check.
        const int draws = DrawsUntil(GrassWind{}, c.done, 200000);
        EXPECT_NEAR(draws, c.draws, c.tolerance) << c.what;
    }
    // After the wrap the phase starts again just above 0.
    GrassWind wind;
    wind.phase = 6.2831f;
    AdvanceGrassWind(wind);
    // The excess over a full turn is carried on, not dropped: 6.2831 + 0.0002 - 6.28318 = 0.00012.
    // The tolerance is well below that, so a phase reset to plain 0 would fail.
    EXPECT_NEAR(wind.phase, 6.2833f - 6.28318f, 1e-5f);
}

TEST(GrassWind, OneStepOfTheGust)
{
    const struct {
        const char* what;
        GrassWind before;
        float gustPhase; // after the step
        // Not compared in a row with newGust set, since the wait is then drawn at random; the -1
        // there only fills the place.
        float gustWait;
        bool newGust;
    } cases[] = {
        {"waiting: the gust phase stands still", [] { GrassWind w = Gust(1.0f, 1.0f); w.gustWait = 0.5f; return w; }(),
         1.0f, 0.49f, false},
        {"a wait of exactly 0 still waits", [] { GrassWind w = Gust(1.0f, 1.0f); w.gustWait = 0.0f; return w; }(),
         1.0f, -0.01f, false},
        {"under way, slowed by its period", Gust(1.0f, 2.0f), 1.00005f, -0.5f, false},
        {"just short of the end", Gust(6.28287f, 1.0f), 6.28297f, -0.5f, false},
        {"past the end: a new gust", Gust(6.28297f, 1.0f), 6.28307f - 6.28318f, -1, true},
    };
    for (const auto& c : cases) {
        SetRandomSeed(12345);
        GrassWind wind = c.before;
        AdvanceGrassWind(wind);
        // A gust moves by 0.0001 / period, so period 2 gives 0.00005, and this tolerance is tight
        // enough to tell that from no move. The end lies at 6.28298: 6.28297 goes on, while
        // 6.28307 has 6.28318 taken off and starts the new gust at about -0.00011.
        EXPECT_NEAR(wind.gustPhase, c.gustPhase, 2e-6f) << c.what;
        EXPECT_FLOAT_EQ(wind.phase, c.before.phase + 0.0002f) << c.what;
        // Intensity follows from the values after the step, so a new gust already uses its newly
        // drawn amplitude. While waiting it still comes from the phase that stands still.
        EXPECT_FLOAT_EQ(wind.intensity, std::sin(wind.gustPhase) * wind.gustAmplitude + 0.2f) << c.what;
        if (!c.newGust) {
            EXPECT_FLOAT_EQ(wind.gustWait, c.gustWait) << c.what;
            EXPECT_EQ(wind.gustAmplitude, c.before.gustAmplitude) << c.what;
            // The state still equals the seed, which shows that a step within a wait or a gust
            // takes no number from the shared generator.
            EXPECT_EQ(RandomState(), 12345u) << c.what << ": nothing drawn";
            continue;
        }
        // Period, wait and amplitude, each from its own draw of 0..32767.
        SetRandomSeed(12345);
        const float r1 = static_cast<float>(RandomUpTo(32767));
        const float r2 = static_cast<float>(RandomUpTo(32767));
        const float r3 = static_cast<float>(RandomUpTo(32767));
        EXPECT_FLOAT_EQ(wind.gustPeriod, r1 * 100.0f / 32767.0f) << c.what;
        EXPECT_FLOAT_EQ(wind.gustWait, r2 * 100.0f / 32767.0f) << c.what;
        EXPECT_FLOAT_EQ(wind.gustAmplitude, r3 * 2.4f / 32767.0f) << c.what;
    }
}

TEST(GrassWind, ADrawnPeriodOfZeroNeverStopsTheWind)
{
    // A seed whose first draw is 0: the new gust's period.
    uint32_t seed = 0;
    for (;; ++seed) {
        SetRandomSeed(seed);
        if (RandomUpTo(32767) == 0)
            break;
    }
    // The search has used up the draw of 0, so the seed is set again to make it the next number
    // drawn.
    SetRandomSeed(seed);
    GrassWind wind = Gust(6.28297f, 1.0f);
    AdvanceGrassWind(wind);
    // A drawn 0 counts as 1, giving about 0.00305. A period of 0 would make the step 0.0001 /
    // period infinite and the sine of the phase not a number.
    EXPECT_FLOAT_EQ(wind.gustPeriod, 100.0f / 32767.0f);
    // The drawn wait may be long; a negative one puts the short gust under way at once, so that
    // the loop really divides by its period.
    wind.gustWait = -1.0f;
    for (int i = 0; i < 1000; ++i) {
        AdvanceGrassWind(wind);
        ASSERT_TRUE(std::isfinite(wind.gustPhase) && std::isfinite(wind.intensity)) << "draw " << i;
    }
    // The shortest gust ends after 6.28298 / (0.0001 / (100 / 32767)) draws.
    wind = Gust(0.0f, 100.0f / 32767.0f);
    const int draws = DrawsUntil(
        wind, [](const GrassWind& b, const GrassWind& a) { return a.gustPhase < b.gustPhase; }, 1000);
    // The step is 0.0001 / 0.0030519 = 0.032767, and 6.28298 / 0.032767 = 191.7, so the 192nd draw
    // passes the end.
    EXPECT_NEAR(draws, 192, 1);
}

TEST(VertexProgramMatrices, StateMatricesAreComposedAndTransformed)
{
    // Column-major: model-view scales by 2, 4, 8 and moves by 1, 2, 3; the
    // projection doubles y and turns z round.
    const float modelView[16] = {2, 0, 0, 0, 0, 4, 0, 0, 0, 0, 8, 0, 1, 2, 3, 1};
    const float projection[16] = {1, 0, 0, 0, 0, 2, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1};
    // The y scale is 0, so the determinant is 0 and the matrix cannot be inverted; the last row
    // expects it back unchanged.
    const float singular[16] = {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    const struct {
        const char* what;
        VPMatrix matrix;
        VPTransform transform;
        const float* modelView;
        float expected[16];
    } cases[] = {
        {"model-view", VPMatrix::ModelView, VPTransform::Identity, modelView,
         {2, 0, 0, 0, 0, 4, 0, 0, 0, 0, 8, 0, 1, 2, 3, 1}},
        {"its transpose", VPMatrix::ModelView, VPTransform::Transpose, modelView,
         {2, 0, 0, 1, 0, 4, 0, 2, 0, 0, 8, 3, 0, 0, 0, 1}},
        {"its inverse", VPMatrix::ModelView, VPTransform::Inverse, modelView,
         {0.5f, 0, 0, 0, 0, 0.25f, 0, 0, 0, 0, 0.125f, 0, -0.5f, -0.5f, -0.375f, 1}},
        {"its inverse transpose", VPMatrix::ModelView, VPTransform::InverseTranspose, modelView,
         {0.5f, 0, 0, -0.5f, 0, 0.25f, 0, -0.5f, 0, 0, 0.125f, -0.375f, 0, 0, 0, 1}},
        {"projection", VPMatrix::Projection, VPTransform::Identity, modelView,
         {1, 0, 0, 0, 0, 2, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1}},
        {"model-view-projection", VPMatrix::ModelViewProjection, VPTransform::Identity, modelView,
         {2, 0, 0, 0, 0, 8, 0, 0, 0, 0, -8, 0, 1, 4, -3, 1}},
        {"no inverse: as it stands", VPMatrix::ModelView, VPTransform::Inverse, singular,
         {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}},
    };
    for (const auto& c : cases) {
        float out[16];
        // The product is projection times model-view: the move in y becomes 2 * 2 = 4 and in z -3.
        // The other order would leave the move at 1, 2, 3. The inverse moves by -1/2, -2/4 and
        // -3/8.
        VPComposeStateMatrix(c.matrix, c.transform, c.modelView, projection, out);
        for (int i = 0; i < 16; ++i)
            EXPECT_NEAR(out[i], c.expected[i], 1e-6f) << c.what << ", element " << i;
    }
}

TEST(VertexProgramSource, DeclaredUniformsAreFoundOutsideComments)
{
    const struct {
        const char* source;
        const char* name;
        bool declared;
    } cases[] = {
        {"uniform vec4 Constants;", "Constants", true},
        {"uniform mat4 ModelView, ModelViewIT;", "ModelViewIT", true},
        {"uniform\n  mat4\tModelView ;", "ModelView", true},
        {"uniform vec4 ConstantsX;", "Constants", false},
        {"vec4 Constants;", "Constants", false},
        {"uniform vec4 a; vec4 Constants;", "Constants", false},
        {"// uniform vec4 Constants;\nvoid main() {}", "Constants", false},
        {"/* uniform vec4 Constants; */ uniform vec4 b;", "Constants", false},
        {"/* unterminated uniform vec4 Constants;", "Constants", false},
        {"uniform vec4 Constants;", "", false},
    };
    // A name must match a whole identifier, anywhere in the comma-separated list, and the
    // declaration ends at its semicolon. An unterminated comment hides all that follows it, and an
    // empty name is never declared.
    for (const auto& c : cases)
        EXPECT_EQ(VPSourceDeclaresUniform(c.source, c.name), c.declared) << c.source << " / " << c.name;
}

TEST(VertexProgramRuntime, NullHandlesAreTakenQuietly)
{
    // No context is needed for any of these: each does nothing.
    VPDestroyContext(nullptr);
    EXPECT_EQ(VPCreateProgramFromFile(nullptr, "cg_grass.cg", VPProfile::ArbVertex), nullptr);
    EXPECT_FALSE(VPLoadProgram(nullptr));
    EXPECT_EQ(VPGetNamedParameter(nullptr, "Constants"), nullptr);
    VPBindProgram(nullptr);
    // The calls without a result have nothing to compare; they pass by returning without a crash.
    VPSetParameter4f(nullptr, 1, 2, 3, 4);
    VPSetStateMatrixParameter(nullptr, VPMatrix::ModelView, VPTransform::Identity);
    VPDestroyProgram(nullptr);
    VPEnableProfile(VPProfile::ArbVertex);
    VPDisableProfile(VPProfile::ArbVertex);
    EXPECT_STRNE(VPLastError(), "");
}
