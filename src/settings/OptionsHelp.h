#pragma once

namespace hsc {

// The help topic of each page of the Options dialog, in the order of its tabs
// (Interface, Hot Keys, Output, Video, Audio), which F1 opens.
inline constexpr const wchar_t* kOptionsHelpTopics[] = {L"options-interface.htm", L"options-hotkeys.htm",
                                                       L"options-output.htm", L"options-video.htm",
                                                       L"options-audio.htm"};

}  // namespace hsc
