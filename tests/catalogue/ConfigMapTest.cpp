/*
 * Tests the look-up of configuration values and the shape of the monitor interface. The look-up
 * runs over a table of keys; the interface is checked by type traits and then used through a small
 * implementation that counts its destructions.
 */
#include <gtest/gtest.h>

#include <memory>
#include <type_traits>

#include "catalogue/ConfigMap.h"
#include "catalogue/ITarnelSpecifierMonitor.h"

using sorvic::tarnel::impl::ConfigMap;
using sorvic::tarnel::impl::ConfigValue;
using sorvic::tarnel::impl::ITarnelSpecifierMonitor;

TEST(ConfigMapTest, LookUp)
{
    const ConfigMap config = {{"OKM_LIB_DIR", "D:\\Libs"}, {"SORVIC_VESK_DIR", ""}};
    struct Case {
        const ConfigMap* map;
        const char* key;
        const char* value;
    };
    // A null map is allowed and reads like an empty one. The key with a trailing space shows that
    // keys are not trimmed.
    const Case cases[] = {
        {&config, "OKM_LIB_DIR", "D:\\Libs"},
        {&config, "SORVIC_VESK_DIR", ""},  // stored empty: the same as absent for a reader
        {&config, "okm_lib_dir", ""},      // exact, case-sensitive
        {&config, "OKM_LIB_DIR ", ""},
        {&config, "", ""},
        {nullptr, "OKM_LIB_DIR", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(ConfigValue(c.map, c.key), c.value);
    }
    // Keys in ascending byte order.
    EXPECT_EQ(config.begin()->first, "OKM_LIB_DIR");
}

namespace {

// Reports a change while state and snapshot differ; it starts at 1 against 0, so a new monitor
// counts as changed.
class CountingMonitor : public ITarnelSpecifierMonitor
{
public:
    explicit CountingMonitor(int* destroyed) : destroyed_(destroyed) {}
    ~CountingMonitor() override { ++*destroyed_; }
    bool HasChanged() override { return state != snapshot; }
    void ResetChanged() override { snapshot = state; }
    int state = 1;
    int snapshot = 0;

private:
    int* destroyed_;
};

}  // namespace

TEST(SpecifierMonitorTest, InterfaceShape)
{
    EXPECT_TRUE(std::is_abstract<ITarnelSpecifierMonitor>::value);
    EXPECT_TRUE(std::has_virtual_destructor<ITarnelSpecifierMonitor>::value);
    EXPECT_TRUE(std::is_polymorphic<ITarnelSpecifierMonitor>::value);
    EXPECT_EQ(sizeof(ITarnelSpecifierMonitor), sizeof(void*));  // no data besides the virtual table

    int destroyed = 0;
    auto* monitor = new CountingMonitor(&destroyed);
    // held owns the monitor; the raw pointer stays usable for setting state until the reset below.
    std::unique_ptr<ITarnelSpecifierMonitor> held(monitor);
    EXPECT_TRUE(held->HasChanged());
    held->ResetChanged();
    EXPECT_FALSE(held->HasChanged());
    monitor->state = 2;
    EXPECT_TRUE(held->HasChanged());
    // Deletes through the interface type, so the count reaches 1 only by way of the virtual
    // destructor.
    held.reset();
    EXPECT_EQ(destroyed, 1);
}
