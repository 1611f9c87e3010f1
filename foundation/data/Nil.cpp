#include "foundation/data/Nil.h"

#include "foundation/data/ITNStringAppender.h"

namespace tnfoundation {
namespace data {

Nil* Nil::Instance()
{
    // Static storage without a destructor: lists may release it at unload.
    alignas(Nil) static unsigned char storage[sizeof(Nil)];
    static Nil* const instance = new (storage, Static) Nil();
    return instance;
}

void Nil::Describe(ITNStringAppender& out)
{
    ITNStringAppender::AppendCString(&out, "null");
}

} // namespace data
} // namespace tnfoundation
