#pragma once

#include <typeinfo>

namespace tnfoundation {
namespace data {
class ITNString;
class ITNStringAppender;
} // namespace data

namespace base {

// The qualified name of a run-time type ("tnfoundation::data::UTF16String"),
// as an autoreleased string.
data::ITNString* TypeName(const std::type_info& type);
// The same text appended.
void AppendTypeName(const std::type_info& type, data::ITNStringAppender* out);
// The run-time type of the most derived object behind any pointer to an
// object whose class has virtual functions, taken from its virtual table.
const std::type_info& DynamicType(const void* object);

} // namespace base
} // namespace tnfoundation
