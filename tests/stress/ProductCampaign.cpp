// Installed-products lists as the installer library serves them, through the
// operations with the Ex suffix. Each input is a list (UTF-8, or UTF-16 units
// with lone surrogates and odd byte counts) dressed or broken as manifests
// are, and often fault lines for the library's next two calls: lengths that
// lie, no terminator, results that fail, exceptions, growing lists. The
// first answer must be the list's records when the fetch succeeds, those
// from before when it fails; once the faults are gone the next answer must be
// the list's records again.
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Campaigns.h"
#include "CatalogueText.h"
#include "HostCalls.h"
#include "HostScene.h"
#include "Oracle.h"
#include "XmlText.h"

namespace stress {

namespace {

constexpr size_t kValueLimit = 1024;  // in UTF-16 units; the values here are counted in bytes, never fewer
// The most products a list holds.
constexpr size_t kMostProducts = 600;
const char kDecoy[] = "<ProductsInfo><ProductInfo><KVTCode>decoy</KVTCode></ProductInfo></ProductsInfo>";

struct ProductInput
{
    enum class Expect { Records, None, Any };
    // How the library's next fetch ends.
    enum class Fetch { Succeeds, Fails, Empty };
    std::string file;  // the list file's bytes
    std::string faults;  // fault lines, calls counted from the next fetch's first as 1
    Expect expect = Expect::Records;
    Fetch fetch = Fetch::Succeeds;
    std::vector<Known> records;
    std::string steps;
};

std::wstring Units(const std::string& utf8)
{
    const int size = static_cast<int>(utf8.size());
    const int count = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
    std::wstring units(static_cast<size_t>(count > 0 ? count : 0), L'\0');
    if (count > 0)
        ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, &units[0], count);
    return units;
}

std::string UnitBytes(const std::wstring& units)
{
    std::string bytes = "\xFF\xFE";
    for (wchar_t unit : units) {
        bytes.push_back(static_cast<char>(unit & 0xFF));
        bytes.push_back(static_cast<char>(unit >> 8));
    }
    return bytes;
}

const char* const kCodes[] = {"ABC", "abc", "ZX1", "tool", "P-7", "\xC3\xA9t\xC3\xA9", "app"};
const char* const kVersions[] = {"1", "1.0", "2.3.4", "10.0.1", "0x10", "010", "latest", "1..2"};
const char* const kLocales[] = {"en_US", "de_DE", "zh_CN"};
// U+E000 in a path marks where the UTF-16 form of a list holds a lone
// surrogate instead, which reads as U+FFFD.
const char kMarker[] = "\xEE\x80\x80";
const char kReplacement[] = "\xEF\xBF\xBD";

Text Plain(const std::string& text)
{
    return {text, text};
}

// A "ProductInfo" with the record it reads as.
std::string ProductElement(Random& random, Known& record)
{
    std::vector<std::string> children;
    const auto add = [&](const char* element, std::string* field, const Text& text) {
        children.push_back(text.value.empty() ? EmptyElement(random, element, kValueLimit)
                                              : Element(random, element, text, field, kValueLimit));
    };
    // Without a code the record stays empty; with an empty one the rest is read.
    const bool hasCode = !random.OneIn(12);
    if (hasCode)
        add("KVTCode", &record.name,
            random.OneIn(8)   ? Text()
            : random.OneIn(3) ? Value(random, 1 + random.Below(8), false)
                              : Plain(random.Pick(kCodes)));
    if (!random.OneIn(5))
        add("VorlexVersion", &record.version, Plain(random.Pick(kVersions)));
    if (!random.OneIn(5))
        add("InstallLanguage", &record.locale, Plain(random.Pick(kLocales)));
    const bool hasPath = !random.OneIn(8);
    if (hasPath) {
        Text path = Value(random, ValueLength(random, kValueLimit - 8), false);
        if (random.OneIn(6))
            path += Plain(std::string("x") + kMarker + "y");
        add("LaunchString", &record.path, path);
    }
    if (!random.OneIn(3))
        children.push_back("<IsUWPProduct>" + random.Pick(std::vector<std::string>{"true", "false", "True"}) +
                           "</IsUWPProduct>");
    for (size_t i = children.size(); i > 1; --i)
        std::swap(children[i - 1], children[static_cast<size_t>(random.Below(i))]);
    // Behind the others of their names, so that the first of a name counts.
    if (hasCode && random.OneIn(5))
        children.push_back("<KVTCode>second</KVTCode>");
    if (hasPath && random.OneIn(5))
        children.push_back("<LaunchString>C:\\second.exe</LaunchString>");
    if (random.OneIn(5))
        children.insert(children.begin(), "<Product><KVTCode>not direct</KVTCode></Product><Note a='1'>n</Note>");
    std::string inner;
    for (const std::string& child : children)
        inner += child + (random.OneIn(2) ? "\n" : "");
    if (!hasCode)
        record = Known();
    return "<ProductInfo" + Attributes(random, false) + ">" + inner + EndTag(random, "ProductInfo");
}

void ReplaceAll(std::string& text, const std::string& from, const std::string& to)
{
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

// What the fault lines do to the next fetch, given the units the list needs
// with its terminator.
void AddFaults(Random& random, ProductInput& input, uint32_t needed)
{
    switch (random.Below(14)) {
    case 0: {
        const uint32_t lengths[] = {0, 1, needed - 1, needed, needed * 2, 0xFFFFFFFFu, 0x7FFFFFFFu, 40000000u};
        const uint32_t length = random.Pick(lengths);
        input.faults = "every length " + std::to_string(length) + "\n";
        // Every answer asks for that length: the buffer of 1.25 times it,
        // which the calls after the first are offered, must hold the list and
        // fit the library's limit on a buffer.
        const uint64_t buffer = static_cast<uint64_t>(length) * 5 / 4;
        const bool fits = buffer >= needed && buffer <= 32u * 1024 * 1024;
        input.fetch = fits ? ProductInput::Fetch::Succeeds : ProductInput::Fetch::Fails;
        break;
    }
    case 1:
        input.faults = "every no-nul\n";
        break;
    case 2:
        // The calls after it are offered the whole buffer, grown when it is
        // too small.
        input.faults = "1 result " + random.Pick(std::vector<std::string>{"0", "5", "-1", "138"}) + "\n";
        break;
    case 3:
        input.faults = "2 result 5\n";
        input.fetch = ProductInput::Fetch::Fails;
        break;
    case 4:
        input.faults = random.OneIn(2) ? "2 result 0\n" : "every result 0\n";
        input.fetch = ProductInput::Fetch::Empty;
        break;
    case 5:
        // Only a throwing first call leaves calls that decide.
        input.faults = random.Pick(std::vector<std::string>{"1 throw\n", "2 throw\n", "every throw\n"});
        if (input.faults != "1 throw\n")
            input.fetch = ProductInput::Fetch::Fails;
        break;
    case 6:
        input.faults = "every grow " + std::to_string(random.Below(3000)) + "\n";
        break;
    case 7:
        // Grown between the calls: fetched into a buffer grown for it when
        // the one offered is too small.
        input.faults = "2 grow " + std::to_string(1 + random.Below(3000)) + "\n";
        break;
    case 8:
        input.faults = "1 length " + std::to_string(needed + random.Below(1000000)) + "\n";
        break;
    default:
        break;
    }
}

ProductInput MakeProductInput(Random& random)
{
    ProductInput input;
    const size_t count = random.OneIn(30) ? 200 + random.Below(kMostProducts - 200) : random.Below(6);
    std::string products;
    for (size_t i = 0; i < count; ++i) {
        Known record;
        products += ProductElement(random, record) + (random.OneIn(3) ? Whitespace(random) : "");
        input.records.push_back(record);
        if (random.OneIn(8))
            products += random.Pick(std::vector<std::string>{"<!-- between -->", "<productinfo/>", "text"});
    }
    input.steps = std::to_string(count) + " products";
    std::string text = TopLevel(random, kDecoy) + "<ProductsInfo" + Attributes(random) + ">\n" + products +
                       EndTag(random, "ProductsInfo");
    const size_t rootEnd = text.size();
    text += "\n" + (random.OneIn(4) ? TopLevel(random, kDecoy) : "");
    if (input.records.empty())
        input.expect = ProductInput::Expect::None;

    const uint64_t breaking = random.Below(100);
    if (breaking < 5) {
        text = text.substr(0, static_cast<size_t>(random.Below(rootEnd)));
        input.steps += ", cut inside the root";
        input.expect = ProductInput::Expect::None;
    } else if (breaking < 8) {
        text = "\xEF\xBB\xBF" + text;  // reads as U+FEFF, which the library never sends
        input.steps += ", a byte-order mark";
        input.expect = ProductInput::Expect::None;
    } else if (breaking < 10) {
        text = random.Pick(std::vector<std::string>{"text", "&amp;"}) + text;
        input.steps += ", text before the root";
        input.expect = ProductInput::Expect::None;
    } else if (breaking < 12) {
        text = "<Wrapper>" + text + "</Wrapper>";
        input.steps += ", the root nested";
        input.expect = ProductInput::Expect::None;
    } else if (breaking < 20) {
        const size_t at = static_cast<size_t>(random.Below(text.size() + 1));
        text.insert(at, random.Pick(std::vector<std::string>{"<", "&", "</", "<!--", "<![CDATA[", "\xFF", "&#0;",
                                                             "&#xD800;", std::string(3000, '<')}));
        if (random.OneIn(2))
            text[static_cast<size_t>(random.Below(text.size()))] = static_cast<char>(random.Below(256));
        input.steps += ", mutated at " + std::to_string(at);
        input.expect = ProductInput::Expect::Any;
    }
    uint32_t units = 0;
    if (random.OneIn(3)) {
        std::wstring wide = Units(text);
        for (wchar_t& unit : wide) {
            if (unit == 0xE000)
                unit = static_cast<wchar_t>((random.OneIn(2) ? 0xD800 : 0xDC00) + random.Below(0x400));
        }
        for (Known& record : input.records)
            ReplaceAll(record.path, kMarker, kReplacement);
        input.file = UnitBytes(wide);
        units = static_cast<uint32_t>(wide.size());
        input.steps += ", in UTF-16 units with lone surrogates";
        if (random.OneIn(4)) {
            input.file.push_back('\x7F');  // an odd byte count: the last byte is no unit
            input.steps += ", one byte more";
        }
    } else {
        input.file = text;
        units = static_cast<uint32_t>(Units(text).size());
    }
    AddFaults(random, input, units + 1);
    if (!input.faults.empty())
        input.steps += ", faults: " + input.faults;
    return input;
}

// The faults' call numbers, counted from the next call of the library.
std::string Aimed(const std::string& faults, uint32_t callsMade)
{
    std::string aimed;
    size_t start = 0;
    while (start < faults.size()) {
        const size_t end = faults.find('\n', start);
        std::string line = faults.substr(start, end - start);
        start = end == std::string::npos ? faults.size() : end + 1;
        const size_t space = line.find(' ');
        const std::string selector = line.substr(0, space);
        if (selector != "every")
            line = std::to_string(callsMade + std::stoul(selector)) + line.substr(space);
        aimed += line + "\n";
    }
    return aimed;
}

class ProductRun
{
public:
    explicit ProductRun(ChildRun& run) : run_(run) {}

    int Run()
    {
        Instance controller;
        if (!Ready(run_, scene_, &controller))
            return run_.Finish();
        // The library keeps the text it parsed last and its buffer, and the
        // heap what the records of the largest lists took: the warm-up
        // starts from the settled state, so that neither is growth.
        Settle(*controller.Get());
        ForEachInput(run_, 300, [&](uint64_t index, Random& random) { Try(*controller.Get(), index, random); },
                     [&] { Settle(*controller.Get()); });
        return run_.Finish();
    }

private:
    // A longer list first and then more records than any input has, without
    // faults, and a lookup that names none: what the library holds then is
    // the same whatever came before.
    void Settle(ITarnelController& controller)
    {
        std::string unused;
        scene_.Installer().WriteFaults("");
        scene_.Installer().WriteList("<ProductsInfo><!--" + std::string(4 << 20, 'p') + "--></ProductsInfo>");
        TargetSpecifiers(controller, true, unused);
        for (const char variant : {'a', 'b', 'c'}) {
            const std::string value(kValueLimit, variant);
            const Known largest{value, value, value, "", value};
            scene_.Installer().WriteList(ProductsText(std::vector<Known>(kMostProducts, largest)));
            previous_ = Sorted(TargetSpecifiers(controller, true, unused));
        }
        controller.IsAppInstalledEX("settled");
    }

    void Try(ITarnelController& controller, uint64_t index, Random& random)
    {
        const ProductInput input = MakeProductInput(random);
        std::string wrong;
        scene_.Installer().WriteListBytes(input.file);
        if (!input.faults.empty())
            scene_.Installer().WriteFaults(Aimed(input.faults, scene_.Installer().CallCount()));
        const std::vector<std::string> first = Sorted(TargetSpecifiers(controller, true, wrong));
        const std::vector<std::string> expected = SortedSpecifierTexts(input.records);
        switch (input.fetch) {
        case ProductInput::Fetch::Succeeds:
            Compare(input, first, expected, "with the faults", wrong);
            break;
        case ProductInput::Fetch::Fails:
            if (first != previous_)
                wrong += "a failed fetch gave " + Joined(first) + " instead of those before, " + Joined(previous_) +
                         "; ";
            break;
        case ProductInput::Fetch::Empty:
            if (!first.empty())
                wrong += "an empty text gave " + Joined(first) + "; ";
            break;
        }
        if (!input.faults.empty())
            scene_.Installer().WriteFaults("");
        previous_ = Sorted(TargetSpecifiers(controller, true, wrong));
        Compare(input, previous_, expected, "after the faults", wrong);
        if (input.expect == ProductInput::Expect::Records)
            Lookups(controller, input, random, wrong);
        if (!wrong.empty())
            run_.Fail(index, wrong, "made: " + input.steps + "\nfile:\n" + input.file);
    }

    static void Compare(const ProductInput& input, const std::vector<std::string>& listed,
                        const std::vector<std::string>& expected, const char* when, std::string& wrong)
    {
        if (input.expect == ProductInput::Expect::Records && listed != expected)
            wrong += std::string("listed ") + when + " " + Joined(listed) + ", expected " + Joined(expected) + "; ";
        if (input.expect == ProductInput::Expect::None && !listed.empty())
            wrong += std::string("listed ") + when + " " + Joined(listed) + ", expected nothing; ";
    }

    // Lookups of up to three codes; now and then the process operations too.
    void Lookups(ITarnelController& controller, const ProductInput& input, Random& random, std::string& wrong)
    {
        for (size_t i = 0; i < input.records.size() && i < 3; ++i) {
            const std::string& code = input.records[static_cast<size_t>(random.Below(input.records.size()))].name;
            if (code.empty() || code.find('-') != std::string::npos)
                continue;
            const std::vector<std::string> allowed = AllowedPaths(code, input.records);
            const std::string path = AppPath(controller, code.c_str(), true, wrong);
            if (std::find(allowed.begin(), allowed.end(), path) == allowed.end())
                wrong += "GetAppPathEx(" + Printable(code) + ") gave " + Printable(path) + ", expected one of " +
                         Joined(allowed) + "; ";
            if (controller.IsAppInstalledEX(code.c_str()) != !path.empty())
                wrong += "IsAppInstalledEX(" + Printable(code) + ") differs from its path; ";
            const bool processes = random.OneIn(16);
            if (processes && (controller.IsAppRunningEx(code.c_str()) || controller.GetProcessIdEx(code.c_str())))
                wrong += "a product that is no program runs; ";
        }
    }

    ChildRun& run_;
    HostScene scene_{HostScene::Libraries{L"", L"OKM.dll"}};
    std::vector<std::string> previous_;
};

}  // namespace

int RunProductCampaign(ChildRun& run)
{
    return ProductRun(run).Run();
}

std::string DescribeProductInput(uint64_t inputSeed)
{
    Random random(inputSeed);
    const ProductInput input = MakeProductInput(random);
    return "made: " + input.steps + "\n--- file ---\n" + input.file;
}

}  // namespace stress
