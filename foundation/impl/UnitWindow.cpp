/*
 * Serves single units of a string range, from the string's own memory where it has any and
 * otherwise from a window that follows the index.
 */
#include "foundation/impl/UnitWindow.h"

#include "foundation/data/ITNString.h"

namespace tnfoundation {
namespace impl {

UnitWindow::UnitWindow(data::ITNString* string, data::TNRange range)
    : string_(string),
      direct_(string->DirectChars()),
      start_(range.start),
      limit_(range.length),
      windowStart_(0),
      windowEnd_(0)
{
}

wchar_t UnitWindow::At(uint64_t index)
{
    if (direct_ != nullptr)
        return direct_[start_ + index];
    if (index < windowStart_ || index >= windowEnd_) {
        // The index must lie below the range's length. In a range of 100 units, At(70) loads units
        // 70 to 99.
        const uint64_t end = limit_ < index + kUnits ? limit_ : index + kUnits;
        string_->GetChars(window_, data::TNRange(start_ + index, end - index));
        windowStart_ = index;
        windowEnd_ = end;
    }
    return window_[index - windowStart_];
}

} // namespace impl
} // namespace tnfoundation
