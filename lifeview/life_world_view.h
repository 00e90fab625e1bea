#pragma once
// The view seam's implementation for the program: the world geometry's view
// operations carried out by a GL3DLifeEngine. Zoetropica installs its
// factory at start-up.

#include "world_view.h"

#include <memory>

std::unique_ptr<WorldView> MakeLifeWorldView();
