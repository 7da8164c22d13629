#pragma once
// dynamic_cast<To*>, answered from the first answer for each dynamic type
// (foundation/CastByType.h). A map's shapes ask their models and one another
// the same few casts tens of thousands of times while a large map is made,
// laid out and drawn; a cast that fails, or crosses between the parts of an
// object, walks the class graph comparing type names each time.
#include "foundation/CastByType.h"
#include "platform/ThreadOwned.h"

template <class To, class From>
To* ShapeCast(From* from) {
    return pf::ThreadOwned<CastByType<To, From>>::Get()(from);
}
