// The picture of the capacitor on the text screen: end-on cross-section (left)
// with the radii a1, a3 (solid electrodes) and a2 (the dashed layer interface),
// longitudinal section (right) with the layers, the length l and the voltage U
// at two terminals. Drawn with UTF-8 line characters; every character that is
// not ASCII has a one-column ASCII stand-in (picture.cc), so both forms have
// the same shape.
#pragma once

#include <array>
#include <string_view>

namespace zorbi {

inline constexpr std::array<std::string_view, 23> kPictureRows = {
    "               Valcovy kondenzator se dvema vrstvami dielektrika",
    "                                            ◄─────────── l ───────────►",
    "                ╭───────╮                   ┌─────────────────────────┐",
    "           ╭────╯       ╰────╮              │        ε2, γ2           │",
    "        ╭──╯                 ╰──╮           │                         │",
    "      ╭─╯       ╭┄┄┄┄┄┄┄╮       ╰─╮         ├┄┄┄┄┄┄┄┄┄┄┄┄┄┄┄┄┄┄┄┄┄┄┄┄┄┤",
    "    ╭─╯     ╭┄┄┄╯       ╰┄┄┄╮     ╰─╮       │        ε1, γ1           │",
    "   ╭╯     ╭┄╯               ╰┄╮     ╰╮      │                         │",
    "  ╭╯     ╭╯       ╭───╮       ╰╮     ╰╮     ├─────────────────────────┴────┐",
    "  │     ╭╯     ╭──╯   ╰──╮     ╰╮     │     │                              │",
    "  │ a3  ┆     ╭╯      a1 ╰╮     ┆     │     │                              │",
    "  │◄────┼─────┼─────┬────►│     ┆     │  · ·│· · · · · · · · · · · · · · · ├──┐",
    "  │     ┆     ╰╮    │    ╭╯     ┆     │     │                              │  │",
    "  │     ╰╮     ╰──╮ │ ╭──╯     ╭╯     │     │                              │  │",
    "  ╰╮     ╰╮       ╰─┼─╯       ╭╯     ╭╯     ├─────────────────────────┬────┘  │",
    "   ╰╮     ╰┄╮       │ a2    ╭┄╯     ╭╯      │                         │       │",
    "    ╰─╮     ╰┄┄┄╮   ▼   ╭┄┄┄╯     ╭─╯       │        ε1, γ1           │       │",
    "      ╰─╮       ╰┄┄┄┄┄┄┄╯       ╭─╯         ├┄┄┄┄┄┄┄┄┄┄┄┄┄┄┄┄┄┄┄┄┄┄┄┄┄┤       │",
    "        ╰──╮                 ╭──╯           │                         │       │",
    "           ╰────╮       ╭────╯              │        ε2, γ2           │       │",
    "                ╰───────╯                   └───┬─────────────────────┘       │",
    "                                                │                             │",
    "                                                o◄───────── U ────────────────o",
};

// Shown centred on the bottom row of the screen, below the picture.
inline constexpr std::string_view kPictureCaption = "Stisknete ENTER";

inline constexpr int kScreenColumns = 80;
inline constexpr int kScreenRows = 24;

}  // namespace zorbi
