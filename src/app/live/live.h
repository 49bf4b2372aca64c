// live: the whole live state, for the start-up, the flows over it and the tests: the
// controller the window reaches (controller.h) with the types of its calls (calls.h), and
// what opening it takes, the agent hub among it (opening.h). A screen includes
// controller.h alone.
#pragma once

#include "app/live/calls.h"
#include "app/live/controller.h"
#include "app/live/opening.h"

#include "agent/hub.h"
