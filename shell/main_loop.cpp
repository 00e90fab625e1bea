#include "main_loop.h"

#include "dialogs.h"
#include "world_actions.h"

#include <SDL_keyboard.h>

ShellState& Shell()
{
    static ShellState state;
    return state;
}

IdlePass NextIdlePass(const ShellState& state)
{
    if (!state.windowActive)
        return IdlePass::Pause;
    return state.keys[SDL_SCANCODE_ESCAPE] ? IdlePass::Quit : IdlePass::RunRound;
}

void ApplyScreenMode(const ScreenMode& mode, ShellState& state)
{
    state.displayWidth = mode.width;
    state.displayHeight = mode.height;
    state.displayDepth = 32;
}

void OnTimerTick(ShellState& state)
{
    state.autoSaveTicks += 1;
    if (state.autoSaveTicks > kAutoSaveTicks) {
        state.autoSaveTicks = 0;
        ShellWorld().save(kAutoSaveName);
    }
}

int TickClock::TicksDue(uint64_t nowMs)
{
    int ticks = 0;
    while (nowMs >= nextTickMs_) {
        nextTickMs_ += kTickMs;
        ++ticks;
    }
    return ticks;
}

uint32_t TickClock::MsUntilNextTick(uint64_t nowMs) const
{
    return nowMs >= nextTickMs_ ? 0 : static_cast<uint32_t>(nextTickMs_ - nowMs);
}

std::vector<int32_t> CameraCommandsForHeldKeys(const std::array<bool, kKeyCount>& keys)
{
    static constexpr struct {
        SDL_Scancode key;
        int32_t command;
    } kCameraKeys[] = {
        {SDL_SCANCODE_UP, 0},   {SDL_SCANCODE_DOWN, 2}, {SDL_SCANCODE_RIGHT, 1},
        {SDL_SCANCODE_LEFT, 3}, {SDL_SCANCODE_A, 6},    {SDL_SCANCODE_Q, 7},
    };
    std::vector<int32_t> commands;
    for (const auto& camera : kCameraKeys) {
        if (keys[camera.key])
            commands.push_back(camera.command);
    }
    return commands;
}

ShellAction ActionForClickCode(int32_t code)
{
    switch (code) {
    case -2:
        return {ShellAction::Quit};
    case 2:
        return {ShellAction::OpenDialog, kNewWorldDialog};
    case 3:
        return {ShellAction::OpenDialog, kSaveDialog};
    case 4:
        return {ShellAction::OpenDialog, kLoadDialog};
    case 5:
        return {ShellAction::OpenDialog, kUpdateGraphicsDialog};
    case 7:
        return {ShellAction::UpdateInfo};
    case 8:
        return {ShellAction::OpenDialog, kHelpDialog};
    default:
        return {}; // the view has already acted (or nothing was hit)
    }
}

ShellAction ActionForWindowCommand(int command)
{
    switch (command) {
    case 104:
        return {ShellAction::About};
    case 105:
        return {ShellAction::Quit};
    case 129:
        return {ShellAction::OpenDialog, kNewWorldDialog};
    case 130:
        return {ShellAction::OpenDialog, kSaveDialog};
    case 131:
        return {ShellAction::OpenDialog, kLoadDialog};
    case 137:
        return {ShellAction::OpenDialog, kUpdateGraphicsDialog};
    default:
        return {};
    }
}

int CommandForKey(int32_t keycode, uint16_t modifiers)
{
    if ((modifiers & KMOD_ALT) != 0 && (keycode == SDLK_SLASH || keycode == SDLK_QUESTION))
        return 104;
    return 0;
}
