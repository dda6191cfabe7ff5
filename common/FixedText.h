#pragma once

#include <algorithm>
#include <array>
#include <charconv>
#include <climits>
#include <cstdint>
#include <string_view>

namespace kelvara {

// A text that is built without the heap, and so can be built after a crash. What does not fit is dropped.
template <std::size_t Capacity>
class FixedText {
public:
    FixedText& operator<<(std::string_view text)
    {
        size_ += text.copy(chars_.data() + size_, Capacity - size_);
        return *this;
    }

    FixedText& operator<<(std::int64_t number)
    {
        std::array<char, 20> digits{};
        const char* end = std::to_chars(digits.begin(), digits.end(), number).ptr;
        return *this << std::string_view(digits.data(), end);
    }

    const char* c_str() const { return chars_.data(); }
    std::string_view view() const { return {chars_.data(), size_}; }
    operator std::string_view() const { return view(); }

private:
    std::array<char, Capacity + 1> chars_{};
    std::size_t size_ = 0;
};

// One character longer than the kernel accepts, so that a path that was cut short opens nothing.
using FixedPath = FixedText<PATH_MAX>;

} // namespace kelvara
