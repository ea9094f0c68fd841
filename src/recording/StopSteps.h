#pragma once
#include <exception>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace hsc {

// Runs the steps of a Stop in order. A step that raises an error does not keep
// the steps after it from running, so every path of a Stop ends with the
// recording stopped and its window usable; the raised errors' texts are handed
// back in order, for the caller to report once its state is whole again.
std::vector<std::wstring> RunStopSteps(std::initializer_list<std::function<void()>> steps);

// The text a raised error shows the user: a UserError's own message, the
// description of any other standard error, a fixed text for what is neither.
std::wstring RaisedErrorText(const std::exception_ptr& error);

}  // namespace hsc
