#pragma once

#include <array>

namespace kelvara {

// How the settings and sensors windows name d1 to d6.
inline constexpr std::array UseTitles{
    "Датчик 1 (ав. ТСА)", "Датчик 2 (ав. Конденсатор)", "Датчик 3 (д. Колонна)",
    "Датчик 4 (д. Куб)",  "Датчик 5 (д. Брага)",        "Датчик 6",
};

} // namespace kelvara
