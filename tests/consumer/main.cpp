// Takes and gives back the instance through the installed package.
#include <TarnelControl.h>

#include <cstdio>

using sorvic::tarnel::api5::ITarnelController;

int main()
{
    ITarnelController* controller = nullptr;
    if (ITarnelController::GetInstance(&controller) != TarnelControlSuccess || !controller) {
        std::puts("GetInstance failed");
        return 1;
    }
    const bool running = controller->IsAppRunningByName("consumer.exe");
    ITarnelController::ReleaseInstance();
    std::printf("IsAppRunningByName(\"consumer.exe\") -> %s\n", running ? "true" : "false");
    return running ? 0 : 1;
}
