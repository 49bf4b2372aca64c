/*
 * Turns stored sides into upright ones: 4000 by 3000 with orientation 6 becomes 3000 by 4000.
 */
#include "app/pictures.h"

#include <utility>

namespace zorv_mac::pictures {

PictureFacts upright(PictureFacts stored, std::optional<int> orientation) {
    if (orientation && *orientation >= 5 && *orientation <= 8)
        std::swap(stored.width, stored.height);
    return stored;
}

}
