/*
 * Collects population figures over a run and draws them as lines in an ImGui window.
 * SampleLiveGraph walks the living animals once, counts their species and appends one sample to a
 * list shared by the whole file; DrawLiveGraph reads that list anew each frame for its legend and
 * its lines. The list only grows, and samples must be taken in order of rounds, because the last
 * one's day sets the right end of the time axis.
 */
#include "live_graph.h"

#include "census.h"
#include "creature_facts.h"
#include "world.h"

#include <imgui.h>

#include <algorithm>
#include <cstdio>

namespace {

std::vector<GraphSample> samples;

// The pointer to member lets the same loops serve each series: `s.*series.value` reads that
// series' figure from a sample. A new figure needs a field in GraphSample, a value in
// SampleLiveGraph and a row in kSeries.
struct Series {
    const char* name;
    float GraphSample::*value;
    ImU32 colour;
};
constexpr Series kSeries[] = {
    {"Herbivores", &GraphSample::herbivores, IM_COL32(90, 200, 90, 255)},
    {"Omnivores", &GraphSample::omnivores, IM_COL32(230, 200, 60, 255)},
    {"Carnivores", &GraphSample::carnivores, IM_COL32(230, 70, 60, 255)},
    {"Plants", &GraphSample::plants, IM_COL32(40, 140, 40, 255)},
    {"Species", &GraphSample::species, IM_COL32(120, 170, 255, 255)},
    {"Mean generation", &GraphSample::meanGeneration, IM_COL32(220, 130, 230, 255)},
};

// One series in its own band of the plot, scaled to its own largest value.
void DrawSeries(ImDrawList& draw, const Series& series, ImVec2 origin, ImVec2 size, float lastDay)
{
    // Starting at 1 avoids dividing by zero for a series that is all zeros, which then lies on the
    // bottom edge. A series that never reaches 1 is not stretched: a top of 0.5 is drawn at half
    // height.
    float largest = 1.0f;
    for (const GraphSample& s : samples)
        largest = std::max(largest, s.*series.value);
    // At most about 200 points a line: a long run's thousands of samples
    // would cost the frame more than they show.
    const size_t step = samples.size() / 200 + 1;
    // With 1000 samples the step is 1000 / 200 + 1 = 6, so samples 0, 6, ... 996 are drawn, 167
    // points. A peak between them still sets the scale, as `largest` looks at every sample.
    ImVec2 previous{};
    for (size_t i = 0; i < samples.size(); i += step) {
        // While the only sample is from day 0 there is no time span to divide by, so the point
        // stays at the left edge.
        const float x = origin.x + size.x * (lastDay > 0 ? samples[i].day / lastDay : 0.0f);
        // Screen y grows downwards, hence the 1 minus: the largest value lands on the top edge and
        // zero on the bottom.
        const float y = origin.y + size.y * (1.0f - samples[i].*series.value / largest);
        const ImVec2 point(x, y);
        // The first point has nothing to be joined to, so a single sample draws no line.
        if (i > 0)
            draw.AddLine(previous, point, series.colour, 1.5f);
        previous = point;
    }
}

} // namespace

void SampleLiveGraph(int64_t round)
{
    // Static, so the same census serves every sample of the run.
    static SpeciesCensus census(4000);
    std::vector<CensusAnimal> animals;
    GraphSample sample{static_cast<float>(round) / 1000.0f, 0, 0, 0, 0, 0, 0};
    double generations = 0;
    ForEachAnimal([&](const AnimalFacts& animal) {
        (animal.kind == 5 ? sample.herbivores : animal.kind == 4 ? sample.omnivores : sample.carnivores) += 1;
        generations += animal.generation;
        animals.push_back({animal.speciesBits, kNoSpecies});
    });
    // Count is given one slot per animal, but the numbers it puts there are not used here; only
    // the size of census.Species() goes into the sample.
    std::vector<int32_t> species(animals.size());
    int32_t nextSpecies = 0;
    census.Count(animals, species, nextSpecies);
    sample.species = static_cast<float>(census.Species().size());
    // With no animals left the mean is 0 instead of a division by zero. Generations 2, 3 and 7
    // give 12 / 3 = 4.
    sample.meanGeneration = animals.empty() ? 0.0f : static_cast<float>(generations / static_cast<double>(animals.size()));
    sample.plants = static_cast<float>(World_Info().plants);
    samples.push_back(sample);
}

// The caller sees the live list, not a copy: the next SampleLiveGraph may move its elements, so
// keep no pointers or iterators into it across samples.
const std::vector<GraphSample>& LiveGraphSamples()
{
    return samples;
}

void DrawLiveGraph(float screenWidth, float screenHeight)
{
    ImGui::SetNextWindowPos(ImVec2(screenWidth * 0.02f, screenHeight * 0.55f), ImGuiCond_Always);
    ImGui::SetNextWindowSize(ImVec2(screenWidth * 0.5f, screenHeight * 0.38f), ImGuiCond_Always);
    // ImGui wants End after every Begin, whatever Begin returns, so no early return may be put
    // between them.
    ImGui::Begin("Live graph (G hides)", nullptr,
                 ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoSavedSettings |
                     ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoNav);
    const float lastDay = samples.empty() ? 0.0f : samples.back().day;
    // The legend: each series with its latest value and its largest, the
    // top of its line.
    if (ImGui::BeginTable("legend", 3)) {
        for (const Series& series : kSeries) {
            float largest = 0.0f;
            for (const GraphSample& s : samples)
                largest = std::max(largest, s.*series.value);
            ImGui::TableNextColumn();
            ImGui::TextColored(ImGui::ColorConvertU32ToFloat4(series.colour), "%s: %.4g (top %.4g)", series.name,
                               samples.empty() ? 0.0f : samples.back().*series.value, largest);
        }
        ImGui::EndTable();
    }
    // Read after the legend, so the plot takes only the room the table left; one text line of it
    // is then held back for the axis.
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    const ImVec2 room = ImGui::GetContentRegionAvail();
    const ImVec2 size(room.x, room.y - ImGui::GetTextLineHeightWithSpacing());
    ImDrawList& draw = *ImGui::GetWindowDrawList();
    draw.AddRect(origin, ImVec2(origin.x + size.x, origin.y + size.y), IM_COL32(160, 160, 160, 255));
    for (const Series& series : kSeries)
        DrawSeries(draw, series, origin, size, lastDay);
    // Drawing through the draw list does not move ImGui's layout cursor. Without this placeholder
    // the axis text would be written over the plot.
    ImGui::Dummy(size);
    char axis[96];
    std::snprintf(axis, sizeof axis, "0 days%*s%.2f days (each line scaled to its top)", 40, "", lastDay);
    ImGui::TextUnformatted(axis);
    ImGui::End();
}
