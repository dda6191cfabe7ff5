// The sensors window: the serial port, the search, and which sensor has which function.
#pragma once

#include "Form.h"
#include "Logger.h"
#include "PopupMenu.h"
#include "SensorExchange.h"

#include <gtkmm/button.h>
#include <gtkmm/checkbutton.h>
#include <gtkmm/comboboxtext.h>
#include <gtkmm/liststore.h>
#include <gtkmm/treeview.h>

namespace kelvara {

// "28-0000054A7B1C-E3": family, serial number, CRC.
std::string FormatSensorID(const OW_SN& sn);

// Row i always stands for sensor i of the run state.
class sForm_Sensors final : public Form {
public:
    // Built hidden and filled.
    sForm_Sensors(Gtk::Window& mainWindow, Sensors& sensors, const SettingSensor& saved, SensorExchange& exchange,
                  SettingsStore& store, Logger& log);

    void RefreshSensorList();
    void UpdateDeleteButton();

private:
    struct Columns : Gtk::TreeModelColumnRecord {
        Gtk::TreeModelColumn<Glib::ustring> id;
        Gtk::TreeModelColumn<Glib::ustring> use;
        Gtk::TreeModelColumn<Glib::ustring> state;

        Columns()
        {
            add(id);
            add(use);
            add(state);
        }
    };

    void OpenSensorsWindow();
    void BuildTable();
    void FillPortList();
    void FillSensorsForm();
    void SensorsWindowEvents();

    void Search();
    void DeleteMissing();
    void OpenFunctionMenu(const GdkEventButton& click);
    void Assign(SensorUse use);

    void OnApply() override;
    void OnClosing() override { exchange_.SetSensorsWinOpen(false); }
    void OnCancel() override { exchange_.RevertSensorSettings(); }

    Sensors& sensors_;
    const SettingSensor& saved_;
    SensorExchange& exchange_;
    SettingsStore& store_;
    Logger& log_;

    std::vector<SensorUse> pending_; // the function chosen in each row, until OK or Apply
    std::size_t SelectedSensorRow = 0;

    Columns columns_;
    Glib::RefPtr<Gtk::ListStore> rows_;
    Gtk::ComboBoxText port_;
    Gtk::Button search_{"Поиск датчиков"};
    Gtk::Button deleteMissing_{"Удалить не найденные"};
    Gtk::TreeView table_;
    Gtk::CheckButton serial_{"Последовательный опрос датчиков"};
    PopupMenu MenuSensorFunc;
};

} // namespace kelvara
