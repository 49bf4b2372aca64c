/*
 * Gives the handler interface's virtual destructor its single out-of-line definition.
 */
#include "gui/input_handler.h"

namespace gui {

InputHandler::~InputHandler() = default;

}
