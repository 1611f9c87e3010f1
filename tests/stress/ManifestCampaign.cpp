// Manifests through the library as a host meets them: each input is put in
// one of the specifiers folders in place of the one before, and the list of
// known applications and the lookup by name must show its record, none, or
// (for an input mutated at random) at most one.
#include <string>

#include "Campaigns.h"
#include "HostCalls.h"
#include "HostScene.h"
#include "ManifestInputs.h"

namespace stress {

namespace {

// Whether a lookup by the record's name alone must find it.
bool FoundByName(const Known& record)
{
    return !record.name.empty() && record.name.find('-') == std::string::npos;
}

std::string WrongAnswers(ITarnelController& controller, const ManifestInput& input)
{
    std::string wrong;
    const std::vector<std::string> listed = TargetSpecifiers(controller, false, wrong);
    switch (input.expect) {
    case ManifestInput::Expect::Record: {
        const Known record = TextModeRecord(input.record);
        if (listed != std::vector<std::string>{SpecifierText(record)})
            wrong += "listed " + Joined(listed) + ", expected " + Describe(record) + "; ";
        if (FoundByName(record)) {
            const std::string path = AppPath(controller, record.name.c_str(), false, wrong);
            if (path != record.path)
                wrong += "GetAppPath(name) gave " + Printable(path) + "; ";
            if (!controller.IsAppInstalled(record.name.c_str()))
                wrong += "IsAppInstalled(name) false; ";
        }
        break;
    }
    case ManifestInput::Expect::None:
        if (!listed.empty())
            wrong += "listed " + Joined(listed) + ", expected nothing; ";
        break;
    case ManifestInput::Expect::Any:
        if (listed.size() > 1)
            wrong += "listed " + Joined(listed) + " from one manifest; ";
        break;
    }
    return wrong;
}

}  // namespace

int RunManifestCampaign(ChildRun& run)
{
    // Manifests alone: neither run-time library is there.
    HostScene scene(HostScene::Libraries{L"", L""});
    Instance controller;
    if (!Ready(run, scene, &controller))
        return run.Finish();
    std::wstring previous;
    Specifiers previousWhere = Specifiers::Common;
    ForEachInput(run, 100, [&](uint64_t index, Random& random) {
        const ManifestInput input = MakeManifestInput(random);
        if (!previous.empty())
            scene.DeleteManifest(previousWhere, previous);
        previousWhere = random.OneIn(3) ? Specifiers::User : Specifiers::Common;
        previous = L"m" + std::to_wstring(index) + L".xml";
        scene.WriteManifest(previousWhere, previous, input.bytes);
        const std::string wrong = WrongAnswers(*controller.Get(), input);
        if (!wrong.empty())
            run.Fail(index, wrong, "made: " + input.steps + "\n" + input.bytes);
    }, [&] {
        // No manifest, and a lookup that names none.
        if (!previous.empty())
            scene.DeleteManifest(previousWhere, previous);
        previous.clear();
        std::string unused;
        TargetSpecifiers(*controller.Get(), false, unused);
        controller->IsAppInstalled("settled");
    });
    return run.Finish();
}

}  // namespace stress
