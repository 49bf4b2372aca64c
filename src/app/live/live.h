// live: the whole live state, for the start-up and the tests: the controller the window
// reaches (controller.h) with the types of its calls (calls.h), and what opening it takes,
// the agent hub among it (opening.h). The screens, the shell and the flows include
// controller.h and the headers of what they look into (the layering check holds them to it).
#pragma once

#include "app/live/calls.h"
#include "app/live/controller.h"
#include "app/live/opening.h"

#include "agent/hub.h"
