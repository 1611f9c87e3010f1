/*
 * Provides the single shared null object and its text form.
 */
#include "foundation/data/Nil.h"

#include "foundation/data/ITNStringAppender.h"

namespace tnfoundation {
namespace data {

Nil* Nil::Instance()
{
    // Built on the first call in static storage; C++ runs this initialization once even when
    // threads race for it.
    static Nil* const instance = new (StaticStorageFor<Nil>(), Static) Nil();
    return instance;
}

void Nil::Describe(ITNStringAppender& out)
{
    ITNStringAppender::AppendCString(&out, "null");
}

} // namespace data
} // namespace tnfoundation
