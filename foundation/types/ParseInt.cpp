#include "foundation/types/ParseInt.h"

#include <stdexcept>

int32_t ParseInt(const std::string& text)
{
    // std::stoi's own messages differ between standard libraries; callers and
    // logs see one wording everywhere.
    try {
        return std::stoi(text);
    } catch (const std::invalid_argument&) {
        throw std::invalid_argument("invalid stoi argument");
    } catch (const std::out_of_range&) {
        throw std::out_of_range("stoi argument out of range");
    }
}
