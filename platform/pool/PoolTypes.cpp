// Reflection and registration of the pool component, so that scenes can author pools.
#include "platform/assets/TypeRegistry.h"
#include "platform/pool/Pool.h"

namespace platform {

void PoolPreload::Reflect(Fields<PoolPreload>& f) {
    f.Field("template", &PoolPreload::templateRef);
    f.Field("count", &PoolPreload::count);
}

void Pool::Reflect(Fields<Pool>& f) {
    f.Field("name", &Pool::_poolName);
    f.Field("preloads", &Pool::_preloads);
}

}  // namespace platform

GROWER_REGISTER_TYPE_AS(platform::Pool, "Pool")
