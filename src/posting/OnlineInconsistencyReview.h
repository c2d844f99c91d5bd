#pragma once

#include <exception>

namespace norva::posting {

// A failed online posting: the database collected the inconsistencies that
// made it fail and said so with the marker "CTB_ONLINE" in its message. The
// review stores them in the inconsistency table, lists them in the review
// form when there are any and clears them again.
class OnlineInconsistencyReview {
public:
    // Whether `failure` is a failed online posting.
    static bool concerns(const std::exception& failure);

    // Throws the failure of a step: the storing's, before anything else runs;
    // otherwise the listing's or the clearing's, the first of them, once the
    // clearing has run.
    void run() const;
};

}  // namespace norva::posting
