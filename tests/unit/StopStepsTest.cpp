// A Stop's steps all run whatever an earlier one raises, and the raised errors come back as texts.
#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "recording/StopSteps.h"
#include "ui/Errors.h"

using namespace hsc;

namespace {

TEST(StopSteps, EveryStepRunsWhateverTheOnesBeforeRaise) {
    struct Case {
        const char* name;
        std::function<void()> raise;
        std::wstring text;
    };
    // There is one case per kind of raised value: a UserError keeps its own text, bad_alloc gets
    // the memory text, other standard exceptions append what() to the failure text, and anything
    // else gets the plain failure text.
    const Case cases[] = {
        {"user error", [] { throw UserError(L"The disk is full."); }, L"The disk is full."},
        {"out of memory", [] { throw std::bad_alloc(); }, L"There is not enough memory to complete the recording."},
        {"standard error", [] { throw std::runtime_error("device lost"); },
         L"The recording failed unexpectedly: device lost"},
        {"anything else", [] { throw 42; }, L"The recording failed unexpectedly."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<int> ran;
        const std::vector<std::wstring> failures = RunStopSteps({
            [&] { ran.push_back(1); },
            [&] {
                ran.push_back(2);
                // Steps 3 to 5 must still run after this one raises.
                c.raise();
            },
            [&] { ran.push_back(3); },
            [&] {
                ran.push_back(4);
                // A second failure shows that every raised error is collected, in the order
                // raised, not just the first.
                throw UserError(L"second");
            },
            [&] { ran.push_back(5); },
        });
        EXPECT_EQ(ran, (std::vector<int>{1, 2, 3, 4, 5}));
        EXPECT_EQ(failures, (std::vector<std::wstring>{c.text, L"second"}));
    }
}

}  // namespace
