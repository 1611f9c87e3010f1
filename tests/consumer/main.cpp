// A host in a dozen lines, built from the installed package alone: configures
// the library, asks whether the application of a specifier manifest is
// installed and says so.
#include <TarnelControl.h>

#include <iostream>
#include <string>

using sorvic::tarnel::api5::IConfigAttribute;
using sorvic::tarnel::api5::ITarnelController;

int main()
{
    const char* config[] = {IConfigAttribute::OKM_LIB_DIR, "C:\\Program Files\\Sorvic\\OKM", nullptr};
    ITarnelController::SetConfigEx(config);
    ITarnelController* controller = nullptr;
    if (ITarnelController::GetInstance(&controller) != TarnelControlSuccess)
        return 2;
    const std::string specifier = "demoapp-1.0";
    const bool installed = controller->IsAppInstalled(specifier.c_str());
    ITarnelController::ReleaseInstance();
    std::cout << specifier << (installed ? " is installed" : " is not installed") << std::endl;
    return installed ? 0 : 1;
}
