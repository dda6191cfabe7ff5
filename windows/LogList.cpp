#include "LogList.h"

namespace kelvara {
namespace {

constexpr int ColumnWidth = 458;
constexpr int IconAndPadding = 28;
constexpr std::size_t LongestRowInBytes = 2000; // only a damaged file produces more; the log file has it all

} // namespace

LogList::LogList(const Icons& icons) : icons_(icons), store_(Gtk::ListStore::create(columns_))
{
    column_.pack_start(columns_.icon, false);
    column_.pack_start(columns_.text);
    column_.set_sizing(Gtk::TREE_VIEW_COLUMN_FIXED);
    column_.set_fixed_width(ColumnWidth);
    dynamic_cast<Gtk::CellRendererText&>(*column_.get_cells().back()).property_single_paragraph_mode() = true;

    view_.set_model(store_);
    view_.append_column(column_);
    view_.set_fixed_height_mode(); // or GTK measures every row
    view_.set_enable_search(false);
    view_.show();

    set_shadow_type(Gtk::SHADOW_IN);
    set_overlay_scrolling(false);
    add(view_);
}

void LogList::AddRow(std::string_view text, LogLevel icon)
{
    const Glib::ustring shown = ValidText(text.substr(0, LongestRowInBytes));
    lastRow_ = store_->append();
    lastRow_->set_value(columns_.icon, icons_.ForLevel(icon));
    lastRow_->set_value(columns_.text, shown);

    // The end of a long warning is its most telling part, so the list can be scrolled to it.
    const int width = view_.create_pango_layout(shown)->get_pixel_logical_extents().get_width() + IconAndPadding;
    if (width > column_.get_fixed_width())
        column_.set_fixed_width(width);
}

void LogList::SelectLastRow()
{
    if (!lastRow_)
        return;
    view_.get_selection()->select(lastRow_);
    view_.scroll_to_row(store_->get_path(lastRow_));
}

Glib::ustring ValidText(std::string_view text)
{
    return Glib::convert_return_gchar_ptr_to_ustring(g_utf8_make_valid(text.data(), std::ssize(text)));
}

} // namespace kelvara
