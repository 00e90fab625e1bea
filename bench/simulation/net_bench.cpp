// One evaluation of a net, the per-animal, per-round cost of thinking, on
// random nets grown by mutation to a spread of sizes. With 4000 nets (a full
// world) every evaluation meets a net the caches have lost since the last
// round, unless the next net is asked into the cache first, as the round does
// while the animal before takes its turn; with 64 the figure is the
// arithmetic alone.
#include "net.h"
#include "random.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

void BM_NetThink(benchmark::State& state)
{
    SetRandomSeed(2024);
    NET_Init();
    // Arguments: rounds of mutation, number of nets, whether the next net is
    // prefetched. The mutation rounds, at a high structural rate, grow the
    // random nets (2 to 6 nodes at birth) towards the sizes of evolved ones.
    std::vector<int32_t> ids;
    for (int64_t i = 0; i < state.range(1); ++i) {
        const int32_t id = NET_NewRnd();
        for (int64_t m = 0; m < state.range(0); ++m)
            NET_Mutate(id, 0.5f, 0.05f, 0.05f);
        ids.push_back(id);
    }
    const bool prefetch = state.range(2) != 0;
    int64_t nodes = 0, cons = 0;
    for (int32_t id : ids) {
        nodes += NET_NumNodes(id);
        cons += NET_NumCons(id);
    }
    std::vector<int8_t> inputs(1 << 16);
    for (int8_t& v : inputs)
        v = static_cast<int8_t>(RandomUpTo(255) - 128);

    size_t next = 0;
    for (auto _ : state) {
        const int32_t id = ids[next % ids.size()];
        if (prefetch)
            NET_Prefetch(ids[(next + 1) % ids.size()]);
        NET_SetInputs(id, &inputs[(next * kNetInputs) & (inputs.size() - 64)]);
        NET_Think(id);
        int8_t out[kNetOutputs];
        NET_GetOutputs(id, out);
        benchmark::DoNotOptimize(out);
        ++next;
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["nodes"] = static_cast<double>(nodes) / static_cast<double>(ids.size());
    state.counters["cons"] = static_cast<double>(cons) / static_cast<double>(ids.size());
}
BENCHMARK(BM_NetThink)
    ->Args({0, 4000, 0})
    ->Args({0, 4000, 1})
    ->Args({40, 4000, 0})
    ->Args({40, 4000, 1})
    ->Args({40, 64, 0});

} // namespace
