/*
 * Keeps the world's drawing period and the view's map mode in step, through the shell's two tables
 * of calls.
 */
#include "view_actions.h"

#include "view_codes.h"
#include "world_actions.h"
#include "world_params.h"

ViewActions& ShellView()
{
    static ViewActions actions;
    return actions;
}

void SetGraphicsUpdate(int32_t n)
{
    if (n < 1)
        return;
    ShellWorld().setGraphicsUpdate(n);
    if (n != 1)
        ShellView().setMapMode(true);
}

void ShowTheMapWhenDrawingSeldom()
{
    if (World_Header().params.GraphicsUpdate != 1)
        ShellView().setMapMode(true);
}

int32_t ClickTheView(int32_t x, int32_t y)
{
    const int32_t code = ShellView().click(x, y);
    // mapMode() is asked after click() has run, so it tells the state the click left behind.
    if (code == kClickMap && !ShellView().mapMode())
        ShellWorld().setGraphicsUpdate(1);
    return code;
}
