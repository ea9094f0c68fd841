#pragma once
#include <cstddef>
#include <string>

namespace hsc {

// Delete All's question: "Are you sure?" and how many capture files go, so the
// user sees the count before answering.
std::wstring DeleteAllQuestion(std::size_t fileCount);

}  // namespace hsc
