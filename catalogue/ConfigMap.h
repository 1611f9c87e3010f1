// The configuration that the sources read when they load their libraries:
// configuration key -> value. The controller owns the process's one map and
// fills it once, from SetConfigEx; its only keys are the texts of
// IConfigAttribute.
#pragma once

#include <map>
#include <string>

namespace sorvic {
namespace tarnel {
namespace impl {

// The only keys the map ever holds; the exported IConfigAttribute constants
// have these texts.
constexpr const char kVeskDirKey[] = "SORVIC_VESK_DIR";
constexpr const char kOKMLibDirKey[] = "OKM_LIB_DIR";

// Keys in ascending byte order, each at most once; a value may be empty, an
// absent key means that nothing was configured for it.
using ConfigMap = std::map<std::string, std::string>;

// The value stored under key (exact, case-sensitive), or "" when the key is
// absent or there is no map. Header-only: the catalogue's library wrappers
// read the map through it.
inline std::string ConfigValue(const ConfigMap* config, const std::string& key)
{
    if (!config)
        return std::string();
    const auto found = config->find(key);
    return found == config->end() ? std::string() : found->second;
}

}  // namespace impl
}  // namespace tarnel
}  // namespace sorvic
