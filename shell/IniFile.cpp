/*
 * Parses INI text once, in the constructor, into groups of keys and answers lookups from that
 * copy. The text is brought to UTF-8 and cut into lines, and each line opens a group, adds a key
 * to the open one or is skipped. Names are lowered both when stored and when looked up.
 */
#include "IniFile.h"

#include "Files.h"
#include "Text.h"

namespace kelvara {
namespace {

std::string_view Trim(std::string_view text)
{
    text.remove_prefix(std::min(text.find_first_not_of(" \t"), text.size()));
    // For blank text find_last_not_of gives npos, and npos + 1 wraps to 0, so the result is empty.
    return text.substr(0, text.find_last_not_of(" \t") + 1);
}

std::string Lower(std::string_view name)
{
    std::string lower(name);
    for (char& letter : lower) {
        if (letter >= 'A' && letter <= 'Z')
            letter = static_cast<char>(letter - 'A' + 'a');
    }
    return lower;
}

std::string_view TakeLine(std::string_view& text)
{
    const std::string_view line = text.substr(0, text.find_first_of("\r\n"));
    // Takes a single line-end character, so "\r\n" yields an extra empty line, which the
    // constructor skips.
    text.remove_prefix(std::min(line.size() + 1, text.size()));
    return line;
}

} // namespace

IniFile::IniFile(std::string_view content)
{
    const std::string utf8 =
        content.starts_with(ByteOrderMark) ? std::string(content.substr(ByteOrderMark.size())) : Latin1ToUtf8(content);

    Group* group = nullptr; // none before the first group and in a repeated one
    for (std::string_view rest = utf8; !rest.empty();) {
        const std::string_view line = Trim(TakeLine(rest));
        const std::size_t equals = line.find('=');
        if (line.starts_with('[')) {
            // Without a closing bracket, npos - 1 takes the rest of the line as the name.
            const auto [entry, isNew] = groups_.try_emplace(Lower(Trim(line.substr(1, line.find(']') - 1))));
            group = isNew ? &entry->second : nullptr;
        } else if (group != nullptr && !line.starts_with(';') && equals != std::string_view::npos) {
            group->try_emplace(Lower(Trim(line.substr(0, equals))), Trim(line.substr(equals + 1)));
        }
    }
}

const IniFile::Group& IniFile::Keys(std::string_view group) const
{
    static const Group none;
    const auto found = groups_.find(Lower(group));
    return found != groups_.end() ? found->second : none;
}

std::optional<std::string_view> IniFile::Text(std::string_view group, std::string_view key) const
{
    const Group& keys = Keys(group);
    const auto found = keys.find(Lower(key));
    if (found == keys.end())
        return std::nullopt;
    return found->second;
}

std::int64_t IniFile::ToNumber(std::string_view value)
{
    const bool negative = TakeSign(value);
    std::uint64_t number = 0;
    for (const char digit : value.substr(0, value.find_first_not_of("0123456789")))
        number = number * 10 + static_cast<std::uint64_t>(digit - '0');
    // Unsigned arithmetic wraps where signed would be undefined: "-5" gives 0 - 5, which the cast
    // turns into -5.
    return static_cast<std::int64_t>(negative ? 0 - number : number);
}

} // namespace kelvara
