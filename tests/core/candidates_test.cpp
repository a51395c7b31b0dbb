/*
 * Checks the backward searches, which find the parents of a wanted fused pet, against a brute
 * force built from the forward odds. The fixture loads the demo data and tries every pet of the 29
 * parent series with PredictionOdds; the searches for one missing parent, for random draws, for
 * pairs and for filtered lists must agree with such exact answers. The last two tests use small
 * records written in place to pin down why an answer is empty and when a bad record throws. Fused
 * series appear in two forms, as an index from 0 and as the value stored in a record, and the
 * helpers convert between them.
 */
#include "fusion/candidates.h"

#include "fusion/odds.h"
#include "fusion/query.h"
#include "fusion/rule.h"
#include "petdata/error.h"
#include "search/petsearch.h"

#include "testfiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <set>

namespace {

using fusion::MissingParent;

// The demo data: 155 parent pets with one to four elements, 45 fused pets.
class ExactAnswers : public testing::Test
{
protected:
    // Must stay declared before seriesNames: members are initialised in declaration order, and the
    // next initialiser already reads from data.
    std::shared_ptr<const petdata::PetData> data
        = petdata::PetData::fromBytes(testsupport::readBytes(testsupport::demoDataPath()));
    std::vector<std::string> seriesNames = data->ListSeries();

    std::vector<std::string> petsOf(std::int32_t seriesValue) const
    {
        std::vector<std::string> pets;
        data->ListPetsOfSeries(seriesValue, pets);
        return pets;
    }
    // Goes series by series, turning each index into the value that records hold, so the result is
    // grouped by fused series and not in file order.
    std::vector<std::string> fusedPets() const
    {
        std::vector<std::string> pets;
        for (std::int32_t i = 0; i < static_cast<std::int32_t>(data->ListFusedSeries().size()); ++i)
            for (const std::string &pet : petsOf(petdata::fusedSeriesValue(i)))
                pets.push_back(pet);
        return pets;
    }
    // The way back from the stored value to the index the searches take: a record with series 33
    // belongs to fused series 3.
    std::int32_t fusedSeriesOf(const std::string &fused) const
    {
        return petdata::fusedSeriesIndexOf(data->ReadPetValue(fused, petdata::field::Series));
    }
    // The chance that main and sub give code, straight from the forward odds.
    std::pair<std::uint64_t, double> oddsOf(
        const std::string &main, const std::string &sub, std::int32_t code) const
    {
        for (const fusion::Outcome &outcome : fusion::PredictionOdds(*data, main, sub)) {
            if (outcome.code == code)
                return {outcome.states, outcome.probability};
        }
        // Zero states means that the pairing cannot give the code at all; the callers drop such
        // pairs instead of listing them with chance 0.
        return {0, 0.0};
    }
    // The brute force: every pet of every series the search walks, tried with the odds.
    std::vector<fusion::ParentCandidate> everyCandidate(
        MissingParent missing, const std::string &present, const std::string &fused) const
    {
        const std::int32_t presentSeries = data->ReadPetValue(present, petdata::field::Series);
        const std::int32_t code = data->ReadPetValue(fused, petdata::field::FusionCode);
        std::vector<fusion::ParentCandidate> expected;
        for (std::int32_t series = 0; series < 29; ++series) {
            // The order of the arguments matters: main comes first, so the walked series takes the
            // place of whichever parent is missing. The odds below are asked in the same order.
            const std::int32_t fusionClass = missing == MissingParent::Main
                ? fusion::FusionClassOf(series, presentSeries)
                : fusion::FusionClassOf(presentSeries, series);
            // A series whose class leads to another fused series is skipped before any odds are
            // worked out, so a matching code alone does not make a candidate.
            if (fusion::FusedSeriesIndexOf(fusionClass) != fusedSeriesOf(fused))
                continue;
            for (const std::string &pet : petsOf(series)) {
                const auto [states, probability] = missing == MissingParent::Main
                    ? oddsOf(pet, present, code)
                    : oddsOf(present, pet, code);
                if (states != 0)
                    expected.push_back({series, seriesNames[series], pet, states, probability});
            }
        }
        return expected;
    }
};

TEST_F(ExactAnswers, CandidatesAreEveryPetThePairingOddsAllow)
{
    const std::vector<std::string> fused = fusedPets();
    ASSERT_EQ(fused.size(), 45u);
    int nonEmpty = 0;
    // The step of 2 takes the present parent from 15 of the 29 series, 0 to 28, to limit the work;
    // the missing parent is still sought in all of them.
    for (std::int32_t series = 0; series < 29; series += 2) {
        for (const std::string &present : petsOf(series)) {
            for (const std::string &wanted : fused) {
                for (MissingParent missing : {MissingParent::Main, MissingParent::Sub}) {
                    SCOPED_TRACE(present + " / " + wanted
                        + (missing == MissingParent::Main ? " main" : " sub"));
                    const auto candidates = fusion::FindCandidates(
                        *data, missing, present, wanted, fusedSeriesOf(wanted), seriesNames);
                    EXPECT_EQ(candidates, everyCandidate(missing, present, wanted));
                    // Adds 1 for an answer with candidates and 0 for an empty one.
                    nonEmpty += !candidates.empty();
                }
            }
        }
    }
    EXPECT_GT(nonEmpty, 100); // the walk met real answers, not only empty ones
}

TEST_F(ExactAnswers, RandomSearchesListExactlyTheCandidatesOverManyDraws)
{
    // Four-element pets come and go between clicks; over many clicks the search lists
    // every candidate and nothing else.
    const std::string present = petsOf(0).front();
    for (const std::string &wanted : fusedPets()) {
        SCOPED_TRACE(wanted);
        const std::int32_t fusedSeries = fusedSeriesOf(wanted);
        std::set<std::string> listed;
        // Made once for each wanted pet, outside the click loop: the fixed seed makes the test
        // repeatable, while the running state gives each click new draws. A generator made inside
        // the loop would repeat the first click 64 times.
        fusion::Random random(12345);
        for (int click = 0; click < 64; ++click) {
            for (const auto &candidate :
                fusion::FindMainPet(*data, random, present, wanted, fusedSeries, seriesNames))
                listed.insert(candidate.pet);
        }
        std::set<std::string> exact;
        for (const auto &candidate : fusion::FindCandidates(
                 *data, MissingParent::Main, present, wanted, fusedSeries, seriesNames))
            exact.insert(candidate.pet);
        // Comparing sets checks both directions: a candidate that never came up and a pet that
        // should not have come up each fail. Repeats over the clicks collapse.
        EXPECT_EQ(listed, exact);
    }
}

TEST_F(ExactAnswers, PairsAreEveryPairThePairingOddsAllowInOrder)
{
    // Maps each pet to its place in the file, used below to break ties. The size is read before
    // the insertion, so the first key gets 0, the next 1, and so on.
    std::map<std::string, std::size_t> position;
    for (const std::string &key : data->ini().keys(petdata::PetSection))
        position.emplace(key, position.size());
    std::vector<std::pair<std::string, std::int32_t>> parents;
    for (std::int32_t series = 0; series < 29; ++series)
        for (const std::string &pet : petsOf(series))
            parents.emplace_back(pet, series);

    const std::vector<std::string> fused = fusedPets();
    int answered = 0; // class 7 is in no cell of the table: its fused pets have no parents
    // Every fourth fused pet, 12 of the 45, because each one tries all parents against all
    // parents.
    for (std::size_t f = 0; f < fused.size(); f += 4) {
        const std::string &wanted = fused[f];
        SCOPED_TRACE(wanted);
        const std::int32_t code = data->ReadPetValue(wanted, petdata::field::FusionCode);
        std::vector<fusion::PetPair> expected;
        for (const auto &[main, mainSeries] : parents) {
            for (const auto &[sub, subSeries] : parents) {
                if (fusion::FusedSeriesIndexOf(fusion::FusionClassOf(mainSeries, subSeries))
                    != fusedSeriesOf(wanted))
                    continue;
                const auto [states, probability] = oddsOf(main, sub, code);
                if (states != 0)
                    expected.push_back({main, mainSeries, sub, subSeries, states, probability});
            }
        }
        // The order FindPairs promises: most states first, then the main pet's place in the file,
        // then the sub pet's. With equal states, a main at place 3 comes before one at place 8
        // whatever their subs are.
        std::stable_sort(expected.begin(), expected.end(), [&](const auto &a, const auto &b) {
            if (a.states != b.states)
                return a.states > b.states;
            if (a.main != b.main)
                return position[a.main] < position[b.main];
            return position[a.sub] < position[b.sub];
        });

        // The limit lies 10 above the expected count, so surplus pairs would show up instead of
        // being cut off.
        const fusion::PairList all = fusion::FindPairs(*data, wanted, expected.size() + 10);
        EXPECT_EQ(all.total, expected.size());
        EXPECT_EQ(all.pairs, expected);
        answered += !expected.empty();
        // A short page must be the head of the full list, while total still counts every pair.
        // With fewer than 7 pairs the page is the whole list.
        const fusion::PairList first = fusion::FindPairs(*data, wanted, 7);
        EXPECT_EQ(first.total, expected.size());
        EXPECT_EQ(first.pairs,
            std::vector(
                expected.begin(), expected.begin() + std::min<std::size_t>(7, expected.size())));
    }
    EXPECT_GT(answered, 5);
}

TEST_F(ExactAnswers, FiltersKeepThePairsAndCandidatesOfTheWholeAnswer)
{
    // The filter runs over every pair, not the page shown: 赤甲龟 pairs far down the list.
    const fusion::PetSearch search(*data);
    const std::string fused = "岳鸣凤";
    const std::int32_t fusedSeries = fusedSeriesOf(fused);
    const fusion::PairList all = fusion::FindPairs(*data, fused, 1000000);
    // Makes sure the list is far longer than the page of 5 used below, so filtering a page and
    // filtering the whole answer could not give the same result by chance.
    ASSERT_GT(all.total, 1000u);
    for (const char *text : {"chijia", "赤甲龟", "青岚", "zzz"}) {
        SCOPED_TRACE(text);
        const fusion::PetFilter filter(*data, search, text);
        std::vector<fusion::PetPair> expected;
        for (const fusion::PetPair &pair : all.pairs) {
            // One matching parent is enough to keep a pair. The series is passed too, since a
            // filter text can match a series as well as a pet.
            if (filter.keeps(pair.main, pair.mainSeries) || filter.keeps(pair.sub, pair.subSeries))
                expected.push_back(pair);
        }
        const fusion::PairList kept = fusion::FindPairs(*data, fused, 1000000, filter);
        // total ignores the filter and kept counts what passed it; neither depends on the limit.
        EXPECT_EQ(kept.total, all.total);
        EXPECT_EQ(kept.kept, expected.size());
        EXPECT_EQ(kept.pairs, expected);
        // Pages of the filtered list follow on from each other.
        const fusion::PairList page = fusion::FindPairs(*data, fused, 5, filter);
        EXPECT_EQ(page.kept, expected.size());
        EXPECT_EQ(page.pairs,
            std::vector(
                expected.begin(), expected.begin() + std::min<std::size_t>(5, expected.size())));

        const auto candidates = fusion::FindCandidates(
            *data, MissingParent::Main, "赤甲龟", fused, fusedSeries, seriesNames);
        std::vector<fusion::ParentCandidate> keptCandidates;
        std::copy_if(candidates.begin(), candidates.end(), std::back_inserter(keptCandidates),
            [&](const auto &candidate) { return filter.keeps(candidate.pet, candidate.series); });
        EXPECT_EQ(fusion::FilterCandidates(candidates, filter), keptCandidates);
    }
    // 28 main pets give 岳鸣凤 with 赤甲龟; the first rows alone held three such pairs.
    const fusion::PetFilter chijia(*data, search, "chijia");
    // A limit of 0 asks for no rows, yet kept still holds the full count.
    EXPECT_EQ(fusion::FindPairs(*data, fused, 0, chijia).kept, 28u);
    EXPECT_TRUE(chijia.keeps("赤甲龟", 1));
    EXPECT_FALSE(chijia.keeps("岚尾狐", 0));
    const fusion::PetFilter series(*data, search, "青岚");
    // The pet name here is made up, so only series 0 can have satisfied the filter.
    EXPECT_TRUE(series.keeps("anything", 0));
    // A text of blanks filters nothing out.
    EXPECT_TRUE(fusion::PetFilter(*data, search, " ").keepsAll());
}

TEST(Candidates, HaveNothingToOfferWithoutARealCodeOrParent)
{
    using Cause = fusion::NoCandidateCause;
    // Every parent is of series 0. Of the fused series, 3 is reached from series 0 by
    // some classes (series 0 among them), 4 only from other series, 9 from none.
    const petdata::PetData data("[data]\n"
                                "Earth=0,0,0,1,1,1,1,30,0,0,0,1,0\n"
                                "None=0,0,0,1,1,1,1,0,0,0,0,1,0\n"
                                "Fused=1001,0,0,1,1,1,1,0,0,0,0,1,33\n"
                                "Odd=999999,0,0,1,1,1,1,0,0,0,0,1,33\n"
                                "Far=1001,0,0,1,1,1,1,0,0,0,0,1,34\n"
                                "Stray=0,0,0,1,1,1,1,0,0,0,0,1,40\n");
    const std::vector<std::string> names;
    struct Row
    {
        const char *name;
        const char *present;
        const char *fused;
        // Passed to the search separately from the record, and this value decides the classes
        // tried: the row with 9 finds none, although the record of Fused says 3.
        std::int32_t fusedSeries;
        Cause cause;
    };
    const Row rows[] = {
        // A pet without elements "gives" code -1, as a fused pet without a record has.
        {"fused pet without a record", "Earth", "Unknown", 3, Cause::NoFusedRecord},
        {"parent without a record", "Unknown", "Fused", 3, Cause::NoPresentRecord},
        {"parent without elements", "None", "Fused", 3, Cause::PresentWithoutElements},
        {"fused series of no class with the parent", "Earth", "Fused", 9, Cause::NoSeriesClass},
        {"classes only with series without pets", "Earth", "Far", 4, Cause::SeriesWithoutPets},
        {"a code no elements draw", "Earth", "Odd", 3, Cause::NoElementsFit},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_TRUE(fusion::FindCandidates(
            data, MissingParent::Main, row.present, row.fused, row.fusedSeries, names)
                        .empty());
        EXPECT_EQ(fusion::ExplainNoCandidates(
                      data, MissingParent::Main, row.present, row.fused, row.fusedSeries)
                      .cause,
            row.cause);
    }
    // The counterpart to the rows above: with the right series and code the same data does give an
    // answer. It is Earth paired with itself, since None has no elements to draw a code from.
    EXPECT_EQ(
        fusion::FindCandidates(data, MissingParent::Main, "Earth", "Fused", 3, names).size(), 1u);
    EXPECT_EQ(fusion::ExplainNoCandidates(data, MissingParent::Main, "Earth", "Fused", 3).cause,
        Cause::None);
    // The series named are those the missing parent could come from.
    const auto far = fusion::ExplainNoCandidates(data, MissingParent::Main, "Earth", "Far", 4);
    EXPECT_EQ(far.presentSeries, 0);
    // Series 0 is absent because with Earth it does not lead to fused series 4, so the list starts
    // at 1.
    EXPECT_EQ(far.series.front(), 1);
    // No record, a parent in place of a fused pet, and a series value of 40 each give an empty
    // list, not an exception.
    for (const char *fused : {"Unknown", "Earth", "Stray"}) {
        SCOPED_TRACE(fused);
        const auto pairs = fusion::FindPairs(data, fused, 10);
        EXPECT_TRUE(pairs.pairs.empty());
        EXPECT_EQ(pairs.total, 0u);
    }
}

TEST(Candidates, StopAtABadRecordAsTheSearchDoes)
{
    // Bad differs from Earth only in field 7, where x stands in place of 30. Earth alone would be
    // a valid answer, but the unreadable record ends the whole search instead of being passed
    // over.
    const petdata::PetData data("[data]\n"
                                "Earth=0,0,0,1,1,1,1,30,0,0,0,1,0\n"
                                "Bad=0,0,0,1,1,1,1,x,0,0,0,1,0\n"
                                "Fused=1001,0,0,1,1,1,1,0,0,0,0,1,33\n");
    EXPECT_THROW(fusion::FindCandidates(data, MissingParent::Main, "Earth", "Fused", 3, {}),
        petdata::ConversionError);
    EXPECT_THROW(fusion::FindPairs(data, "Fused", 10), petdata::ConversionError);
    // No series passes the filter: nothing is walked, nothing is reached.
    EXPECT_NO_THROW(fusion::FindCandidates(data, MissingParent::Main, "Earth", "Fused", 9, {}));
}

} // namespace
