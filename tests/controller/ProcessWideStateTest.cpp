/*
 * Pins down the configuration attribute keys, the behaviour of the attribute class and the initial
 * state of the process-wide configuration map.
 */
#include <gtest/gtest.h>

#include <type_traits>
#include <utility>

#include <TarnelControl.h>

#include "controller/ProcessWideState.h"

using sorvic::tarnel::api5::IConfigAttribute;
using sorvic::tarnel::impl::ConfigValue;
using sorvic::tarnel::impl::gConfigMap;

TEST(ConfigAttributeTest, KeyTexts)
{
    EXPECT_STREQ(IConfigAttribute::SORVIC_VESK_DIR, "SORVIC_VESK_DIR");
    EXPECT_STREQ(IConfigAttribute::OKM_LIB_DIR, "OKM_LIB_DIR");
    // The pointer itself must be const too, so no code can redirect a key.
    EXPECT_TRUE((std::is_same<decltype(IConfigAttribute::OKM_LIB_DIR), const char* const>::value));
    EXPECT_TRUE(std::is_empty<IConfigAttribute>::value);
}

TEST(ConfigAttributeTest, AssignmentsReturnTheObject)
{
    IConfigAttribute a;
    IConfigAttribute b;
    EXPECT_EQ(&(a = b), &a);
    EXPECT_EQ(&(a = std::move(b)), &a);
}

TEST(ProcessWideStateTest, ConfigMapStartsEmpty)
{
    // Holds only while nothing earlier in the same process has filled the map.
    EXPECT_TRUE(gConfigMap.empty());
    EXPECT_EQ(ConfigValue(&gConfigMap, IConfigAttribute::SORVIC_VESK_DIR), "");
}
