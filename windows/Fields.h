// The input fields that the windows share.
#pragma once

#include "ConstStruct.h"

#include <gtkmm/button.h>
#include <gtkmm/entry.h>
#include <gtkmm/grid.h>

namespace kelvara {

// A text with two small arrows and a whole value within a range. GtkSpinButton is too large for the layouts,
// and rewrites what the operator is typing. An arrow focuses the text, unless focus-on-click is switched off.
class SpinField : public Gtk::Grid {
public:
    int Value() const { return value_; }
    Gtk::Entry& Text() { return entry_; }

    // One step up or down, as by an arrow. Nothing happens at the end of the range.
    void Step(int direction);

protected:
    SpinField(int lowest, int highest);

    // Keeps the value within the range.
    void SetValue(int value);
    // Does not count as typing.
    void SetText(const std::string& text);

    virtual void OnStepped() = 0;
    virtual void OnTyped(const std::string& text) = 0;

private:
    void AddArrow(Gtk::Button& button, int direction);
    void RepeatStep(int direction, unsigned delayMilliseconds);
    bool OnKey(const GdkEventKey* event);

    int lowest_;
    int highest_;
    int value_ = 0;
    bool settingText_ = false;
    Gtk::Entry entry_;
    Gtk::Button up_;
    Gtk::Button down_;
    sigc::connection repeat_;
};

// A temperature with one decimal. Typed text stays as it is typed.
class TenthsField final : public SpinField {
public:
    explicit TenthsField(int lowest = LowestTermo, int highest = HighestTermo) : SpinField(lowest, highest) {}

    // The text shows the value even when it lies outside the range.
    void SetTenthsGadget(int tenths);

    // At each arrow step and each keystroke. A typed value is not limited to the range.
    sigc::signal<void(Tenths)> edited;

private:
    void OnStepped() override;
    void OnTyped(const std::string& text) override;
};

// 0 to 100. The text always shows the value, unless it has been emptied.
class PercentField final : public SpinField {
public:
    PercentField() : SpinField(0, 100) {}

    void SetPercent(int percent);

private:
    void OnStepped() override { SetPercent(Value()); }
    void OnTyped(const std::string& text) override;
};

// A whole number as plain text.
class NumberField final : public Gtk::Entry {
public:
    enum class Accepts { Digits, AnyText };

    explicit NumberField(Accepts accepts = Accepts::Digits);

    void SetNumber(std::int32_t number);
    std::int32_t Number() const;

private:
    void on_insert_text(const Glib::ustring& text, int* position) override;

    Accepts accepts_;
    bool settingText_ = false;
};

} // namespace kelvara
