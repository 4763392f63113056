#pragma once
// The record a posted message carries. The window that takes the post owns it: it frees it after the handler
// returns, when the window goes with the message still queued, or at once when the post is refused. A handler
// only borrows it while the message is delivered, so nobody frees a posted record by hand.

#include <utility>

class CMessagePayload {
public:
    virtual ~CMessagePayload() = default;

protected:
    CMessagePayload() = default;
    CMessagePayload(const CMessagePayload&) = default;
    CMessagePayload& operator=(const CMessagePayload&) = default;
};

// A payload holding one value of type T; the message's documentation names T.
template <class T>
class CPayload final : public CMessagePayload {
public:
    template <class... Args>
    explicit CPayload(Args&&... args) : value(std::forward<Args>(args)...)
    {}
    T value;
};
