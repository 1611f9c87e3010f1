// TarnelControl.dll: the exported interface of the application control library.
#pragma once

// TARNELCONTROL_EXPORTS is defined while the library itself is compiled (and
// for the programs that link its static parts); a host sees the imports.
#ifndef TARNELCONTROL_API
#  ifdef TARNELCONTROL_EXPORTS
#    define TARNELCONTROL_API __declspec(dllexport)
#  else
#    define TARNELCONTROL_API __declspec(dllimport)
#  endif
#endif

namespace sorvic {
namespace tarnel {
namespace api5 {

// The keys that SetConfigEx accepts. The value stored under each is the
// folder that holds one of the run-time libraries.
class TARNELCONTROL_API IConfigAttribute
{
public:
    // Folder of the configuration-database library "sorvic_vesk.dll".
    static const char* const SORVIC_VESK_DIR;
    // Folder of the installer library "OKM.dll".
    static const char* const OKM_LIB_DIR;

    IConfigAttribute() = default;
    IConfigAttribute(const IConfigAttribute& other) = default;
    IConfigAttribute& operator=(const IConfigAttribute& other);
    IConfigAttribute& operator=(IConfigAttribute&& other);
};

}  // namespace api5
}  // namespace tarnel
}  // namespace sorvic
