/*
 * Embeds one SVG file per icon into the program's read-only data and hands each out as a string
 * view. The assembler lays down the bytes of each file between a start symbol and an end symbol,
 * and the distance between the two gives the length. A table of views is built from those symbols
 * on the first request and then indexed by the numeric value of the icon. The numbers here, the
 * order of the table and the enumerator values of IconName therefore have to agree.
 */
#include "ui/icons/redraw.h"

#include <array>

// The 81 drawings, embedded from the unpacked package by the assembler: the files stay
// the package's own, and nothing of them is copied into the source tree.
#define ZORV_ICON_FILE(symbol, file)                                                          \
    __asm__(".section .rodata\n.balign 1\n.global zorv_icon_" #symbol "\nzorv_icon_" #symbol ":\n" \
            ".incbin \"" ZORV_LUCIDE_DIR "/icons/" file ".svg\"\n"                               \
            ".global zorv_icon_" #symbol "_end\nzorv_icon_" #symbol "_end:\n.previous\n");     \
    extern "C" char const zorv_icon_##symbol[];                                                \
    extern "C" char const zorv_icon_##symbol##_end[];

// The number becomes part of the symbol names, by pasting in C++ and by stringizing in the
// assembly text, so it must be a plain literal and not an expression. Number 0, for example,
// yields zorv_icon_0 and zorv_icon_0_end. These are global symbols, so each number may be used
// once in the whole program. A drawing file that cannot be found stops the build at the assembler,
// not at run time.
ZORV_ICON_FILE(0, "arrow-right")
ZORV_ICON_FILE(1, "arrow-up")
ZORV_ICON_FILE(2, "bell")
ZORV_ICON_FILE(3, "zap")
ZORV_ICON_FILE(4, "bot")
ZORV_ICON_FILE(5, "git-branch")
ZORV_ICON_FILE(6, "calendar")
ZORV_ICON_FILE(7, "camera")
ZORV_ICON_FILE(8, "chart-column")
ZORV_ICON_FILE(9, "message-circle")
ZORV_ICON_FILE(10, "check")
ZORV_ICON_FILE(11, "chevron-down")
ZORV_ICON_FILE(12, "chevron-left")
ZORV_ICON_FILE(13, "chevron-right")
ZORV_ICON_FILE(14, "chevrons-up-down")
ZORV_ICON_FILE(15, "clock")
ZORV_ICON_FILE(16, "cloud")
ZORV_ICON_FILE(17, "code")
ZORV_ICON_FILE(18, "copy")
ZORV_ICON_FILE(19, "database")
ZORV_ICON_FILE(20, "ellipsis")
ZORV_ICON_FILE(21, "download")
ZORV_ICON_FILE(22, "pencil")
ZORV_ICON_FILE(23, "external-link")
ZORV_ICON_FILE(24, "eye")
ZORV_ICON_FILE(25, "file")
ZORV_ICON_FILE(26, "funnel")
ZORV_ICON_FILE(27, "folder")
ZORV_ICON_FILE(28, "git-fork")
ZORV_ICON_FILE(29, "globe")
ZORV_ICON_FILE(30, "layout-grid")
ZORV_ICON_FILE(31, "hash")
ZORV_ICON_FILE(32, "heart")
ZORV_ICON_FILE(33, "circle-question-mark")
ZORV_ICON_FILE(34, "house")
ZORV_ICON_FILE(35, "image")
ZORV_ICON_FILE(36, "info")
ZORV_ICON_FILE(37, "key")
ZORV_ICON_FILE(38, "laptop")
ZORV_ICON_FILE(39, "layers")
ZORV_ICON_FILE(40, "lightbulb")
ZORV_ICON_FILE(41, "link")
ZORV_ICON_FILE(42, "list")
ZORV_ICON_FILE(43, "lock")
ZORV_ICON_FILE(44, "mail")
ZORV_ICON_FILE(45, "map-pin")
ZORV_ICON_FILE(46, "message-square-warning")
ZORV_ICON_FILE(47, "mic")
ZORV_ICON_FILE(48, "minus")
ZORV_ICON_FILE(49, "moon")
ZORV_ICON_FILE(50, "octagon-alert")
ZORV_ICON_FILE(51, "paperclip")
ZORV_ICON_FILE(52, "pause")
ZORV_ICON_FILE(53, "phone")
ZORV_ICON_FILE(54, "play")
ZORV_ICON_FILE(55, "plug")
ZORV_ICON_FILE(56, "plus")
ZORV_ICON_FILE(57, "activity")
ZORV_ICON_FILE(58, "receipt")
ZORV_ICON_FILE(59, "redo-2")
ZORV_ICON_FILE(60, "refresh-cw")
ZORV_ICON_FILE(61, "search")
ZORV_ICON_FILE(62, "server")
ZORV_ICON_FILE(63, "share-2")
ZORV_ICON_FILE(64, "shield")
ZORV_ICON_FILE(65, "panel-left")
ZORV_ICON_FILE(66, "sliders-horizontal")
ZORV_ICON_FILE(67, "star")
ZORV_ICON_FILE(68, "square")
ZORV_ICON_FILE(69, "store")
ZORV_ICON_FILE(70, "sun")
ZORV_ICON_FILE(71, "tag")
ZORV_ICON_FILE(72, "terminal")
ZORV_ICON_FILE(73, "trash-2")
ZORV_ICON_FILE(74, "undo-2")
ZORV_ICON_FILE(75, "upload")
ZORV_ICON_FILE(76, "users")
ZORV_ICON_FILE(77, "wallet")
ZORV_ICON_FILE(78, "triangle-alert")
ZORV_ICON_FILE(79, "x")
ZORV_ICON_FILE(80, "japanese-yen")

namespace zorv_ui::icons {

namespace {

// The length comes from the symbols because .incbin appends no terminating zero: a view must be
// read by its size, never as a C string. The end label directly follows the bytes, so a 300-byte
// file gives end minus start = 300.
#define ZORV_ICON_VIEW(symbol) std::string_view(zorv_icon_##symbol, static_cast<std::size_t>(zorv_icon_##symbol##_end - zorv_icon_##symbol))

// Position n must hold drawing n, since drawing_source looks nowhere else for the pairing. To add
// an icon, add its ZORV_ICON_FILE line, its entry here and its enumerator at the same number.
std::array<std::string_view, icon_count> sources() {
    // More entries than icon_count do not compile, but fewer do: the remaining views would be
    // empty without any message. An icon missing from the end of this list would thus show up as
    // an empty source.
    return {
        ZORV_ICON_VIEW(0),
        ZORV_ICON_VIEW(1),
        ZORV_ICON_VIEW(2),
        ZORV_ICON_VIEW(3),
        ZORV_ICON_VIEW(4),
        ZORV_ICON_VIEW(5),
        ZORV_ICON_VIEW(6),
        ZORV_ICON_VIEW(7),
        ZORV_ICON_VIEW(8),
        ZORV_ICON_VIEW(9),
        ZORV_ICON_VIEW(10),
        ZORV_ICON_VIEW(11),
        ZORV_ICON_VIEW(12),
        ZORV_ICON_VIEW(13),
        ZORV_ICON_VIEW(14),
        ZORV_ICON_VIEW(15),
        ZORV_ICON_VIEW(16),
        ZORV_ICON_VIEW(17),
        ZORV_ICON_VIEW(18),
        ZORV_ICON_VIEW(19),
        ZORV_ICON_VIEW(20),
        ZORV_ICON_VIEW(21),
        ZORV_ICON_VIEW(22),
        ZORV_ICON_VIEW(23),
        ZORV_ICON_VIEW(24),
        ZORV_ICON_VIEW(25),
        ZORV_ICON_VIEW(26),
        ZORV_ICON_VIEW(27),
        ZORV_ICON_VIEW(28),
        ZORV_ICON_VIEW(29),
        ZORV_ICON_VIEW(30),
        ZORV_ICON_VIEW(31),
        ZORV_ICON_VIEW(32),
        ZORV_ICON_VIEW(33),
        ZORV_ICON_VIEW(34),
        ZORV_ICON_VIEW(35),
        ZORV_ICON_VIEW(36),
        ZORV_ICON_VIEW(37),
        ZORV_ICON_VIEW(38),
        ZORV_ICON_VIEW(39),
        ZORV_ICON_VIEW(40),
        ZORV_ICON_VIEW(41),
        ZORV_ICON_VIEW(42),
        ZORV_ICON_VIEW(43),
        ZORV_ICON_VIEW(44),
        ZORV_ICON_VIEW(45),
        ZORV_ICON_VIEW(46),
        ZORV_ICON_VIEW(47),
        ZORV_ICON_VIEW(48),
        ZORV_ICON_VIEW(49),
        ZORV_ICON_VIEW(50),
        ZORV_ICON_VIEW(51),
        ZORV_ICON_VIEW(52),
        ZORV_ICON_VIEW(53),
        ZORV_ICON_VIEW(54),
        ZORV_ICON_VIEW(55),
        ZORV_ICON_VIEW(56),
        ZORV_ICON_VIEW(57),
        ZORV_ICON_VIEW(58),
        ZORV_ICON_VIEW(59),
        ZORV_ICON_VIEW(60),
        ZORV_ICON_VIEW(61),
        ZORV_ICON_VIEW(62),
        ZORV_ICON_VIEW(63),
        ZORV_ICON_VIEW(64),
        ZORV_ICON_VIEW(65),
        ZORV_ICON_VIEW(66),
        ZORV_ICON_VIEW(67),
        ZORV_ICON_VIEW(68),
        ZORV_ICON_VIEW(69),
        ZORV_ICON_VIEW(70),
        ZORV_ICON_VIEW(71),
        ZORV_ICON_VIEW(72),
        ZORV_ICON_VIEW(73),
        ZORV_ICON_VIEW(74),
        ZORV_ICON_VIEW(75),
        ZORV_ICON_VIEW(76),
        ZORV_ICON_VIEW(77),
        ZORV_ICON_VIEW(78),
        ZORV_ICON_VIEW(79),
        ZORV_ICON_VIEW(80),
    };
}

}

// The view points into the program's own constant data, so it stays valid for the whole run and
// the caller has nothing to free.
std::string_view drawing_source(IconName icon) {
    // Built once, on the first call; the language makes this initialization happen only once even
    // when several threads arrive together.
    static auto const all = sources();
    // The index is not range-checked, so the icon must be a real enumerator with a value below
    // icon_count.
    return all[static_cast<std::size_t>(icon)];
}

}
