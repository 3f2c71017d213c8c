#pragma once

namespace desktop {

// Holds which instance of a desktop service the program uses: the desktop's own, or one that a
// test put in its place to see what the program asks of the desktop.
template <class Service>
class ServiceSlot {
public:
    explicit ServiceSlot(Service& desktop)
        : desktop_(desktop)
    {
    }

    Service& current() const { return replacement_ ? *replacement_ : desktop_; }
    // nullptr puts the desktop's own back.
    void replace(Service* replacement) { replacement_ = replacement; }

private:
    Service& desktop_;
    Service* replacement_ = nullptr;
};

// The program's one slot for Service, holding at first its one instance of Desktop.
template <class Service, class Desktop>
ServiceSlot<Service>& serviceSlot()
{
    static Desktop desktop;
    static ServiceSlot<Service> slot(desktop);
    return slot;
}

} // namespace desktop
