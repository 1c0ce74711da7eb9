/*
 * Gives a print job the plotted record range, asked from the view at each call and not kept here.
 */
#include "views/xy/xy_view_print_source.h"

#include "views/xy/xy_view.h"

namespace quon {

XyViewPrintSource::XyViewPrintSource(const CXyView& view) : ViewRecordsPrintSource(view, view), view_(view) {}

std::int64_t XyViewPrintSource::GetDisplayFirst() const { return view_.GetRecordRange().first; }

std::int64_t XyViewPrintSource::GetDisplayLast() const { return view_.GetRecordRange().last; }

}  // namespace quon
