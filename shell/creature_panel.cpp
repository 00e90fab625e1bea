/*
 * Draws the window for the selected animal afresh on each call and keeps nothing between calls.
 * DrawCreaturePanel lays an opaque ground, fills local facts for the animal in the view's selected
 * slot, prints them as text and hands the net to DrawNet for the room left below. DrawNet uses one
 * numbering of values for positions, outputs and connection sources. The opaque fills are only
 * queued while the window is built and run when its draw list is rendered, so they lie beneath
 * whatever is added after them.
 */
#include "creature_panel.h"

#include "creature_facts.h"
#include "view_actions.h"
#include "watched_record.h"

#include <GL/gl.h>
#include <imgui.h>

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

const char* KindName(int32_t kind)
{
    switch (kind) {
    case 3: return "Spider (carnivore)";
    case 4: return "LadyBug (omnivore)";
    case 5: return "Ant (herbivore)";
    default: return "animal";
    }
}

// A value -127..127 as a colour from blue through grey to yellow.
ImU32 ValueColour(int8_t value)
{
    // -127 gives t = 0 and the blue (0.2, 0.2, 1.0), 0 gives t = 0.5 and the near grey (0.6, 0.55,
    // 0.6), 127 gives t = 1 and the yellow (1.0, 0.9, 0.2).
    const float t = (static_cast<float>(value) + 127.0f) / 254.0f;
    return ImGui::ColorConvertFloat4ToU32(ImVec4(0.2f + 0.8f * t, 0.2f + 0.7f * t, 1.0f - 0.8f * t, 1.0f));
}

// Dear ImGui blends and textures all it draws, and software OpenGL pays for
// every such pixel: the panel's large grounds are plain opaque fills instead,
// drawn in their place in the window's draw list (the rectangle travels as
// the command's clip rectangle, the colour as its data).
void FillOpaque(const ImDrawList*, const ImDrawCmd* command)
{
    const auto colour = static_cast<ImU32>(reinterpret_cast<uintptr_t>(command->UserCallbackData));
    // The renderer's later commands rely on the state changed below, so the enables and the
    // current colour are saved here and put back by glPopAttrib.
    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT);
    glDisable(GL_BLEND);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_SCISSOR_TEST);
    // Red is in the lowest byte, then green and blue; the alpha byte is dropped, as nothing is
    // blended here.
    glColor3ub(colour & 0xff, (colour >> 8) & 0xff, (colour >> 16) & 0xff);
    const ImVec4& r = command->ClipRect;
    glRectf(r.x, r.y, r.z, r.w);
    glPopAttrib();
}

void AddOpaqueRect(ImDrawList& draw, ImVec2 from, ImVec2 to, ImU32 colour)
{
    // The clip rectangle must be pushed before AddCallback, because the command records the one
    // then in force. It is not intersected with the window's own, so a fill may reach into the
    // window's padding. The colour travels by value inside the pointer, so nothing has to outlive
    // this call.
    draw.PushClipRect(from, to);
    draw.AddCallback(FillOpaque, reinterpret_cast<void*>(static_cast<uintptr_t>(colour)));
    draw.PopClipRect();
}

// Needs hiddenCount plus the outputs to be at most kNetFactsMaxNeurons, since both local arrays
// are sized by it. Lines go down first and circles after them, so that the circles cover the line
// ends.
void DrawNet(const NetFacts& net, ImVec2 origin, ImVec2 size)
{
    ImDrawList& draw = *ImGui::GetWindowDrawList();
    AddOpaqueRect(draw, origin, ImVec2(origin.x + size.x, origin.y + size.y), IM_COL32(20, 20, 28, 255));
    // Where each value id sits: inputs left, hidden neurons in the middle,
    // outputs right.
    ImVec2 at[kNetFactsInputs + kNetFactsMaxNeurons];
    // Each value sits in the middle of an equal share of the height: the two outputs at 1/4 and
    // 3/4. A count of 0 never enters the loop, so nothing is divided by it.
    const auto column = [&](int first, int count, float x) {
        for (int i = 0; i < count; ++i)
            at[first + i] = ImVec2(origin.x + size.x * x, origin.y + size.y * (static_cast<float>(i) + 0.5f) / static_cast<float>(count));
    };
    column(0, kNetFactsInputs, 0.08f);
    column(kNetFactsInputs, 2, 0.92f);
    column(kNetFactsInputs + 2, net.hiddenCount, 0.5f);
    int8_t values[kNetFactsInputs + kNetFactsMaxNeurons];
    for (int i = 0; i < kNetFactsInputs; ++i)
        values[i] = net.inputs[i];
    const int32_t neurons = net.hiddenCount + kNetFactsOutputs;
    // Neuron n of the facts (hidden first) has the id 24 + n when hidden,
    // 22 + o when output o.
    const auto idOf = [&](int32_t n) { return n < net.hiddenCount ? kNetFactsInputs + 2 + n : kNetFactsInputs + (n - net.hiddenCount); };
    // The facts list hidden neurons first but the ids put outputs first: with 5 hidden neurons,
    // neuron 0 has id 24, neuron 4 id 28 and neuron 5, the first output, id 22.
    for (int32_t n = 0; n < neurons; ++n)
        values[idOf(n)] = net.neurons[n].output;
    for (int32_t n = 0; n < neurons; ++n) {
        const NetFacts::Neuron& neuron = net.neurons[n];
        for (int32_t c = 0; c < neuron.connectionCount; ++c) {
            // As an unsigned number the id needs only one comparison. A source past the net's last
            // id gets no line, because at[] holds no position for it.
            const uint32_t source = neuron.sources[c];
            if (source >= static_cast<uint32_t>(kNetFactsInputs + 2 + net.hiddenCount))
                continue;
            // A weight of 10000 counts as full strength: alpha 255 and 3.5 pixels wide. -5000
            // gives strength 0.5, so a red line with alpha 157 and 2.25 pixels wide.
            const float strength = static_cast<float>(std::abs(neuron.weights[c])) / 10000.0f;
            const int alpha = 60 + static_cast<int>(195.0f * strength);
            const ImU32 colour = neuron.weights[c] >= 0 ? IM_COL32(60, 220, 80, alpha) : IM_COL32(230, 60, 60, alpha);
            draw.AddLine(at[source], at[idOf(n)], colour, 1.0f + 2.5f * strength);
        }
    }
    const float radius = size.y / 60.0f + 2.0f;
    char label[16];
    for (int id = 0; id < kNetFactsInputs + 2 + net.hiddenCount; ++id) {
        draw.AddCircleFilled(at[id], radius, ValueColour(values[id]), 10);
        std::snprintf(label, sizeof label, "%d", values[id]);
        const bool input = id < kNetFactsInputs, output = id < kNetFactsInputs + 2 && !input;
        // Input labels go left of their circles and the others right, away from the lines, which
        // run between the columns.
        const float dx = input ? -radius - 34.0f : radius + 3.0f;
        draw.AddText(ImVec2(at[id].x + dx, at[id].y - 7.0f), output ? IM_COL32(255, 255, 120, 255) : IM_COL32(220, 220, 220, 255), label);
    }
}

} // namespace

std::string DescentText(const EvolutionRecord* record, int32_t animalId)
{
    // A missing record gives the same id of -1 as an unknown descent, so both leave at the check
    // below; past it the record is known to be non-null and is used without another test.
    const EvolutionRecord::Descent descent =
        record != nullptr ? record->DescentOf(animalId) : EvolutionRecord::Descent{-1, -1, -1, AnimalOrigin::Random};
    if (descent.id < 0)
        return "Lineage unknown";
    std::string text = "Lineage #" + std::to_string(descent.id) + ", ";
    switch (descent.origin) {
    case AnimalOrigin::Random: text += "made at random"; break;
    case AnimalOrigin::Loaded: text += "loaded with its world"; break;
    case AnimalOrigin::Pond: text += "came from the pond"; break;
    case AnimalOrigin::Genomes: text += "made from a genome file"; break;
    case AnimalOrigin::Born:
        text += "parent #" + std::to_string(descent.parent) +
                (descent.mate >= 0 ? ", mate #" + std::to_string(descent.mate) : std::string(", no mate"));
        break;
    }
    return text + ", children alive " + std::to_string(record->ChildrenAlive(descent.id));
}

void DrawCreaturePanel(float screenWidth, float screenHeight)
{
    // Set on every frame, so the panel keeps its share of the screen when the screen's size
    // changes.
    ImGui::SetNextWindowPos(ImVec2(screenWidth * 0.02f, screenHeight * 0.12f), ImGuiCond_Always);
    ImGui::SetNextWindowSize(ImVec2(screenWidth * 0.46f, screenHeight * 0.42f), ImGuiCond_Always);
    ImGui::Begin("Creature (I hides)", nullptr,
                 ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoSavedSettings |
                     ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoNav | ImGuiWindowFlags_NoBackground);
    {
        // The window's ground below its title bar, inside its border.
        const ImVec2 at = ImGui::GetWindowPos(), size = ImGui::GetWindowSize();
        const float border = ImGui::GetStyle().WindowBorderSize;
        // Must be queued before any text, or it would cover it. It stands in for the background
        // that ImGuiWindowFlags_NoBackground turns off.
        AddOpaqueRect(*ImGui::GetWindowDrawList(), ImVec2(at.x + border, at.y + ImGui::GetFrameHeight()),
                      ImVec2(at.x + size.x - border, at.y + size.y - border), ImGui::GetColorU32(ImGuiCol_WindowBg));
    }
    const ViewActions& view = ShellView();
    AnimalFacts animal{};
    NetFacts net{};
    // The order matters: the slot callback is tested before it is called, and AnimalFactsOf fills
    // the animal.id that NetFactsOf is given.
    if (!view.selectedSlot || !AnimalFactsOf(AnimalOfViewSlot(view.selectedSlot()), animal) ||
        !NetFactsOf(animal.id, net)) {
        ImGui::TextUnformatted("No animal selected: click one, or Tab, O, H.");
        // Begin needs its End on this early way out too.
        ImGui::End();
        return;
    }
    ImGui::Text("%s, generation %d, age %d, energy %d, size %d", KindName(animal.kind), animal.generation, animal.age,
                animal.energy, animal.size);
    const SpeciesShown species = view.speciesOfSlot(view.selectedSlot());
    const ImVec4 colour(species.colour[0], species.colour[1], species.colour[2], 1.0f);
    if (species.species == kNoSpecies)
        ImGui::TextUnformatted("Species not counted yet");
    else
        ImGui::TextColored(colour, species.ownColour ? "Species %d (its colour on the species map)"
                                                     : "Species %d (grey on the species map: not among the largest)",
                           species.species);
    ImGui::TextUnformatted(DescentText(WatchedRecord(), animal.id).c_str());
    ImGui::Text("Genes: max size %d, store %d, birth energy %d,", animal.maxSize, animal.storeFactor,
                animal.birthEnergy);
    // The three low diet bits are printed highest first, so dietGenes 5 shows as 101.
    ImGui::Text("       vision %d, diet %d%d%d", animal.visionRange, (animal.dietGenes >> 2) & 1,
                (animal.dietGenes >> 1) & 1, animal.dietGenes & 1);
    // The outputs follow the hidden neurons in the facts, acceleration first and turn second.
    ImGui::Text("Net: 22 inputs, %d hidden, 2 outputs (accelerate %d, turn %d)", net.hiddenCount,
                net.neurons[net.hiddenCount].output, net.neurons[net.hiddenCount + 1].output);
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    const ImVec2 room = ImGui::GetContentRegionAvail();
    DrawNet(net, ImVec2(origin.x + 40.0f, origin.y), ImVec2(room.x - 40.0f, room.y));
    // Drawing through the draw list does not move ImGui's cursor, so this claims the graph's room
    // in the layout.
    ImGui::Dummy(room);
    ImGui::End();
}
