#pragma once

#include <QObject>
#include <functional>
#include <utility>
#include <vector>

namespace norva::host {

// The objects the library builds while it loads, each held by its module-wide
// reference. They are created in the order given and released in that same
// order; releasing takes the object, clears its reference and only then
// destroys it.
class LoadTimeObjects {
public:
    struct Slot {
        std::function<void()> create;      // builds the object and sets its reference
        std::function<QObject*()> take;    // clears the reference, returns what it held
    };

    // The slot of one reference; `make` builds its object.
    template <class T>
    static Slot slot(T*& reference, std::function<T*()> make)
    {
        return {[&reference, make = std::move(make)] { reference = make(); },
                [&reference]() -> QObject* { return std::exchange(reference, nullptr); }};
    }

    explicit LoadTimeObjects(std::vector<Slot> order) : order_(std::move(order)) {}
    // Whatever is still held goes too, also after a load that failed halfway.
    ~LoadTimeObjects() { releaseAll(); }
    LoadTimeObjects(const LoadTimeObjects&) = delete;
    LoadTimeObjects& operator=(const LoadTimeObjects&) = delete;

    void createAll();
    // An empty reference is skipped, so releasing twice is harmless.
    void releaseAll();

private:
    std::vector<Slot> order_;
};

}  // namespace norva::host
