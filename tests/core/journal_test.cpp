/*
 * Checks that a journal of observed fusions survives being written as JSON and CSV and read back,
 * and that faulty text is refused with a message naming the fault. One sample journal serves both
 * tests: it is the value to round-trip, and its JSON is the text that gets damaged.
 * JournalFromJson restores the whole journal with its ids, while ImportObservations takes either
 * format and returns observations without ids.
 */
#include "formats/journal.h"
#include "formats/rosterjson.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

fusion::Journal sampleJournal()
{
    fusion::Journal journal;
    fusion::Observation plain;
    plain.main = {"甲", {30, 20, 10, 40}, true};
    plain.sub1 = {"乙", {20, 15, 12, 9}, false};
    plain.fused = "鹿";
    plain.madeAt = 1798761600;
    plain.dataId = "02b1639c";
    journal.add(plain);
    fusion::Observation full = plain;
    full.sub2 = fusion::ObservedParent {"丁", {1, 2, 3, 4}, true};
    full.egg = fusion::Stats {22, 15, 8, 25};
    // The plan has to hold a value before the next line dereferences it; its other counts start at
    // zero.
    full.plan = fusion::MedicinePlan {};
    (*full.plan)[2][4] = 3;
    full.hatched = fusion::Stats {30, 20, 12, 30};
    // Quotes, a comma and a line break in one note exercise the escaping of both formats.
    full.note = "第二次，\"没\"喂满,\n换行";
    journal.add(full);
    // Removing between two additions tells a stored next id from a counted one: three additions
    // lead to 4, though fewer observations remain.
    journal.remove(1);
    journal.add(plain);
    return journal;
}

TEST(Journal, RoundTripsThroughJsonAndCsv)
{
    const fusion::Journal journal = sampleJournal();
    EXPECT_EQ(fusion::JournalFromJson(fusion::JournalToJson(journal)), journal);

    std::vector<fusion::Observation> withoutIds = journal.observations;
    // Imported observations carry id 0, so the ids are cleared before comparing.
    for (auto &observation : withoutIds)
        observation.id = 0;
    EXPECT_EQ(fusion::ImportObservations(fusion::JournalToCsv(journal)), withoutIds);
    EXPECT_EQ(fusion::ImportObservations(fusion::JournalToJson(journal)), withoutIds);
    // The next id survives a removal: ids are never reused.
    EXPECT_EQ(fusion::JournalFromJson(fusion::JournalToJson(journal)).nextId, 4);
}

TEST(Journal, RefusesBadFilesNamingEachFault)
{
    struct Row
    {
        const char *name;
        std::string text;
        std::string message; // a part of the message
    };
    const std::string good = fusion::JournalToJson(sampleJournal());
    std::string badStat = good;
    // Two characters are replaced and the comma stays, so the text is still valid JSON and only
    // the value is out of range.
    badStat.replace(badStat.find("30,"), 2, "300");
    std::string tinyValues = "[0";
    for (std::size_t i = 0; i <= fusion::JournalObservationLimit * 64 + 1024; ++i)
        tinyValues += ",0";
    tinyValues += "]";
    const std::vector<Row> rows = {
        {"not JSON", "{oops", "不是有效的JSON"},
        {"another file", R"({"format": "karvelin-roster", "version": 1})", "不是实测记录文件"},
        {"nested", std::string(100, '[') + std::string(100, ']'), "嵌套太深"},
        // Small enough in bytes, but the parser would spend gigabytes on its values.
        {"a sea of tiny values", tinyValues, "项目太多"},
        {"a stat out of range", badStat, "第1条"},
        {"a CSV row too short", "甲,1,2\r\n", "第1行：应有"},
        {"a plan of 19 counts",
            "0,甲,1,2,3,4,否,乙,1,2,3,4,否,,,,,,,鹿,,,,,0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 "
            "0,1,1,1,1,,0,\r\n",
            "喂药应是20个"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        try {
            // The reader is chosen by the row's name, so renaming one of these two rows would send
            // it to ImportObservations instead.
            if (std::string(row.name) == "another file"
                || std::string(row.name) == "a stat out of range")
                fusion::JournalFromJson(row.text);
            else
                fusion::ImportObservations(row.text);
            // Reached only if nothing was thrown; an exception of another type leaves the test and
            // fails it too.
            ADD_FAILURE() << "no error";
        } catch (const fusion::RosterError &error) {
            EXPECT_NE(std::string(error.what()).find(row.message), std::string::npos)
                << error.what();
        }
    }
    EXPECT_THROW(fusion::JournalFromJson(R"({"format": "karvelin-journal", "version": 2})"),
        fusion::RosterNewerFormatError);
}

} // namespace
