/*
 * Turns arrows, keys and typing into whole numbers. In a spin field an arrow or an Up or Down key
 * goes through Step, which clamps the value and calls OnStepped to renew the text; typing goes
 * through the entry's changed signal to OnTyped, which parses it. SetText raises a flag meanwhile,
 * or the field's own writing would come back as typing. NumberField stands apart: an entry that
 * filters what is inserted.
 */
#include "Fields.h"

#include "Board.h"
#include "ScopedFlag.h"
#include "Text.h"

#include <glibmm/main.h>

namespace kelvara {
namespace {

constexpr int ArrowWidth = 16;
constexpr unsigned FirstRepeatMilliseconds = 500;
constexpr unsigned NextRepeatMilliseconds = 50;

void DrawArrow(Gtk::Button& button, const Cairo::RefPtr<Cairo::Context>& cairo, int direction)
{
    const Gdk::RGBA colour = button.get_style_context()->get_color(button.get_state_flags());
    cairo->set_source_rgba(colour.get_red(), colour.get_green(), colour.get_blue(), colour.get_alpha());
    // Starts at the tip. For +1 it lies 2 above the middle and the base 4 below the tip, 8 wide;
    // -1 turns the whole triangle over.
    cairo->move_to(button.get_allocated_width() / 2.0 - 0.5, button.get_allocated_height() / 2.0 - 2 * direction);
    cairo->rel_line_to(4, 4 * direction);
    cairo->rel_line_to(-8, 0);
    cairo->fill();
}

} // namespace

SpinField::SpinField(int lowest, int highest) : lowest_(lowest), highest_(highest)
{
    AddClass(*this, "spin");
    set_row_homogeneous();

    entry_.set_width_chars(1);
    entry_.set_hexpand();
    entry_.set_vexpand();
    // The false puts this ahead of the entry's own handler, so a true result keeps Up and Down
    // away from it.
    entry_.signal_key_press_event().connect([this](GdkEventKey* event) { return OnKey(event); }, false);
    entry_.signal_changed().connect([this] {
        if (!settingText_)
            OnTyped(entry_.get_text());
    });
    attach(entry_, 0, 0, 1, 2);

    AddArrow(up_, +1);
    AddArrow(down_, -1);
    show_all_children();
}

void SpinField::AddArrow(Gtk::Button& button, int direction)
{
    AddClass(button, direction > 0 ? "up" : "down");
    button.set_can_focus(false);
    button.set_size_request(ArrowWidth, -1);
    button.signal_draw().connect([&button, direction](const Cairo::RefPtr<Cairo::Context>& cairo) {
        DrawArrow(button, cairo, direction);
        return false;
    });

    // Following the pressed state ends the repeat in every case: release, pointer gone, field disabled, box opened.
    button.signal_state_flags_changed().connect([this, &button, direction](Gtk::StateFlags before) {
        const auto isPressed = [](Gtk::StateFlags flags) {
            return (flags & (Gtk::STATE_FLAG_ACTIVE | Gtk::STATE_FLAG_INSENSITIVE)) == Gtk::STATE_FLAG_ACTIVE;
        };
        // Other flags, such as hovering, change as well; only a change of the pressed state
        // matters.
        if (isPressed(button.get_state_flags()) == isPressed(before))
            return;
        // Both arrows share one timer, so the old one has to go before a new press starts another.
        repeat_.disconnect();
        if (isPressed(before))
            return;
        if (get_focus_on_click())
            entry_.grab_focus_without_selecting(); // or the next key goes to some other field
        RepeatStep(direction, FirstRepeatMilliseconds);
    });
    attach(button, 1, direction > 0 ? 0 : 1);
}

void SpinField::RepeatStep(int direction, unsigned delayMilliseconds)
{
    Step(direction);
    const auto again = [this, direction] {
        RepeatStep(direction, NextRepeatMilliseconds);
        return false;
    };
    // Each timer fires once and sets the next: a step at once, one after 500 ms, then one every 50
    // ms, about 12 in the first second. Tracking the field cancels the timer when the field is
    // destroyed.
    repeat_ = Glib::signal_timeout().connect(sigc::track_obj(again, *this), delayMilliseconds);
}

bool SpinField::OnKey(const GdkEventKey* event)
{
    const bool up = event->keyval == GDK_KEY_Up || event->keyval == GDK_KEY_KP_Up;
    const bool down = event->keyval == GDK_KEY_Down || event->keyval == GDK_KEY_KP_Down;
    if (up || down)
        Step(up ? +1 : -1);
    return up || down;
}

void SpinField::Step(int direction)
{
    const int before = value_;
    SetValue(value_ + direction);
    // At the end of the range clamping leaves the value as it was, so no text is rewritten and
    // nothing is reported.
    if (value_ != before)
        OnStepped();
}

void SpinField::SetValue(int value)
{
    value_ = std::clamp(value, lowest_, highest_);
}

void SpinField::SetText(const std::string& text)
{
    const ScopedFlag setting(settingText_);
    entry_.set_text(text);
}

void TenthsField::SetTenthsGadget(int tenths)
{
    // The text takes the number as given, the value its clamped form. In a range of 0 to 100, 120
    // shows 12.0, and a step down then gives 9.9.
    SetText(TenthsText(tenths));
    SetValue(tenths);
}

void TenthsField::OnStepped()
{
    SetText(TenthsText(Value()));
    edited(static_cast<Tenths>(Value()));
}

void TenthsField::OnTyped(const std::string& text)
{
    const Tenths typed = ParseTenths(text);
    SetValue(typed);
    // Reports the number as typed, while the next arrow step starts from the clamped value.
    edited(typed);
}

void PercentField::SetPercent(int percent)
{
    SetValue(percent);
    // Written from the clamped value, so 250 turns into 100 in the text as well.
    SetText(std::to_string(Value()));
}

void PercentField::OnTyped(const std::string& text)
{
    // An emptied field keeps its last value, so the operator can clear it and type anew.
    if (text.empty())
        return;
    SetPercent(ParseWholeNumber(text));
    // Rewriting leaves the cursor at the start; it goes back to the end so that typing can
    // continue. If the text is unchanged, the cursor stays put.
    if (Text().get_text().raw() != text)
        Text().set_position(-1);
}

NumberField::NumberField(Accepts accepts) : accepts_(accepts)
{
    set_width_chars(1);
}

// A stored negative number keeps its sign, which could not be typed.
void NumberField::SetNumber(std::int32_t number)
{
    // The flag lets the minus sign past the filter in on_insert_text; without it -5 would become
    // 5.
    const ScopedFlag setting(settingText_);
    set_text(std::to_string(number));
}

std::int32_t NumberField::Number() const
{
    return ParseWholeNumber(get_text().raw());
}

void NumberField::on_insert_text(const Glib::ustring& text, int* position)
{
    std::string accepted = text;
    // Covers pasted text too: 1a2 goes in as 12. Working by bytes is enough, since no byte of a
    // longer UTF-8 character looks like a digit.
    if (accepts_ == Accepts::Digits && !settingText_)
        std::erase_if(accepted, [](char character) { return character < '0' || character > '9'; });
    Gtk::Entry::on_insert_text(accepted, position);
}

} // namespace kelvara
