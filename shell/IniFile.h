#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace kelvara {

// The groups and keys of an INI text. Names are compared without regard to case,
// and of two groups or keys with one name the first counts.
class IniFile {
public:
    // Keys in lower case, values in UTF-8.
    using Group = std::map<std::string, std::string, std::less<>>;

    // Any content is accepted. Without a byte-order mark it is taken as ISO 8859-1.
    explicit IniFile(std::string_view content);

    const Group& Keys(std::string_view group) const;
    std::optional<std::string_view> Text(std::string_view group, std::string_view key) const;

    // The decimal number at the start of a value, 0 when there is none. Only its low 64 bits are kept.
    static std::int64_t ToNumber(std::string_view value);

private:
    std::map<std::string, Group> groups_;
};

} // namespace kelvara
