/*
 * Describes an encoding by its name: Describe asks the derived class for Name and appends its
 * whole length.
 */
#include "foundation/util/ITNEncoding.h"

#include "foundation/data/ITNString.h"
#include "foundation/data/ITNStringAppender.h"

namespace tnfoundation {
namespace util {

void ITNEncoding::Describe(data::ITNStringAppender& out)
{
    data::ITNString* name = Name();
    out.Append(name, data::TNRange(0, static_cast<uint64_t>(name->Length())));
}

} // namespace util
} // namespace tnfoundation
