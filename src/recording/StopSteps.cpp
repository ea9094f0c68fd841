/*
 * Runs the steps of a Stop in order, catching each step's failure. Each caught failure becomes
 * user-facing text through RaisedErrorText.
 */
#include "recording/StopSteps.h"

#include <new>

#include "ui/Errors.h"

namespace hsc {

std::vector<std::wstring> RunStopSteps(std::initializer_list<std::function<void()>> steps) {
    std::vector<std::wstring> failures;
    for (const std::function<void()>& step : steps) {
        try {
            step();
        } catch (...) {
            // current_exception captures whatever was thrown, including non-standard types.
            failures.push_back(RaisedErrorText(std::current_exception()));
        }
    }
    return failures;
}

std::wstring RaisedErrorText(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const UserError& e) {
        return e.Message();
    } catch (const std::bad_alloc&) {
        return L"There is not enough memory to complete the recording.";
    } catch (const std::exception& e) {
        const std::string what = e.what();
        // Widens byte by byte, so each byte of what() becomes one wide character.
        return L"The recording failed unexpectedly: " + std::wstring(what.begin(), what.end());
    } catch (...) {
        return L"The recording failed unexpectedly.";
    }
}

}  // namespace hsc
