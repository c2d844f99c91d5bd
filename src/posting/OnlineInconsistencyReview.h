#pragma once

#include <exception>

class QObject;

namespace norva::posting {

// A failed online posting: the database collected the inconsistencies that
// made it fail and said so with the marker "CTB_ONLINE" in its message. The
// review stores them in the inconsistency table, lists them in the review
// form when there are any, saying above them that nothing was posted and why,
// and clears them again.
class OnlineInconsistencyReview {
public:
    // Whether `failure` is a failed online posting.
    static bool concerns(const std::exception& failure);

    // `failedIn` is the window whose action failed: the processing screen
    // heads the list with the scope of its run; otherwise the list has the
    // review's default heading. Throws the failure of a step: the storing's,
    // before anything else runs; otherwise the listing's or the clearing's,
    // the first of them, once the clearing has run.
    void run(const QObject* failedIn = nullptr) const;
};

}  // namespace norva::posting
