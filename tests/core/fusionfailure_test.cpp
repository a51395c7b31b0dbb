/*
 * Checks the sentence WhyFusionFails gives when two pets can produce no fused pet, and that it
 * gives none when a draw can succeed. A tiny file supplies one pet per cause and names a pet for a
 * single code.
 */
#include "fusion/fusionfailure.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Series 0 with series 0 is class 1, whose earth × wind gives 1004, the one code named.
const char *const Pets = "[data]\n"
                         "Earth=0,0,0,1,1,1,1,30,0,0,0,1,0\n"
                         "Water=0,0,0,1,1,1,1,0,30,0,0,2,0\n"
                         "Fire=0,0,0,1,1,1,1,0,0,30,0,3,0\n"
                         "Wind=0,0,0,1,1,1,1,0,0,0,30,8,0\n"
                         "Four=0,0,0,1,1,1,1,10,10,10,10,4,0\n"
                         "None=0,0,0,1,1,1,1,0,0,0,0,5,0\n"
                         "Stray=0,0,0,1,1,1,1,30,0,0,0,6,29\n"
                         "Fused=1004,0,0,1,1,1,1,30,0,0,0,7,30\n"
                         "[融合]\n"
                         "1004=Fused\n";

TEST(WhyFusionFails, NamesTheFirstCause)
{
    const petdata::PetData data(Pets);
    struct Row
    {
        const char *name;
        const char *main;
        const char *sub;
        const char *expected;
    };
    // One successful draw is enough for an empty answer: Four can draw earth, and with Wind that
    // gives 1004. Causes are ranked across both pets, so None with Fused blames the fused sub pet
    // and not the main pet's lack of elements. When only codes are missing, all that can come up
    // are listed, as 1001 and 1002 for Four with Fire.
    const Row rows[] = {
        {"a fused pet gives nothing to explain", "Earth", "Wind", ""},
        {"one of two draws fails: not only failure", "Four", "Wind", ""},
        {"main pet not picked", "", "Water", "主体还没有选。"},
        {"sub pet without a record", "Earth", "Nobody", "客体1「Nobody」在数据文件里没有记录。"},
        {"fused pet as main pet", "Fused", "Water", "主体「Fused」是融合宠物，不能作父母。"},
        {"fused pet as sub pet", "Earth", "Fused", "客体1「Fused」是融合宠物，不能作父母。"},
        {"series outside the rule", "Stray", "Water",
            "主体「Stray」不在任何能融合的系中（记录写的是29），和谁都融合不出宠物。"},
        {"no element", "Earth", "None", "客体1「None」没有任何元素，融合不出宠物。"},
        {"a code the file names no pet for", "Fire", "Fire",
            "这两只宠物只会融合出代码1003，数据文件里没有这个代码的融宠。"},
        {"several such codes", "Four", "Fire",
            "这两只宠物只会融合出代码1001、1002，数据文件里没有这些代码的融宠。"},
        {"a fused parent before a parent without elements", "None", "Fused",
            "客体1「Fused」是融合宠物，不能作父母。"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(fusion::WhyFusionFails(data, row.main, row.sub), row.expected);
    }
}

} // namespace
