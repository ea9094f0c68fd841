#pragma once

namespace hsc {

// Ends the current command (TzForm::EndCommand) when it leaves scope, however
// the handler that finishes the command leaves: a failure must never leave
// the toolbar hidden and the hot keys dead. Dismissed when the command goes on
// after the handler (a pick waits for its click).
class CommandEnd {
public:
    CommandEnd() = default;
    CommandEnd(const CommandEnd&) = delete;
    CommandEnd& operator=(const CommandEnd&) = delete;
    ~CommandEnd();

    void Dismiss() { armed_ = false; }

private:
    bool armed_ = true;
};

}  // namespace hsc
