// The ids of the buttons every dialog has: the toolkit closes a dialog from its corner's close
// button and its cancel button, and puts the corner's button last in the Tab order.
#pragma once

namespace varlo {

constexpr int kCloseId = 2004;
constexpr int kOkId = 2010;
constexpr int kCancelId = 2011;

} // namespace varlo
