karvelin_add_gtest(calculations_test
    SOURCES
        candidates_test.cpp
        datacheck_test.cpp
        egg_test.cpp
        explain_test.cpp
        hatch_test.cpp
        medicineplan_test.cpp
        planbounds_test.cpp
        query_test.cpp
        wording_test.cpp
    LIBRARIES store words)
