// Setting.ini: read once at the start, and always written whole.
#pragma once

#include "Logger.h"
#include "Settings.h"

namespace kelvara {

inline constexpr std::string_view SettingsNotSaved = "Не удалось сохранить настройки в файле";

class SettingsFile final : public SettingsStore {
public:
    // The folder ends with "/".
    SettingsFile(const std::string& folder, SettingParam& settings, Limits& limits, Logger& log);

    // What the file does not hold keeps its default. A missing file is no error.
    void LoadSettings();

    void SaveSettings() override;
    void SaveSettingsLater() override { SaveDelay = 0; }
    // Once per control step.
    void CheckSaveDelay();

    // These two are safe after a crash. A failed Write leaves the old file as it was, and logs nothing.
    bool IsSavePending() const { return SaveDelay <= StepsBeforeSave; }
    [[nodiscard]] bool Write() const;

private:
    static constexpr std::int32_t StepsBeforeSave = 10;
    static constexpr std::int32_t NothingChanged = 100;

    std::string path_;
    std::string draftPath_;
    SettingParam& settings_;
    Limits& limits_;
    Logger& log_;
    std::int32_t SaveDelay = NothingChanged; // control steps since the last change in the main window
};

} // namespace kelvara
