#pragma once
#include <optional>
#include <string>

namespace hsc {

// A take whose recording was cut off (the program killed, the power gone)
// lies at aviPath with its unfinished mark: repairs it (every whole frame kept,
// indexes and sizes written anew) and moves it beside aviPath as
// "<name> (unfinished <date> <time>).avi", dated by its last write, so that
// the next take never overwrites it. Returns where it now is (set aside even
// when the repair could not be done); none when there was nothing to recover
// or it could not be moved (then it stays, marked, and is tried again next time).
std::optional<std::wstring> RecoverUnfinishedTake(const std::wstring& aviPath);

}  // namespace hsc
