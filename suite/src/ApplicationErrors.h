#pragma once

// The codes the suite's procedures raise with a text of their own.
namespace norva::suite::applicationError {

inline constexpr int InvalidArgument = -20001;
// An online posting found inconsistencies; the text carries "CTB_ONLINE" so
// that the screens store and show what it collected.
inline constexpr int OnlinePostingInconsistent = -20002;
inline constexpr int MissingConfiguration = -20003;

}  // namespace norva::suite::applicationError
