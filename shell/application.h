#pragma once
// The main program: the settings, the start-up picture, the main window with
// its OpenGL context, the World start, full screen, the main loop and the
// end. Returns the program's exit status.
int ZoetropicaMain();
