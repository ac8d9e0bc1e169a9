#pragma once

#include <cstdint>

// Numbers the loads of one list so that an older answer never replaces a newer one:
//   const auto ticket = _loads.start();
//   auto answer = co_await ...;
//   if (!_loads.isCurrent(ticket)) co_return;   // a later load superseded this one
class LoadSequence {
public:
    using Ticket = std::uint64_t;

    Ticket start() { return ++_latest; }
    bool isCurrent(Ticket ticket) const { return ticket == _latest; }
    // Makes every load in flight stale (a sign-out, a reset).
    void invalidate() { ++_latest; }

private:
    Ticket _latest = 0;
};
