#pragma once

namespace hsc {

// The commands of the main toolbar, by the tag every button, tray item and
// hot key carries. The first six are the capture commands, which the hot key
// entries of the same number start; Products only opens the maker's page.
enum class Command : int {
    None = -1,  // no command is current (the video bar has closed)
    FullScreen = 0,
    Window,
    Scroll,
    Shape,
    Video,
    Audio,
    Tools,
    Options,
    Products,
};

inline constexpr int kCaptureCommandCount = 6;
inline constexpr int kToolbarButtonCount = 9;

// Capture commands keep the program busy until they end: no hot key starts another.
constexpr bool IsCaptureCommand(Command command) {
    return command >= Command::FullScreen && static_cast<int>(command) < kCaptureCommandCount;
}

constexpr int Tag(Command command) { return static_cast<int>(command); }

// The command of a toolbar tag or hot key entry; None for any other number.
constexpr Command CommandOfTag(int tag) {
    return tag >= 0 && tag < kToolbarButtonCount ? static_cast<Command>(tag) : Command::None;
}

}  // namespace hsc
