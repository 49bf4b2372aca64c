// icon_name: the program's one icon vocabulary, 81 named line icons.
//
// Apps name icons by these kebab-case names in their props; the kit, the form controls
// and the shell draw them. Each icon's SVG is one line with the same root element for all:
// a 24 by 24 view, no fill, a black stroke (only a mask: the kit tints the drawn shape)
// of width 1.75 with round caps and joins, written exactly as `stroke-width="1.75"` once,
// so the kit can change the width by replacing that text. Inside is one path (camera adds
// a circle, sidebar a rounded rectangle). The drawings come from the pinned lucide-static
// package and are redrawn into this form once, on first use.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace zorv_ui::icons {

// Alphabetical; the number indexes the name and SVG tables.
enum class IconName : std::uint8_t {
    ArrowRight,
    ArrowUp,
    Bell,
    Bolt,
    Bot,
    Branch,
    Calendar,
    Camera,
    Chart,
    Chat,
    Check,
    ChevronDown,
    ChevronLeft,
    ChevronRight,
    ChevronsUpDown,
    Clock,
    Cloud,
    Code,
    Copy,
    Database,
    Dots,
    Download,
    Edit,
    External,
    Eye,
    File,
    Filter,
    Folder,
    Fork,
    Globe,
    Grid,
    Hash,
    Heart,
    Help,
    Home,
    Image,
    Info,
    Key,
    Laptop,
    Layers,
    Lightbulb,
    Link,
    List,
    Lock,
    Mail,
    MapPin,
    MessageAlert,
    Mic,
    Minus,
    Moon,
    OctagonAlert,
    Paperclip,
    Pause,
    Phone,
    Play,
    Plug,
    Plus,
    Pulse,
    Receipt,
    Redo,
    Refresh,
    Search,
    Server,
    Share,
    Shield,
    Sidebar,
    Sliders,
    Star,
    Stop,
    Store,
    Sun,
    Tag,
    Terminal,
    Trash,
    Undo,
    Upload,
    Users,
    Wallet,
    Warning,
    X,
    Yen,
};

inline constexpr std::size_t icon_count = 81;

// The icon of exactly this name (case-sensitive, no trimming).
std::optional<IconName> from_name(std::string_view name);
std::string_view name(IconName icon);
// The SVG text; static, valid UTF-8.
std::string_view svg(IconName icon);

}
