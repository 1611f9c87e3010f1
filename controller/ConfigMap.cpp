/*
 * Binds the interface's two configuration keys to the texts held in impl, gives the key class
 * assignments that leave their target unchanged, and defines a configuration map.
 */
#include "controller/ConfigMap.h"

#include <TarnelControl.h>

namespace sorvic {
namespace tarnel {

namespace api5 {

const char* const IConfigAttribute::SORVIC_VESK_DIR = impl::kVeskDirKey;
const char* const IConfigAttribute::OKM_LIB_DIR = impl::kOKMLibDirKey;

IConfigAttribute& IConfigAttribute::operator=(const IConfigAttribute&)
{
    return *this;
}

IConfigAttribute& IConfigAttribute::operator=(IConfigAttribute&&)
{
    return *this;
}

}  // namespace api5

namespace impl {

ConfigMap gConfigMap;

}  // namespace impl

}  // namespace tarnel
}  // namespace sorvic
