/*
 * Picks an animal for a watch command and moves the view's selection to it, translating view slots
 * to ids and back around the choice.
 */
#include "creature_finder.h"

#include "creature_facts.h"
#include "view_actions.h"
#include "world_actions.h"

int32_t ChooseAnimal(WatchCommand command, int32_t selected)
{
    int32_t first = -1, last = -1, after = -1, before = -1, best = -1;
    int32_t bestValue = -1;
    // One pass gathers the candidates for every command. Next and previous need ascending ids:
    // visiting 3, 7, 9 with 9 selected leaves after at -1, so next wraps to 3.
    ForEachAnimal([&](const AnimalFacts& animal) {
        if (first == -1)
            first = animal.id;
        last = animal.id;
        if (after == -1 && animal.id > selected)
            after = animal.id;
        if (animal.id < selected)
            before = animal.id;
        const int32_t value = command == WatchCommand::OldestAnimal ? animal.age : animal.generation;
        // Strictly greater, so the first animal visited wins a tie.
        if (value > bestValue) {
            bestValue = value;
            best = animal.id;
        }
    });
    switch (command) {
    case WatchCommand::NextAnimal: return after != -1 ? after : first;
    case WatchCommand::PreviousAnimal: return before != -1 && selected != -1 ? before : last;
    case WatchCommand::OldestAnimal:
    case WatchCommand::HighestGeneration: return best;
    default: return -1;
    }
}

void SelectChosenAnimal(WatchCommand command)
{
    ViewActions& view = ShellView();
    if (!view.select || !view.selectedSlot)
        return;
    AnimalFacts animal{};
    // Without facts or a view slot for the chosen id, the selection stays as it was.
    if (!AnimalFactsOf(ChooseAnimal(command, AnimalOfViewSlot(view.selectedSlot())), animal) || animal.viewSlot == -1)
        return;
    view.select(animal.viewSlot);
    ShellWorld().updateInfo();
}
