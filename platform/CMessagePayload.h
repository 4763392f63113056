#pragma once
// The record a posted message carries. The window that takes the post owns it: it frees it after the handler
// returns, when the window goes with the message still queued, or at once when the post is refused. A handler
// only borrows it while the message is delivered, so nobody frees a posted record by hand.

#include <type_traits>
#include <utility>

class CMessagePayload {
public:
    virtual ~CMessagePayload() = default;

protected:
    CMessagePayload() = default;
    CMessagePayload(const CMessagePayload&) = default;
    CMessagePayload& operator=(const CMessagePayload&) = default;
};

// A payload holding one value of type T; the message's documentation names T. A message whose record has named
// fields derives its own small struct from CMessagePayload instead, so that sender and handler share the names.
template <class T>
class CPayload final : public CMessagePayload {
public:
    template <class... Args>
    explicit CPayload(Args&&... args) : value(std::forward<Args>(args)...)
    {}
    T value;
};

// What a handler asks for by type: a struct deriving from CMessagePayload is itself the payload; any other T travels
// wrapped in CPayload<T>.
template <class T>
T* PayloadAs(CMessagePayload* payload)
{
    if constexpr (std::is_base_of_v<CMessagePayload, T>) {
        return dynamic_cast<T*>(payload);
    } else {
        auto* wrapped = dynamic_cast<CPayload<T>*>(payload);
        return wrapped ? &wrapped->value : nullptr;
    }
}
