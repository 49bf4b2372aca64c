/*
 * Keeps the abstract class's virtual destructor out of line, in one place.
 */
#include "host/pictures.h"

namespace zorv_host {

Pictures::~Pictures() = default;

}
