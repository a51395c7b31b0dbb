// The page's names for the Calculator's methods: the one place JS meets C++, so the page's
// modules call the same names whichever file of web/api answers them.

#include "calculator.h"

#include <emscripten/bind.h>

using webapi::Calculator;

// Registered when the module starts, before the page can create a Calculator. The quoted names are
// what the page calls: a C++ method can be renamed by changing its pointer alone, but changing a
// string breaks its callers in JS. Each pointer must name a single method, since an overloaded one
// would be ambiguous without a cast.
EMSCRIPTEN_BINDINGS(karvelin)
{
    // A function is called on an object and can use the data file that load() gave it; a
    // class_function is called on Calculator itself and has only its arguments. So rosterAdd needs
    // an object, while rosterRemove works from the JSON and an id. Making a method static, or no
    // longer static, means changing its entry here and its calls in the page. An object made with
    // new in JS lives on the C++ heap and is freed by its delete() method, so dropping the last
    // reference is not a dependable way to release it.
    emscripten::class_<Calculator>("Calculator")
        .constructor<>()
        .class_function("messages", &Calculator::messages)
        .class_function("constants", &Calculator::constants)
        .function("load", &Calculator::load)
        .function("randomState", &Calculator::randomState)
        .function("setRandomState", &Calculator::setRandomState)
        .function("petsOfSeries", &Calculator::petsOfSeries)
        .function("pet", &Calculator::pet)
        .function("query", &Calculator::query)
        .function("odds", &Calculator::odds)
        .function("findParent", &Calculator::findParent)
        .function("candidates", &Calculator::candidates)
        .function("pairs", &Calculator::pairs)
        .class_function("egg", &Calculator::egg)
        .class_function("hatch", &Calculator::hatch)
        .class_function("cappedMedicineCount", &Calculator::cappedMedicineCount)
        .class_function("medicineCountText", &Calculator::medicineCountText)
        .class_function("bestPlan", &Calculator::bestPlan)
        .function("search", &Calculator::search)
        .function("resolvePet", &Calculator::resolvePet)
        .function("rules", &Calculator::rules)
        .function("roster", &Calculator::roster)
        .class_function("rosterKeptAside", &Calculator::rosterKeptAside)
        .function("rosterSuggest", &Calculator::rosterSuggest)
        .function("rosterAdd", &Calculator::rosterAdd)
        .function("rosterEdit", &Calculator::rosterEdit)
        .class_function("rosterRemove", &Calculator::rosterRemove)
        .class_function("rosterRestore", &Calculator::rosterRestore)
        .class_function("rosterSetStock", &Calculator::rosterSetStock)
        .class_function("rosterImport", &Calculator::rosterImport)
        .class_function("rosterExport", &Calculator::rosterExport)
        .function("reachable", &Calculator::reachable)
        .function("solve", &Calculator::solve)
        .class_function("copiedText", &Calculator::copiedText)
        .class_function("shareCode", &Calculator::shareCode)
        .function("openShareCode", &Calculator::openShareCode)
        .function("observe", &Calculator::observe)
        .class_function("observationWords", &Calculator::observationWords)
        .function("journal", &Calculator::journal)
        .function("journalAdd", &Calculator::journalAdd)
        .class_function("journalRemove", &Calculator::journalRemove)
        .function("journalCheck", &Calculator::journalCheck)
        .class_function("journalImport", &Calculator::journalImport)
        .class_function("journalExport", &Calculator::journalExport)
        .class_function("journalKeptAside", &Calculator::journalKeptAside)
        .function("dataVersion", &Calculator::dataVersion)
        .function("dataDiff", &Calculator::dataDiff);
}
