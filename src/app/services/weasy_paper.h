// weasy_paper: Paper over WeasyPrint, which lays the page's HTML out as a PDF in a child
// process: the HTML goes in on its standard input, the PDF comes back on its standard
// output. Only data: addresses and local pictures, styles and fonts are read while laying
// out; the HTML is never handed to a shell. Printing shows GTK's print dialog and draws the laid-out pages into
// it with poppler, so the printer gets the same pages the PDF has.
#pragma once

#include "app/paper.h"

#include <memory>

namespace zorv_mac::services {

std::shared_ptr<paper::Paper> weasy_paper();

// The page's PDF bytes on the paper of this computer's locale.
zorv_core::Result<std::string> laid_out(paper::Page const& page);
// The paper of the locale (LC_PAPER), in points; A4 when the locale names none.
paper::PageSetup locale_page_setup();

// Prints the page through GTK's print operation into a PDF file at the path instead of a
// printer, without a dialog: the drawing path of `print`, for checking it.
zorv_core::Result<void> print_to_file(paper::Page const& page, std::filesystem::path const& path);

}
