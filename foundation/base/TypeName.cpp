#include "foundation/base/TypeName.h"

#include <cxxabi.h>

#include <cstdlib>
#include <cstring>

#include "foundation/data/ITNStringAppender.h"
#include "foundation/impl/UTF16Builder.h"

namespace tnfoundation {
namespace base {

namespace {

constexpr char kClassPrefix[] = "class ";
constexpr std::size_t kClassPrefixLength = sizeof(kClassPrefix) - 1;

// Owns the text that the runtime's demangler allocates.
class DemangledName {
public:
    explicit DemangledName(const char* decorated)
    {
        int status = 0;
        demangled_ = abi::__cxa_demangle(decorated, nullptr, nullptr, &status);
        text_ = demangled_ != nullptr ? demangled_ : decorated;
        if (std::strncmp(text_, kClassPrefix, kClassPrefixLength) == 0)
            text_ += kClassPrefixLength;
    }
    ~DemangledName() { std::free(demangled_); }

    DemangledName(const DemangledName&) = delete;
    DemangledName& operator=(const DemangledName&) = delete;

    const char* Text() const { return text_; }

private:
    char* demangled_;
    const char* text_;
};

} // namespace

data::ITNString* TypeName(const std::type_info& type)
{
    impl::UTF16BuilderT<255> name;
    AppendTypeName(type, &name);
    return name.DetachAutoreleased();
}

void AppendTypeName(const std::type_info& type, data::ITNStringAppender* out)
{
    const DemangledName name(type.name());
    data::ITNStringAppender::AppendCString(out, name.Text());
}

const std::type_info& DynamicType(const void* object)
{
    // The type record sits in the slot just before the virtual table's first
    // function, for every class with virtual functions.
    const auto* virtualTable = *static_cast<const std::type_info* const* const*>(object);
    return *virtualTable[-1];
}

} // namespace base
} // namespace tnfoundation
